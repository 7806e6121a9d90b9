// InstrumentListCtrl: the instruments of "instrument.txt" in a report list
// ("Instrument", "in...", "Clef"), the default record first. Each row's data
// is its record's index. User-interface thread only.
#pragma once

#include "notation/document/instrument_list.h"

#include <QTreeWidget>

#include <string>

class InstrumentListCtrl : public QTreeWidget {
public:
    explicit InstrumentListCtrl(QWidget* parent = nullptr, int controlId = 0);

    // Reads the catalogue (the data folder's file, or `path` when given) and
    // shows one row per record; the top row is selected. The record count.
    int Fill(const std::string& path = {});
    // Selects the first row whose record equals `record`; false when none does.
    bool SelectMatching(const InstrumentRecord& record);
    const InstrumentRecord& At(int index) const { return list_.At(index); }
    int Count() const { return list_.Count(); }

private:
    InstrumentList list_;
};
