// ItemCursor: ties, accidentals, note-group starts, trills over ties, tails of
// the neighbours and the walk to the next note.
#include "notation/cursor/item_cursor.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

namespace {

// Follows ties and pitches between neighbouring notes to decide accidentals, tie directions,
// trills carried over ties and where a tie group begins. The tie mark sits on the later note, so
// looking backward reads the cursor's own cell and looking forward reads the next one.
// MoveToNoteGroupStart supplies the other end of a tie to the shape and direction methods, which
// compare the pitched counts of both ends. SetTieDirections turns these answers into one code and
// stores it.
int IsTiedNoteOrChord(const NOTE* w)
{
    const unsigned kind = WordKind(w->w);
    return (kind == kKindNote || kind == kKindChordWord) && field::tie.Get(w->w) != 0;
}

int CellHasTiedNote(const LNK* cell)
{
    return CellFindFirst(cell, IsTiedNoteOrChord);
}

int IsTrill(const NOTE* w)
{
    return ItemIsTrill(w);
}

constexpr bool InUpwardSet(int code)
{
    return code == 1 || code == 16 || code == 64;
}

constexpr bool IsChordShapeCode(int code)
{
    return code == 16 || code == 32 || code == 64 || code == 128;
}

} // namespace

bool ItemCursor::TieAt(int direction, bool skipToTimed) const
{
    if (IsOutside() || AtEnd())
        return false;
    if (direction & MoveBackward)
        return TestCell(CellHasTiedNote) != 0;
    ItemCursor c = *this;
    if (skipToTimed) {
        c.SeekTimedOrGrace(MoveForward | MoveStepFirst);
    } else {
        // This form stops on the end cell or a repeat end bar line too, so a tie beyond a repeat
        // end is not reported.
        while (c.Next() && c.IsValid()) {
            if (c.HasTimedOrGrace() || c.AtEnd() || c.HasRepeatEndBarline())
                break;
        }
    }
    return c.IsValid() && c.TestCell(CellHasTiedNote) != 0;
}

bool ItemCursor::HasSameNote(const NOTE* note, bool withOctave) const
{
    const LNK* cell = Cell();
    return cell != nullptr && CellHasSameNote(cell, note, withOctave);
}

bool ItemCursor::HasSameNoteWithAccidental(const NOTE* note, bool withOctave) const
{
    const LNK* cell = Cell();
    return cell != nullptr && CellHasSameNoteAndAccidental(cell, note, withOctave);
}

// Gathers octave bits going back to the main bar line, whose own cell is included. Bits 1 and 2
// together make 3, after which nothing more can be learnt.
int ItemCursor::AccidentalStateBefore(const NOTE* note, int flags) const
{
    if (IsOutside())
        return 0;
    ItemCursor c = *this;
    if ((flags & MoveStepFirst) && !c.AtMainBarline() && !c.AtStart())
        c.Prev();
    int bits = 0;
    for (;;) {
        bits |= CellSameNoteOctaves(c.Cell(), note);
        if (bits == 3 || c.AtMainBarline() || c.AtStart() || !c.Prev())
            break;
    }
    return bits;
}

// Starts from the scale state, lets a tie overrule it, and gives the last word to the chord when
// it leaves this step undecided.
bool ItemCursor::NeedsAccidental(const ItemRef& note, const ScaleState& state, bool checkOtherOctaves) const
{
    const NOTE* word = note.Word();
    if (word == nullptr || !ItemIsNoteOrGrace(word) || IsOutside())
        return false;
    bool result = ScaleStateNeedsAccidental(state, word);
    // The value 2 means bit 2 was met without bit 1 since the last main bar line; a note with no
    // accidental of its own skips this check.
    if (checkOtherOctaves && !result && field::acc.Get(word->w) != 0)
        result = (AccidentalStateBefore(word, MoveStepFirst) & 3) == 2;
    ScaleState chord;
    ScaleStateFromChord(chord, note.HeadNode());
    const int step = static_cast<int>(field::scl.Get(word->w));
    const bool undecided = ScaleStateIsUndecided(chord, step);
    if (field::tie.Get(word->w) != 0) {
        ItemCursor previous = *this;
        previous.SeekNote(MoveBackward | MoveStepFirst);
        // Under a tie the previous note decides: the same note with the same accidental needs no
        // new sign, a differing one does.
        if (previous.Index() != index_ && previous.HasSameNote(word, false))
            result = !previous.HasSameNoteWithAccidental(word, false);
    }
    if (!undecided)
        return result;
    // For an undecided step the accidentals of this cell are compared with those of the previous
    // note in the bar. With no such note the sign is needed.
    ItemCursor previous = *this;
    previous.SeekNote(MoveBackward | MoveStepFirst | MoveStopMainBarline | MoveStopExtraBarline);
    if (previous.Index() != index_ && previous.HasPitchedNote())
        return CellAccidentalsDifferFrom(Cell(), previous.Cell(), step, true);
    return true;
}

