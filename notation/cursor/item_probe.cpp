// The inspector's field lists of an item, its information record, its cell
// word and the bar's accidental memory.
#include "notation/cursor/item_probe.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_description.h"
#include "notation/model/item_tests.h"

#include <cstdint>
#include <cstdio>

namespace {

// Selects the field list in InspectItemWord and the record layout in InspectItemInfo, so both
// describe an item as the same kind. A new value needs a case in each switch.
enum class InspectClass { kNoteClass, kLyric, kOrnament, kChordWord, kBarline, kTempoChange, kDynamic, kDiacritical, kOther };

// The tests run in order and the first that holds decides; a word that passes none of them becomes
// kOther.
InspectClass InspectClassOf(const NOTE* word)
{
    if (ItemIsNoteOrRest(word) || ItemIsGrace(word))
        return InspectClass::kNoteClass;
    if (ItemIsLyric(word))
        return InspectClass::kLyric;
    if (ItemIsOrnament(word))
        return InspectClass::kOrnament;
    if (ItemIsChordWord(word))
        return InspectClass::kChordWord;
    if (ItemIsBarline(word))
        return InspectClass::kBarline;
    if (ItemIsTempoChange(word))
        return InspectClass::kTempoChange;
    if (ItemIsDynamic(word))
        return InspectClass::kDynamic;
    if (ItemIsDiacritical(word))
        return InspectClass::kDiacritical;
    return InspectClass::kOther;
}

// One named field of a word: "name \t= value" (or "name\t= value").
struct InspectField {
    // Only the pointer is kept, so the text must outlive the field; the lists here use string
    // literals.
    const char* name;
    // Lowest bit, then width: { 3, 2 } reads bits 3 and 4, a value from 0 to 3.
    BitField bits;
    bool blank = true;
};

// The buffer bounds the line at 63 characters; snprintf would cut a longer one and still end it
// properly.
std::string InspectLine(const char* name, long value, bool blank)
{
    char text[64];
    std::snprintf(text, sizeof text, blank ? "%s \t= %ld" : "%s\t= %ld", name, value);
    return text;
}

// Lines are appended in list order, so the order of a field list is the order shown.
void AddInspectFields(std::vector<std::string>& out, std::uint32_t w, std::initializer_list<InspectField> fields)
{
    for (const InspectField& f : fields)
        out.push_back(InspectLine(f.name, static_cast<long>(f.bits.Get(w)), f.blank));
}

// The fields every item word ends with.
constexpr InspectField kInspectWbr { "wbr", { 24, 1 } };
// Together wbr, hid and ctg fill bits 24 to 31; the lists below take their own fields from the
// lower 24 bits.
constexpr InspectField kInspectHid { "hid", { 25, 3 } };
constexpr InspectField kInspectCtg { "ctg", { 28, 4 } };

// Reads the low half as a signed number and ignores the high half: 0x0003FFFE gives -2.
long InspectSigned16(std::uint32_t w)
{
    return static_cast<std::int16_t>(w & 0xFFFFu);
}

// Reads the high half as a signed number: 0xFFF60003 gives -10.
long InspectHigh16(std::uint32_t w)
{
    return static_cast<std::int16_t>(w >> 16);
}

void AddNoteClassWord(std::vector<std::string>& out, const NOTE* word)
{
    const std::uint32_t w = word->w;
    const InspectField typ { "typ", { 0, 3 } };
    const InspectField dot { "dot", { 3, 2 } };
    const InspectField scl { "scl", { 5, 3 } };
    const InspectField tie { "tie", { 13, 1 } };
    const InspectField tjn { "tjn", { 14, 1 } };
    const InspectField tdr { "tdr", { 15, 1 } };
    // Must come before the rest test, since a whole-bar rest would pass that too and be listed
    // with tie fields and res instead of bts.
    if (field::wbr.Get(w) != 0) {
        out.emplace_back("Whole bar item");
        AddInspectFields(out, w,
            { typ, dot, scl, { "vrt", { 8, 5 } }, { "bts", { 16, 6 } }, kInspectWbr, kInspectHid, kInspectCtg });
        return;
    }
    if (ItemIsRest(word)) {
        // The value 7 changes only the heading; the fields listed are those of an ordinary rest.
        // IsHidden treats such an item as hidden on any stave.
        out.emplace_back(field::hid.Get(w) == 7 ? "Ghost rest" : "Rest");
        AddInspectFields(out, w,
            { typ, dot, scl, { "vrt", { 8, 5 } }, tie, tjn, tdr, { "res", { 16, 8 } }, kInspectWbr, kInspectHid,
                kInspectCtg });
        return;
    }
    if (ItemIsGrace(word)) {
        // A grace note with typ 0 is an acciaccatura, so its typ line shows the word instead of
        // the number.
        const bool acciaccatura = field::typ.Get(w) == 0;
        out.emplace_back(acciaccatura ? "Acciaccatura" : "Grace note");
        if (acciaccatura)
            out.emplace_back("typ \t= acciaccatura");
        else
            AddInspectFields(out, w, { typ });
        // A grace note splits bits 16 to 23 into vlu and res, where a plain note shows all eight
        // as res.
        AddInspectFields(out, w,
            { dot, scl, { "oct", { 8, 3 } }, { "acc", { 11, 2 } }, tie, tjn, tdr, { "vlu", { 16, 5 } },
                { "res", { 21, 3 } }, kInspectWbr, kInspectHid, kInspectCtg });
        return;
    }
    out.emplace_back("Note");
    AddInspectFields(out, w,
        { typ, dot, scl, { "oct", { 8, 3 } }, { "acc", { 11, 2 } }, tie, tjn, tdr, { "res", { 16, 8 } }, kInspectWbr,
            kInspectHid, kInspectCtg });
}

} // namespace

