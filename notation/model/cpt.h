// CPT: an item node, an ITM with links to its neighbours in a cell's chain.
//
// A cell (LNK) is itself the head node of its chain; the further items of the
// cell live in CPT nodes allocated one by one on the heap and owned by the
// cell. The head's `prev` is always null, the first chained node's `prev`
// points at the cell, every other node's `prev` at its predecessor, and the
// last node's `next` is null. Not thread-safe: a chain belongs to one owner.
#pragma once

#include "notation/model/itm.h"

struct CPT {
    ITM item;
    CPT* next = nullptr;
    CPT* prev = nullptr;

    CPT() = default;
    // A node holding the word with a cleared (default) information record.
    explicit CPT(NOTE word)
        : item { word, ItemInfo {} }
    {
    }
    // A node holding a copy of the item; the links stay null.
    explicit CPT(const ITM& source)
        : item(source)
    {
    }
    // Destroying a node takes it out of its chain (Unlink).
    ~CPT() { Unlink(); }

    CPT(const CPT&) = delete;
    CPT& operator=(const CPT&) = delete;

    // Joins the neighbours: prev->next = next and next->prev = prev (each only
    // when that neighbour exists).
    void Unlink();
    // Deletes every node behind this one and sets `next` to null. Iterative:
    // the cost is linear and the stack depth constant whatever the chain length.
    void DeleteChain();
    // DeleteChain, then links `chain` behind this node.
    void SetChain(CPT* chain);
    // Links a new heap node holding a copy of the item behind the last node.
    // Returns the new node.
    CPT* AppendItem(const ITM& item);
    // A heap copy of the chain behind this node (items in order), or null when
    // this node has no `next`.
    CPT* CloneChain() const;
};
