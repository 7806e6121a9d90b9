// Item classes for merging items into cells and for seeking: for the class an
// item belongs to, the item test and the cell test that find another item of
// the same class. Pure functions; thread-safe.
#pragma once

#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

// Writes the class's item test, cell test and flag to the outputs that are
// given; true when the class is known (false, null tests and flag 0 otherwise).
bool ItemLikeSearch(const NOTE* item, CellTest* cellTest, ItemTest* itemTest, int* flag);

// A cell test with a second word, as the search pair hands it over.
struct CellTestPair {
    CellTest test = nullptr;
    int extra = 0;
};
// The class's cell test as (routine, 0), or (null, 0) when the class is unknown.
CellTestPair ItemFindLikePair(const NOTE* item, int* flag);
// The class's item test, or null.
ItemTest ItemLikePredicate(const NOTE* item, int* flag);
