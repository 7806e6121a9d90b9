/*
 * Turns packed item words and information records into display text. ItemDescription and
 * ItemKindName run a chain of kind tests in which the first match decides, and words that no test
 * claims end in SpecialCodeText, which looks in a fixed table, then tries the numbered changes,
 * then prints hexadecimal. The bar-line functions share BarSymbol, StyleWord and BarlineMarkText,
 * so the one-line description and the dialog texts agree on styles and marks. The remaining
 * functions read a record, an object store or a jump value instead of the word's kind. Nothing
 * here changes its input or keeps state between calls.
 */
#include "notation/model/item_description.h"

#include "notation/model/clef.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/key.h"
#include "notation/model/timesig.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Hex(std::uint32_t w)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%x", w);
    return buffer;
}

// The format must hold exactly one %d, since n is the only argument passed. Output longer than 63
// characters is cut, not overrun.
std::string Formatted(const char* format, int n)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

int Get(const NOTE* word, BitField f)
{
    return static_cast<int>(f.Get(word->w));
}

const char* ValueName(int typ)
{
    static constexpr const char* kNames[] = { "Breve ", "Semibreve ", "Minim ", "Crotchet ", "Quaver ",
        "Semiquaver ", "Demisemiquaver ", "Hemidemisemiquaver " };
    // The mask keeps the index inside the eight names whatever the caller passes. Each name ends
    // in a space, so the dots can follow directly.
    return kNames[typ & 7];
}

// Builds the text from fixed slots: value, dots, accidental, step with octave, then the tjn and
// tie letters. A dotted quaver with scl 6, acc 2, oct 4 and both bits set gives "Quaver . -la4jt".
// A ghost rest has "Ghost" in place of the step and blanks in place of the accidental and the
// letters.
std::string KindZeroDescription(const NOTE* stored)
{
    const bool ghost = ItemIsGhostRest(stored) != 0;
    const int scl = Get(stored, field::scl);
    std::string s = ValueName(Get(stored, field::typ));
    const int dots = Get(stored, field::dot);
    // Each of the three choices is two characters wide, so what follows the dots starts at the
    // same offset for a given value name.
    s += dots == 1 ? ". " : (dots == 2 ? ".." : "  ");
    // With scl 0 there is no pitch to alter, so the accidental slot is a blank whatever acc holds.
    if (ghost || scl == 0) {
        s += ' ';
    } else {
        const int acc = Get(stored, field::acc);
        s += acc == 1 ? '+' : (acc == 2 ? '-' : ' ');
    }
    static constexpr const char* kSteps[] = { "==", "do", "re", "me", "fa", "so", "la", "te" };
    if (ghost) {
        s += "Ghost";
    } else {
        s += kSteps[scl];
        // The octave is printed as stored, so oct 3 reads 3 here, while ItemOctaveText shows the
        // same note as 4.
        if (scl != 0)
            s += std::to_string(Get(stored, field::oct));
    }
    if (ghost) {
        s += "  ";
    } else {
        s += Get(stored, field::tjn) ? 'j' : ' ';
        s += Get(stored, field::tie) ? 't' : ' ';
    }
    return s;
}

std::string HairpinText(const NOTE* word)
{
    static constexpr const char* kShapes[] = { " <", " >", " <>", " ><" };
    std::string s = "Hairpin";
    s += HairpinIsEnd(word) ? " end" : " start";
    // The shape bits are cut to two so that they always pick one of the four signs.
    s += kShapes[ItemShapeBits(word) & 3];
    return s;
}

std::string PlaybackControlText(const NOTE* word)
{
    const std::uint32_t code = ItemCode(word);
    if (code == kMuteStrand)
        return "Mute strand";
    if (code == kUnmuteStrand)
        return "Unmute strand";
    return "Playback control";
}

// The special codes whose description and kind name are fixed texts (null
// kind name: the fallback).
struct CodeText {
    std::uint32_t code;
    const char* description;
    const char* kindName;
};

