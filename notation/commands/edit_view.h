// EditView: what the editing commands need of a score view. The score view
// of the shell implements it; the commands never see Qt or the view class.
//
// The queries answer the enable test (playback, block, text editor, caret
// stave, selection scope, parts, pitch display); the hooks carry the
// executor's side effects (wait cursor, edit timer, modified flag, update of
// all views, the drawers' lead-in). Every call runs on the user-interface
// thread.
#pragma once

#include "notation/score/caret_position.h"
#include "notation/document/view_state.h"
#include "notation/model/chord_word.h"
#include "notation/model/note.h"

#include <cstdint>
#include <string>
#include <vector>

class BLOC;
class ClipboardPort;
class EditResult;
class Score;
class STATE;
struct ITM;
struct RepeatMarks;
struct TIMESIG;
class ScoreDocument;
class SignaturePrompts;
struct TextEditRecord;

class EditView {
public:
    virtual ~EditView() = default;

    // The view's document, or null when it has none (then no undo step is
    // taken and nothing is committed; the command still runs).
    virtual ScoreDocument* EditDocument() = 0;

    // --- state behind the enable flags ---
    // Bit 2 of the score's flag word: the view is playing the score.
    virtual bool ScoreIsPlaying() const = 0;
    // Range flag 0x200 of the view's selection.
    virtual bool IsBlockSelected() const = 0;
    virtual bool TextEntryOpen() const = 0;
    // The caret's offset inside its current cell (0: a plain insertion point).
    virtual int CaretCellOffset() const = 0;
    // The stave kind of the caret's stave ('1'..'4', 'P' percussion, 'C'
    // chord symbols, anything else a normal stave).
    virtual char CaretStaveKind() const = 0;
    // The flag word of the view's selection range.
    virtual std::uint32_t SelectionFlags() const = 0;
    // Parts (strands) of the score.
    virtual int PartCount() const = 0;
    // The score's "written pitch" option (bit 0 of its option word).
    virtual bool ShowsWrittenPitch() const = 0;

    // --- hooks of the executor and the report ---
    virtual void BeginWaitCursor() { }
    virtual void EndWaitCursor() { }
    // The edit timer around one command (feeds the view's timing report).
    virtual void StartEditTimer() { }
    virtual void StopEditTimer() { }
    // The caret, selection and text-editor state kept with an undo step.
    virtual ViewState TakeViewState() const { return ViewState {}; }
    virtual void SetModified() = 0;
    // The document's update of all views (no sender, hint 0, no object).
    virtual void UpdateAllViews() = 0;

    // --- upbeat check ---
    // The score's upbeat length (the first bar's length when it is shorter
    // than the time signature's bar and equal in every strand, else 0).
    virtual int ScoreUpbeatLength() = 0;
    // The lead-in held by this view's drawer and by the score's drawer.
    virtual int ViewDrawerLeadIn() const = 0;
    virtual int ScoreDrawerLeadIn() const = 0;
    virtual void SetScoreDrawerLeadIn(int length) = 0;
    // Sends every view of the document hint 7 with the new upbeat length.
    virtual void SendUpbeatHint(int length) = 0;

    // --- caret and selection, for the edit scaffolding ---
    // The view's selection range and the word it keeps after its cursors
    // (the caret's display word, or -1).
    virtual BLOC& Selection() = 0;
    virtual void SetSelectionSavedWord(std::int32_t word) = 0;
    // The caret's score cursor.
    virtual STATE& CaretCursor() = 0;
    // Counted: nested hide/show pairs are allowed.
    virtual void HideCaret() = 0;
    virtual void ShowCaret() = 0;
    // The caret's display word; whether it highlights single items.
    virtual std::int32_t CaretDisplayWord() const = 0;
    virtual bool CaretHighlightsItems() const = 0;
    // The caret's cell (or the next, after a main bar line) holds a
    // whole-bar rest, looking on to the next note-or-rest cell.
    virtual bool CaretAtWholeBarRest() const = 0;
    // The caret's offset inside the gap it stands in.
    virtual int CaretGapOffset() const = 0;
    // Moves the caret to the nearest cell holding a note or rest in the
    // direction (0x100 back, 0x200 forward), the current cell included.
    virtual void CaretSnapToNoteOrRest(int direction) = 0;
    // Puts the caret onto a pitched item of its cell (the highlighted one at
    // a plain insertion point, else the one nearest its step; `strict`
    // refuses an item at another step) and its step onto that item's; false
    // when there is none.
    virtual bool CaretSnapToItem(bool /*strict*/) { return true; }

    // Lays the phrase marks around the cursor out again in one strand (side
    // mode: 0 or 1 that side, 4 the other side, else the present one);
    // whether the strand lay inside a mark. The view owns the curve
    // geometry; without one nothing is laid out.
    virtual bool RelayPhraseMarksAt(const STATE& /*cursor*/, int /*strand*/, int /*sideMode*/) { return false; }
    // The bracket style new multiplets get (0 digit only, 1 square, 2 round;
    // the view's display options) and its setter.
    // Without a view: digit only, and the setter keeps nothing.
    virtual int MultipletBracketDefault() const { return 0; }
    virtual void SetMultipletBracketDefault(int /*style*/) { }
    // Moves the caret by an amount inside its gap.
    virtual void CaretRecentreInGap(int amount) = 0;
    // A caret movement request (the movement code of the navigation keys, 1
    // Left, 2 Right..., and an amount) as the keys carry it out; the amount
    // moved (0 when the caret did not move).
    virtual int CaretMoveRequest(int /*code*/, int /*amount*/) { return 0; }
    // Starts a block on the caret's range (moving the caret to it when
    // asked); ends it (whether one existed); moves the caret to the end or
    // start of the selection as the block was made.
    virtual int StartBlockSelection(bool moveCaret) = 0;
    virtual bool EndBlockSelection() = 0;
    virtual void CaretMoveToSelection() = 0;
    // Paints what is invalid now.
    virtual void UpdateWindow() = 0;
    // Sends every view of the document an update hint with a value and the
    // redraw flag.
    virtual void SendViewHint(int hint, long value, bool redraw) = 0;
    // Repaints the lines of the range in every view of the document (hint
    // 2); with flags bit 1 (0x2) the view's block selection ends first.
    // Returns whether a block was ended.
    virtual bool RedrawRange(BLOC& range, int flags) = 0;

