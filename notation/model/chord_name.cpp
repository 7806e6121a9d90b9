/*
 * Spells a chord word as a name in stages, then sorts, draws or measures the result. ChordCode
 * normalises the word and fills a code string in which each position has a fixed meaning;
 * CodeToGlyphs reads those positions and emits music-font symbols, which GlyphsToText can turn
 * into text. Each stage depends on the exact characters the one before it writes, so a new code
 * character has to be considered in CodeToGlyphs and in ChordSortKey as well. The drawing and
 * width functions work from the symbol form, not from the text.
 */
#include "notation/model/chord_name.h"

#include "notation/model/app_services.h"
#include "notation/model/chord_record.h"
#include "notation/model/chord_word.h"
#include "notation/model/item_fields.h"

namespace {

// ChordCode writes positions 0 to 12; the last two stay spaces.
constexpr std::size_t kCodeLength = 15;

// Keeps an extension in a single character: 11 becomes 'b' and 13 becomes 'd', which CodeToGlyphs
// spells out as two digits. In ASCII these letters follow the digits, so 11 and 13 also sort after
// 9 in ChordSortKey.
char Digit(int n)
{
    return static_cast<char>(n < 10 ? '0' + n : 'a' + (n - 10));
}

// An unlisted character adds nothing, so a caller that appends a digit after the sign has to rule
// out blanks first.
void AppendSign(std::string& out, char sign)
{
    switch (sign) {
    case '+':
        out += static_cast<char>(131);
        break;
    case '#':
        out += static_cast<char>(138);
        break;
    case '-':
        out += static_cast<char>(132);
        break;
    case 'b':
        out += static_cast<char>(140);
        break;
    case '>':
        out += static_cast<char>(134);
        break;
    default:
        break;
    }
}

} // namespace