std::vector<std::string> InspectItemWord(const ITM& item)
{
    // The first line names the kind of item and the rest show its fields, so the result is never
    // empty.
    std::vector<std::string> out;
    const NOTE* word = &item.word;
    const std::uint32_t w = word->w;
    switch (InspectClassOf(word)) {
    case InspectClass::kNoteClass:
        AddNoteClassWord(out, word);
        break;
    case InspectClass::kLyric:
        out.emplace_back("Lyric");
        // The entries marked false drop the blank before the tab. The list does not follow bit
        // order: lyl, from bit 2, comes before lsy at bit 0.
        AddInspectFields(out, w,
            { { "lyl", { 2, 6 }, false }, { "lsy", { 0, 1 }, false }, { "hld", { 1, 1 }, false },
                { "edt", { 13, 1 }, false }, { "bld", { 14, 1 }, false }, { "ita", { 15, 1 }, false },
                { "res1", { 8, 5 } }, { "res2", { 16, 8 } }, kInspectWbr, kInspectHid, kInspectCtg });
        break;
    case InspectClass::kOrnament:
        out.push_back(OrnamentName(word));
        // These fields cover the 32 bits without gap or overlap, so a change to one width must be
        // balanced in its neighbour.
        AddInspectFields(out, w,
            { { "orn", { 0, 4 } }, { "acc1", { 4, 3 } }, { "acv1", { 7, 1 } }, { "acc2", { 8, 3 } },
                { "acv2", { 11, 1 } }, { "res1", { 12, 4 } }, { "res2", { 16, 7 } }, { "xxx", { 23, 1 } },
                kInspectWbr, kInspectHid, kInspectCtg });
        break;
    case InspectClass::kChordWord:
        // Both conditions are needed for a chord symbol: dot 1 with scl 2 is one, while dot 3 or
        // scl 0 makes it a chord name. The fields listed are the same for both.
        out.emplace_back(field::dot.Get(w) != 3 && field::scl.Get(w) != 0 ? "Chord symbol" : "Chord name");
        // Bits 8 to 10 hold n3 and n5 here, where a note keeps oct. Bit 15, a note's tdr, is not
        // listed; TieDirection does not read it for chord symbols either.
        AddInspectFields(out, w,
            { { "typ", { 0, 3 } }, { "dot", { 3, 2 } }, { "scl", { 5, 3 } }, { "acc", { 11, 2 } },
                { "tie", { 13, 1 } }, { "tjn", { 14, 1 } }, { "n3", { 8, 1 } }, { "n5", { 9, 2 } },
                { "n67", { 16, 2 } }, { "n9", { 18, 2 } }, { "n11", { 20, 1 } }, { "n13", { 21, 1 } },
                { "sus", { 22, 2 } }, kInspectWbr, kInspectHid, kInspectCtg });
        break;
    case InspectClass::kBarline:
        out.emplace_back("Bar line");
        AddInspectFields(out, w,
            { { "sty", { 0, 2 } }, { "rpb", { 2, 1 } }, { "rpe", { 3, 1 } }, { "lnf", { 4, 2 } },
                { "rst", { 6, 1 } }, { "xtr", { 7, 1 } }, { "drn", { 8, 4 } }, kInspectWbr, kInspectHid,
                kInspectCtg });
        break;
    case InspectClass::kTempoChange:
        out.emplace_back("Tempo change");
        // Only the shared fields are shown here; InspectItemInfo lists this item's typ, dot and
        // permin from its information record.
        AddInspectFields(out, w, { kInspectHid, kInspectCtg });
        break;
    case InspectClass::kDynamic:
        out.emplace_back("Dynamic");
        AddInspectFields(out, w, { kInspectHid, kInspectCtg });
        break;
    case InspectClass::kDiacritical:
        out.emplace_back("Diacritical");
        AddInspectFields(out, w, { kInspectHid, kInspectCtg });
        break;
    case InspectClass::kOther:
        out.emplace_back("Other");
        AddInspectFields(out, w, { kInspectHid, kInspectCtg });
        break;
    }
    return out;
}

