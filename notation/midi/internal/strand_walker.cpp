/*
 * Plays one strand at a time into a MIDI stream, unfolding repeats, brackets, D.C., D.S., Fine and
 * coda as a performer would. WalkStrand cuts the strand into segments that end at bar lines,
 * PlaySegment sounds one of them and reports the signs at its end as flags, and WalkStrand turns
 * those flags into the next segment or a jump. Within a segment, PlayCells steps through the cells
 * and PlayCell writes each one as a chord, a rest or a change event. Step carries dynamics and
 * hairpins along with the cursor, and Rebuild recovers them after a jump. The strand, conductor,
 * swing and multiplet members are set on the way down, so the writing methods depend on that call
 * order.
 */
#include "notation/midi/internal/strand_walker.h"

#include "midilib/midi_output.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/music_time.h"
#include "notation/score/percussion_map.h"
#include "notation/score/score.h"
#include "notation/midi/playing_schedule.h"
#include "notation/midi/swing_pass.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/model/percussion_marks.h"
#include "notation/model/pitch.h"

#include <algorithm>

namespace {

constexpr int kThisStrand = MoveCurrentStrandOnly;
constexpr std::int32_t kMessageRepeatInBracket = 15038;

// Result flags of a segment.
constexpr int kEndOfPartFlag = 0x1;
constexpr int kBracketStartFlag = 0x2;
constexpr int kBracketEndFlag = 0x4;
constexpr int kRepeatEndFlag = 0x8;
// PlaySegment does not set this one. WalkStrand sets it when one bar line both ends a bracket and
// starts the next, to force the jump back whatever the pass number is.
constexpr int kRepeatAgainFlag = 0x10;
constexpr int kFineFlag = 0x100;
constexpr int kDcFlag = 0x200;
constexpr int kDsFlag = 0x400;
constexpr int kToCodaFlag = 0x800;

bool Has(const LNK* cell, ItemTest test)
{
    return cell != nullptr && CellFindItem(cell, test) != nullptr;
}

const ITM* BarlineItem(const LNK* cell)
{
    return cell != nullptr ? CellFindItem(cell, ItemIsBarline) : nullptr;
}

// Bits 8 to 11 of the bar line's word hold the jump sign. Several values fold into one flag
// because the walk treats them alike; a value with no case here, or a cell without a bar line,
// gives 0, which means play on.
int JumpFlags(const LNK* cell)
{
    const ITM* bar = BarlineItem(cell);
    if (bar == nullptr)
        return 0;
    switch ((bar->word.w >> 8) & 0xF) {
    case 3:
        return kFineFlag;
    case 5:
    case 8:
    case 9:
    case 12:
    case 13:
        return kDcFlag;
    case 4:
    case 6:
    case 7:
    case 10:
    case 11:
        return kDsFlag;
    case 2:
        return kToCodaFlag;
    default:
        return 0;
    }
}

// A chord symbol counts as timed only when it has a duration of its own. One that merely stands
// over other music has none and must not be played or taken for a neighbouring note.
int IsTimedItemWord(const NOTE* w)
{
    return ItemIsNoteOrRest(w) != 0 || (ItemIsChordWord(w) != 0 && ItemDuration(w) > 0) ? 1 : 0;
}

const ITM* TimedItem(const LNK* cell)
{
    return cell != nullptr ? CellFindItem(cell, IsTimedItemWord) : nullptr;
}

// The part of a main note of length d that its appoggiatura takes. The order of the tests matters:
// 14 gives 8 (four sevenths), 12 gives 8 (two thirds) and 16 gives 8 (half). A length such as 5
// that fits none gives 0, and the caller then plays no appoggiatura.
int Appoggiatura(int d)
{
    if (d % 7 == 0)
        return 4 * d / 7;
    if (d % 3 == 0)
        return 2 * d / 3;
    if (d % 2 == 0)
        return d / 2;
    return 0;
}

// Tremolo repeats of a note: 2^(s + max(c, 3) - c), x3/2 for one dot, x7/4 for two.
int Reiterations(const ITM& item)
{
    // With s = 1 and c = 2 the shift is 1 + 3 - 2 = 2, so 4 strokes, 6 with one dot and 7 with
    // two. From c = 3 upwards the shift is s alone. A result of 1 means an ordinary note.
    const int s = static_cast<int>(item.info.w2 & 0x3);
    const int c = ItemValue(&item.word);
    if (s == 0 || c < 0 || c > 6)
        return 1;
    // Clamping c to at least 3 keeps the shift from going negative for short note values.
    int n = 1 << (s + std::max(c, 3) - c);
    const int dots = ItemDots(&item.word);
    if (dots == 1)
        n = n * 3 / 2;
    else if (dots == 2)
        n = n * 7 / 4;
    return n;
}

// Starting point for each chord or rest written here. Upwards is the default arpeggio direction;
// WriteNoteGroup overrides it from the cell.
MidiChordSpec ClearedSpec()
{
    MidiChordSpec spec;
    spec.arpeggioUpwards = 1;
    return spec;
}

void AddFullLengthNote(MidiChordSpec& spec, int key, int velocity, int accents)
{
    MidiChordNote note;
    note.key = static_cast<std::uint16_t>(key);
    note.velocity = static_cast<std::uint16_t>(velocity);
    note.accents = static_cast<std::uint32_t>(accents);
    note.flags = kMidiNoteFullLength;
    spec.notes.push_back(note);
}

// The key the notes sound in: the concert key in force, whether the score
// shows concert or written pitch (the items hold the sounding pitch; only
// the display applies a part's transposition).
KEY SoundingKey(const PlayCursor& c)
{
    return c.st.KeyOrNone();
}

// The chord of the notes kept, or a rest of its length when none was.
void OutputChordOrRest(CMidiStream* stream, const MidiChordSpec& spec)
{
    // The rest is needed even when no note survives, because the stream must still move on by the
    // spec's duration or the strand would run early.
    if (spec.notes.empty())
        MidiOutputRest(stream, spec);
    else
        MidiOutputChord(stream, spec);
}

// Steps c to the nearest cell with a timed item, forward or back; whether
// there is one, and in *graces whether grace notes stand in between.
bool StepToTimedNeighbour(ItemCursor& c, bool forward, bool* graces)
{
    *graces = false;
    // The cursor passed in is moved, so callers hand over a copy. When false comes back, it has
    // run to the end or start of the strand and its cell must not be used as a neighbour.
    while (forward ? (c.Next() && !c.AtEnd()) : (c.Prev() && !c.AtStart())) {
        if (TimedItem(c.Cell()) != nullptr)
            return true;
        if (CellHasGrace(c.Cell()) != 0)
            *graces = true;
    }
    return false;
}

} // namespace