// The lookup takes the first entry with an equal code, so a code listed twice would only ever show
// its first texts. Both time-signature codes share one wording on purpose of display, and a few
// entries differ between description and kind name, such as "Down-bow" and "Down bow".
constexpr CodeText kCodeTexts[] = {
    { kNullItem, "Nul Datum", "Nul Datum" },
    { kStartOfList, "Start of list", "Start of list" },
    { kEndOfList, "End of list", "End of list" },
    { kStartOfPart, "Start of part", "Start of part" },
    { kEndOfPart, "End of part", "End of part" },
    { kZombie, "Zombie", "Zombie" },
    { kZombieFirst, "Zombie 1of2", "Zombie 1of2" },
    { kZombieSecond, "Zombie 2of2", "Zombie 2of2" },
    { kTimeSignatureItem, "Time signature", "Time signature" },
    { kRestartTimeSignature, "Time signature", "Time signature" },
    { kTrebleClefItem, "Treble clef", "Treble clef" },
    { kBassClefItem, "Bass clef", "Bass clef" },
    { kTenorClefItem, "Tenor clef", "Tenor clef" },
    { kAltoClefItem, "Alto clef", "Alto clef" },
    { kSopranoClefItem, "Soprano clef", "Soprano clef" },
    { kPercussionClefItem, "Percussion clef", "Percussion clef" },
    { kNullClefItem, "Null clef", "Null clef" },
    { kTempoMarking, "Tempo marking", "Tempo marking" },
    { kRehearsalMark, "Rehearsal mark", "Rehearsal mark" },
    { kMultipletStart, "Start of multiplet", "Start of multiplet" },
    { kMultipletEnd, "End of multiplet", "End of multiplet" },
    { kBarsRestStart, "Start of bars rest", "Start of bars rest" },
    { kBarsRestEnd, "End of bars rest", "End of bars rest" },
    { kDiacritical, "Diacritical", "Accents" },
    { kBreakSymbol, "Break //", "Break" },
    { kDownBow, "Down-bow", "Down bow" },
    { kUpBow, "Up-bow", "Up bow" },
    { kPedal, "Pedal", "Pedal" },
    { kPedalOff, "Pedal off", "Pedal off" },
    { kBarMarker, "Bar marker", nullptr },
    { kEndMarker, "End marker", nullptr },
    { kMiscMarker, "Misc marker", nullptr },
    { kClefChangeTreble, "Clef change (treble)", "Clef change (treble)" },
    { kClefChangeBass, "Clef change (bass)", "Clef change (bass)" },
    { kClefChangeTenor, "Clef change (tenor)", "Clef change (tenor)" },
    { kClefChangeAlto, "Clef change (alto)", "Clef change (alto)" },
    { kClefChangeSoprano, "Clef change (soprano)", "Clef change (soprano)" },
    { kClefChangePercussion, "Clef change (percussion)", "Clef change (percussion)" },
    { kClefChangeNone, "Clef change (none)", "Clef change (none)" },
    { 0xF00015F0u, "ppp", "ppp" },
    { 0xF00015F1u, "pp", "pp" },
    { 0xF00015F2u, "p", "p" },
    { 0xF00015F3u, "mp", "mp" },
    { 0xF00015F4u, "fff", "fff" },
    { 0xF00015F5u, "ff", "ff" },
    { 0xF00015F6u, "f", "f" },
    { 0xF00015F7u, "mf", "mf" },
    { 0xF00015F8u, "fz", "fz" },
    { kTextFirst, "Text", "Text" },
};