std::vector<std::string> InspectItemInfo(const ITM& item)
{
    std::vector<std::string> out;
    // What the bits of these two words mean depends on the item's class, so they must be read only
    // through the switch below.
    const std::uint32_t w1 = item.info.w1;
    const std::uint32_t w2 = item.info.w2;
    // The format must hold exactly one %ld, because the value is passed as a long.
    auto line = [&out](const char* format, long value) {
        char text[64];
        std::snprintf(text, sizeof text, format, value);
        out.emplace_back(text);
    };
    auto bits = [](std::uint32_t w, unsigned shift, unsigned width) {
        return static_cast<long>(BitField { shift, width }.Get(w));
    };
    switch (InspectClassOf(&item.word)) {
    case InspectClass::kNoteClass:
        // The signed offset takes the low half of w1, and the seven fields from tLen to sty3 fill
        // the high half exactly; sty4 is read from w2.
        line("nOffset \t= %ld", InspectSigned16(w1));
        line("tLen \t= %ld", bits(w1, 16, 6));
        line("tDrn\t= %ld", bits(w1, 22, 1));
        line("flip\t= %ld", bits(w1, 23, 1));
        line("drAc\t= %ld", bits(w1, 24, 4));
        line("sty1\t= %ld", bits(w1, 28, 1));
        line("sty2\t= %ld", bits(w1, 29, 2));
        line("sty3\t= %ld", bits(w1, 31, 1));
        line("sty4\t= %ld", bits(w2, 0, 2));
        break;
    case InspectClass::kLyric:
        line("Offset \t= %ld", InspectSigned16(w1));
        line("Length \t= %ld", InspectHigh16(w1));
        line("Object\t= %ld", static_cast<long>(w2));
        break;
    case InspectClass::kOrnament:
    case InspectClass::kChordWord:
        // Ornaments and chord words share this layout: two signed halves in w1 and two style bits
        // in w2.
        line("nOffset\t= %ld", InspectSigned16(w1));
        line("Ypitch\t= %ld", InspectHigh16(w1));
        line("sStyle1\t= %ld", bits(w2, 16, 1));
        line("sStyle2\t= %ld", bits(w2, 17, 1));
        break;
    case InspectClass::kBarline:
        // After the offset, nNo, clef, key and time fill the high half of w1. The fields taken
        // from w2 start at bit 1.
        line("nOffset \t= %ld", InspectSigned16(w1));
        line("nNo \t= %ld", bits(w1, 16, 1));
        line("clef \t= %ld", bits(w1, 17, 3));
        line("key \t= %ld", bits(w1, 20, 4));
        line("time \t= %ld", bits(w1, 24, 8));
        line("BrktS \t= %ld", bits(w2, 1, 1));
        line("nVs \t= %ld", bits(w2, 2, 1));
        line("BrktE \t= %ld", bits(w2, 3, 1));
        line("bvE \t= %ld", bits(w2, 4, 1));
        line("bRpt \t= %ld", bits(w2, 5, 3));
        line("bDep \t= %ld", bits(w2, 8, 4));
        line("bLoc \t= %ld", bits(w2, 12, 1));
        break;
    case InspectClass::kTempoChange:
        line("nOffset \t= %ld", InspectSigned16(w1));
        line("Ypitch \t= %ld", InspectHigh16(w1));
        line("typ    \t= %ld", bits(w2, 0, 3));
        line("dot    \t= %ld", bits(w2, 3, 2));
        // Eleven bits allow values from 0 to 2047.
        line("permin \t= %ld", bits(w2, 5, 11));
        break;
    case InspectClass::kDynamic:
        line("nOffset \t= %ld", InspectSigned16(w1));
        line("Ypitch \t= %ld", InspectHigh16(w1));
        break;
    case InspectClass::kDiacritical: {
        line("nOffset \t= %ld", InspectSigned16(w1));
        // The accent code as a signed 16-bit value, shown in hex.
        char text[64];
        // Widening keeps the sign, so 0x0012 shows as 0x12 but 0xFFF0 as 0xfffffff0. The line
        // helper prints decimals only, hence the separate buffer.
        std::snprintf(text, sizeof text, "nAccent \t= 0x%x", static_cast<unsigned>(static_cast<int>(InspectSigned16(w2))));
        out.emplace_back(text);
        break;
    }
    case InspectClass::kOther:
        // Unlike the other classes, the offset is shown unsigned here: 0xFFFF appears as 65535,
        // not -1.
        line("nOffset \t= %ld", static_cast<long>(w1 & 0xFFFFu));
        break;
    }
    return out;
}