StrandWalker::StrandWalker(Score& score, CMidiStream* stream, PlayingSchedule* schedule)
    : score_(score)
    , stream_(stream)
    , schedule_(schedule)
{
    base_.st = STATE(&score, 0);
    // Cursors copied from the base inherit this setting, so without a schedule no copy tries to
    // record.
    base_.record = schedule != nullptr;
    usable_ = score.PartCount() > 0 && base_.st.MoveToStart(0);
}

// Stream ticks in one unit of cell duration. Lengths are kept in those units and multiplied by
// this when they are compared with or passed on as ticks.
int StrandWalker::Ticks64() const
{
    return MidiTicksPerHDSQ(stream_);
}

// --- Performance state --------------------------------------------------------------------------

void StrandWalker::AnalyseHairpin(PlayCursor& c)
{
    const ITM* hairpin = CellFirstHairpinItem(c.Cell());
    if (hairpin == nullptr)
        return;
    const std::uint32_t w = hairpin->word.w;
    const bool isEnd = (w & 0x400) != 0;
    if (isEnd) {
        // Clearing the ramp leaves the velocity to UpdateStateFromCell, which Step calls right
        // afterwards and which reads the level from this same end item.
        c.ps.ramp = DynamicsRamp {};
        return;
    }
    // Find the hairpin's end on this strand.
    ItemCursor walk = c.st.CurrentItemCursor();
    const int startIndex = walk.Index();
    // The sum leaves out the start cell and takes in the end cell. These are written durations,
    // while Step advances the elapsed part by exact time.
    int length = 0;
    const ITM* end = nullptr;
    while (walk.Next() && !walk.AtEnd()) {
        length += walk.CellDuration();
        const ITM* h = CellFirstHairpinItem(walk.Cell());
        if (h != nullptr && (h->word.w & 0x400) != 0) {
            end = h;
            break;
        }
    }
    // A hairpin without an end on this strand starts no ramp, and whatever ramp was in force stays
    // as it was.
    if (end == nullptr)
        return;
    const TuneSettings& tune = score_.TuneSettings();
    DynamicsRamp ramp;
    ramp.shape = static_cast<int>((w >> 8) & 0x3);
    ramp.startCell = startIndex;
    ramp.endCell = walk.Index();
    ramp.startVelocity = playdynamics::LevelVelocity(static_cast<int>((w >> 4) & 0x7), tune);
    ramp.endVelocity = playdynamics::LevelVelocity(static_cast<int>((end->word.w >> 4) & 0x7), tune);
    ramp.length = length;
    // Shapes 2 and 3 have a turning point: the low three bits of the start item give its level,
    // and it is placed halfway, so a length of 32 turns at 16.
    if (ramp.shape >= 2) {
        ramp.middle = length / 2;
        ramp.middleVelocity = playdynamics::LevelVelocity(static_cast<int>(w & 0x7), tune);
    }
    c.ps.ramp = ramp;
}

// Applies the mute, dynamic and hairpin items of the cell just reached. The first dynamic or
// hairpin in item order decides the level and later ones are passed over, but mute and unmute
// items are still read to the end of the cell.
void StrandWalker::UpdateStateFromCell(PlayCursor& c, bool previousHeldNoteOrRest)
{
    const LNK* cell = c.Cell();
    if (cell == nullptr)
        return;
    const TuneSettings& tune = score_.TuneSettings();
    bool levelSeen = false;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const std::uint32_t code = ItemCode(&node->item.word);
        if (code == kMuteStrand)
            c.ps.muted = true;
        else if (code == kUnmuteStrand)
            c.ps.muted = false;
        if (levelSeen)
            continue;
        if (code >= kDynamicFirst && code <= kDynamicFz) {
            levelSeen = true;
            if (code == kDynamicFz) {
                // An fz leaves the velocity alone and marks an accent to come, so the level before
                // it is still in force once the accent is over.
                c.ps.accentPending = true;
            } else {
                c.ps.velocity = playdynamics::DynamicVelocity(code, tune);
                c.ps.accentPending = false;
            }
        } else if (code >= kHairpinFirst && code <= kHairpinLast) {
            levelSeen = true;
            c.ps.velocity = playdynamics::LevelVelocity(static_cast<int>((node->item.word.w >> 4) & 0x7), tune);
            c.ps.accentPending = false;
        }
    }
    // The pending accent lasts through the first note or rest after the fz and is dropped on
    // leaving that cell. Cells without either, such as bar lines, do not use it up. An accent set
    // by this very cell is kept because levelSeen is then true.
    if (!levelSeen && previousHeldNoteOrRest)
        c.ps.accentPending = false;
}

// Moves one cell on and brings the play state up to date; false when the cursor could not move,
// which callers rely on to end their loops. The old cell's duration and time have to be read
// before the move, since the cursor forgets them.
bool StrandWalker::Step(PlayCursor& c)
{
    const LNK* old = c.Cell();
    const int before = c.Index();
    const int elapsed = old != nullptr ? CellDuration(old) : 0;
    const bool previousNoteOrRest = old != nullptr && CellHasNoteOrRest(old) != 0;
    const bool wasRunning = c.ps.ramp.Running();
    const std::int64_t oldPoint = wasRunning ? c.st.CurrentTimeCursor().TimePoint().Ticks() : 0;
    c.st.StepForward(kThisStrand);
    if (c.Index() == before)
        return false;
    int step = elapsed;
    if (wasRunning && elapsed != 0) {
        // Exact time inside multiplets (a triplet quaver counts 5); a step
        // across a bar line keeps the cell's duration.
        const std::int64_t exact = (c.st.CurrentTimeCursor().TimePoint().Ticks() - oldPoint) / kTicksPerUnit;
        // The time point restarts in a new bar, so the difference can come out negative there, and
        // the written duration already in step is used instead.
        if (exact >= 0)
            step = static_cast<int>(exact);
    }
    // This comes before the state update because the hairpin's own level, read there, is also the
    // velocity at which its ramp begins.
    AnalyseHairpin(c);
    UpdateStateFromCell(c, previousNoteOrRest);
    // A ramp that begins at the cell just reached has had no time pass yet, so the step that led
    // to it is not counted.
    if (wasRunning && c.ps.ramp.Running() && c.ps.ramp.startCell != c.Index())
        c.ps.ramp.elapsed += step;
    return true;
}

