/*
 * Turns a document's item lists into text that tests can compare whole. AllLists selects the start
 * items, the guide strand and each strand in turn; ListText walks whichever list was built last
 * and ItemText words each item. The document holds the cursor, so calling these moves it.
 */
#include "document_test_util.h"

#include "midiimport/item_description.h"

namespace midiimport::testing {

std::string ItemText(const IMPORTITEM& item)
{
    if (item.type >= 4096) {
        return std::to_string(item.type) + " \"" + (item.text ? item.text : "(null)") + "\"";
    }
    std::string d = ItemDescription(item);
    d.erase(0, d.find_first_not_of(' '));
    if (item.type == SXI_MIDINOTE || item.type == SXI_REST) {
        // Replaces the whole description, so it must precede the marks added below.
        if (item.p2 == (SXI_WHOLE_BAR | 1)) {
            d = "Bar rest";
        }
        if (item.action == SXI_ACTION_CLUSTER) {
            d = "+" + d;
        }
        if (item.p3 & SXI_TIED) {
            d += "~";
        }
        // The low four bits of p3 are the group code: a triplet with code 4 ends in "/34", meaning
        // 3 then 4.
        if (item.p3 & (SXI_TRIPLET | SXI_QUINTUPLET)) {
            d += (item.p3 & SXI_TRIPLET) ? "/3" : "/5";
            d += std::to_string(item.p3 & 0x0F);
        }
    } else if (item.type == SXI_CLEF) {
        d = item.p1 == 1 ? "Treble clef" : "Bass clef";
    } else if (item.type == SXI_PROGCHANGE) {
        d = std::string("Program ") + std::to_string(item.p1) + std::string(":") + std::to_string(item.p2);
    } else if (item.type == SXI_SWING) {
        d = std::string("Swing ") + std::to_string(item.p1);
    }
    return d;
}

std::string ListText(CMidiDocument& doc)
{
    std::string out;
    IMPORTITEM item {};
    for (bool ok = doc.GetFirstItem(&item); ok; ok = doc.GetNextItem(&item)) {
        if (!out.empty()) {
            out += ", ";
        }
        out += ItemText(item);
    }
    return out;
}

std::vector<std::string> AllLists(CMidiDocument& doc)
{
    std::vector<std::string> out;
    doc.GetStartItems();
    out.push_back(std::string("start: ") + ListText(doc));
    // Without a guide strand this line is left out, so the first strand stands at index 1 instead
    // of 2.
    if (doc.GetGuideStrand()) {
        out.push_back(std::string("guide: ") + ListText(doc));
    }
    int n = 0;
    for (bool ok = doc.GetFirstStrand(); ok; ok = doc.GetNextStrand(), ++n) {
        // The label shows the entry's own strand number, not its index in Strands().
        const CStrandEntry& e = doc.Strands()[static_cast<std::size_t>(doc.CurrentStrandIndex())];
        out.push_back(std::string("strand ") + std::to_string(e.strand) + std::string(" (track ")
            + std::to_string(e.track) + std::string(", channel ") + std::to_string(e.channel)
            + std::string("): ") + ListText(doc));
    }
    return out;
}

} // namespace midiimport::testing
