/*
 * Answers what the score document, the score cursor and the MIDI code ask of the running
 * application, mostly by passing the question to the main frame, the active view, the settings or
 * a free function. The view and the frame come from the two stored callbacks at the moment of each
 * call, so nothing here keeps a pointer to a window that may have closed since. Settings are
 * likewise fetched per call, so a changed preference counts from the next question on. Where the
 * application has nothing to give, the methods fall back to a built-in answer, an empty value or
 * no action.
 */
#include "notation/shell/shell_score_services.h"

#include "notation/commands/bar_operations.h"
#include "notation/commands/note_style_commands.h"
#include "notation/commands/signature_layout.h"
#include "notation/dialogs/global_preferences.h"
#include "notation/dialogs/hairpin_dialog.h"
#include "notation/shell/sxw_app.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/formatting/strand_runs.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_status_bar.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster/raster_dc.h"

#include <QImage>
#include "notation/shell/sxw_view.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/chord_record.h"
#include "notation/model/chord_word.h"

#include "platform/core/message_dispatcher.h"
#include "platform/ui/message_box.h"
#include "sxw32s/sxw32s.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>

std::unique_ptr<ScorePageLayout> ShellScoreServices::CreatePageLayout(ScoreLayout& score) const
{
    return std::make_unique<PrinterPageLayout>(score);
}

bool ShellScoreServices::BeginFileWrite(const ScoreLayout& score, CaretPosition& caret, std::int32_t& fontId,
    std::int32_t& scaleX, std::int32_t& scaleY) const
{
    // Calling an empty std::function throws, so the callback itself is tested before its result.
    // On each false return the four output arguments are still untouched, and the caller's stored
    // values stand.
    CSxwView* view = activeView_ ? activeView_() : nullptr;
    // Only a view of the score being written gives its caret and font: a copy
    // or another document keeps its own stored values.
    if (view == nullptr || view->GetScore() == nullptr
        || static_cast<const ScoreLayout*>(view->GetScore()) != &score)
        return false;
    // The syllable being typed goes into the file; the editor stays open.
    view->CommitTextEntry();
    // Read after the commit above, so a caret that the commit moves is saved at its new place.
    caret = view->Caret().SavedPosition();
    const CSize scale = view->Drawer().Metrics().ScaleFactors();
    fontId = view->Drawer().MusicFontId();
    scaleX = scale.cx;
    scaleY = scale.cy;
    return true;
}

bool ShellScoreServices::RunNewScoreDialog(NewScoreSettings& settings) const
{
    CMainFrame* frame = frame_ ? frame_() : nullptr;
    // The leading :: picks the free function; the bare name would find this member instead. A
    // missing frame is passed on as a null parent, and a result other than 1 counts as not
    // accepted.
    return ::RunNewScoreDialog(frame, settings) == 1;
}

void ShellScoreServices::SetEntryState(NOTE entryNote, KEY key, std::uint32_t /*chordStyle*/) const
{
    // A new score starts note entry afresh: the beat note and the plain
    // chord on the score's key. The chord bar spells in the active score's
    // own chord style, so the style needs no copy here.
    if (CMainFrame* frame = frame_ ? frame_() : nullptr) {
        frame->SetEntryNote(entryNote);
        frame->SetChordRecord(ChordRecordInit(NOTE(kDefaultChordWord), key));
    }
}

bool ShellScoreServices::BuildStrandStart(
    Strand& strand, CLEF clef, KEY key, const TIMESIG& time, bool showTempo) const
{
    return BuildEmptyStrandStart(strand, clef, key, time, showTempo);
}

bool ShellScoreServices::CopyGuideTempoChanges(Strand& strand, const Strand& guide) const
{
    return StrandCopyTempoChanges(strand, guide);
}

int ShellScoreServices::DefaultMidiChannel() const
{
    const AppSettings* settings = GlobalOptions();
    // MIDI channels count from 0 here, so a stored 16 becomes 15 and a stored -1 becomes 0. The
    // base class answers when there are no settings.
    return settings != nullptr ? std::clamp<int>(settings->DefaultMidiChannel(), 0, 15)
                               : ScoreOperationServices::DefaultMidiChannel();
}

