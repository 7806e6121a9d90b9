// ShellScoreServices: the application's answers to the score document's
// services: every score gets its printer layout (PrinterPageLayout), a score
// file takes the caret of the active score view, a new score asks for its
// layout in the New Score dialog and starts with empty music (the caret at
// its end, ready for entry), the main frame's entry note follows a new
// score's time signature, and status texts go to the main frame. The score operations' conversions and template tidying come
// from ScoreOperationServices. Installed by CSxwApp for its lifetime.
// User-interface thread (CreatePageLayout also on import threads: it only
// reads the application's printer record).
#pragma once

#include "notation/document/score_operation_services.h"
#include "notation/cursor/cursor_services.h"
#include "notation/midi/import_module.h"
#include "notation/midi/midi_generator.h"

#include <functional>

class CMainFrame;
class CSxwView;

class ShellScoreServices final : public ScoreOperationServices {
public:
    // `activeView` gives the main frame's active score view (or null),
    // `frame` the main frame (or null).
    explicit ShellScoreServices(
        std::function<CSxwView*()> activeView = {}, std::function<CMainFrame*()> frame = {})
        : activeView_(std::move(activeView))
        , frame_(std::move(frame))
    {
    }

    std::unique_ptr<ScorePageLayout> CreatePageLayout(ScoreLayout& score) const override;
    bool BeginFileWrite(const ScoreLayout& score, CaretPosition& caret, std::int32_t& fontId,
        std::int32_t& scaleX, std::int32_t& scaleY) const override;
    bool RunNewScoreDialog(NewScoreSettings& settings) const override;
    void SetEntryState(NOTE entryNote, KEY key, std::uint32_t chordStyle) const override;
    bool BuildStrandStart(Strand& strand, CLEF clef, KEY key, const TIMESIG& time, bool showTempo) const override;
    // An imported score's parts take the guide strand's tempo changes at
    // their bar lines (StrandCopyTempoChanges).
    bool CopyGuideTempoChanges(Strand& strand, const Strand& guide) const override;
    // A new score's MIDI channel, volume and chord-name style: the
    // preferences (the application's settings; the built-in answers
    // without an application).
    int DefaultMidiChannel() const override;
    int DefaultMidiVolume() const override;
    std::uint32_t DefaultChordStyle() const override;
    // The message library's General MIDI program names.
    std::string MidiPatchName(int patch) const override;
    // Text measured in the font on a raster device (96 dpi), as the stave
    // labels are drawn; safe on import threads (an image device each call).
    CSize MeasureText(const LOGFONT& font, std::string_view text) const override;
    // Pane 0 of the main frame's status bar, repainted at once ("Reading
    // File", the MIDI-save texts); nothing without a main frame.
    void ShowStatusText(const char* text) const override;
    // score_page_fit.cpp: a score whose one system is deeper than the printer
    // page gets the largest music size at which one fits (a warning and
    // false when none does); its lines laid out again with `reformat`.
    bool FitScoreToPage(Score& score, bool reformat) const override;
    // shell_score_passes.cpp: the formatting passes and commands the
    // score-wide operations run (bar check, spacing, accidentals, line-start
    // signatures, multi-bar rests of a one-part score).
    int CheckBarsFromStart(Score& score) const override;
    void RespaceAll(Score& score) const override;
    void FormatAccidentalsAndSpacing(Score& score) const override;
    void LayoutAllLineStarts(Score& score) const override;
    EditResult GatherMultiBarRests(Score& score) const override;
    void FinishTemplateScore(Score& score, bool showTempo) const override;
    // A score file read: one position for every moment in every strand
    // (AlignStrandTimes); the document stays unmodified.
    void AlignReadScore(Score& score) const override;

private:
    std::function<CSxwView*()> activeView_;
    std::function<CMainFrame*()> frame_;
};

// The MIDI generator's answers: "&Mark MIDI files" is the preference (the
// application's settings). The product version and the status texts keep the
// built-in answers (the build's version, the score services' status pane).
class ShellMidiGeneratorServices final : public MidiGeneratorServices {
public:
    bool MarkMidiFiles() const override;
};

// The score cursor's answers: the line-start signature layout of the
// editing commands, the show flags of the last hairpin accepted in the
// hairpin selector, the message library's numbered warnings, the height of
// a cell's ornament over the mark stack of its main note for the stem side
// it has now. The chord and note extremes keep the built-in measures (the
// notes' stave steps); the item inspector keeps its own (nothing shown: the
// program's inspector command opens its own window). Safe on import threads.
class ShellCursorServices final : public CursorServices {
public:
    bool LayoutLineStartSignatures(STATE& cursor, bool lineStart) override;
    bool OrnamentHeightForStem(const STATE& cursor, int* height) override;
    std::array<int, 3> HairpinOptions() override;
    void LibraryWarning(int number, void* parent) override;
};

// The MIDI importer's folder: the application's MIDI-files folder (slot 4,
// "midiFiles"), which follows the folder the user went to.
class ShellImportHostServices final : public ImportHostServices {
public:
    std::string MidiFolder() const override;
    void SetMidiFolder(const std::string& folder) const override;
};

// The message library's warning handler: the warning in a message box with
// the warning icon over the main frame (user-interface thread); from another
// thread, or before the Qt application exists, the text goes to standard
// error.
void ShowLibraryWarning(const char* text);