// Quality and extensions go in first; the style rules at the end then rewrite positions already
// filled. Those rules compare characters written earlier, so they have to stay after the loop over
// the inner extensions.
std::string ChordCode(const NOTE* word, KEY key, ChordStyle style)
{
    std::string c(kCodeLength, ' ');
    c[3] = c[7] = c[9] = c[11] = '.';
    // The fields below are all read from this normalised copy, so in one key and style, words that
    // normalise alike spell alike.
    const NOTE w = ChordWordNormalise(*word);
    const int q = ChordQuality(&w);
    const int top = ChordTopExtension(&w);
    // A seventh chord whose ninth is raised or lowered is named by its
    // seventh with the altered ninth after it (F7#9, F7b9): a sign before
    // the top 9 would read as the chord's own alteration (F+9).
    const bool alteredNinth = top == 9 && field::n67.Get(w.w) != 0 && field::n9.Get(w.w) >= 2;
    // With top 9, n67 of 1 and n9 of 3, hi becomes 7: position 5 gets '7' and, in the default
    // style, positions 10 and 11 get '#' and '9', which reads F7#9 on a root of F.
    const int hi = alteredNinth ? 7 : top;
    const int sus = static_cast<int>(field::sus.Get(w.w));
    const int n67 = static_cast<int>(field::n67.Get(w.w));
    const int n9 = static_cast<int>(field::n9.Get(w.w));
    const int scl = static_cast<int>(field::scl.Get(w.w));
    // A lone extension with no seventh is an added note: a single ninth puts 'a' in position 3 and
    // reads "add9" instead of 9.
    const bool added = ChordExtensionCount(&w) == 1 && n67 == 0;

    c[0] = ChordRootLetter(&w, key);
    // Lower case marks a single alteration and upper case a double one, which keeps the sign to
    // one character.
    switch (KeyDegreeAlteration(key, scl, static_cast<int>(field::acc.Get(w.w)))) {
    case 1:
        c[1] = 's';
        break;
    case 2:
        c[1] = 'S';
        break;
    case -1:
        c[1] = 'f';
        break;
    case -2:
        c[1] = 'F';
        break;
    default:
        break;
    }
    switch (q) {
    case 1:
        c[2] = 'm';
        break;
    case 2:
        // This sign gives no symbol in position 2. ChordSortKey orders by it, and the visible
        // lowered fifth comes from positions 6 and 7.
        c[2] = LoweredFifthSign(style);
        break;
    case 3:
        c[2] = DiminishedSymbol(style);
        break;
    case 4:
        c[2] = AugmentedSymbol(style);
        break;
    case 5:
        // '!' counts as blank, so quality 5 shows only through the raised fifth written in
        // position 6.
        c[2] = '!';
        break;
    default:
        break;
    }
    c[3] = added ? 'a' : '.';

    if (hi > 0) {
        c[5] = Digit(hi);
        if (hi == 7) {
            if (n67 == 2) {
                c[4] = MajorSeventhSymbol(style);
                c[5] = SeventhAfterMajorSymbol(style) ? '7' : ' ';
            } else if (n67 == 3) {
                // Gives no symbol in front of a 7, but ChordSortKey still sees it and sorts this
                // seventh apart from a plain one.
                c[4] = '-';
            }
        } else if (hi == 9) {
            // A raised or lowered ninth arrives here only when n67 is 0, because alteredNinth has
            // turned the others into hi 7. The style's sign is used for added and minor chords;
            // the rest get a plain '+' or '-'.
            const bool styled = added || c[2] == 'm';
            if (n9 == 3)
                c[4] = styled ? RaisedNinthSign(style) : '+';
            else if (n9 == 2)
                c[4] = styled ? LoweredNinthSign(style) : '-';
        }
        const int past = alteredNinth ? top + 1 : top; // the altered ninth is written after the top
        // Visits the extensions below the top one, and 0 ends the walk. For an altered ninth the
        // limit is 10 rather than 9, so that the 9 itself is still reached.
        for (int t = ChordNextExtension(&w, 0); t > 0 && t < past; t = ChordNextExtension(&w, t)) {
            if (alteredNinth && t == hi)
                continue; // the seventh written as the top
            if (t == 5) {
                if (q == 2) {
                    c[6] = LoweredFifthSign(style);
                    c[7] = '5';
                } else if (q == 4 || q == 5) {
                    c[6] = RaisedFifthSign(style);
                    c[7] = '5';
                }
            } else if (t == 7 && n67 == 2) {
                // Reached when the seventh lies below the top: top 9 with n67 of 2 and a plain
                // ninth reads C9^7 in the default style.
                c[8] = MajorSeventhSymbol(style);
                c[9] = SeventhAfterMajorSymbol(style) ? '7' : ' ';
            } else if (t == 9) {
                if (n9 == 2) {
                    c[10] = LoweredNinthSign(style);
                    c[11] = '9';
                } else if (n9 == 3) {
                    c[10] = RaisedNinthSign(style);
                    c[11] = '9';
                }
            }
        }
    }
    if (sus == 1)
        c[12] = '2';
    else if (sus == 2)
        c[12] = '4';

    if (hi > 0) {
        // The quality symbol and the raised fifth say the same thing, so one is dropped. In the
        // default style an augmented C seventh turns from '+' plus "#5" into C7+, while with a
        // ninth on top it keeps the fifth and reads C9#5.
        if (c[2] == AugmentedSymbol(style) && c[6] == RaisedFifthSign(style)) {
            c[2] = ' ';
            if (hi <= 7) {
                c[6] = AugmentedSymbol(style);
                c[7] = '.';
            }
        } else if (c[2] == DiminishedSymbol(style) && hi == 7 && ChordIsDiminishedSeventh(&w)
            && !SeventhAfterDiminished(style)) {
            // The diminished symbol alone then stands for the whole seventh chord.
            c[5] = ' ';
        }
        if (c[2] == DiminishedSymbol(style) && c[3] != 'a' && n67 == 1) {
            // A diminished chord with n67 of 1 is respelled in one of two ways: the
            // half-diminished sign, which already implies the lowered fifth and so clears
            // positions 6 and 7, or a minor chord with that fifth written out, as in Cm7b5.
            // Added-note chords are left alone.
            if (HalfDiminishedSymbol(style) == '*') {
                c[2] = '*';
                c[6] = ' ';
                c[7] = '.';
                if (hi == 7)
                    c[5] = SeventhAfterHalfDiminished(style) ? '7' : ' ';
            } else {
                c[2] = 'm';
                c[6] = LoweredFifthSign(style);
                c[7] = '5';
            }
        }
    } else if (c[2] == AugmentedSymbol(style)) {
        c[6] = ' ';
        c[7] = '.';
    }
    if (sus == 3) {
        if (c[2] == 'm')
            c[2] = ' ';
        // With no extension, no quality and no altered fifth left, the name is the root and a 5,
        // as in C5. The 'm' has to be cleared first for this test to pass.
        if (hi == 0 && c[2] == ' ' && field::n5.Get(w.w) == 1 && c[7] == '.') {
            c[4] = ' ';
            c[5] = '5';
        }
    }
    return c;
}