    // --- caret place and the entry note, for the entry commands ---
    // The caret's place (strand, cell, offset, vertical step) and a move to
    // one; the other views re-seat their cursors after an edit.
    virtual CaretPosition CaretSavedPosition() const { return CaretPosition {}; }
    virtual void CaretGoTo(const CaretPosition& /*position*/) { }
    virtual void CaretScrollIntoView() { }
    virtual void ResyncOtherViews() { }
    // The main frame's entry note (a crotchet without pitch when there is no
    // frame); it takes the pitch of an entered note, and is sharpened (16)
    // or flattened (32) when a chromatic step finds no note at the caret.
    virtual NOTE EntryNote() const { return NOTE(3, 3); }
    // The chord the chord-symbol entry enters (the main frame's current
    // chord; a major triad unless one was chosen).
    virtual NOTE EntryChordWord() const { return NOTE(kDefaultChordWord); }
    // Whether chord names are entered bold (the chord bar's bold button).
    virtual bool EntryChordBold() const { return false; }
    virtual void EntryNoteTakePitch(NOTE /*note*/, bool /*withAccidental*/) { }
    virtual bool EntryNoteChromaticStep(int /*step*/) { return false; }
    // Plays an entered note on the MIDI output (channel, key, patch); false
    // when the echo is muted or there is no output.
    virtual bool EchoNote(int /*channel*/, int /*key*/, int /*patch*/) { return false; }

    // --- dialogs of the signature commands ---
    // Null when the view cannot ask (the commands then fail silently).
    virtual SignaturePrompts* Prompts() { return nullptr; }
    // --- questions of the bar commands ---
    // The "Insert bars" dialog on the count (1-1000), the fill (1 rests, 0
    // hidden rests) and the time signature; false when cancelled.
    virtual bool AskInsertBars(int& /*count*/, int& /*fill*/, TIMESIG& /*time*/) { return false; }
    // The "Bar numbering" dialog on the score's numbering options; false when
    // cancelled.
    virtual bool AskBarNumbering(bool& /*lineStarts*/, std::uint32_t& /*interval*/, std::int32_t& /*firstBar*/,
        std::int32_t& /*rehearsalStart*/)
    {
        return false;
    }
    // The "Barline properties" dialog on a copy of a bar line (word and
    // BARINFO), checking a new jump mark against the strand's record; false
    // when cancelled.
    virtual bool AskBarlineProperties(ITM& /*item*/, RepeatMarks* /*record*/) { return false; }
    // The hairpin selector on a hairpin's start and end words: true on OK
    // with the new words, or with `remove` set when the user chose Remove;
    // false when cancelled.
    virtual bool AskHairpin(NOTE& /*start*/, NOTE& /*end*/, bool& /*remove*/) { return false; }
    // A Yes/No message box with the message of the string table; true for Yes.
    virtual bool AskYesNo(int /*messageId*/) { return false; }
    // The same with %1 of the message replaced by `insert`.
    virtual bool AskYesNoText(int /*messageId*/, const std::string& /*insert*/) { return false; }
    // --- clipboard ---
    // The clipboard of the application's private music format, or null when
    // there is none (copy and paste then fail and change nothing).
    virtual ClipboardPort* EditClipboard() const { return nullptr; }
    // Offers the commands in a popup menu at the mouse (an id of 0 is a
    // separator); a chosen entry runs later as its own command. False when
    // no popup could be shown.
    virtual bool ShowCommandPopup(const std::vector<int>& /*ids*/) { return false; }
    // --- the page texts' dialogs ---
    // The titles chooser, starting on (kind, page): true with the block to
    // edit, false for Close (or without dialogs).
    virtual bool RunTitlesChooser(int& /*kind*/, int& /*page*/) { return false; }
    // The text editor on the record: true for OK (the record edited).
    virtual bool RunTextEditor(TextEditRecord& /*record*/) { return false; }
    // --- the page plan ---
    // Makes the room kept around every stave of `score` `margin` layout
    // units (the stave-spacing increase other commands request). The view
    // of the main window goes through the page format's apply step, which
    // checks that a system still fits the printer page; this base widens the
    // layout's room and lays the score out again (stave_spacing_offer.cpp).
    virtual EditResult WidenStaveRoom(Score& score, int margin);

    // A tie asked for after the last note of a strand, before the note it
    // leads to exists (Tie at the end of the music): the strand and cell of
    // the note it starts on; the next note entered right after it takes the
    // tie. Any entry ends the wait.
    struct WaitingTie {
        int strand = -1;
        int cell = -1;
    };
    WaitingTie waitingTie;
};