// Returns a pointer into the static table, which stays valid for the whole run, or null when the
// code has no fixed text.
const CodeText* FixedCodeText(std::uint32_t code)
{
    for (const CodeText& entry : kCodeTexts) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

// The special-code texts: the description (kindName false) or the kind name.
std::string SpecialCodeText(const NOTE* word, bool kindName)
{
    const std::uint32_t code = ItemCode(word);
    // The table comes before the kind tests below, so an exact code wins over any test that would
    // also accept it.
    if (const CodeText* entry = FixedCodeText(code)) {
        if (!kindName)
            return entry->description;
        if (entry->kindName != nullptr)
            return entry->kindName;
        // The fallback prints the whole word, not only the code, so the other bits of the item
        // show up as well.
        return "Item: " + Hex(word->w);
    }
    if (ItemIsTimeNumeratorChange(word)) {
        return kindName
            ? "Time change numerator"
            : Formatted("Time change numerator (%d)", static_cast<int>(code - kTimeNumeratorZero));
    }
    if (ItemIsTimeDenominatorChange(word)) {
        return kindName
            ? "Time change denominator"
            : Formatted("Time change denominator (%d)", static_cast<int>(code - kTimeDenominatorZero));
    }
    if (ItemIsKeyChange(word))
        return kindName ? "Key change" : "Key change(" + std::to_string(ItemKeyChangeAmount(word)) + ")";
    if (ItemIsText(word))
        return kindName ? "Text" : "TEXT";
    if (ItemIsTempoChange(word))
        return kindName ? "Tempo change" : "TEMPO CHANGE";
    return kindName ? "Item: " + Hex(word->w) : Hex(word->w);
}

const char* StyleWord(int sty)
{
    // Values 0 and 2 both read "standard", as does anything else except 1 and 3.
    return sty == 1 ? "double" : (sty == 3 ? "final" : "standard");
}

// Draws the bar line in characters, with the rpe colon on the left and the rpb colon on the right.
// For sty 0 with both bits set the result is ":|:" when repeatsDouble is false and ":||:" when it
// is true. BarlineDescription passes false and BarlineStyleText passes true, so the two texts
// differ for such a bar.
std::string BarSymbol(const NOTE* word, bool repeatsDouble)
{
    const int sty = Get(word, field::sty);
    const bool rpb = Get(word, field::rpb) != 0;
    const bool rpe = Get(word, field::rpe) != 0;
    std::string s;
    if (rpe)
        s += ':';
    const bool twoLines = sty == 1 || sty == 3 || (repeatsDouble && (rpb || rpe));
    s += twoLines ? "||" : "|";
    if (rpb)
        s += ':';
    return s;
}

} // namespace

// Each mark starts with a space so that callers can append it straight after the break text.
// Values not listed, such as 0 and 7, add nothing. JumpMarkText handles the same set of values, so
// a new mark needs an entry in both.
std::string BarlineMarkText(int drn)
{
    switch (drn) {
    case 1:
        return " {Coda}";
    case 2:
        return " {to Coda}";
    case 3:
        return " {Fine}";
    case 4:
        return " {DS al Fine}";
    case 5:
        return " {DC al Fine}";
    case 6:
        return " {DS}";
    case 8:
        return " {DC}";
    case 10:
        return " {DS al Coda}";
    case 12:
        return " {DC al Coda}";
    case 14:
        return " {Segno}";
    default:
        return std::string();
    }
}

// Joins the parts in a fixed order. With xtr 0, sty 1, rpb set, lnf 1 and drn 6 the text is "BAR
// double ||: +linefeed {DS}".
std::string BarlineDescription(const NOTE* word)
{
    static constexpr const char* kBreaks[] = { "", " +linefeed", " +hard linefeed", " +pagefeed" };
    std::string s = Get(word, field::xtr) ? "Extra BAR" : "BAR";
    s += ' ';
    s += StyleWord(Get(word, field::sty));
    s += ' ';
    s += BarSymbol(word, false);
    // lnf indexes the table directly, so the table needs an entry for every value the field can
    // hold.
    s += kBreaks[Get(word, field::lnf)];
    s += BarlineMarkText(Get(word, field::drn));
    return s;
}

std::string BarlineKindName(const NOTE* word)
{
    return Get(word, field::xtr) ? "Extra barline" : "Barline";
}

std::string BarlineStyleText(const NOTE* word)
{
    return std::string(StyleWord(Get(word, field::sty))) + " " + BarSymbol(word, true);
}

