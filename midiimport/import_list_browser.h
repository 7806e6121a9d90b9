// CImportListBrowser: the logic of the item browser dialog (3001): it walks
// the strands of a document item by item and bar by bar and gives the texts
// of the seven fields. Stepping past an end answers false (the dialog beeps)
// and leaves the fields unchanged.
#pragma once

#include "midiimport/midi_document.h"

#include <array>
#include <string>

namespace midiimport {

class CImportListBrowser {
public:
    // Fields: 0 strand number, 1 type, 2 action, 3-5 Param1..3, 6 text.
    enum Field { kStrand, kType, kAction, kParam1, kParam2, kParam3, kText };

    explicit CImportListBrowser(CMidiDocument& doc);

    // Makes the first strand current with its first item; false when that
    // fails (the type and strand fields then read "Error").
    bool Open();
    bool NextItem(); // "&>>"
    bool PreviousItem(); // "<&<"
    bool Forward(); // "&Frwd >>>>": to the next bar line
    bool Backward(); // "<<<< &Bkwd": back to a bar line
    bool NextStrand(); // "&Dn"
    bool PreviousStrand(); // "&Up"

    // The seven field texts for `item` in strand `strand` and bar `bar`.
    static std::array<std::string, 7> FieldTexts(const IMPORTITEM& item, int strand, int bar);

    int BarNumber() const { return bar_; }
    const IMPORTITEM& Current() const { return item_; }
    const std::string& Text(Field f) const { return texts_[f]; }

private:
    void Show();
    bool FirstOfStrand();

    CMidiDocument& doc_;
    int strand_ = 0;
    int bar_ = -1;
    IMPORTITEM item_ {};
    std::array<std::string, 7> texts_;
};

} // namespace midiimport