// Recomputes the play state in force at the target by stepping a silent walker there, from the
// given cursor or else from the start of the strand. Only the state is copied back, not the
// position. The whole state is replaced, the pass number included, so a caller that needs the pass
// saves it first and puts it back.
void StrandWalker::Rebuild(PlayCursor& target, const PlayCursor* from)
{
    PlayCursor walker;
    if (from != nullptr) {
        walker = *from;
    } else {
        walker.st = target.st;
        walker.st.MoveToStart(strand_);
    }
    walker.record = false;
    const int goal = target.Index();
    while (walker.Index() < goal && Step(walker)) {
    }
    // A target that stands behind its cell rather than before it has already passed that cell, so
    // the walker takes one step more.
    if (target.st.CellOffset() > 0)
        Step(walker);
    target.ps = walker.ps;
}

// --- The segment loop ------------------------------------------------------------------------

EditResult StrandWalker::WalkStrand(int strand, bool conductor, bool markMidi)
{
    EditResult result;
    strand_ = strand;
    conductor_ = conductor;
    swing_ = score_.SwingIsOn();
    PlayCursor origin = base_;
    // Each strand starts from a fresh state; dynamics, mutes and pass numbers do not carry over
    // from the strand walked before.
    origin.ps = PlayState {};
    if (!origin.st.MoveToStart(strand))
        return result;
    if (conductor) {
        if (markMidi)
            MidiOutputMarkMidi(stream_);
    } else {
        const ChannelSettings& channels = score_.TuneSettings().Channels();
        const int channel = score_.Parts().MidiChannel(strand);
        MidiOutputPrgChange(stream_, channels.Patch(channel));
        // A muted channel still plays its notes but at volume 0, so the strand keeps its events
        // and its timing.
        MidiOutputChannelVolumeMSB(stream_, channels.Mute(channel) != 0 ? 0 : channels.Volume(channel));
        MidiOutputChannelPanMSB(stream_, channels.Pan(channel));
    }
    PlayCursor start = origin;
    PlayCursor play = origin;
    PlayCursor limit = origin;
    bool dcTaken = false;
    bool dsTaken = false;
    int flags = 0;
    // Each segment moves the limit forward or takes one of the bounded jumps,
    // so the loop ends; the guard only stops a malformed score.
    long guard = 4L * (score_.StrandAt(strand).Count() + 16) * 8;
    // The pass number lives in all three cursors because they are copied over one another; setting
    // just one would bring an old pass back at the next copy.
    auto setPass = [&](int pass) { start.ps.pass = play.ps.pass = limit.ps.pass = pass; };
    // A plain repeat end goes back on the first pass only. On pass 2 it is false, and the walk
    // goes on past the bar line.
    auto repeatNow = [&](int f) { return (f & kRepeatEndFlag) != 0 && ((f & kRepeatAgainFlag) != 0 || play.ps.pass == 1); };
    while ((flags & kEndOfPartFlag) == 0 && --guard > 0) {
        // No sign is left to act on, so the next segment is played: it starts where the last one
        // ended and runs to the next main or extra bar line. The limit's state is rebuilt from the
        // segment's start, which saves walking again from the beginning of the strand.
        if (flags == 0) {
            start = limit;
            limit.st.Seek(nullptr, MoveForward | MoveStepFirst | kThisStrand | MoveStopMainBarline | MoveStopExtraBarline);
            Rebuild(limit, &start);
            limit.ps.pass = start.ps.pass;
            play = start;
            flags = PlaySegment(start, play, limit);
            continue;
        }
        // The flags are handled one kind per turn of the loop, in the order of these tests. A sign
        // that does not apply yet has its flag cleared, and the next turn looks at what remains.
        // Fine ends the piece only once a D.C. or D.S. has been taken.
        if ((flags & kFineFlag) != 0) {
            if (!dcTaken && !dsTaken) {
                flags &= ~kFineFlag;
                continue;
            }
            break;
        }
        if ((flags & kDcFlag) != 0) {
            // If a repeat is due at the same bar line, it goes first and the D.C. is put aside.
            // PlaySegment reports the sign again on the next arrival, and the D.C. is taken then.
            // dcTaken keeps it from being taken twice.
            if (dcTaken || repeatNow(flags)) {
                flags &= ~kDcFlag;
                continue;
            }
            start.st.MoveToStart(strand);
            Rebuild(start, nullptr);
            limit = start;
            dcTaken = true;
            flags = 0;
            continue;
        }
        if ((flags & kDsFlag) != 0) {
            if (dsTaken || repeatNow(flags)) {
                flags &= ~kDsFlag;
                continue;
            }
            PlayCursor segno = start;
            segno.st.MoveToStart(strand);
            // The search includes the first cell, so a segno at the very beginning is found. The
            // cell is tested again afterwards because the seek may stop somewhere without one.
            if (segno.st.Seek(CellHasSegnoBarline, MoveForward | MoveInclusive | kThisStrand) >= 0
                && segno.st.TestCell(CellHasSegnoBarline)) {
                start = segno;
            }
            Rebuild(start, nullptr);
            limit = start;
            dsTaken = true;
            flags = 0;
            continue;
        }
        if ((flags & kToCodaFlag) != 0) {
            // Before a D.C. or D.S. the sign is ignored and the music runs on. After one, play
            // resumes at the first coda bar line found from the start of the strand.
            if (!dcTaken && !dsTaken) {
                flags &= ~kToCodaFlag;
                continue;
            }
            const int pass = start.ps.pass;
            start.st.MoveToStart(strand);
            start.st.Seek(CellHasCodaBarline, MoveForward | MoveInclusive | kThisStrand);
            start.ps.pass = pass;
            limit = start;
            flags = 0;
            continue;
        }
        if ((flags & kBracketStartFlag) != 0) {
            if ((flags & kBracketEndFlag) != 0) {
                // This bar line closes one bracket and opens the next, so play has just finished a
                // bracket that is not the last. The flags are replaced to make the repeat branch
                // below jump back.
                flags = kRepeatEndFlag | kRepeatAgainFlag;
                continue;
            }
            // On pass n the first n - 1 brackets are skipped. On pass 2 one seek reaches the end
            // of the first bracket, which also opens the second, so i becomes 2 and play stops
            // there. If no bracket is left for this pass, the pass drops to 0, which also ends the
            // loop.
            for (int i = 1; i < play.ps.pass;) {
                const int before = play.Index();
                play.st.Seek(CellHasBracketEndBarline, MoveForward | MoveStepFirst | kThisStrand);
                if (play.Index() == before || !play.st.TestCell(CellHasBracketEndBarline)) {
                    setPass(0);
                    break;
                }
                if (play.st.TestCell(CellHasBracketStartBarline))
                    ++i;
                else
                    setPass(0);
            }
            // The skip moved only the position, so dynamics and hairpins must be rebuilt for the
            // new place. Rebuild overwrites the pass too, hence the copy.
            const int pass = play.ps.pass;
            Rebuild(play, nullptr);
            play.ps.pass = pass;
            start = play;
            limit = play;
            flags = 0;
            continue;
        }
        // A bracket end that opens no further bracket closes the group. The pass returns to 1 so
        // that the next repeat counts from the beginning.
        if ((flags & kBracketEndFlag) != 0) {
            setPass(1);
            flags = 0;
            continue;
        }
        if (flags == kRepeatEndFlag || flags == (kRepeatEndFlag | kRepeatAgainFlag)) {
            if (repeatNow(flags)) {
                if (!JumpBack(start))
                    break;
                // A repeat whose starting bar line also opens a bracket cannot be unfolded, so the
                // walk of this strand stops here and reports the bar in the result.
                if (start.st.TestCell(CellHasBracketStartBarline)) {
                    result.SetMessageNumber(kMessageRepeatInBracket, start.st.BarCounter() + 2);
                    break;
                }
                limit = start;
                play = start;
            } else {
                // The repeat has been played, so counting starts afresh for the next one.
                setPass(1);
            }
            flags = 0;
            continue;
        }
        break;
    }
    return result;
}