std::string BarlineBreakAndMarkText(const NOTE* word)
{
    static constexpr const char* kBreaks[] = { "", "linefeed", "hard linefeed", "pagefeed" };
    // The first operand is made a std::string because two plain character pointers cannot be
    // added. With lnf 3 and drn 3 the text is "pagefeed {Fine}"; with lnf 0 it starts with the
    // mark's own space.
    return std::string(kBreaks[Get(word, field::lnf)]) + BarlineMarkText(Get(word, field::drn));
}

std::string OrnamentName(const NOTE* word)
{
    static constexpr const char* kNames[]
        = { "Trill", "Trill'", "Mordent", "Inverted mordent", "Turn", "Inverted turn" };
    const int orn = Get(word, field::orn);
    if (orn <= 5)
        return kNames[orn];
    // Reiterations are numbered from 1, so orn 12 gives "Reiteration 1" and orn 14 "Reiteration
    // 3". The values 6 to 11 lie between the two ranges and have no name.
    if (orn >= 12)
        return "Reiteration " + std::to_string(orn - 11);
    return "Unrecognised ornament";
}

// The order of the tests matters: whole-bar rests are taken before the general note-or-rest
// branch, and acciaccaturas before other grace notes, so that the narrower text wins.
std::string ItemDescription(const NOTE* word)
{
    const NOTE* stored = word;
    std::string s;
    if (ItemIsWholeBarRest(stored))
        s = ItemIsWholeBarGhost(stored) ? "Whole-bar-ghost" : "Whole-bar-rest";
    else if (ItemIsNoteOrRest(stored))
        s = KindZeroDescription(stored);
    else if (ItemIsLyric(stored))
        s = "Lyric";
    else if (ItemIsPlaybackControl(stored))
        s = PlaybackControlText(stored);
    else if (ItemIsChordWord(stored))
        s = ItemIsChordName(stored) ? "Chord name" : "Chord symbol";
    else if (ItemIsAcciaccatura(stored))
        s = "Acciaccatura";
    else if (ItemIsGrace(stored))
        s = "Grace Note";
    else if (ItemIsOrnament(stored))
        s = OrnamentName(stored);
    else if (ItemIsHairpin(stored))
        s = HairpinText(stored);
    else if (ItemIsBarline(stored))
        s = BarlineDescription(stored);
    else {
        // A copy with hid cleared goes to the lookup, so the hexadecimal fallback prints the word
        // without its hide level and the caller's item stays as it was.
        NOTE shown(field::hid.Set(stored->w, 0));
        s = SpecialCodeText(&shown, false);
    }
    // The hide level is read from the original word, because the copy above has already lost it.
    if (field::hid.Get(stored->w) != 0 || ItemIsZombie(stored))
        return "(" + s + ")";
    return s;
}

std::string ItemKindName(const NOTE* word)
{
    // For a whole-bar rest the hide level alone separates the two names: 7 is a ghost, and any
    // lower level is still a rest.
    if (ItemIsWholeBarRest(word))
        return Get(word, field::hid) == 7 ? "Ghost" : "Rest";
    // Tested ahead of notes and rests so that a repeat bar gets its own name even if the wider
    // test would accept it.
    if (ItemIsRepeatBar(word))
        return "Repeat bar";
    if (ItemIsNoteOrRest(word)) {
        if (Get(word, field::scl) != 0)
            return "Note";
        return ItemIsGhostRest(word) ? "Ghost" : "Rest";
    }
    if (ItemIsChordWord(word))
        return "Chord symbol";
    if (ItemIsHairpin(word))
        return HairpinIsEnd(word) ? "Hairpin end" : "Hairpin start";
    if (ItemIsBarline(word))
        return BarlineKindName(word);
    if (ItemIsAcciaccatura(word))
        return "Acciaccatura";
    if (ItemIsGrace(word))
        return "Grace note";
    if (ItemIsOrnament(word))
        return OrnamentName(word);
    if (ItemIsDiacritical(word))
        return "Accents";
    if (ItemIsLyric(word))
        return "Lyric";
    if (ItemIsPlaybackControl(word))
        return PlaybackControlText(word);
    return SpecialCodeText(word, true);
}

