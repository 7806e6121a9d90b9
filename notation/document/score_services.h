// ScoreServices: what the score document needs from the layers above it and
// from the application: the application's score defaults (MIDI channel and
// volume, chord style, default fonts), the program-name text of a MIDI patch,
// the strand-start builder, the line-table and chord-index rebuilds that
// walk the score with the score cursor, the printer-side page layout, and
// text measuring for the stave-label column.
//
// The application installs one object at start-up (InstallScoreServices);
// tests install their own. With nothing installed the built-in defaults
// below answer. Scores are built on the user-interface thread and on import
// worker threads, so an installed object must be safe to call from both.
#pragma once

#include "notation/model/clef.h"
#include "notation/model/edit_result.h"
#include "notation/model/key.h"
#include "notation/model/note.h"
#include "platform/core/geometry.h"
#include "platform/gdi/gdi_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ChordObjectIndex;
class Score;
class ScoreLayout;
class ScoreMusic;
class ScorePageLayout;
class Strand;
struct CaretPosition;
struct NewScoreSettings;
struct TIMESIG;

class ScoreServices {
public:
    virtual ~ScoreServices() = default;

    // The application's default MIDI channel (0-based, 0..15) and volume.
    virtual int DefaultMidiChannel() const { return 0; }
    virtual int DefaultMidiVolume() const { return 127; }
    // The application's chord-symbol style word.
    virtual std::uint32_t DefaultChordStyle() const { return 0; }
    // The default text font: height -10, weight 400, draft quality; with the
    // face flag the serif base, else the sans-serif base (built in:
    // ::DefaultLogFont of notation/model/default_fonts.h).
    virtual LOGFONT DefaultLogFont(bool withFace) const;
    // The default font of a text kind (built in: ::DefaultTextLogFont, bold
    // sans-serif, kind 1 the title with height 17).
    virtual LOGFONT DefaultTextLogFont(int kind) const;
    // The program name of a General MIDI patch 0..127. Built in: "Program n"
    // with n = patch + 1 (the application installs the message library's names).
    virtual std::string MidiPatchName(int patch) const;

    // Replaces the strand's cells by the start of a part's music: the clef,
    // key and time signature and, when asked, a hidden tempo marking,
    // followed by an empty bar. False when a cell cannot be added. Built in: a
    // stand-in start until the editing commands install theirs: the
    // start-of-part cell (its information carrying the clef, key and time,
    // then a clef item, a time-signature item and, when asked, a hidden tempo
    // marking), a whole-bar rest, a main bar line and the end-of-part cell.
    virtual bool BuildStrandStart(
        Strand& strand, CLEF clef, KEY key, const TIMESIG& time, bool showTempo) const;
    // Rebuilds the score's line table from its music. Built in: one entry per
    // line break of strand 0 with bar and time positions counted on that
    // strand (no signature margins) until the score cursor installs its own.
    virtual bool RebuildLineTable(ScoreMusic& score) const;
    // Fills the chord object index from the chord symbols of all strands with
    // the key in force at each. Built in: leaves the index empty until the
    // range context installs its walk.
    virtual void CollectChordObjects(const ScoreMusic& score, ChordObjectIndex& index) const;
    // The score's printer capabilities, page metrics and drawer. Built in: none.
    virtual std::unique_ptr<ScorePageLayout> CreatePageLayout(ScoreLayout& score) const;
    // (width, height) of a text drawn in the font. Built in: (0, 0).
    virtual CSize MeasureText(const LOGFONT& font, std::string_view text) const;