// Moves start back to where the repeated passage begins and raises the pass by one. The first two
// passes stop at the nearest repeat bar line of either kind, later ones look for a repeat start.
// False means the search met a repeat bar line that starts nothing, and the caller then ends the
// strand.
bool StrandWalker::JumpBack(PlayCursor& start)
{
    const int newPass = start.ps.pass + 1;
    const CellTest test = start.ps.pass < 2 ? CellHasRepeatBarline : CellHasRepeatStartBarline;
    // The current cell is tested first, because a passage of one segment already stands at its
    // repeat start and a search would go too far back.
    if (!start.st.TestCell(test))
        start.st.Seek(test, MoveBackward | kThisStrand);
    const bool atStart = start.st.AtStartOfPart() || start.Index() == 0;
    if (!atStart && !start.st.TestCell(CellHasRepeatStartBarline))
        return false;
    // A repeat from the beginning leaves out the upbeat. With an upbeat of 16 units the cursor
    // steps on until 16 units of the bar have passed; with none the loop does nothing.
    if (atStart) {
        const int upbeat = start.st.UpbeatLength();
        while (start.st.CurrentTimeInBarAt(MoveBackward) < upbeat) {
            const int before = start.Index();
            start.st.StepForward(kThisStrand);
            if (start.Index() == before)
                break;
        }
    }
    Rebuild(start, nullptr);
    if (start.st.AtStartOfPart())
        Step(start);
    // Set last, because Rebuild above has replaced the whole play state.
    start.ps.pass = newPass;
    return true;
}

// Writes the music between play and limit and returns the signs found at the limit as flags, with
// 0 meaning simply play on. Reaching the end of the part replaces the other flags, so the caller's
// loop ends.
int StrandWalker::PlaySegment(PlayCursor& start, PlayCursor& play, PlayCursor& limit)
{
    const LNK* limitCell = limit.Cell();
    int flags = 0;
    if (start.st.AtEndOfPart())
        flags = kEndOfPartFlag;
    else if (limitCell != nullptr && CellHasRepeatEndBarline(limitCell) != 0)
        flags = kRepeatEndFlag;
    flags |= JumpFlags(limitCell);
    // An open multiplet must not reach over from the segment played before, which after a jump may
    // be elsewhere in the strand.
    multiplet_ = MultipletContext {};
    if (!(start.Index() < limit.Index()) || !(play.Index() < limit.Index()))
        return flags;
    if (play.st.TestCell(CellHasBracketBarline) && play.Index() < limit.Index())
        Step(play);
    // The bar's first cell holding a note, a rest or a repeat-bar sign.
    ItemCursor look = play.st.CurrentItemCursor();
    bool repeatBar = false;
    // Looking ahead from the cursor's copy decides how the bar is played before anything is
    // written: a repeat-bar sign ahead of the first note or rest means the bar is a copy.
    while (look.Index() < limit.Index()) {
        const LNK* cell = look.Cell();
        if (Has(cell, ItemIsRepeatBar)) {
            repeatBar = true;
            break;
        }
        if (CellHasNoteOrRest(cell) != 0)
            break;
        if (!look.Next())
            break;
    }
    if (repeatBar) {
        ReplayPreviousBar(start, play, limit);
    } else if (PlayCells(play, limit)) {
        flags = kEndOfPartFlag;
    }
    if (limitCell != nullptr && CellHasBarline(limitCell) != 0) {
        if (CellHasBracketStartBarline(limitCell) != 0)
            flags |= kBracketStartFlag;
        if (CellHasBracketEndBarline(limitCell) != 0)
            flags |= kBracketEndFlag;
    }
    if (limit.st.AtEndOfPart())
        flags = kEndOfPartFlag;
    return flags;
}

