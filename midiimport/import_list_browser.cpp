/*
 * Walks a document with its strand and item cursors and turns the item under the cursor into seven
 * display strings. The document holds the position; item_, strand_ and bar_ shadow it here and
 * have to move in step with it. Open comes first, the stepping methods then update the shadows
 * after a successful move, and Show rebuilds the strings from them.
 */
#include "midiimport/import_list_browser.h"

#include "midiimport/item_description.h"

#include <cstdio>

namespace midiimport {

namespace {

// The names of the item types (a bar line is shown with its number).
const char* TypeName(int type)
{
    // The null entry makes FieldTexts fall back to "Type 4" if no earlier test has taken that
    // type.
    static const char* const kNames[] = { "Unknown", "midinote", "note", "rest", nullptr, "timesig", "keysig",
        "tempo", "clef", "progchange" };
    return type >= 0 && type <= 9 ? kNames[type] : nullptr;
}

std::string Number(int v)
{
    return std::to_string(v);
}

} // namespace

CImportListBrowser::CImportListBrowser(CMidiDocument& doc)
    : doc_(doc)
{
}

bool CImportListBrowser::Open()
{
    strand_ = 0;
    // NextItem counts a bar line on arrival, so starting from -1 the first one it reaches is bar
    // 0.
    bar_ = -1;
    if (!doc_.GetFirstStrand() || !doc_.GetFirstItem(&item_)) {
        texts_.fill(" ");
        texts_[kType] = "Error";
        texts_[kStrand] = "Error";
        return false;
    }
    Show();
    return true;
}

void CImportListBrowser::Show()
{
    texts_ = FieldTexts(item_, strand_, bar_);
}

std::array<std::string, 7> CImportListBrowser::FieldTexts(const IMPORTITEM& it, int strand, int bar)
{
    std::array<std::string, 7> out;
    out[kStrand] = Number(strand);
    if (it.type == SXI_TEXT) {
        out[kType] = "text";
    } else if (it.type == SXI_TRACKNAME) {
        out[kType] = "trackname";
    } else if (it.type == SXI_BARLINE) {
        // The specially shown types are tested before the range test below, which would otherwise
        // print them as bare numbers.
        out[kType] = std::string("barline ") + Number(bar);
    } else if (it.type >= 4097 || !TypeName(it.type)) {
        out[kType] = std::string("Type ") + Number(it.type);
    } else {
        out[kType] = TypeName(it.type);
    }
    if (it.type >= 4096) {
        out[kText] = it.text ? it.text : "<none>";
        const std::string blank(1, ' ');
        out[kAction] = out[kParam1] = out[kParam2] = out[kParam3] = blank;
        return out;
    }
    static const char* const kActions[] = { "Ignore", "Append", "Cluster" };
    out[kAction] = it.action <= 2 ? kActions[it.action] : "??????";
    if (it.type == SXI_MIDINOTE || it.type == SXI_REST) {
        out[kParam1] = Number(it.p1);
        // With the whole-bar flag set, the remaining bits are not shown as a note value.
        if (it.p2 & SXI_WHOLE_BAR) {
            out[kParam2] = "Whole bar";
        } else {
            out[kParam2] = NoteValueName(it.p2);
            // Bit 16 counts only together with bit 8: code 11 gives "Crotchet.", 27 gives
            // "Crotchet..", and 19 plain "Crotchet".
            if (it.p2 & 8) {
                out[kParam2] += ".";
                if (it.p2 & 16) {
                    out[kParam2] += ".";
                }
            }
        }
        std::string p3;
        if (it.p3 & SXI_TIED) {
            p3 += "_";
        }
        // If both tuplet bits are set, the triplet is shown.
        if (it.p3 & SXI_TRIPLET) {
            p3 += "3plt";
        } else if (it.p3 & SXI_QUINTUPLET) {
            p3 += "5plt";
        }
        out[kParam3] = p3;
    } else {
        out[kParam1] = Number(it.p1);
        out[kParam2] = Number(it.p2);
        out[kParam3] = Number(it.p3);
    }
    return out;
}

bool CImportListBrowser::NextItem()
{
    IMPORTITEM next {};
    if (!doc_.GetNextItem(&next)) {
        // Back onto the last item: the cursor stays on the shown item.
        IMPORTITEM last {};
        doc_.GetPreviousItem(&last);
        return false;
    }
    item_ = next;
    if (item_.type == SXI_BARLINE) {
        ++bar_;
    }
    Show();
    return true;
}

bool CImportListBrowser::PreviousItem()
{
    IMPORTITEM prev {};
    const bool wasBar = item_.type == SXI_BARLINE;
    if (!doc_.GetPreviousItem(&prev)) {
        return false;
    }
    if (wasBar) {
        --bar_;
    }
    item_ = prev;
    Show();
    return true;
}

bool CImportListBrowser::Forward()
{
    // Each step updates the fields, so when no bar line follows, the last item is on show as false
    // is returned.
    while (NextItem()) {
        if (item_.type == SXI_BARLINE) {
            return true;
        }
    }
    return false; // the end: the dialog beeps
}

bool CImportListBrowser::Backward()
{
    while (PreviousItem()) {
        if (item_.type == SXI_BARLINE) {
            return true;
        }
    }
    return false; // the start: the dialog beeps
}

bool CImportListBrowser::FirstOfStrand()
{
    bar_ = -1;
    IMPORTITEM first {};
    if (doc_.GetFirstItem(&first)) {
        item_ = first;
    } else {
        // A strand without items shows a zeroed record and still counts as a successful move.
        item_ = IMPORTITEM {};
    }
    Show();
    return true;
}

bool CImportListBrowser::NextStrand()
{
    if (doc_.CurrentStrandIndex() + 1 >= doc_.StrandCount()) {
        return false;
    }
    if (!doc_.GetNextStrand()) {
        return false;
    }
    // Changed only after the document has moved, so a refused step keeps the shown number right.
    ++strand_;
    return FirstOfStrand();
}

bool CImportListBrowser::PreviousStrand()
{
    if (!doc_.GetPreviousStrand()) {
        return false;
    }
    --strand_;
    return FirstOfStrand();
}

} // namespace midiimport