int ShellScoreServices::DefaultMidiVolume() const
{
    const AppSettings* settings = GlobalOptions();
    // Limited to the range of a MIDI data byte: a stored 200 gives 127.
    return settings != nullptr ? std::clamp<int>(settings->DefaultMidiVolume(), 0, 127)
                               : ScoreOperationServices::DefaultMidiVolume();
}

std::uint32_t ShellScoreServices::DefaultChordStyle() const
{
    const AppSettings* settings = GlobalOptions();
    return settings != nullptr ? settings->ChordStyle() : ScoreOperationServices::DefaultChordStyle();
}

void ShellScoreServices::ShowStatusText(const char* text) const
{
    CMainFrame* frame = frame_ ? frame_() : nullptr;
    // The frame can exist without a status bar, so both are tested. A null text clears the pane.
    if (frame != nullptr && frame->StatusBar() != nullptr)
        frame->StatusBar()->SetMessageText(text != nullptr ? text : "");
}

std::string ShellScoreServices::MidiPatchName(int patch) const
{
    return ::MidiPatchName(patch);
}

bool ShellMidiGeneratorServices::MarkMidiFiles() const
{
    const AppSettings* settings = GlobalOptions();
    return settings != nullptr && ::MarkMidiFiles(*settings);
}

void ShowLibraryWarning(const char* text)
{
    const char* shown = text != nullptr ? text : "";
    const MessageDispatcher* dispatcher = GetMessageDispatcher();
    // The order of the tests matters: the dispatcher is asked about the thread only once it is
    // known to exist. A message box needs both the Qt application and its thread.
    if (QApplication::instance() == nullptr || dispatcher == nullptr || !dispatcher->IsDispatchThread()) {
        std::fprintf(stderr, "%s\n", shown);
        return;
    }
    SxMessageBox(MainFrameObject(), shown, kMbIconWarning);
}

CSize ShellScoreServices::MeasureText(const LOGFONT& font, std::string_view text) const
{
    // One pixel is enough, since the text is only measured and not drawn. The image is declared
    // before the device context and so outlives it.
    QImage image(1, 1, QImage::Format_RGB32);
    std::unique_ptr<CDC> dc = CreateRasterDC(&image);
    if (dc == nullptr)
        return CSize(0, 0);
    CFont f;
    if (!f.CreateFontIndirect(&font))
        return CSize(0, 0);
    CFont* old = dc->SelectObject(&f);
    const CSize size = dc->GetTextExtent(text);
    // The font object is destroyed before the device context, being declared after it, so the old
    // font must be selected back first.
    dc->SelectObject(old);
    return size;
}

bool ShellCursorServices::LayoutLineStartSignatures(STATE& cursor, bool lineStart)
{
    return ::LayoutLineStartSignatures(cursor, lineStart);
}

bool ShellCursorServices::OrnamentHeightForStem(const STATE& cursor, int* height)
{
    *height = OrnamentHeight(cursor);
    return true;
}

std::array<int, 3> ShellCursorServices::HairpinOptions()
{
    const HairpinDefaults& shows = HairpinDefaultShows();
    return { shows.showLeft ? 1 : 0, shows.showCentre ? 1 : 0, shows.showRight ? 1 : 0 };
}

void ShellCursorServices::LibraryWarning(int number, void* /*parent*/)
{
    // The parent window is ignored; the number alone selects the warning.
    Warning0(number);
}

std::string ShellImportHostServices::MidiFolder() const
{
    CSxwApp* app = CSxwApp::Instance();
    return app != nullptr ? app->FolderPath(4) : std::string();
}

void ShellImportHostServices::SetMidiFolder(const std::string& folder) const
{
    if (CSxwApp* app = CSxwApp::Instance())
        app->SetFolderPath(4, folder);
}