std::string ItemNameWithAppoggiatura(const NOTE* word)
{
    return ItemIsAppoggiatura(word) ? "Appoggiatura" : ItemKindName(word);
}

std::string ItemDurationText(const NOTE* word)
{
    static constexpr const char* kValues[] = { "breve (double whole note)", "semibreve (whole note)",
        "minim (half note)", "crotchet (quarter note)", "quaver (eighth note)", "semiquaver (sixteenth note)",
        "demisemiquaver (thirty-second note)", "hemidemisemiquaver (sixty-fourth note)" };
    static constexpr const char* kHairpins[] = { " crescendo <", " diminuendo >", " swell <>", " fade ><" };
    if (ItemIsWholeBarRest(word))
        return "Whole bar duration.";
    if (ItemIsRepeatBar(word))
        return std::string();
    if (ItemIsNoteOrRest(word)) {
        const int dots = Get(word, field::dot);
        std::string s = dots == 1 ? "dotted " : (dots == 2 ? "double dotted " : "");
        // The dot prefix comes before the value, so typ 2 with one dot reads "dotted minim (half
        // note)". A dot value of 3 adds no prefix.
        return s + kValues[Get(word, field::typ)];
    }
    if (ItemIsHairpin(word))
        return kHairpins[ItemShapeBits(word) & 3];
    if (ItemIsBarline(word))
        return BarlineStyleText(word);
    if (ItemIsPlaybackControl(word))
        return "(only affects playback and MIDI export)";
    if (ItemIsTimeNumeratorChange(word))
        return Formatted("by %d", ItemTimeNumeratorAmount(word));
    if (ItemIsTimeDenominatorChange(word))
        return Formatted("by %d increment(s)", ItemTimeDenominatorValue(word));
    if (ItemIsKeyChange(word)) {
        // The sign picks the wording, positive for sharps and negative for flats, with separate
        // texts for one step so that the plural stays right.
        const int n = ItemKeyChangeAmount(word);
        if (n >= 2)
            return Formatted("%d more sharps", n);
        if (n == 1)
            return "1 more sharp";
        if (n == 0)
            return "null";
        if (n == -1)
            return "1 more flat";
        // Only values of -2 and below get here, so the negation shows a positive count: -3 reads
        // "3 more flats".
        return Formatted("%d more flats", -n);
    }
    return std::string();
}

// For notes and grace notes this names the scale degree, so scl 4 with acc 1 gives "sharpened 4th
// degree of major scale;". Bar lines have no pitch and use the same dialog slot for their break
// and mark.
std::string ItemPitchText(const NOTE* word)
{
    static constexpr const char* kDegrees[] = { "", "1st", "2nd", "3rd", "4th", "5th", "6th", "7th" };
    if (ItemIsWholeBarRest(word) || ItemIsRepeatBar(word))
        return std::string();
    if (ItemIsNote(word) || ItemIsGrace(word)) {
        const int scl = Get(word, field::scl);
        std::string s;
        if (scl != 0) {
            const int acc = Get(word, field::acc);
            if (acc == 1)
                s = "sharpened ";
            else if (acc == 2)
                s = "flattened ";
        }
        return s + kDegrees[scl] + " degree of major scale;";
    }
    if (ItemIsBarline(word))
        return BarlineBreakAndMarkText(word);
    return std::string();
}

std::string ItemOctaveText(const NOTE* word)
{
    // The dialog counts octaves from 1 while the field counts from 0, so a stored 3 reads "Octave:
    // 4;".
    if (ItemIsNote(word))
        return Formatted("Octave: %d;", Get(word, field::oct) + 1);
    return std::string();
}