// ChordCode fills unused positions with ' ' or '.', so both have to count as empty.
bool IsBlankCodeChar(char c)
{
    return c == ' ' || c == '.' || c == '&' || c == '!';
}

// Characters without a case are skipped, not reported, so an incomplete code still gives the
// symbols it can.
std::string CodeToGlyphs(const std::string& code)
{
    std::string g;
    // Reading past the end yields '\0', so a code shorter than ChordCode's is accepted; the tests
    // on later positions therefore exclude '\0' as well as blanks.
    auto at = [&code](std::size_t i) { return i < code.size() ? code[i] : '\0'; };
    const char root = at(0);
    // Adding 55 maps 'A' (65) to symbol 120 and 'G' (71) to 126.
    if (root >= 'A' && root <= 'G')
        g += static_cast<char>(root + 55);
    switch (at(1)) {
    case 'F':
        g += static_cast<char>(141);
        break;
    case 'S':
        g += static_cast<char>(137);
        break;
    case 'f':
        g += static_cast<char>(140);
        break;
    case 's':
        g += static_cast<char>(138);
        break;
    default:
        break;
    }
    switch (at(2)) {
    case '*':
        g += static_cast<char>(129);
        break;
    case '+':
        g += static_cast<char>(131);
        break;
    case '0':
        g += static_cast<char>(133);
        break;
    case '>':
        g += static_cast<char>(134);
        break;
    case 'm':
        g += static_cast<char>(127);
        break;
    case 'o':
        g += static_cast<char>(128);
        break;
    default:
        break;
    }
    const bool added = at(3) == 'a';
    if (added) {
        // An altered fifth has to precede "add", otherwise it would read as part of the added
        // note. The general fifth step below skips added chords so that it isn't written twice.
        const char fifth = at(6);
        if (fifth == '-' || fifth == 'b' || fifth == '+' || fifth == '#') {
            AppendSign(g, fifth);
            g += static_cast<char>(115);
        }
        g += static_cast<char>(136);
    }
    const char before = at(4);
    switch (at(5)) {
    case '5':
        g += static_cast<char>(115);
        break;
    case '6':
        g += static_cast<char>(116);
        break;
    case '7':
        if (before == 'M')
            g += static_cast<char>(135);
        else if (before == '^')
            g += static_cast<char>(130);
        g += static_cast<char>(117);
        break;
    case '9':
        if (before == '+' || before == '#' || before == '-' || before == 'b')
            AppendSign(g, before);
        g += static_cast<char>(119);
        break;
    case 'b':
        // Two digit symbols, 1 and 1, spell 11; 'd' likewise becomes 1 and 3.
        g += static_cast<char>(111);
        g += static_cast<char>(111);
        break;
    case 'd':
        g += static_cast<char>(111);
        g += static_cast<char>(113);
        break;
    case ' ':
    case '.':
        // Without its 7 the major seventh is drawn as the triangle, even when the style chose 'M'.
        if (before == 'M' || before == '^')
            g += static_cast<char>(130);
        break;
    default:
        break;
    }
    if (!IsBlankCodeChar(at(6)) && at(6) != '\0' && !added) {
        AppendSign(g, at(6));
        // A '.' in position 7 leaves the sign on its own, which is how C7+ ends without a 5.
        if (!IsBlankCodeChar(at(7)) && at(7) != '\0')
            g += static_cast<char>(115);
    }
    switch (at(8)) {
    case '+':
    case 'M':
        g += static_cast<char>(135);
        g += static_cast<char>(117);
        break;
    case '^':
        g += static_cast<char>(130);
        g += static_cast<char>(117);
        break;
    default:
        break;
    }
    if (!IsBlankCodeChar(at(10)) && at(10) != '\0') {
        AppendSign(g, at(10));
        g += static_cast<char>(119);
    }
    if (!IsBlankCodeChar(at(12)) && at(12) != '\0') {
        g += static_cast<char>(109);
        // Maps '2' (50) to 112 and '4' (52) to 114, the digit symbols.
        g += static_cast<char>(at(12) + 62);
    }
    return g;
}