int ItemCursor::PitchedCount() const
{
    const LNK* cell = Cell();
    return cell ? CellPitchedCount(cell) : 0;
}

// Moves to the first pitched cell at or after the cursor, then on to the first of the graces
// before it, or back across an ending bracket to the note before the bracket's start. When the
// target holds no pitched item, the cursor and the output stay unchanged.
bool ItemCursor::MoveToNoteGroupStart(NoteGroupStart* out)
{
    if (IsOutside())
        return false;
    ItemCursor pitched = *this;
    pitched.Seek(CellHasPitchedItem, MoveForward | MoveInclusive);
    if (!pitched.HasPitchedItem())
        return false;

    // Back over markup and grace cells to the grace run's start, or to an
    // ending bracket's bar line.
    ItemCursor w = pitched;
    int t = 0;
    int graces = 0;
    bool atBarline = false;
    bool bracketStop = false;
    bool barlineRead = false;
    int offset = 0;
    while (!w.AtStart()) {
        t += w.CellDuration();
        if (!w.Prev())
            break;
        if (w.HasGrace())
            ++graces;
        if (w.AtBarline()) {
            // Graces win over brackets: once one is counted, a bar line ends the walk without its
            // bracket being read.
            if (graces > 0) {
                atBarline = true;
                break;
            }
            if (!barlineRead) {
                barlineRead = true;
                const BARINFO* info = w.BarInfo();
                if (info != nullptr && infofield::brktS.Get(info->w2) && infofield::brktE.Get(info->w2)) {
                    // At this point t holds the durations from after the bar line through the
                    // pitched cell: a note of 8 behind markup of 0 gives an offset of 7.
                    offset = t - 1;
                    atBarline = bracketStop = true;
                    break;
                }
            }
        }
        if (!(w.HoldsOnlyMarkup() || w.HasGrace()))
            break;
    }

    ItemCursor target = pitched;
    int steps = 0;
    if (graces > 0) {
        // The walk back overshoots the run by a cell, so it returns to the first grace and gives
        // back the durations. With two graces of 2 before a note of 8, t goes 8, 10, 12 and
        // returns to 10, the time after the first grace.
        while (!w.HasGrace() && w.Index() < pitched.Index()) {
            w.Next();
            t -= w.CellDuration();
        }
        target = w;
        steps = t;
    } else if (bracketStop) {
        // First to the bar line that opens a bracket without closing one, then on over markup to
        // the cell before it.
        while (!w.AtStart() && !(w.HasBracketStartBarline() && !w.HasBracketEndBarline())) {
            t += w.CellDuration();
            w.Prev();
        }
        while (!w.AtStart()) {
            t += w.CellDuration();
            w.Prev();
            if (!w.HoldsOnlyMarkup())
                break;
        }
        target = w;
        steps = 2 * t;
    }
    if (!target.HasPitchedItem())
        return false;
    *this = target;
    if (out != nullptr)
        *out = NoteGroupStart { atBarline ? 1 : 0, steps, offset, graces };
    return true;
}

int ItemCursor::ChordTieShape() const
{
    if (TestCell(CellHasChordSymbol))
        return 1;
    const int n = PitchedCount();
    ItemCursor start = *this;
    if (n == 0 || !start.MoveToNoteGroupStart(nullptr))
        return 0;
    const int m = start.PitchedCount();
    // Equal counts above one give 0xF7, unequal counts both above one give 7, and a single note at
    // either end leaves 3. SetTieDirections tests the high four bits.
    int shape = 3;
    if (m == n && n > 1)
        shape |= 0xF4;
    if (m > 1 && n > 1)
        shape |= 4;
    return shape;
}

