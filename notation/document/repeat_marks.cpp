// The consistency rules of the direction marks on bar lines.
#include "notation/document/repeat_marks.h"

#include "notation/cursor/state.h"
#include "notation/model/app_services.h"
#include "notation/model/barline_edits.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/res/notation_strings.h"

#include <string>

namespace {

constexpr unsigned kMsgConfirmMoves = 10010;
constexpr unsigned kMsgCodaTime = 10011;
constexpr unsigned kMsgCodaRemoved = 10012;
constexpr unsigned kMsgToCodaTime = 10013;

// The index tests: each holds only when both indices exist.
bool Exists(std::int32_t a)
{
    return a != -1;
}
bool Eq(std::int32_t a, std::int32_t b)
{
    return Exists(a) && Exists(b) && a == b;
}
// Not the opposite of Eq: when either index is -1, both are false. Code that must also react to a
// missing mark uses !Eq.
bool Ne(std::int32_t a, std::int32_t b)
{
    return Exists(a) && Exists(b) && a != b;
}
bool Lt(std::int32_t a, std::int32_t b)
{
    return Exists(a) && Exists(b) && a < b;
}
bool Ge(std::int32_t a, std::int32_t b)
{
    return Exists(a) && Exists(b) && a >= b;
}

std::uint16_t Flags(bool coda, bool jump, bool toCoda, bool fine, bool segno)
{
    return static_cast<std::uint16_t>((coda ? kMarkCoda : 0) | (jump ? kMarkJump : 0)
        | (toCoda ? kMarkToCoda : 0) | (fine ? kMarkFine : 0) | (segno ? kMarkSegno : 0));
}

// Two non-zero time signatures that differ.
bool Differ(std::int32_t a, std::int32_t b)
{
    return a != 0 && b != 0 && a != b;
}

// Without installed services nothing is shown, but CheckTimeSignatures still refuses the mark.
void ShowTimeMessage(unsigned id)
{
    if (AppServices* services = InstalledAppServices())
        services->MessageBox(NotationStrings().Text(id), kMbOk, static_cast<int>(id));
}

} // namespace

// Compares the position with each recorded mark by cell index, so "before" and "after" mean lower
// and higher indices. A missing mark fails each comparison and adds no flag. The cases differ in
// whether a mark conflicts anywhere, only on one side, or only when it is on another bar line.
std::uint16_t RepeatMarks::ConflictFlags(int type) const
{
    const std::int32_t P = position, S = segno, T = toCoda, F = fine, D1 = firstJump, D2 = secondJump,
                       C = coda;
    // These two accept a single jump already at the position, in the first or the second field
    // respectively, and report other jumps.
    const bool dsJump = Ne(D1, P) || Exists(D2); // another D.S. form
    const bool dcJump = Exists(D1) || Ne(D2, P); // another D.C. form
    switch (type) {
    case 1:
        // With the position at 20, coda at 35, first jump at 12, to coda at 8 and segno at 5, only
        // the coda conflicts: the result is 0x10.
        return Flags(Ne(C, P), Lt(P, D1) || Lt(P, D2), Ge(T, P), Exists(F), Ge(S, P));
    case 2:
        return Flags(Ge(P, C), Ge(P, D1) || Ge(P, D2), Ne(T, P), Exists(F), Ge(S, P));
    case 3:
        return Flags(Exists(C), Ge(P, D1) || Ge(P, D2), Exists(T), Ne(F, P), Ge(S, P));
    case 4:
        return Flags(Exists(C), dsJump, Exists(T), Ge(F, P), Ge(S, P));
    case 5:
        return Flags(Exists(C), dcJump, Exists(T), Ge(F, P), Ge(S, P));
    case 6:
        return Flags(Lt(C, P), dsJump, Ge(T, P), Ge(F, P), Ge(S, P));
    case 8:
        return Flags(Lt(C, P), dcJump, Ge(T, P), Ge(F, P), Ge(S, P));
    case 9:
    case 13:
        return Flags(Ne(C, P), dcJump, Ge(T, P), Ge(F, P), Ge(S, P));
    case 10:
        return Flags(Ge(P, C), dsJump, Ge(T, P), Exists(F), Ge(S, P));
    case 12:
        return Flags(Ge(P, C), dcJump, Ge(T, P), Exists(F), Ge(S, P));
    case 14:
        // Here the marks at or before the position conflict. With the position at 10, segno at 4
        // and first jump at 8, the result is 0x09.
        return Flags(Ge(P, C), Ge(P, D1) || Ge(P, D2), Ge(P, T), Ge(P, F), Ne(S, P));
    case 7:
    case 11:
        return Flags(Ne(C, P), dsJump, Ge(T, P), Exists(F), Ge(S, P));
    default:
        return 0;
    }
}

std::uint16_t RepeatMarks::OtherConflicts(int type) const
{
    std::uint16_t flags = ConflictFlags(type);
    // Many tests in ConflictFlags include equality, so a mark on the position itself can be
    // flagged; these calls take such flags out again.
    const auto clearAt = [&](std::uint16_t flag, bool here) {
        if (here)
            flags = static_cast<std::uint16_t>(flags & ~flag);
    };
    clearAt(kMarkSegno, Eq(segno, position));
    clearAt(kMarkToCoda, Eq(toCoda, position));
    clearAt(kMarkFine, Eq(fine, position));
    clearAt(kMarkCoda, Eq(coda, position));
    clearAt(kMarkJump, Eq(firstJump, position) || Eq(secondJump, position));
    return flags;
}