std::string GlyphsToText(const std::string& glyphs)
{
    std::string text;
    for (const char ch : glyphs) {
        // Symbols above 127 would be negative where char is signed and would miss their cases.
        const int s = static_cast<unsigned char>(ch);
        if (s >= 110 && s <= 119)
            text += static_cast<char>('0' + (s - 110));
        else if (s >= 120 && s <= 126)
            text += static_cast<char>('A' + (s - 120));
        else {
            switch (s) {
            case 109:
                text += "sus";
                break;
            case 127:
                text += 'm';
                break;
            case 128:
                text += '\xB0';
                break;
            case 129:
                // 0xA4 is the currency sign in Windows-1252, standing in for the half-diminished
                // sign.
                text += '\xA4';
                break;
            case 130:
                text += '^';
                break;
            case 131:
                text += '+';
                break;
            case 132:
                text += '-';
                break;
            case 133:
                text += "dim";
                break;
            case 134:
                text += "aug";
                break;
            case 135:
                text += "maj";
                break;
            case 136:
                text += "add";
                break;
            case 137:
                text += 'x';
                break;
            case 138:
                text += '#';
                break;
            case 140:
                text += 'b';
                break;
            case 141:
                text += "bb";
                break;
            default:
                break;
            }
        }
    }
    return text;
}

std::string ChordNameFromCode(const std::string& code, bool asGlyphs)
{
    const std::string glyphs = CodeToGlyphs(code);
    return asGlyphs ? glyphs : GlyphsToText(glyphs);
}

std::string ChordNameString(const NOTE* word, KEY key, ChordStyle style, bool asGlyphs)
{
    return ChordNameFromCode(ChordCode(word, key, style), asGlyphs);
}

// Replaces the code's signs with characters whose ASCII order is the wanted order, so a plain
// string comparison sorts the names.
std::string ChordSortKey(const NOTE* word, KEY key, ChordStyle style)
{
    std::string c = ChordCode(word, key, style);
    // 'l' to 'p' run from double flat through flat, unaltered and sharp to double sharp.
    switch (c[1]) {
    case 'F':
        c[1] = 'l';
        break;
    case 'f':
        c[1] = 'm';
        break;
    case 's':
        c[1] = 'o';
        break;
    case 'S':
        c[1] = 'p';
        break;
    default:
        c[1] = 'n';
        break;
    }
    switch (c[2]) {
    case 'm':
        c[2] = '!';
        break;
    case '>':
        c[2] = '"';
        break;
    case '+':
        c[2] = '#';
        break;
    case '0':
    case 'o':
        c[2] = '$';
        break;
    case '-':
    case 'b':
        c[2] = '%';
        break;
    default:
        c[2] = ' ';
        break;
    }
    // A missing sign becomes a space, which sorts before the others, so a plain extension comes
    // ahead of its altered forms.
    for (const std::size_t i : { std::size_t { 4 }, std::size_t { 8 } }) {
        switch (c[i]) {
        case '^':
            c[i] = '!';
            break;
        case 'M':
            c[i] = '"';
            break;
        case '*':
            c[i] = '#';
            break;
        case '-':
        case 'b':
            c[i] = '$';
            break;
        case '#':
        case '+':
            c[i] = '%';
            break;
        default:
            c[i] = ' ';
            break;
        }
    }
    switch (c[10]) {
    case '-':
    case 'b':
        c[10] = '$';
        break;
    case '#':
    case '+':
        c[10] = '%';
        break;
    default:
        c[10] = ' ';
        break;
    }
    std::string key11;
    // Each digit goes before its own sign, so chords group by extension first. Positions 6 and 7
    // are left out, so equal keys don't prove equal names.
    for (const std::size_t i : { 0, 1, 2, 3, 5, 4, 9, 8, 11, 10, 12 })
        key11 += c[i];
    return key11;
}