// Plays from the cursor up to and including the limit cell. True means the strand ran out, false
// that the limit was reached.
bool StrandWalker::PlayCells(PlayCursor& play, const PlayCursor& limit)
{
    for (;;) {
        const LNK* cell = play.Cell();
        if (cell == nullptr)
            return true;
        // Cells up to the multiplet's end share this context. The number of timed cells is counted
        // here, at the start item, since the chord writer needs it from the first note on.
        if (const ITM* ms = CellMultipletStartItem(cell)) {
            multiplet_.active = true;
            multiplet_.info = ms->info;
            multiplet_.index = 0;
            multiplet_.notes = play.st.CurrentItemCursor().MultipletTimedCount();
            multiplet_.span = MpltSpan(&ms->info, 1);
        } else if (CellMultipletEndItem(cell) != nullptr) {
            multiplet_ = MultipletContext {};
        }
        // The limit cell is visited as the last of this segment and is also the cell the next one
        // starts from. The flag holds back its key, time and tempo changes here, so that they are
        // not written twice when play goes straight on.
        PlayCell(play, play.Index() >= limit.Index());
        if (play.st.AtEndOfPart())
            return true;
        if (play.Index() >= limit.Index())
            return false;
        if (!Step(play))
            return true;
    }
}

// Plays a repeat-bar sign by sounding the earlier bar it stands for. The schedule gets a single
// entry at the sign itself, so playback shows the sign while the copied notes sound.
void StrandWalker::ReplayPreviousBar(PlayCursor& start, PlayCursor& play, const PlayCursor& limit)
{
    if (play.record && schedule_ != nullptr) {
        PlayCursor walk = play;
        while (!Has(walk.Cell(), ItemIsRepeatBar) && !walk.st.AtMainBarline() && !walk.st.AtEndOfPart()) {
            if (!Step(walk))
                break;
        }
        if (Has(walk.Cell(), ItemIsRepeatBar))
            schedule_->Add(static_cast<int>(MidiOutputGetTimeNowMs(stream_)), walk.st.TimePosition(), strand_ + 1);
    }
    play = start;
    // Back to the bar line that starts the previous bar holding a note or chord symbol.
    PlayCursor copy = start;
    copy.record = false;
    bool found = false;
    bool barHasMusic = false;
    for (;;) {
        const int before = copy.Index();
        copy.st.StepBack(kThisStrand);
        if (copy.Index() == before || copy.st.AtStartOfPart()) {
            // The first bar has no bar line before it: it starts at the start of the part.
            found = barHasMusic && copy.st.AtStartOfPart();
            break;
        }
        const LNK* cell = copy.Cell();
        // A change of key, time or clef on the way back ends the search without a bar to copy.
        if (CellHasKeyChange(cell) != 0 || CellHasTimeChange(cell) != 0 || Has(cell, ItemIsClefChange))
            break;
        // Bars that hold just a repeat sign do not count as music, so the search goes through
        // them. In a row of notes, sign, sign, the second sign also reaches the bar with the
        // notes.
        if (!Has(cell, ItemIsRepeatBar) && (CellHasNote(cell) != 0 || CellHasChordSymbol(cell) != 0))
            barHasMusic = true;
        if (CellHasMainBarline(cell) != 0 && barHasMusic) {
            found = true;
            break;
        }
    }
    if (found) {
        // The copied bar is played with the dynamics in force where it stands, not those at the
        // sign.
        Rebuild(copy, nullptr);
        copy.record = false;
        PlayCursor end = copy;
        end.st.Seek(CellHasMainBarline, MoveForward | MoveStepFirst | kThisStrand);
        // The copy plays without recording the schedule.
        PlayingSchedule* saved = schedule_;
        schedule_ = nullptr;
        PlayCells(copy, end);
        schedule_ = saved;
    }
    // Play goes on behind the sign with the state computed for the limit, so nothing from the
    // copied bar leaks into what follows.
    play = limit;
}

// --- One cell ------------------------------------------------------------------------------

void StrandWalker::PlayCell(PlayCursor& c, bool atLimit)
{
    // Schedule entries use 0 for the conductor and strand + 1 for the others. The entry is added
    // before the sound is written, so it takes the stream's time at the start of the cell.
    const LNK* cell = c.Cell();
    const ITM* timed = TimedItem(cell);
    if (schedule_ != nullptr && c.record && timed != nullptr)
        schedule_->Add(static_cast<int>(MidiOutputGetTimeNowMs(stream_)), c.st.TimePosition(), conductor_ ? 0 : strand_ + 1);
    const int length = CellDuration(cell);
    if (CellHasNote(cell) != 0) {
        if (conductor_)
            WriteRest(c, length);
        else
            WriteNoteGroup(c);
    } else if (CellHasVisibleRest(cell) != 0 || CellHasGhostRest(cell) != 0) {
        WriteRest(c, length);
    } else if (timed != nullptr) {
        // A chord symbol sounds the notes it spells (a rest in the conductor track).
        if (conductor_) {
            // The conductor track carries no notes, but it writes rests of equal length so that
            // its signature and tempo changes fall at the right time.
            WriteRest(c, length);
        } else {
            LNK spelled;
            CellChordSymbolAsNotes(cell, &spelled, SoundingKey(c));
            WriteNoteGroup(c, &spelled);
        }
    } else if (Has(cell, ItemIsGraceOnBeat)) {
        // Graces are not sounded when their cell is met. They take their time from the following
        // note, so they are only remembered until WriteNoteGroup knows its length.
        c.ps.gracePending = true;
    }
    if (atLimit)
        return;
    // The cell's change is applied to the key in force before it, and the result is written. Key
    // and time signatures go to the conductor track alone, tempo changes to the other tracks as
    // well.
    if (conductor_ && CellHasKeyChange(cell) != 0)
        MidiOutputKeySig(stream_, CellKeyAfter(cell, c.st.KeyAt(MoveBackward)), 0);
    if (conductor_ && CellHasTimeChange(cell) != 0) {
        const TIMESIG ts = CellApplyTimeChange(cell, c.st.TimeSignatureAt(MoveBackward));
        int numerator = 4;
        int power = 2;
        TimeSigForMidi(ts, &numerator, &power);
        MidiOutputTimeSig(stream_, numerator, power, TempoBeatLength(c.st.TempoAt(MoveBackward)));
    }
    if (CellHasTempoChange(cell) != 0) {
        const TEMPO tempo = CellTempo(cell);
        MidiOutputSxwTempo(stream_, TempoBeatLength(tempo), static_cast<int>(tempo.perMinute), conductor_ ? 1 : 0);
    }
}