bool RepeatMarks::ConfirmMoves(int type) const
{
    const std::uint16_t flags = OtherConflicts(type);
    if (flags == 0)
        return true;
    std::string list;
    static constexpr std::pair<std::uint16_t, const char*> kNames[]
        = { { kMarkCoda, "coda, " }, { kMarkToCoda, "to coda, " }, { kMarkSegno, "segno, " },
              { kMarkFine, "fine, " }, { kMarkJump, "DC or DS, " } };
    for (const auto& [flag, name] : kNames) {
        if ((flags & flag) != 0)
            list += name;
    }
    // Drops the last comma and space. At least one name is present, because the flags are not zero
    // and kNames covers all five bits: 0x12 gives "coda, to coda".
    list.resize(list.size() - 2);
    std::string text;
    NotationStrings().Format1(kMsgConfirmMoves, list, text);
    AppServices* services = InstalledAppServices();
    // Without services there is nobody to ask and the answer counts as yes. Only an explicit No
    // stops the edit.
    const int answer = services != nullptr ? services->MessageBox(text, kMbYesNo, -1) : kIdYes;
    return answer != kIdNo;
}

// Works out which of the coda and to coda marks would vanish or appear, then compares the time
// signatures that the change brings together. An unknown value of 0 does not refuse anything.
bool RepeatMarks::CheckTimeSignatures(int type) const
{
    // The unfiltered flags are used on purpose of the test: a coda or to coda on the position
    // itself also counts as removed when the new mark conflicts with it.
    const std::uint16_t flags = ConflictFlags(type);
    bool codaRemoved = false;
    bool toCodaRemoved = false;
    bool newCoda = false;
    bool newToCoda = false;
    switch (type) {
    case 0:
        codaRemoved = Eq(coda, position);
        toCodaRemoved = Eq(toCoda, position);
        break;
    case 1:
    case 7:
    case 9:
    case 11:
    case 13:
        codaRemoved = Ne(coda, position);
        // True also when the strand has no coda yet, while codaRemoved needs an existing one on
        // another bar line.
        newCoda = !Eq(coda, position);
        toCodaRemoved = (flags & kMarkToCoda) != 0;
        break;
    case 2:
        newToCoda = !Eq(toCoda, position);
        toCodaRemoved = Ne(toCoda, position);
        codaRemoved = (flags & kMarkCoda) != 0;
        break;
    default:
        codaRemoved = (flags & kMarkCoda) != 0;
        toCodaRemoved = (flags & kMarkToCoda) != 0;
        break;
    }
    // The new coda is compared with the to coda only if that mark stays; one that is removed no
    // longer leads here.
    if (newCoda && !toCodaRemoved && Differ(timeAfterPosition, timeAtToCoda)) {
        ShowTimeMessage(kMsgCodaTime);
        return false;
    }
    // Taking the coda away leaves the music on its two sides adjoining, so their time signatures
    // must agree.
    if (codaRemoved && Differ(timeAfterCoda, timeBeforeCoda)) {
        ShowTimeMessage(kMsgCodaRemoved);
        return false;
    }
    if (newToCoda && !codaRemoved && Differ(timeAfterCoda, timeBeforePosition)) {
        ShowTimeMessage(kMsgToCodaTime);
        return false;
    }
    return true;
}

bool RepeatMarks::RemoveMarkAt(STATE& cursor, std::uint16_t flags, std::int32_t cell) const
{
    if (cell == -1)
        return false;
    cursor.MoveToCell(cell, 0);
    // The move may end in another cell than the one asked for; without this test the wrong bar
    // line could lose its marks.
    if (cursor.CellIndex() != cell || !cursor.AtBarline())
        return false;
    cursor.AlignStrands();
    ITM* barline = CellFindItem(cursor.Cell(), ItemIsBarline);
    if (barline == nullptr)
        return false;
    // The marks are removed from a copy, which is written back only if something changed.
    NOTE word = barline->word;
    if (!BarlineRemoveMarks(&word, flags))
        return false;
    barline->word = word;
    return true;
}

// Visits the cells of the flagged marks and leaves the rest alone. It does not spare the position
// itself, so the caller decides that through the flags it passes.
bool RepeatMarks::RemoveConflicts(STATE& cursor, std::uint16_t flags) const
{
    const int remembered = cursor.CurrentStrand();
    cursor.SelectStrand(strand);
    cursor.MoveToStart(strand);
    bool changed = false;
    const std::pair<std::uint16_t, std::int32_t> kOrder[] = { { kMarkSegno, segno }, { kMarkFine, fine },
        { kMarkToCoda, toCoda }, { kMarkCoda, coda }, { kMarkJump, secondJump }, { kMarkJump, firstJump } };
    for (const auto& [flag, cell] : kOrder) {
        // RemoveMarkAt stands before the "or" so that it runs even after an earlier change. It
        // gets the full flags: a bar line with several flagged marks loses them at the first
        // visit, and a later visit finds nothing to change.
        if ((flags & flag) != 0)
            changed = RemoveMarkAt(cursor, flags, cell) || changed;
    }
    if (changed) {
        cursor.MoveToStart(strand);
        cursor.FirstFlaggedBar();
    }
    // The caller gets its strand back, but the cursor is then at the start of it, not where it
    // was.
    cursor.SelectStrand(remembered);
    cursor.MoveToStart(remembered);
    return changed;
}