int ItemCursor::TieShapeBetween() const
{
    ItemCursor start = *this;
    if (IsOutside() || !start.MoveToNoteGroupStart(nullptr))
        return 0;
    return CellTieCode(Cell(), start.Cell());
}

// Returns false without a change for a tie from an acciaccatura, unless told to keep those. When
// no group start is found, code 0 is stored.
bool ItemCursor::SetTieDirections(bool keepAcciaccaturas)
{
    if (IsOutside())
        return false;
    const bool hasNote = HasPitchedNote();
    const int tp = CellRefLookup();
    const int shape = ChordTieShape();
    const int between = TieShapeBetween();
    ItemCursor start = *this;
    const bool found = start.MoveToNoteGroupStart(nullptr);
    if (hasNote && found && !keepAcciaccaturas && start.HasAcciaccatura())
        return false;
    int code = 0;
    if (found) {
        const int m = start.PitchedCount();
        const int n = PitchedCount();
        if (m == 1 && n == 1) {
            code = between;
        } else if (m == 1 || n == 1) {
            // A single note against a chord reduces the code to a plain direction: 1, 16 and 64
            // become 1, anything else becomes 2.
            code = InUpwardSet(between) ? 1 : 2;
        } else {
            code = between;
            // Two chords keep the code between them unless the stored shape no longer fits: with 2
            // notes against 3 the shape is 7, its high bits are 0, and a stored 32 falls back to
            // 2, a stored 64 to 1.
            if (IsChordShapeCode(tp) && (shape & 0xF0) == 0)
                code = InUpwardSet(tp) ? 1 : 2;
            else if (tp == 4)
                code = 4;
        }
    }
    return SetTieCode(code);
}

// Goes back note by note while the earlier cell has a tied note and the same highest pitch, and
// stops at the first trill. A trill on the cursor's own cell is not looked at.
bool ItemCursor::TrillOverTie(LNK** cell) const
{
    if (!HasPitchedNote())
        return false;
    ItemCursor w = *this;
    for (;;) {
        ItemCursor earlier = w;
        earlier.SeekNote(MoveBackward | MoveStepFirst);
        if (earlier.Index() == w.Index() || !earlier.HasPitchedNote() || !earlier.TestCell(CellHasTiedNote))
            return false;
        const NOTE here = CellHighestNoteWord(w.Cell());
        const NOTE there = CellHighestNoteWord(earlier.Cell());
        if (!ItemSamePitch(&here, &there))
            return false;
        if (earlier.FindItem(IsTrill) != nullptr) {
            if (cell != nullptr)
                *cell = earlier.Cell();
            return true;
        }
        w = earlier;
    }
}

// Passes cells whose items all belong to the allowed classes and judges the first other cell, or
// the part's border cell.
bool ItemCursor::NeighbourHasTails(int direction, int allowedClasses) const
{
    if (IsOutside())
        return false;
    ItemCursor c = *this;
    const int flags = (direction & MoveDirectionMask) | MoveStepFirst;
    for (;;) {
        const int before = c.Index();
        c.SeekNonMarkup(flags);
        if (c.Index() == before || c.TestCell(CellHasStartOfPart) || c.TestCell(CellHasEndOfPart))
            break;
        if (!CellAllItemsAllowed(c.Cell(), allowedClasses))
            break;
    }
    return c.Index() != index_ && CellTimedBeamCount(c.Cell()) != 0;
}

bool ItemCursor::MoveToNextNote(int bracket)
{
    if (IsOutside() || AtEnd())
        return false;
    ItemCursor c = *this;
    for (;;) {
        if (!c.Next() || c.IsOutside() || c.AtEnd())
            break;
        if (c.AtBarline()) {
            const BARINFO* info = c.BarInfo();
            const bool starts = info != nullptr && infofield::brktS.Get(info->w2);
            const bool ends = info != nullptr && infofield::brktE.Get(info->w2);
            // A bar line that both starts and ends a bracket stops the walk, and the test after
            // the loop judges that cell. One that just starts a bracket is jumped from when a
            // bracket number is given.
            if (starts && ends)
                break;
            if (starts && bracket > 0)
                c.SeekNthBracket(MoveForward | MoveStepFirst, bracket);
            continue;
        }
        if (!(c.HoldsOnlyMarkup() || c.HasGrace()))
            break;
    }
    if (!c.IsValid() || !c.HasPitchedNoteOrChord())
        return false;
    *this = c;
    return true;
}