std::string ItmInfoText(const ITM* item)
{
    // The word decides how the record may be read: only a bar line's record is taken as bar
    // context.
    if (ItemIsBarline(&item->word))
        return BarInfoContextText(&item->info);
    return std::string();
}

std::string BarInfoContextText(const ItemInfo* info)
{
    CLEF clef;
    KEY key = 0;
    TIMESIG ts;
    BarInfoGetContext(info, &clef, &key, &ts);
    char buffer[96];
    // The casts give each %d the int it requires, whatever integer types the key and time
    // signature use. Text beyond 95 characters is cut.
    std::snprintf(buffer, sizeof buffer, "(%s,%d,%d/%d)", ClefName(clef), static_cast<int>(key),
        static_cast<int>(ts.numerator), static_cast<int>(ts.denominator));
    return buffer;
}

std::string RehearsalMarkText(const ItemInfo* info, int first)
{
    // The first letter comes from the score file, unchecked; the highest the
    // program itself sets is 77 (the numbering sheet), the mark number is 10
    // bits. Larger indexes are drawn as the last one the program can make, so
    // a damaged file cannot ask for millions of letters.
    constexpr long long kLastIndex = 77 + 1023;
    // The sum is made in a wider type because first may be close to the largest int, where adding
    // the mark number would overflow.
    const long long n = static_cast<long long>(first) + infofield::markNumber.Get(info->w2);
    // A negative n would give a negative remainder and so a character before 'A'.
    if (n < 0)
        return std::string();
    const int index = static_cast<int>(std::min(n, kLastIndex));
    // Index 1 gives "B", and index 27 gives "BB", since 27 / 26 + 1 is 2 and 27 % 26 is 1. The
    // limit of 1100 gives 43 times "I".
    return std::string(static_cast<std::size_t>(index / 26 + 1), static_cast<char>('A' + index % 26));
}

std::string LyricObjectText(const ItemInfo* info, const IdAllocator* objects)
{
    if (info->w2 == 0 || objects == nullptr)
        return std::string();
    const ByteBuffer& buffer = objects->Get(info->w2);
    std::string text;
    // Copying ends at the first zero byte or at the buffer's length, whichever comes first, so an
    // object without a terminator is read only to its end. The result is a copy and does not
    // depend on the store afterwards.
    for (std::uint32_t i = 0; i < buffer.Length(); ++i) {
        const char c = static_cast<char>(buffer.Data()[i]);
        if (c == '\0')
            break;
        text += c;
    }
    return text;
}

// Looks the value up and fills whichever outputs are not null. A glyph of 0 also occurs for known
// marks such as "Fine", so only the return value tells whether the part was found.
bool JumpMarkText(int part, std::string* text, char* glyph, int* flag)
{
    struct Mark {
        int part;
        const char* text;
        char glyph;
        int flag;
    };
    // Some marks are split between text and glyph: value 10 is "D.S. al " plus the glyph 'L', and
    // values 2 and 14 have a glyph but no text.
    static constexpr Mark kMarks[] = {
        { 1, " Coda", 'L', 1 },
        { 2, "", 'L', 0 },
        { 3, "Fine", 0, 0 },
        { 4, "D.S. al Fine", 0, 0 },
        { 5, "D.C. al Fine", 0, 0 },
        { 6, "D.S.", 0, 0 },
        { 8, "D.C.", 0, 0 },
        { 10, "D.S. al ", 'L', 0 },
        { 12, "D.C. al ", 'L', 0 },
        { 14, "", 'K', 0 },
    };
    for (const Mark& m : kMarks) {
        if (m.part != part)
            continue;
        if (text != nullptr)
            *text = m.text;
        if (glyph != nullptr)
            *glyph = m.glyph;
        if (flag != nullptr)
            *flag = m.flag;
        return true;
    }
    // On failure the glyph and flag are cleared but the string keeps its old content, so callers
    // must check the result before using it.
    if (glyph != nullptr)
        *glyph = 0;
    if (flag != nullptr)
        *flag = 0;
    return false;
}