// Adds the multiplet data of the group about to be written and moves the index on, so it must be
// called exactly once per main chord or rest. Rests take an index too but pass 0 as the number of
// notes.
void StrandWalker::FillMultiplet(MidiChordSpec& spec, bool forNote)
{
    if (!multiplet_.active)
        return;
    spec.inMultiplet = 1;
    spec.multipletIndex = multiplet_.index++;
    spec.multipletNotes = forNote ? multiplet_.notes : 0;
    spec.multipletFirst = MpltFirstNumber(&multiplet_.info);
    spec.multipletSecond = MpltSecondNumber(&multiplet_.info);
    spec.multipletUnit = MpltUnit(&multiplet_.info);
    spec.multipletSpan = multiplet_.span;
}

void StrandWalker::WriteRest(PlayCursor& c, int duration)
{
    MidiChordSpec spec = ClearedSpec();
    spec.duration = duration;
    FillMultiplet(spec, false);
    if (swing_) {
        spec.swingOn = 1;
        spec.swingTicks = SwingOffset(score_, strand_, c.Index());
    }
    MidiOutputRest(stream_, spec);
}

// The sounding length of a written duration inside a multiplet: 8 units in a 3:2 triplet give 8 *
// 2 / 3 = 5, rounded down. The lower bound of 1 guards the division.
int StrandWalker::MainRealLength(int duration) const
{
    if (!multiplet_.active)
        return duration;
    const int first = std::max(1, MpltFirstNumber(&multiplet_.info));
    return duration * MpltSecondNumber(&multiplet_.info) / first;
}