    // --- The score file, score creation and the main frame ---------------------------
    // Before `score` is written to a score file: when the main frame's active
    // window is a view of that score, the view commits its open text entry
    // and fills in its caret position, its drawer's music font id and its
    // scale factors (font cell width and height); true then. Built in: false
    // (no view).
    virtual bool BeginFileWrite(const ScoreLayout& score, CaretPosition& caret, std::int32_t& fontId,
        std::int32_t& scaleX, std::int32_t& scaleY) const;
    // After the file was written: the view resumes its text entry (only
    // called when BeginFileWrite returned true). Built in: nothing.
    virtual void EndFileWrite() const { }
    // Shows a text in pane 0 of the main frame's status bar and redraws it at
    // once. Built in: nothing.
    virtual void ShowStatusText(const char* /*text*/) const { }
    // The New Score dialog on the settings; true on OK. Built in: false
    // (cancelled) until the dialogs install theirs.
    virtual bool RunNewScoreDialog(NewScoreSettings& /*settings*/) const { return false; }
    // Fits a score built from New Score settings to the printer's page, told
    // whether the start settings changed; true on success. Built in: true.
    virtual bool FitScoreToPage(Score& /*score*/, bool /*startChanged*/) const { return true; }
    // The main frame's note-entry state: the entry note word, the key the
    // entry chord stands on (the default chord, root 1) and the chord style.
    // Built in: nothing.
    virtual void SetEntryState(NOTE /*entryNote*/, KEY /*key*/, std::uint32_t /*chordStyle*/) const { }
    // The main frame's entry chord style alone (after a file was opened).
    // Built in: nothing.
    virtual void SetEntryChordStyle(std::uint32_t /*chordStyle*/) const { }
    // After a template was read for a new score: checks the bars from the
    // start, fits the stave labels, and inserts (showTempo) or deletes the
    // tempo markings at the start of every strand. Built in: nothing until
    // the formatting passes and commands install theirs.
    virtual void FinishTemplateScore(Score& /*score*/, bool /*showTempo*/) const { }
    // After the body of a score file older than version 14 was read: the
    // passes that remove the obsolete cells and add the bar lines after
    // signature changes in the middle of bars. Built in: nothing until the
    // score operations install theirs (the music then stays as read).
    virtual void ConvertOldMusic(Score& /*score*/, int /*version*/) const { }
    // After a score file older than version 23 was loaded and fitted to the
    // printer: the whole-score passes that rearrange the music into the
    // current model and lay out its lines again. Built in: nothing (as above).
    virtual void ConvertOldScore(Score& /*score*/, int /*version*/) const { }
    // After a score was read: its stored line breaks were made for the page
    // of the program that wrote it; when a line now needs more room than
    // the page gives (other margins, stave names, page set-up), the lines
    // are laid out again with the score cursor's line filling. True when
    // they were. Built in: nothing (as above).
    virtual bool RebreakOverfullLines(Score& /*score*/) const { return false; }
    // After any score file was read (and converted): the cells of every
    // strand that stand at one moment of the music are given one position,
    // so a file whose strands disagree (written before the strands were
    // kept aligned, or by another writer) opens with a time at one x in
    // every stave. Does not mark the score modified. Built in: nothing.
    virtual void AlignReadScore(Score& /*score*/) const { }

    // --- The formatting passes and editing commands the score-wide operations
    // run (built in: nothing, until those layers install theirs) --------------------
    // The score check and index passes; their result word. Built in: 0.
    virtual std::uint32_t CheckScore(
        Score& /*score*/, const char* /*title*/, std::uint32_t /*options*/, bool /*showProgress*/) const
    {
        return 0;
    }
    // The bar check from the start of the score; the first flagged bar, -1
    // when none. Built in: -1.
    virtual int CheckBarsFromStart(Score& /*score*/) const { return -1; }
    // Both note-spacing passes over all strands.
    virtual void RespaceAll(Score& /*score*/) const { }
    // The accidentals pass, then the first spacing pass, over all strands.
    virtual void FormatAccidentalsAndSpacing(Score& /*score*/) const { }
    // The line-start signature layout at every bar line with a signature change.
    virtual void LayoutAllLineStarts(Score& /*score*/) const { }
    // Gathers consecutive empty bars of part 0 into multi-bar rests; the
    // command's result. Built in: an empty success.
    virtual EditResult GatherMultiBarRests(Score& /*score*/) const { return EditResult(); }
    // Copies the guide strand's tempo changes into the strand at matching
    // main bar lines (hidden tempo items); whether it added any.
    virtual bool CopyGuideTempoChanges(Strand& /*strand*/, const Strand& /*guide*/) const { return false; }
    // Gives part `to` (an empty strand) the start of part `from` with the
    // clef set to suit its stave's kind. Built in: BuildStrandStart with that
    // clef (the part's own clef on a standard stave, treble when it has
    // none), the start key and the start time signature.
    virtual bool CopyStrandStart(Score& score, int to, int from) const;

    // Tidies a copy of a score before it is written as a template: every
    // strand completed to the end and aligned, the bars checked, the bar index
    // and line table rebuilt. Built in: the two rebuilds alone.
    virtual void TidyForTemplate(ScoreLayout& copy) const;
};

// Installs the services (null restores the built-in defaults); returns the
// previous ones. The caller keeps the object alive while it is installed.
ScoreServices* InstallScoreServices(ScoreServices* services);
// The installed services, or the built-in defaults.
const ScoreServices& CurrentScoreServices();