// --- Drawing and widths ------------------------------------------------------------------

void ChordGlyphsDraw(ChordGlyphPainter& painter, const RECT& target, const std::string& glyphs, COLORREF text,
    COLORREF background, int size, int underline)
{
    const auto* symbols = reinterpret_cast<const std::uint8_t*>(glyphs.c_str());
    const RECT bounds = painter.SymbolStringRect(symbols, size);
    const LONG width = bounds.right - bounds.left;
    const LONG height = bounds.bottom - bounds.top;
    const LONG x = (target.right - target.left - width) / 2 + target.left;
    const LONG y = (target.bottom - target.top - height) / 2 + target.top;
    // The bounds need not start at 0, so their offset is taken off: in a target from 0 to 100,
    // bounds from 2 to 42 give x 30 and origin 28, and the symbols cover 30 to 70.
    const POINT origin { x - bounds.left, y - bounds.top };
    // Filling comes first, because the symbols leave the destination around them as it is.
    painter.FillRect(target, background);
    painter.BlitSymbols(symbols, size, underline, origin, target, text);
}

void ChordNameDraw(const NOTE* word, KEY key, ChordStyle style, ChordGlyphPainter& painter,
    const RECT& target, COLORREF text, COLORREF background, int size, int underline)
{
    // The temporary symbol string lives until this call returns, so the pointer handed to the
    // painter stays valid throughout.
    ChordGlyphsDraw(
        painter, target, ChordNameString(word, key, style, true), text, background, size, underline);
}

void ChordRecordDraw(const ChordRecord& record, ChordStyle style, ChordGlyphPainter& painter,
    const RECT& target, COLORREF text, COLORREF background, int size, int underline)
{
    ChordNameDraw(&record.word, record.key, style, painter, target, text, background, size, underline);
}

namespace {

// The symbols' width and the font's cell width; one cell per symbol when no
// music font is available.
void MeasureGlyphs(const std::string& glyphs, int size, long* width, long* cell)
{
    // Null services, a cell width of 0 or less and a failed measurement all lead to the fallback
    // below.
    AppServices* services = InstalledAppServices();
    RECT bounds {};
    const int cellWidth = services ? services->SystemFontCellWidth() : 0;
    if (services != nullptr && cellWidth > 0
        && services->SystemSymbolStringRect(
            reinterpret_cast<const std::uint8_t*>(glyphs.c_str()), size, &bounds)) {
        *width = bounds.right - bounds.left;
        *cell = cellWidth;
        return;
    }
    *width = static_cast<long>(glyphs.size());
    *cell = 1;
}

// Rounds up for a positive b, so 25 over 10 gives 3; an empty or negative width gives 0.
long CeilDiv(long a, long b)
{
    return a <= 0 ? 0 : (a + b - 1) / b;
}

} // namespace

int ChordNameWidthTenths(const NOTE* word, KEY key, ChordStyle style, int size)
{
    long width = 0;
    long cell = 1;
    MeasureGlyphs(ChordNameString(word, key, style, true), size, &width, &cell);
    // Scaling before dividing keeps the fraction of a cell, so rounding happens only once.
    return static_cast<int>(CeilDiv(width * NoteWidthTenths, cell));
}

int ChordNameWidth(const NOTE* word, KEY key, ChordStyle style, int size)
{
    long width = 0;
    long cell = 1;
    MeasureGlyphs(ChordNameString(word, key, style, true), size, &width, &cell);
    return static_cast<int>(CeilDiv(width, cell));
}