// Writes the chord of one cell with its ties, trill, ornament and graces. When sounding is given,
// it supplies the notes while c still supplies position, clef, key and dynamics. The order of
// output is ornament or preceding graces, then the chord, then following graces, since the stream
// only moves forward.
void StrandWalker::WriteNoteGroup(PlayCursor& c, const LNK* sounding)
{
    const LNK* cell = sounding != nullptr ? sounding : c.Cell();
    const ITM* main = TimedItem(cell);
    const CLEF clef = c.st.ClefBeforeCell();
    const KEY key = SoundingKey(c);
    const bool percussion = ClefIsPercussion(clef);
    const PercussionMap* map = c.st.StavePercussionMap();
    const int accents = CellAccents(cell) & 0xFFFF;
    const ITM* ornament = CellFindItem(cell, ItemIsOrnament);
    const int ornamentCode = ornament != nullptr ? static_cast<int>(ornament->word.w & 0xF) : -1;
    const bool trill = ornamentCode == 0 || ornamentCode == 1;

    ItemCursor here = c.st.CurrentItemCursor();
    // Neighbouring timed cells for the ties.
    ItemCursor next = here;
    bool gracesAfter = false;
    const bool nextFound = StepToTimedNeighbour(next, true, &gracesAfter);
    ItemCursor prev = here;
    bool gracesBetween = false;
    const bool prevFound = StepToTimedNeighbour(prev, false, &gracesBetween);
    auto keyOf = [&](const NOTE* w) {
        // On a percussion stave without a map the key becomes 128, which is out of MIDI range, so
        // the loop below drops the note.
        return percussion ? (map != nullptr ? ItemPercussionKey(w, map) : 128) : ItemMidiKey(w, clef, key);
    };
    // Whether a neighbouring cell holds a note of key k (any key when k is
    // negative), tied when tiedOnly. A chord symbol ties by the notes it spells.
    auto cellHasTiedKey = [&](const LNK* other, int k, bool tiedOnly) {
        LNK spelled;
        if (CellHasNote(other) == 0 && CellHasChordSymbol(other) != 0) {
            CellChordSymbolAsNotes(other, &spelled, key);
            other = &spelled;
        }
        for (const CPT* n = other; n != nullptr; n = n->next)
            if (ItemIsNote(&n->item.word) != 0 && (k < 0 || keyOf(&n->item.word) == k) && (!tiedOnly || ItemIsTied(&n->item.word) != 0))
                return true;
        return false;
    };
    // A trill carried on through tied notes of equal pitch.
    bool continuesTrill = false;

    MidiChordSpec spec = ClearedSpec();
    const int velocity = c.ps.NoteVelocity(score_.TuneSettings());
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (ItemIsNote(w) == 0)
            continue;
        const int k = keyOf(w);
        if (k > 127 || k < 0)
            continue;
        MidiChordNote note;
        note.key = static_cast<std::uint16_t>(k);
        const bool hidden = ItemIsHidden(w) != 0;
        // A hidden note stays in the chord at velocity 0, so it is silent but still takes its
        // time.
        note.velocity = static_cast<std::uint16_t>(hidden ? 0 : velocity);
        note.accents = static_cast<std::uint32_t>(accents);
        // The tie bit stands on the later note of a tie: this note is held
        // on when the next cell's note of its key carries it, and sounds on
        // from the previous cell when it carries it itself. Grace notes
        // between the two strike the later note again.
        if (nextFound && cellHasTiedKey(next.Cell(), -1, true))
            note.flags |= (!gracesAfter && cellHasTiedKey(next.Cell(), k, true)) ? kMidiNoteTiedInto : kMidiNoteFullLength;
        if (!hidden && ItemIsTied(w) != 0 && prevFound && !gracesBetween && cellHasTiedKey(prev.Cell(), k, false)) {
            // Continuing a tie: no new note-on, unless the chain started with a trill.
            ItemCursor back = prev;
            bool trillChain = false;
            // Follows the tie back cell by cell until a trill turns up or the chain starts. With
            // three tied notes and the trill on the first, the third note passes the second, finds
            // the trill, and is played as a trill again instead of being held.
            for (;;) {
                if (const ITM* o = CellFindItem(back.Cell(), ItemIsOrnament); o != nullptr && (o->word.w & 0xF) <= 1) {
                    trillChain = true;
                    break;
                }
                if (!cellHasTiedKey(back.Cell(), k, true))
                    break;
                ItemCursor p = back;
                bool more = false;
                while (p.Prev() && !p.AtStart()) {
                    if (TimedItem(p.Cell()) != nullptr) {
                        more = cellHasTiedKey(p.Cell(), k, false);
                        break;
                    }
                }
                if (!more)
                    break;
                back = p;
            }
            if (trillChain)
                continuesTrill = true;
            else
                note.flags |= kMidiNoteTiedFrom;
        }
        // A carried-on trill usually has no ornament item in this cell, and its upper note then
        // takes no extra accidental. An upper note above 127 falls back to the main key.
        if (trill || continuesTrill) {
            const int accidental = ornament != nullptr ? static_cast<int>((ornament->word.w >> 4) & 0x7) : 0;
            const int upper = ItemMidiKeyMoved(w, clef, key, 1, accidental);
            note.upperKey = static_cast<std::uint16_t>(upper <= 127 ? upper : k);
        }
        spec.notes.push_back(note);
    }
    // With no playable key left the cell becomes a rest. Its length comes from the cursor's own
    // cell, and a waiting grace is dropped since it has no note to lean on.
    if (spec.notes.empty() || main == nullptr) {
        c.ps.gracePending = false;
        WriteRest(c, CellDuration(c.Cell()));
        return;
    }
    const int t64 = Ticks64();
    spec.duration = ItemDuration(&main->word);
    spec.accents = accents;
    spec.reiterations = Reiterations(*main);
    const unsigned soundTicks = MidiTicksSound(stream_, static_cast<unsigned>(spec.duration * t64), static_cast<unsigned>(accents));
    if (trill || continuesTrill) {
        spec.trillStep = 2 * t64;
        spec.trillFromUpper = (ornamentCode == 1 && !continuesTrill) ? 1 : 0;
    }
    spec.arpeggio = CellArpeggiate(cell) != 0 ? 1 : 0;
    spec.arpeggioUpwards = CellArpeggioUpwards(cell) != 0 ? 1 : 0;
    if (swing_) {
        spec.swingOn = 1;
        spec.swingTicks = SwingOffset(score_, strand_, c.Index());
    }
    // Grace notes around the note.
    const int afterCount = here.CountFollowingGraces();
    const int afterValue = here.FirstFollowingGraceDuration();
    int beforeCount = 0;
    int beforeValue = 0;
    if (c.ps.gracePending) {
        beforeCount = here.CountPrecedingGraces();
        beforeValue = here.LastPrecedingGraceDuration();
    }
    // The graces need their own time plus one more grace value left for the main note. One grace
    // of 4 units before the note needs 4 + 4 = 8 units, which a note sounding for 8 does not give
    // and one sounding for 16 does.
    const int room = t64 * (afterCount * afterValue + beforeCount * beforeValue + std::max(afterValue, beforeValue));
    const bool gracesPlay = room < static_cast<int>(soundTicks);
    // Ornaments and graces are cut from the real length; the written one would be too long inside
    // a multiplet.
    const int real = MainRealLength(spec.duration);
    // The multiplet fields are taken now so that the groups before do not advance the index.
    MultipletContext savedContext = multiplet_;
    multiplet_.active = false;
    if (spec.reiterations < 2) {
        int used = 0;
        // A mordent or turn takes precedence over graces before the note.
        if (ornament != nullptr && ornamentCode >= 2 && ornamentCode <= 5)
            used = PlayOrnament(c, *ornament, real);
        else if (c.ps.gracePending && gracesPlay) {
            used = PlayGracesBefore(c, real);
            c.ps.gracePending = false;
        }
        // The chord is told how much of its time is already gone, so that ornament and remaining
        // note together fill the written duration.
        spec.usedTicks = used;
        if (afterCount > 0 && gracesPlay)
            spec.reservedTicks = afterCount * afterValue * t64;
    }
    multiplet_ = savedContext;
    // Called with the context restored, so the multiplet index moves on once for the main chord
    // and not for the small notes before it.
    FillMultiplet(spec, true);
    // An ornament can use up the whole note: a turn on 16 units plays four notes of 4, and no
    // chord is left to write.
    if (spec.usedTicks < t64 * spec.duration)
        MidiOutputChord(stream_, spec);
    if (afterCount > 0 && gracesPlay) {
        const MultipletContext keep = multiplet_;
        multiplet_.active = false;
        PlayGracesAfter(c, real, afterCount, afterValue);
        multiplet_ = keep;
    }
}

// Writes the visible graces of one cell as a chord of the given length, using the clef, key and
// dynamics at the main note c rather than at the grace.
void StrandWalker::WriteGraceGroup(PlayCursor& c, const LNK* cell, int length)
{
    const CLEF clef = c.st.ClefBeforeCell();
    const KEY key = SoundingKey(c);
    MidiChordSpec spec = ClearedSpec();
    spec.duration = length;
    const int accents = CellAccents(cell) & 0xFFFF;
    const int velocity = c.ps.NoteVelocity(score_.TuneSettings());
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (ItemIsGrace(w) == 0 || ItemIsHidden(w) != 0)
            continue;
        const int k = ItemMidiKey(w, clef, key);
        if (k > 127)
            continue;
        AddFullLengthNote(spec, k, velocity, accents);
    }
    OutputChordOrRest(stream_, spec);
}