std::vector<std::string> InspectCellWord(const LNK* cell)
{
    std::vector<std::string> out;
    // A null cell gives an empty list, not an error.
    if (cell == nullptr)
        return out;
    const std::uint32_t c = cell->word;
    char text[64];
    std::snprintf(text, sizeof text, "nSpce \t= %ld", InspectSigned16(c));
    out.emplace_back(text);
    std::snprintf(text, sizeof text, "mPhrd \t= %s", cellfield::mPhrd.Get(c) != 0 ? "up" : "dn");
    out.emplace_back(text);
    // Cells with a bar line show their two gaps; other cells show their phrase role instead.
    if (CellHasBarline(cell) != 0) {
        const bool change = CellHasKeyOrTimeChange(cell) != 0;
        bool repeatStart = false;
        // The cell is itself the first node of its chain, so its own item is tested along with
        // those after it.
        for (const CPT* node = cell; node != nullptr; node = node->next)
            repeatStart = repeatStart || ItemIsRepeatStart(&node->item.word) != 0;
        // The two marks follow the number directly: a gap of 3 reads "3*c" for a change with a
        // repeat start and "3 c" for a change alone. A repeat start without a change leaves both
        // blank.
        std::snprintf(text, sizeof text, "Cgap \t= %u%c%c", static_cast<unsigned>(cellfield::cgap.Get(c)),
            change && repeatStart ? '*' : ' ', change ? 'c' : ' ');
        out.emplace_back(text);
        std::snprintf(text, sizeof text, "Lgap \t= %u", static_cast<unsigned>(cellfield::lgap.Get(c)));
        out.emplace_back(text);
    } else {
        // Indexed by the field's value, so the order matters: 2 means "last". The mask keeps the
        // index within the four entries.
        static constexpr const char* kRoles[] = { " ", "first", "last", "mid" };
        std::snprintf(text, sizeof text, "mPhr \t= %s", kRoles[cellfield::mPhr.Get(c) & 3u]);
        out.emplace_back(text);
    }
    return out;
}

std::vector<std::string> InspectScaleState(const ScaleState& state)
{
    std::vector<std::string> out;
    // Counts down, so the line for 7 comes first and the one for 1 last.
    for (int p = 7; p >= 1; --p)
        out.push_back(std::to_string(p) + " " + ScaleStateText(state, p, false));
    return out;
}

bool ChainIsConsistent(const CPT* head)
{
    for (const CPT* node = head; node != nullptr; node = node->next) {
        // Checks that each following node points back to this one. The head's own prev is not
        // looked at, and an empty chain passes. The chain must end in null, as a ring with
        // matching links would keep the loop running.
        if (node->next != nullptr && node->next->prev != node)
            return false;
    }
    return true;
}