// Sounds the graces leading into the note at c and returns the ticks they took, which the caller
// subtracts from the main note. Returns 0, with nothing written, if there is no such grace or no
// room.
int StrandWalker::PlayGracesBefore(PlayCursor& c, int mainLength)
{
    // The nearest cell back holding a grace, a note or chord symbol, or a bar line.
    ItemCursor back = c.st.CurrentItemCursor();
    bool found = false;
    while (back.Prev() && !back.AtStart()) {
        const LNK* cell = back.Cell();
        // The nearest cell of these kinds decides: a note or bar line met first means the graces
        // further back belong to something else.
        if (CellHasGrace(cell) != 0 || CellHasNote(cell) != 0 || CellHasChordSymbol(cell) != 0 || CellHasBarline(cell) != 0) {
            found = Has(cell, ItemIsGraceOnBeat);
            break;
        }
    }
    if (!found)
        return 0;
    const int t64 = Ticks64();
    // An appoggiatura takes a share of the main note and is played alone; graces further back are
    // left out.
    if (Has(back.Cell(), ItemIsAppoggiatura)) {
        const int length = Appoggiatura(mainLength);
        if (length <= 0)
            return 0;
        WriteGraceGroup(c, back.Cell(), length);
        return length * t64;
    }
    // The run of before-graces, counted back to its earliest cell.
    ItemCursor earliest = back;
    int count = 1;
    ItemCursor probe = back;
    while (probe.Prev() && !probe.AtStart()) {
        const LNK* cell = probe.Cell();
        if (CellHasNoteOrRest(cell) != 0 || CellHasBarline(cell) != 0 || Has(cell, ItemIsGraceBeforeBeat))
            break;
        if (Has(cell, ItemIsGraceOnBeat)) {
            earliest = probe;
            ++count;
        }
    }
    const ITM* firstGrace = CellFindItem(earliest.Cell(), ItemIsGrace);
    const int value = firstGrace != nullptr ? GracePlayDuration(&firstGrace->word) : 0;
    // One grace value must remain for the main note. Two graces of 4 fit a note of 16, since 16 -
    // 4 = 12 is at least 8, but not one of 8, where 4 is less than 8.
    if (value <= 0 || mainLength - value < count * value)
        return 0;
    int groups = 0;
    // The run was counted backwards but must sound in score order, so it is walked again from its
    // earliest cell.
    for (ItemCursor walk = earliest; walk.Index() < c.Index(); walk.Next()) {
        if (Has(walk.Cell(), ItemIsGraceOnBeat)) {
            WriteGraceGroup(c, walk.Cell(), value);
            ++groups;
        }
    }
    return groups * value * t64;
}

// Sounds the graces that follow the note at c, in the time its chord left free at the end. The
// same room rule holds as for preceding graces.
int StrandWalker::PlayGracesAfter(PlayCursor& c, int mainLength, int afterCount, int afterValue)
{
    if (afterValue <= 0 || mainLength - afterValue < afterCount * afterValue)
        return 0;
    ItemCursor walk = c.st.CurrentItemCursor();
    int groups = 0;
    while (groups < afterCount && walk.Next() && !walk.AtEnd()) {
        const LNK* cell = walk.Cell();
        // The next timed cell ends the search, and so does an on-beat grace, because that one
        // belongs to the note after it.
        if (TimedItem(cell) != nullptr || Has(cell, ItemIsGraceOnBeat))
            break;
        if (Has(cell, ItemIsGraceBeforeBeat)) {
            WriteGraceGroup(c, cell, afterValue);
            ++groups;
        }
    }
    return groups * afterValue * Ticks64();
}

// Plays a mordent (two notes) or a turn (four) ahead of the main chord and returns the ticks used.
// The step tables give 0 for the main note, 1 for its upper and -1 for its lower neighbour. A
// length d under 4 units is too short and returns 0, so the chord is played plain.
int StrandWalker::PlayOrnament(PlayCursor& c, const ITM& ornament, int d)
{
    const int code = static_cast<int>(ornament.word.w & 0xF);
    int unit = 0;
    int count = 0;
    static constexpr int kMordent[] = { 0, 1 };
    static constexpr int kInvertedMordent[] = { 0, -1 };
    static constexpr int kTurn[] = { 1, 0, -1, 0 };
    static constexpr int kInvertedTurn[] = { -1, 0, 1, 0 };
    const int* steps = nullptr;
    if (code == 2 || code == 3) {
        if (d < 4)
            return 0;
        unit = d >= 8 ? 2 : 1;
        count = 2;
        steps = code == 2 ? kMordent : kInvertedMordent;
    } else {
        unit = 1;
        // Doubles the unit while the four notes would fill no more than half of d: 4 gives 1, 8
        // gives 2 and 12 also gives 2, which leaves 4 units for the chord.
        while (d >= 8 * unit)
            unit *= 2;
        if (d < 4 * unit)
            return 0;
        count = 4;
        steps = code == 4 ? kTurn : kInvertedTurn;
    }
    const LNK* cell = c.Cell();
    const CLEF clef = c.st.ClefBeforeCell();
    const KEY key = SoundingKey(c);
    // These two fields hold the accidentals for the upper and the lower neighbour.
    const int above = static_cast<int>((ornament.word.w >> 4) & 0x7);
    const int below = static_cast<int>((ornament.word.w >> 8) & 0x7);
    // The cell's highest pitched note and the notes after it in item order.
    const CPT* highest = nullptr;
    int highestKey = -1;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemIsNote(&node->item.word) == 0)
            continue;
        const int k = ItemMidiKey(&node->item.word, clef, key);
        if (k <= 127 && k > highestKey) {
            highestKey = k;
            highest = node;
        }
    }
    // The cursor's own cell is searched, so a cell without a note item, such as a bare chord
    // symbol, plays no ornament.
    if (highest == nullptr)
        return 0;
    const int velocity = c.ps.NoteVelocity(score_.TuneSettings());
    const int accents = CellAccents(cell) & 0xFFFF;
    for (int i = 0; i < count; ++i) {
        MidiChordSpec spec = ClearedSpec();
        spec.duration = unit;
        // Starting at the highest note leaves the notes before it in the list silent during the
        // ornament; they enter with the main chord.
        for (const CPT* node = highest; node != nullptr; node = node->next) {
            const NOTE* w = &node->item.word;
            if (ItemIsNote(w) == 0)
                continue;
            int k = ItemMidiKey(w, clef, key);
            if (steps[i] > 0)
                k = ItemMidiKeyMoved(w, clef, key, 1, above);
            else if (steps[i] < 0)
                k = ItemMidiKeyMoved(w, clef, key, -1, below);
            if (k > 127)
                continue;
            AddFullLengthNote(spec, k, velocity, accents);
        }
        OutputChordOrRest(stream_, spec);
    }
    return count * unit * Ticks64();
}
