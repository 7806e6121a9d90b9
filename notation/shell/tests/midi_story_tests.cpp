// MIDI in the editor as a user meets it, on the real main window: a MIDI
// file imported through File > Import (the module's own file dialog) and
// through File > Open, each score in its own window, formatted; and the
// print switch given a MIDI file.
#include "midiimport/testing/track_bytes.h"
#include "notation/score/score.h"
#include "notation/score/stave_entry.h"
#include "notation/model/app_settings.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_queries.h"
#include "notation/model/chord_word.h"
#include "notation/model/clef.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/pitch.h"
#include "notation/model/cell_walks.h"
#include "notation/model/tempo.h"
#include "notation/res/command_ids.h"
#include "notation/render/layout_check.h"
#include "notation/render/layout_probe.h"
#include "notation/shell/frame_imports.h"
#include "notation/shell/frame_play_in.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/metronome_sounds.h"
#include "notation/shell/midi_devices_dialog.h"
#include "notation/shell/sxw_status_bar.h"
#include "notation/shell/play_in_wizard.h"
#include "notation/shell/score_page_painting.h"
#include "notation/midi/midi_generator.h"
#include "notation/render/layout_check.h"
#include "notation/render/layout_probe.h"
#include "midilib/midi_output.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/audio/clocked/clocked_wave_out.h"
#include "platform/core/clock.h"
#include "platform/midi/capture/midi_capture_device.h"
#include "platform/midi/capture/midi_inject_device.h"
#include "platform/midi/fluidsynth/fluid_synth_device.h"
#include "platform/midi/midi_in_devices.h"
#include "platform/midi/midi_out_devices.h"
#include "platform/profile/profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "notation/midi/tests/midi_file_reader.h"
#include "ink_lines.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using midiimport::testing::Smf;
using midiimport::testing::TrackBytes;

// The notes of one strand as MIDI keys with their note values, and its bar lines.
struct StrandMusic {
    std::vector<int> keys;
    std::vector<int> values;
    int barLines = 0;
};

StrandMusic MusicOfStrand(const Score& score, int strand)
{
    StrandMusic m;
    for (const LNK& cell : score.StrandAt(strand)) {
        if (CellHasBarline(&cell))
            ++m.barLines;
        if (!CellHasNoteOrRest(&cell) || CellHasGhostRest(&cell))
            continue;
        const NOTE w = CellMainItemWord(&cell);
        if (!ItemIsNote(&w))
            continue;
        m.keys.push_back(ItemMidiKeyInKey(&w, 0));
        m.values.push_back(ItemValue(&w));
    }
    return m;
}

// The bars of one strand as the score holds them: each bar's length (in
// 64ths times 3, so that triplets count whole) with the bar length of the
// time signature in force; the clefs before the first note; the onsets kept
// (a note tied on from the same key is not one).
struct StrandBars {
    std::vector<std::pair<int, int>> bars; // (length x 3, time signature's length x 3)
    std::vector<int> leadingClefs; // clef codes of the clef cells before the first note
    int onsets = 0;
    std::map<int, int> onsetsByKey;
};

StrandBars BarsOfStrand(const Score& score, int strand)
{
    StrandBars out;
    TIMESIG ts = score.TuneSettings().TimeSig();
    KEY keySig = score.TuneSettings().Key();
    int sum = 0;
    int first = 0;
    int second = 0;
    bool anyNote = false;
    std::vector<int> before; // the keys of the last timed cell
    for (const LNK& cell : score.StrandAt(strand)) {
        if (!anyNote && CellHasClefOrClefChange(&cell) != 0)
            out.leadingClefs.push_back(static_cast<int>(CellClef(&cell).code));
        if (const ITM* ms = CellMultipletStartItem(&cell)) {
            first = MpltFirstNumber(&ms->info);
            second = MpltSecondNumber(&ms->info);
        }
        if (CellHasBarline(&cell) != 0) {
            out.bars.emplace_back(sum, 3 * ts.barLength);
            sum = 0;
        }
        if (CellHasTimeChange(&cell) != 0)
            ts = CellApplyTimeChange(&cell, ts);
        if (CellHasKeyChange(&cell) != 0)
            keySig = CellKeyAfter(&cell, keySig);
        if (CellHasNoteOrRest(&cell) != 0 || CellHasGhostRest(&cell) != 0) {
            const int d = 3 * CellDuration(&cell);
            sum += first > 0 ? d * second / first : d;
            // A note tied from a note of its key in the cell before goes on
            // sounding: no onset.
            std::vector<int> keys;
            for (const CPT* node = &cell; node != nullptr; node = node->next) {
                const NOTE* w = &node->item.word;
                if (ItemIsNote(w) == 0)
                    continue;
                anyNote = true;
                const int key = ItemMidiKeyInKey(w, keySig);
                if (ItemIsTied(w) == 0 || std::find(before.begin(), before.end(), key) == before.end()) {
                    ++out.onsets;
                    ++out.onsetsByKey[key];
                }
                keys.push_back(key);
            }
            before = std::move(keys);
        }
        if (CellMultipletEndItem(&cell) != nullptr)
            first = second = 0;
    }
    if (sum > 0)
        out.bars.emplace_back(sum, 3 * ts.barLength);
    return out;
}

// Two parts of two bars each in 4/4, C major, 96 ticks a crotchet: a scale of
// crotchets in the treble and minims in the bass.
std::vector<std::uint8_t> TwoPartFile()
{
    TrackBytes conductor;
    conductor.TimeSig(0, 4, 2).Tempo(0, 500000).End();
    TrackBytes melody;
    melody.Text(0, 3, "Melody");
    for (const int key : { 60, 62, 64, 65, 67, 69, 71, 72 })
        melody.Note(0, 0, key, 96);
    melody.End();
    TrackBytes bass;
    bass.Text(0, 3, "Bass");
    for (const int key : { 48, 43, 45, 48 })
        bass.Note(0, 1, key, 192);
    bass.End();
    return Smf(1, 96, { conductor, melody, bass });
}

// The file dialogs that exist now, and a visible one that is not among them
// (a dialog another test left behind is never answered by mistake).
QList<QFileDialog*> FileDialogsNow()
{
    QList<QFileDialog*> all;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* files = qobject_cast<QFileDialog*>(w))
            all.push_back(files);
    return all;
}

QFileDialog* NewFileDialog(const QList<QFileDialog*>& before)
{
    for (QFileDialog* files : FileDialogsNow())
        if (files->isVisible() && !before.contains(files))
            return files;
    return nullptr;
}

class MidiStoryTests : public StoryFixture {
protected:
    // The tip of the day and the start-up's New Score dialog are closed (the
    // fixture cancels every dialog).
    MidiStoryTests()
        : StoryFixture("midi-story")
    {
    }
    CMainFrame* StartApplication() override { return StartWithBuildImporters(); }

    // The item of command `id` in the menu bar, its menus (and submenus)
    // updated as when they open.
    QAction* MenuItem(UINT id)
    {
        std::function<void(const QList<QAction*>&)> open = [&open](const QList<QAction*>& actions) {
            for (QAction* a : actions)
                if (QMenu* menu = a->menu()) {
                    Q_EMIT menu->aboutToShow();
                    open(menu->actions());
                }
        };
        open(frame->menuBar()->actions());
        return FindAction(frame->menuBar()->actions(), id);
    }
    // The two-part file as imported into the active window.
    void ExpectTwoPartScore()
    {
        ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 1);
        CSxwView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        const Score* score = view->GetScore();
        ASSERT_NE(score, nullptr);
        ASSERT_EQ(score->PartCount(), 2);
        const StrandMusic treble = MusicOfStrand(*score, 0);
        const StrandMusic bass = MusicOfStrand(*score, 1);
        EXPECT_EQ(treble.keys, (std::vector<int> { 60, 62, 64, 65, 67, 69, 71, 72 }));
        EXPECT_EQ(treble.values, std::vector<int>(8, 3)) << "crotchets";
        EXPECT_EQ(bass.keys, (std::vector<int> { 48, 43, 45, 48 }));
        EXPECT_EQ(bass.values, std::vector<int>(4, 2)) << "minims";
        EXPECT_GE(treble.barLines, 2);
        EXPECT_EQ(treble.barLines, bass.barLines);
        EXPECT_GE(score->LineCount(), 1) << "formatted and laid out";
    }
};

} // namespace

TEST_F(MidiStoryTests, FileImportMidiOpensTheFormattedScoreInItsOwnWindow)
{
    const auto file = root / "two-parts.mid";
    WriteBytes(file, TwoPartFile());
    QAction* item = MenuItem(cmd::FileImport1);
    ASSERT_NE(item, nullptr) << "File > Import lists the MIDI importer";
    EXPECT_TRUE(item->text().startsWith("Import MIDI...")) << item->text().toStdString();
    ASSERT_TRUE(item->isEnabled());
    // not while music plays
    frame->SetPlaying(1);
    EXPECT_FALSE(Enabled(cmd::FileImport1));
    frame->SetPlaying(0);
    ASSERT_TRUE(Enabled(cmd::FileImport1));

    // The module's own file dialog, answered with the file when it shows.
    const QList<QFileDialog*> before = FileDialogsNow();
    int fileDialogs = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* files = NewFileDialog(before)) {
                ++fileDialogs;
                answer.stop(); // answered once
                files->selectFile(QString::fromStdString(file.string()));
                static_cast<QDialog*>(files)->accept();
                return;
            }
    });
    answer.start();
    item->trigger();
    ASSERT_TRUE(WaitForImports());
    answer.stop();
    EXPECT_EQ(fileDialogs, 1);
    PumpPosted();
    ExpectTwoPartScore();
    EXPECT_TRUE(messages.empty()) << messages.front();
    // Shown at once, on screen and on the printed page: two staves of five
    // lines drawn, and a page plan that holds the systems.
    CSxwView* view = ActiveView();
    const QImage drawn = GrabView(view);
    EXPECT_GE(LongHorizontalLines(drawn, drawn.width() / 4).size(), 10u);
    PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->PrintsMusic());
    const auto pdf = root / "two-parts-window.pdf";
    ASSERT_TRUE(view->PrintToPdf(pdf.string()));
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);

    // Choosing a file that is no MIDI file: the module says why.
    const auto text = root / "notes.mid";
    std::ofstream(text) << "These are not notes.\n";
    QStringList warnings;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* files = NewFileDialog(before)) {
            files->selectFile(QString::fromStdString(text.string()));
            static_cast<QDialog*>(files)->accept();
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
                warnings << box->text();
                box->accept();
            }
    });
    watch.start();
    item->trigger();
    ASSERT_TRUE(WaitForImports());
    watch.stop();
    ASSERT_EQ(warnings.size(), 1) << warnings.join("|").toStdString();
    EXPECT_TRUE(warnings[0].contains("is not a MIDI file")) << warnings[0].toStdString();
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
}

TEST_F(MidiStoryTests, FileOpenOfAMidiFileImportsIt)
{
    const auto file = root / "two-parts.mid";
    WriteBytes(file, TwoPartFile());
    ASSERT_TRUE(app->OpenDocumentFile(file.string()));
    EXPECT_EQ(frame->Imports().Running(), 1) << "on a worker";
    ASSERT_TRUE(WaitForImports());
    PumpPosted();
    ExpectTwoPartScore();
    EXPECT_EQ(ActiveView()->Document().Title(), "two-parts") << "named after the file";

    // A file that is no MIDI file by its contents imports nothing and says so.
    const auto broken = root / "broken.mid";
    std::ofstream(broken, std::ios::binary) << "MThd but nothing more";
    messages.clear();
    app->OpenDocumentFile(broken.string());
    ASSERT_TRUE(WaitForImports());
    PumpPosted();
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("could not import"), std::string::npos) << messages[0];

    // A file timed in SMPTE frames: the message says so.
    std::vector<std::uint8_t> smpte = TwoPartFile();
    smpte[12] = 0xE7, smpte[13] = 0x28; // 25 frames a second, 40 ticks a frame
    const auto frames = root / "frames.mid";
    WriteBytes(frames, smpte);
    messages.clear();
    app->OpenDocumentFile(frames.string());
    ASSERT_TRUE(WaitForImports());
    PumpPosted();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
        "SCORIX could not import " + frames.string()
            + ": it holds no music that SCORIX can read.\nIts timing is in SMPTE frames, which SCORIX does not support.");
}

// File > Save as MIDI file as... writes the score; imported again, the file
// gives the same parts and notes.
TEST_F(MidiStoryTests, ExportedMidiFileImportsToTheSameNotes)
{
    const auto file = root / "two-parts.mid";
    WriteBytes(file, TwoPartFile());
    ASSERT_TRUE(app->OpenDocumentFile(file.string()));
    ASSERT_TRUE(WaitForImports());
    PumpPosted();
    CSxwView* first = ActiveView();
    ASSERT_NE(first, nullptr);
    QAction* saveAs = MenuItem(cmd::MidiSaveAs);
    ASSERT_NE(saveAs, nullptr);
    ASSERT_TRUE(saveAs->isEnabled());
    ASSERT_FALSE(MenuItem(cmd::MidiSave)->isEnabled()) << "no MIDI file name yet";

    const auto exported = root / "exported.mid";
    const QList<QFileDialog*> before = FileDialogsNow();
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // The dialog the command opens (not one left from before).
        if (auto* files = NewFileDialog(before); files != nullptr && files->acceptMode() == QFileDialog::AcceptSave) {
                // The name typed in (selectFile of a file that does not
                // exist yet can lose to the dialog's own proposal).
                files->selectFile(QString::fromStdString(exported.string()));
                if (auto* edit = files->findChild<QLineEdit*>("fileNameEdit"))
                    edit->setText(QString::fromStdString(exported.string()));
                const QStringList chosen = files->selectedFiles();
                if (chosen.isEmpty() || chosen.front().toStdString() != exported.string())
                    return; // the dialog has not taken the name yet: next time
                answer.stop(); // answered once
                static_cast<QDialog*>(files)->accept();
                return;
            }
    });
    answer.start();
    saveAs->trigger();
    PumpPosted();
    answer.stop();
    ASSERT_TRUE(std::filesystem::exists(exported));
    EXPECT_EQ(first->GetScore()->MidiFileName(), exported.string());
    EXPECT_TRUE(MenuItem(cmd::MidiSave)->isEnabled()) << "the score keeps the name";

    first->Document().SetModifiedFlag(false);
    frame->MdiArea()->closeAllSubWindows();
    PumpPosted();
    ASSERT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
    ASSERT_TRUE(app->OpenDocumentFile(exported.string()));
    ASSERT_TRUE(WaitForImports());
    PumpPosted();
    ExpectTwoPartScore();
}

// F2 (Play & track) in a score window plays the score from its start on the
// program's output with the play marker following; F2 again stops it.
TEST_F(MidiStoryTests, F2PlaysAndTracksAndF2AgainStops)
{
    const auto file = root / "two-parts.mid";
    WriteBytes(file, TwoPartFile());
    ASSERT_TRUE(app->OpenDocumentFile(file.string()));
    ASSERT_TRUE(WaitForImports());
    PumpPosted();
    CSxwView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    auto capture = std::make_shared<MidiCaptureDevice>();
    const auto previous = MidiOutDevices::SetMapperOverride(capture);
    ASSERT_TRUE(MenuItem(cmd::MidiPlayAndTrack)->isEnabled());

    view->setFocus();
    QTest::keyClick(view, Qt::Key_F2);
    PumpPosted();
    EXPECT_NE(frame->IsPlaying(), 0u);
    const bool sounded = capture->WaitUntil([](const std::vector<CapturedMidi>& entries) {
        bool c4 = false;
        bool c3 = false;
        for (const CapturedMidi& e : entries)
            if (e.kind == CapturedMidi::Kind::Message && (e.message & 0xF0) == 0x90 && ((e.message >> 16) & 0x7F) != 0) {
                c4 = c4 || ((e.message >> 8) & 0x7F) == 60;
                c3 = c3 || ((e.message >> 8) & 0x7F) == 48;
            }
        return c4 && c3;
    }, 10000);
    EXPECT_TRUE(sounded) << "the first notes of both parts";
    EXPECT_TRUE(view->CaretPlaying()) << "tracking";
    EXPECT_TRUE(MenuItem(cmd::MidiPlayAndTrack)->isChecked());

    QTest::keyClick(view, Qt::Key_F2);
    QElapsedTimer clock;
    clock.start();
    while (capture->OpenPorts() != 0 && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        PumpPosted();
    }
    EXPECT_EQ(frame->IsPlaying(), 0u);
    EXPECT_EQ(capture->OpenPorts(), 0) << "the playback closed its output";
    EXPECT_FALSE(view->CaretPlaying());
    // Nothing plays after the stop: with what the stop posted handled, every
    // open of the output has been closed and nothing went out after the close.
    PumpPosted();
    const std::vector<CapturedMidi> entries = capture->Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().kind, CapturedMidi::Kind::Close) << "nothing plays after the stop";
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const CapturedMidi& e) { return e.kind == CapturedMidi::Kind::Open; }),
        std::count_if(entries.begin(), entries.end(), [](const CapturedMidi& e) { return e.kind == CapturedMidi::Kind::Close; }));
    EXPECT_EQ(frame->IsPlaying(), 0u);
    EXPECT_LT(capture->Messages().size(), 40u) << "stopped before the end";
    MidiOutDevices::SetMapperOverride(previous);
}

// Import quality by the file's division: the same melody (crotchets,
// quavers, dotted notes, semiquavers, a minim) at divisions that are and are
// not multiples of the quantisation grid keeps every note, in order, and
// every bar adds up (the bar lines fall every 4 crotchets).
TEST_F(MidiStoryTests, EveryDivisionKeepsEveryNote)
{
    const double beats[] = { 1, 0.5, 0.5, 1.5, 0.5, 1, 1, 2, 0.5, 0.5, 1, 0.25, 0.25, 0.5, 1 };
    struct Case {
        int division;
    };
    for (const Case c : { Case { 96 }, Case { 480 }, Case { 89 }, Case { 77 }, Case { 101 }, Case { 120 } }) {
        SCOPED_TRACE(c.division);
        TrackBytes conductor;
        conductor.TimeSig(0, 4, 2).Tempo(0, 500000).End();
        TrackBytes melody;
        std::vector<int> keys;
        double at = 0;
        long previousEnd = 0;
        for (int round = 0; round < 2; ++round)
            for (const double b : beats) {
                const long start = std::lround(at * c.division);
                const long end = std::lround((at + b) * c.division);
                const int key = 60 + static_cast<int>(keys.size() % 12);
                melody.Note(static_cast<std::uint32_t>(start - previousEnd), 0, key, static_cast<std::uint32_t>(end - start));
                keys.push_back(key);
                previousEnd = end;
                at += b;
            }
        melody.End();
        const auto file = root / ("div" + std::to_string(c.division) + ".mid");
        WriteBytes(file, Smf(1, c.division, { conductor, melody }));
        const int before = static_cast<int>(frame->MdiArea()->subWindowList().size());
        ASSERT_TRUE(frame->Imports().ImportNow(file.string()));
        ASSERT_EQ(static_cast<int>(frame->MdiArea()->subWindowList().size()), before + 1);
        const Score& score = *ActiveView()->GetScore();
        // The onsets: a note that continues a tied note of the same key is not one.
        std::vector<int> heard;
        bool tiedBefore = false;
        int lastKey = -1;
        int bars = 0;
        for (const LNK& cell : score.StrandAt(0)) {
            if (CellHasBarline(&cell))
                ++bars;
            if (!CellHasNoteOrRest(&cell) || CellHasGhostRest(&cell))
                continue;
            const NOTE w = CellMainItemWord(&cell);
            if (!ItemIsNote(&w)) {
                tiedBefore = false;
                continue;
            }
            const int key = ItemMidiKeyInKey(&w, 0);
            if (!(tiedBefore && key == lastKey))
                heard.push_back(key);
            tiedBefore = ItemIsTied(&w) != 0;
            lastKey = key;
        }
        EXPECT_EQ(heard, keys);
        EXPECT_EQ(bars, 6) << "25 beats: six full bars and a short last one";
    }
}

// The print switch with a MIDI file: imported, printed beside the file, and
// the program ends by itself without asking anything.
TEST(MidiStoryProcessTests, PrintSwitchPrintsAMidiFile)
{
    const std::string program = std::string(SX_BINARY_DIR) + "/bin/scorix32";
    ASSERT_TRUE(std::filesystem::exists(program));
    const auto home = ProgramHome("print-midi");
    const auto file = home / "two-parts.mid";
    WriteBytes(file, TwoPartFile());
    QProcess process;
    QProcessEnvironment env = ProgramEnvironment(home);
    env.insert("XDG_DOCUMENTS_DIR", QString::fromStdString((home / "docs").string()));
    env.insert("HOME", QString::fromStdString(home.string()));
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(program), { "/p", QString::fromStdString(file.string()) });
    ASSERT_TRUE(process.waitForStarted(30000));
    ASSERT_TRUE(process.waitForFinished(60000)) << "the program ends by itself";
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), 0) << err;
    EXPECT_EQ(err.find("Save changes"), std::string::npos) << err;
    const auto pdf = home / "two-parts.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf)) << process.readAllStandardOutput().toStdString();
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);

    // A piano lesson whose drum and accompaniment tracks make 12 staves with
    // notes far outside the staves: still whole systems on every page (it
    // once printed one blank page and said "Printed").
    const auto lesson = home / "lesson.mid";
    std::filesystem::copy_file(std::filesystem::path(SX_SOURCE_DIR) / "tests/corpus/pianobooster/02-LavendersBlue.mid",
        lesson, std::filesystem::copy_options::overwrite_existing);
    process.start(QString::fromStdString(program), { "/p", QString::fromStdString(lesson.string()) });
    ASSERT_TRUE(process.waitForStarted(30000));
    ASSERT_TRUE(process.waitForFinished(120000)) << "the program ends by itself";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(std::filesystem::exists(home / "lesson.pdf"));

    // A file that is no MIDI file: a message that says so, and a failure.
    const auto text = home / "notes.mid";
    std::ofstream(text) << "These are not notes.\n";
    process.start(QString::fromStdString(program), { "/p", QString::fromStdString(text.string()) });
    ASSERT_TRUE(process.waitForStarted(30000));
    ASSERT_TRUE(process.waitForFinished(60000)) << "the program ends by itself";
    const std::string said = process.readAllStandardError().toStdString();
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_NE(said.find("could not import"), std::string::npos) << said;
    EXPECT_EQ(process.readAllStandardOutput().toStdString().find("Printed"), std::string::npos);
}

namespace {

// The largest sample of a stretch of a 16-bit PCM WAV file (all channels).
struct WavPeaks {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
    int PeakBetween(double fromSeconds, double toSeconds) const
    {
        const auto first = static_cast<std::size_t>(fromSeconds * rate) * static_cast<std::size_t>(channels);
        const auto last = std::min(samples.size(), static_cast<std::size_t>(toSeconds * rate) * static_cast<std::size_t>(channels));
        int peak = 0;
        for (std::size_t i = first; i < last; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        return peak;
    }
};

WavPeaks ReadWav(const std::filesystem::path& path)
{
    WavPeaks wav;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto u16 = [&](std::size_t at) { return static_cast<int>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8)); };
    const auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16); };
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.data() + at, 4);
        const std::uint32_t size = u32(at + 4);
        if (id == "fmt ") {
            wav.channels = u16(at + 10);
            wav.rate = static_cast<int>(u32(at + 12));
        } else if (id == "data") {
            const std::size_t n = std::min<std::size_t>(size, bytes.size() - at - 8) / 2;
            wav.samples.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                wav.samples[i] = static_cast<std::int16_t>(u16(at + 8 + 2 * i));
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

} // namespace

// The play switch with a score: every note sounds through the built-in
// synthesizer (rendering into a WAV file here) where the score has notes,
// the rests are silent, and the program ends when the music has ended.
TEST(MidiStoryProcessTests, PlaySwitchSoundsTheNotesAndNotTheRests)
{
    const std::string program = std::string(SX_BINARY_DIR) + "/bin/scorix32";
    if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no General MIDI SoundFont";
    const auto home = ProgramHome("play-switch");
    // At crotchet = 120: a minim C (0-1 s), a minim rest, a minim E (2-3 s), a minim rest.
    TrackBytes conductor;
    conductor.TimeSig(0, 4, 2).Tempo(0, 500000).End();
    TrackBytes melody;
    melody.Note(0, 0, 60, 192).Note(192, 0, 64, 192).Off(192, 0, 64).End();
    const auto file = home / "rests.mid";
    WriteBytes(file, Smf(1, 96, { conductor, melody }));
    const auto wavPath = home / "played.wav";
    QProcess process;
    QProcessEnvironment env = ProgramEnvironment(home);
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("SX_SYNTH_WAV", QString::fromStdString(wavPath.string()));
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(program), { "/a", QString::fromStdString(file.string()) });
    ASSERT_TRUE(process.waitForStarted(30000));
    ASSERT_TRUE(process.waitForFinished(60000)) << "the program ends with the music";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const WavPeaks wav = ReadWav(wavPath);
    ASSERT_GT(wav.rate, 0);
    ASSERT_GT(wav.samples.size(), static_cast<std::size_t>(wav.rate * wav.channels * 3));
    const int loud = 300;
    const int quiet = 60;
    EXPECT_GT(wav.PeakBetween(0.1, 0.9), loud) << "the first note";
    EXPECT_LT(wav.PeakBetween(1.5, 1.95), quiet) << "the first rest";
    EXPECT_GT(wav.PeakBetween(2.1, 2.9), loud) << "the second note";
    EXPECT_LT(wav.PeakBetween(3.5, 3.9), quiet) << "the second rest";
}

namespace {

struct TimedNote {
    long start;
    long length;
    int key;
    int channel = 0;
};

// A track of notes given by their absolute times (they may overlap).
TrackBytes TrackOfNotes(const std::vector<TimedNote>& notes, const char* name = nullptr)
{
    struct Ev {
        long at;
        bool on;
        int key;
        int channel;
    };
    std::vector<Ev> events;
    for (const TimedNote& n : notes) {
        events.push_back({ n.start, true, n.key, n.channel });
        events.push_back({ n.start + n.length, false, n.key, n.channel });
    }
    std::stable_sort(events.begin(), events.end(), [](const Ev& a, const Ev& b) { return a.at < b.at || (a.at == b.at && !a.on && b.on); });
    TrackBytes t;
    if (name != nullptr)
        t.Text(0, 3, name);
    long now = 0;
    for (const Ev& e : events) {
        const auto d = static_cast<std::uint32_t>(e.at - now);
        if (e.on)
            t.On(d, e.channel, e.key);
        else
            t.Off(d, e.channel, e.key);
        now = e.at;
    }
    t.End();
    return t;
}

} // namespace

// Import quality on small files: bars on each side of time-signature
// changes (in the first track, inside a bar, or a track with a metre of its
// own) and bars of triplets add up; humanised timing with staccato notes
// keeps every note; a bass part starts in the bass clef alone.
TEST_F(MidiStoryTests, ImportedBarsAddUpAndEveryNoteIsKept)
{
    struct Expected {
        int clef; // the one clef before the first note
        int onsets;
        std::vector<int> bars; // in 64ths
    };
    struct Case {
        const char* what;
        std::vector<TrackBytes> tracks;
        std::vector<Expected> strands;
    };
    std::vector<Case> cases;
    const auto crotchets = [](int count, int firstKey, int channel = 0) {
        std::vector<TimedNote> m;
        for (int i = 0; i < count; ++i)
            m.push_back({ 96L * i, 96, firstKey + i % 12, channel });
        return m;
    };
    {
        TrackBytes conductor;
        conductor.TimeSig(0, 4, 2).Tempo(0, 500000).TimeSig(2 * 384, 3, 2).TimeSig(2 * 288, 4, 2).End(384);
        cases.push_back({ "4/4, 3/4, 4/4 in the first track", { conductor, TrackOfNotes(crotchets(18, 60)) },
            { { 1, 18, { 64, 64, 48, 48, 64 } } } });
    }
    {
        TrackBytes conductor;
        conductor.TimeSig(0, 4, 2).Tempo(0, 500000).End(4 * 384);
        TrackBytes own;
        own.TimeSig(0, 3, 2);
        const TrackBytes melody = TrackOfNotes(crotchets(16, 60));
        own.bytes.insert(own.bytes.end(), melody.bytes.begin(), melody.bytes.end());
        std::vector<TimedNote> b;
        for (int i = 0; i < 8; ++i)
            b.push_back({ 192L * i, 192, 48 - i % 5, 1 });
        cases.push_back({ "a track with a 3/4 of its own in a 4/4 file", { conductor, own, TrackOfNotes(b) },
            { { 1, 16, { 64, 64, 64, 64 } }, { 2, 8, { 64, 64, 64, 64 } } } });
    }
    {
        TrackBytes conductor;
        conductor.TimeSig(0, 4, 2).Tempo(0, 500000).TimeSig(384 + 96, 3, 2).End(3 * 288);
        cases.push_back({ "3/4 one beat into a 4/4 bar: that bar stays short", { conductor, TrackOfNotes(crotchets(14, 60)) },
            { { 1, 14, { 64, 16, 48, 48, 48 } } } });
    }
    {
        TrackBytes conductor;
        conductor.TimeSig(0, 4, 2).Tempo(0, 500000).End();
        std::vector<TimedNote> m;
        long at = 0;
        for (int i = 0; i < 4; ++i, at += 96)
            m.push_back({ at, 96, 60 + i });
        for (int i = 0; i < 12; ++i, at += 32)
            m.push_back({ at, 32, 64 + i % 5 });
        for (int i = 0; i < 4; ++i, at += 96)
            m.push_back({ at, 96, 67 - i });
        for (int i = 0; i < 6; ++i, at += 64)
            m.push_back({ at, 64, 60 + i });
        cases.push_back({ "a bar of quaver triplets and one of crotchet triplets", { conductor, TrackOfNotes(m) },
            { { 1, 26, { 64, 64, 64, 64 } } } });
    }
    // Humanised: every note a few ticks off its place, every other one
    // shorter than an eighth of a beat.
    for (const long step : { 24L, 48L }) {
        TrackBytes conductor;
        conductor.TimeSig(0, 4, 2).Tempo(0, 500000).End();
        std::vector<TimedNote> m;
        unsigned seed = 12345;
        const auto rnd = [&seed](int lo, int hi) {
            seed = seed * 1103515245u + 12345u;
            return lo + static_cast<int>((seed >> 16) % static_cast<unsigned>(hi - lo + 1));
        };
        for (int i = 0; i < 64; ++i) {
            const long start = step * i + (i != 0 ? rnd(-4, 4) : 0);
            const long length = (i % 2) != 0 ? rnd(3, 11) : rnd(static_cast<int>(step / 2), static_cast<int>(step - 2));
            m.push_back({ start, length, 60 + (i * 7) % 19 });
        }
        cases.push_back({ step == 24 ? "humanised semiquavers" : "humanised quavers", { conductor, TrackOfNotes(m) },
            { { 1, 64, std::vector<int>(static_cast<std::size_t>(step / 6), 64) } } });
    }
    {
        TrackBytes conductor;
        conductor.TimeSig(0, 4, 2).Tempo(0, 500000).End();
        std::vector<TimedNote> b;
        for (int i = 0; i < 8; ++i)
            b.push_back({ 96L * i, 96, 36 + i, 1 });
        cases.push_back({ "a bass part", { conductor, TrackOfNotes(crotchets(8, 72), "Melody"), TrackOfNotes(b, "Bass") },
            { { 1, 8, { 64, 64 } }, { 2, 8, { 64, 64 } } } });
    }
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = root / ("quality" + std::to_string(n++) + ".mid");
        WriteBytes(file, Smf(1, 96, c.tracks));
        ASSERT_TRUE(frame->Imports().ImportNow(file.string()));
        const Score& score = *ActiveView()->GetScore();
        ASSERT_EQ(score.PartCount(), static_cast<int>(c.strands.size()));
        for (int s = 0; s < score.PartCount(); ++s) {
            const Expected& want = c.strands[static_cast<std::size_t>(s)];
            const StrandBars got = BarsOfStrand(score, s);
            EXPECT_EQ(got.leadingClefs, std::vector<int> { want.clef }) << "strand " << s;
            EXPECT_EQ(got.onsets, want.onsets) << "strand " << s;
            std::vector<int> lengths;
            for (const auto& [length3, barLength3] : got.bars) {
                EXPECT_EQ(length3 % 3, 0) << "strand " << s << ": a bar of " << length3 << "/3";
                lengths.push_back(length3 / 3);
            }
            // The strand's first entry is what stands before its first bar line.
            if (!lengths.empty() && lengths.front() == 0)
                lengths.erase(lengths.begin());
            EXPECT_EQ(lengths, want.bars) << "strand " << s;
        }
    }
}

// Play in the score window's Play menu with the built-in synthesizer
// rendering into a WAV file: a chord symbol sounds its notes (a C major
// chord symbol in place of the first note), the rests stay silent.
TEST_F(MidiStoryTests, PlayMenuSoundsChordSymbolsThroughTheSynthesizer)
{
    if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no General MIDI SoundFont";
    // At crotchet = 120: a minim C (0-1 s), a minim rest, a minim E (2-3 s), a minim rest.
    TrackBytes conductor;
    conductor.TimeSig(0, 4, 2).Tempo(0, 500000).End();
    TrackBytes melody;
    melody.Note(0, 0, 60, 192).Note(192, 0, 64, 192).Off(192, 0, 64).End();
    const auto file = root / "rests.mid";
    WriteBytes(file, Smf(1, 96, { conductor, melody }));
    ASSERT_TRUE(frame->Imports().ImportNow(file.string()));
    CSxwView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    Score& score = *view->GetScore();
    bool replaced = false;
    for (LNK& cell : score.StrandAt(0)) {
        if (CellHasNote(&cell) == 0)
            continue;
        const NOTE note = CellMainItemWord(&cell);
        const NOTE name = ChordWordMake(1, 0, 0, 1, 0, 0, 0, 0, 0);
        const NOTE timed((name.w & ~0x1Fu) | (note.w & 0x1Fu)); // the note's value and dots
        CellResetFrom(&cell, ITM { timed, ItemInfo {} }, cell.word);
        replaced = true;
        break;
    }
    ASSERT_TRUE(replaced);

    const auto wavPath = root / "chords.wav";
    SynthSettings settings;
    settings.wavPath = wavPath.string();
    settings.tailMs = 200;
    auto synth = std::make_shared<FluidSynthDevice>(settings);
    const auto previous = MidiOutDevices::SetMapperOverride(synth);
    QAction* play = MenuItem(cmd::MidiPlay);
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->isEnabled());
    play->trigger();
    PumpPosted();
    EXPECT_NE(frame->IsPlaying(), 0u);
    QElapsedTimer clock;
    clock.start();
    while (frame->IsPlaying() != 0 && clock.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        PumpPosted();
    }
    EXPECT_EQ(frame->IsPlaying(), 0u) << "the music ended";
    MidiOutDevices::SetMapperOverride(previous);
    synth.reset();
    const WavPeaks wav = ReadWav(wavPath);
    ASSERT_GT(wav.rate, 0);
    ASSERT_GT(wav.samples.size(), static_cast<std::size_t>(wav.rate * wav.channels * 3));
    EXPECT_GT(wav.PeakBetween(0.1, 0.9), 300) << "the chord symbol";
    EXPECT_LT(wav.PeakBetween(1.5, 1.95), 60) << "the first rest";
    EXPECT_GT(wav.PeakBetween(2.1, 2.9), 300) << "the note";
}

namespace {

// The clock of play-in in the window tests: it only moves when the test moves
// it, and lives as long as the process (a metronome worker that is ending may
// still read it after its frame is gone).
ManualClock& PlayInClock()
{
    static ManualClock clock(1000);
    return clock;
}

// Moves the play-in clock on by `ticks` periods of the metronome, one period
// at a time, and after each runs the event loop (the wizard is modal: its
// test runs inside the modal hook) until the pendulum has received that tick;
// the clicks of a tick come before its pendulum message. The time limit only
// stops a hang.
bool PlayInTicks(const PendulumControl& pendulum, const CMetronome& metronome, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        const int before = pendulum.Beats();
        PlayInClock().AdvanceMs(metronome.Period());
        QElapsedTimer hang;
        hang.start();
        while (pendulum.Beats() == before) {
            if (hang.elapsed() > 30000)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            PumpPosted();
        }
    }
    return true;
}

void PlayInClick(QWidget* root, int id)
{
    auto* button = FindControlAs<QPushButton>(root, id);
    ASSERT_NE(button, nullptr) << "control " << id;
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << "control " << id;
    button->click();
    PumpPosted();
}

int MetronomeClicks(const MidiCaptureDevice& capture)
{
    int clicks = 0;
    for (const CapturedMidi& e : capture.Messages())
        if (e.kind == CapturedMidi::Kind::Message && (e.message & 0xFF) == 0x99 && ((e.message >> 16) & 0x7F) != 0)
            ++clicks;
    return clicks;
}

} // namespace

// File > Play in new piece: the wizard from its introduction to the
// metronome page; Play starts the metronome (MIDI clicks on channel 10, the
// pendulum swinging) and the recording of the MIDI keyboard (the input
// device's test feed); Stop, Next and Finish import what was played as a new
// score. Re-import opens on the metronome page and imports the same
// recording again.
TEST_F(MidiStoryTests, PlayInWizardRecordsWithTheMetronomeAndImportsIt)
{
    // The metronome, the keyboard's time stamps and the recording all run on
    // a clock the test moves: every note starts and ends on a metronome tick.
    ManualClock& clock = PlayInClock();
    ASSERT_TRUE(frame->PlayIn().UseClock(clock));
    auto keyboard = std::make_shared<MidiInjectDevice>(clock);
    MidiInDevices::SetOverride({ keyboard });
    auto capture = std::make_shared<MidiCaptureDevice>(clock);
    const auto previous = MidiOutDevices::SetMapperOverride(capture);
    AppSettings& settings = app->Settings();
    const std::uint32_t options = settings.ShowOptions();
    // The click sounds are not installed in the test's data folder: the
    // metronome's clicks are MIDI notes on channel 10.
    settings.SetShowOption(AppSettings::kMetronomeBeatOnly | AppSettings::kMetronomeBarOnly, false);
    settings.SetShowOption(AppSettings::kMidiOutputOff, false);

    QAction* item = MenuItem(cmd::FilePlayIn);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    const std::vector<int> played { 60, 62, 64, 65, 67 };
    int wizards = 0;
    int clicksWhileRecording = 0;
    int beats = 0;
    SetModalHook([&](QDialog& dialog) {
        auto* wizard = dynamic_cast<PlayInWizard*>(&dialog);
        if (wizard == nullptr)
            return static_cast<int>(QDialog::Rejected);
        ++wizards;
        wizard->show();
        EXPECT_EQ(wizard->Page(), 0) << "the introduction first";
        for (int page = 1; page <= 4; ++page) {
            PlayInClick(wizard, 0x3024); // Next
            EXPECT_EQ(wizard->Page(), page);
        }
        EXPECT_EQ(FindControlAs<QLabel>(wizard, 1414)->text().toStdString(), "4 beats per bar");
        PlayInClick(wizard, 1419); // Play
        EXPECT_TRUE(wizard->Session().Recording());
        EXPECT_FALSE(FindControlAs<QPushButton>(wizard, 2)->isEnabled()) << "no Cancel while recording";
        const PendulumControl& pendulum = *wizard->Pendulum();
        const CMetronome& metronome = frame->PlayIn().Metronome();
        // Crotchet = 120 in 4/4: six ticks of 83 ms to the beat.
        EXPECT_EQ(metronome.Period(), 83);
        // Two clicks of the metronome before playing in, then a crotchet for
        // each key: held for five ticks, let go for one.
        EXPECT_TRUE(PlayInTicks(pendulum, metronome, 12));
        EXPECT_EQ(MetronomeClicks(*capture), 2);
        for (const int key : played) {
            keyboard->Inject(0x90u | (static_cast<DWORD>(key) << 8) | (100u << 16));
            EXPECT_TRUE(PlayInTicks(pendulum, metronome, 5));
            keyboard->Inject(0x80u | (static_cast<DWORD>(key) << 8));
            EXPECT_TRUE(PlayInTicks(pendulum, metronome, 1));
        }
        clicksWhileRecording = MetronomeClicks(*capture);
        beats = wizard->Pendulum()->Beats();
        PlayInClick(wizard, 1419); // Stop
        EXPECT_FALSE(wizard->Session().Recording());
        EXPECT_EQ(FindControlAs<QLabel>(wizard, 1422)->text().toStdString(), "Press 'Next' to format the music...");
        PlayInClick(wizard, 0x3024); // Next
        EXPECT_EQ(wizard->Page(), 5);
        PlayInClick(wizard, 0x3025); // Finish
        return dialog.result();
    });
    item->trigger();
    PumpPosted();
    ASSERT_TRUE(WaitForImports());
    PumpPosted();
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(clicksWhileRecording, 7) << "a click on every beat";
    EXPECT_EQ(beats, 43) << "the pendulum swung on every tick (and once at the start)";
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 1) << "the played-in piece";
    // The keys played, in order, each a crotchet: the last one too, though
    // no onset follows it (held 5/6 of a beat like the others, it lasts to
    // where its note-off is quantised, the next beat).
    const auto expectPlayedIn = [&] {
        const StrandMusic music = MusicOfStrand(*ActiveView()->GetScore(), 0);
        EXPECT_EQ(music.keys, played);
        EXPECT_EQ(music.values, std::vector<int>(played.size(), 3)) << "crotchets";
    };
    expectPlayedIn();

    // Re-import: straight to the metronome page, the recording still there.
    SetModalHook([&](QDialog& dialog) {
        auto* wizard = dynamic_cast<PlayInWizard*>(&dialog);
        if (wizard == nullptr)
            return static_cast<int>(QDialog::Rejected);
        ++wizards;
        wizard->show();
        EXPECT_EQ(wizard->Page(), 4);
        PlayInClick(wizard, 0x3024); // Next
        std::string importText;
        for (const QLabel* label : wizard->findChildren<QLabel*>())
            if (ControlId(label) == 1407 && label->isVisible())
                importText = label->text().toStdString();
        EXPECT_EQ(importText, "Press 'Finish' to import the music which has been played in.");
        PlayInClick(wizard, 0x3025); // Finish
        return dialog.result();
    });
    MenuItem(cmd::FilePlayInReimport)->trigger();
    PumpPosted();
    ASSERT_TRUE(WaitForImports());
    PumpPosted();
    EXPECT_EQ(wizards, 2);
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 2);
    expectPlayedIn();

    SetModalHook([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    settings.SetShowOptions(options);
    MidiOutDevices::SetMapperOverride(previous);
    MidiInDevices::SetOverride({});
    frame->PlayIn().UseClock(SystemClock());
}

// Options > MIDI devices...: the output devices (the built-in synthesizer
// first, the default) and the input devices are listed; the input chosen is
// the one the frame listens to from then on (what it plays is echoed to the
// output), and the choice is kept in the profile.
TEST_F(MidiStoryTests, MidiDevicesChoosesTheInputAndKeepsTheChoice)
{
    auto first = std::make_shared<MidiInjectDevice>(SystemClock(), "Keyboard A");
    auto second = std::make_shared<MidiInjectDevice>(SystemClock(), "Keyboard B");
    MidiInDevices::SetOverride({ first, second });
    auto capture = std::make_shared<MidiCaptureDevice>();
    const auto previous = MidiOutDevices::SetMapperOverride(capture);
    AppSettings& settings = app->Settings();
    const std::uint32_t options = settings.ShowOptions();
    settings.SetShowOption(AppSettings::kMidiInputOff | AppSettings::kMidiOutputOff | AppSettings::kMidiThruOff, false);

    QAction* item = MenuItem(cmd::MidiDevices);
    ASSERT_NE(item, nullptr) << "Options > MIDI devices...";
    ASSERT_TRUE(item->isEnabled());
    std::vector<std::string> outputs;
    std::vector<std::string> inputs;
    SetModalHook([&](QDialog& dialog) {
        auto* lists = dynamic_cast<MidiDevicesDialog*>(&dialog);
        if (lists == nullptr)
            return static_cast<int>(QDialog::Rejected);
        auto* out = FindControlAs<QListWidget>(&dialog, 1001);
        auto* in = FindControlAs<QListWidget>(&dialog, 1002);
        for (int i = 0; i < out->count(); ++i)
            outputs.push_back(out->item(i)->text().toStdString());
        for (int i = 0; i < in->count(); ++i)
            inputs.push_back(in->item(i)->text().toStdString());
        EXPECT_EQ(lists->OutputChoice(), 0) << "the default output";
        EXPECT_EQ(lists->InputChoice(), 0);
        in->setCurrentRow(1);
        return static_cast<int>(QDialog::Accepted);
    });
    item->trigger();
    PumpPosted();
    SetModalHook([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    if (std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2")) {
        ASSERT_FALSE(outputs.empty());
        EXPECT_EQ(outputs[0], "Built-in synthesizer");
    }
    EXPECT_EQ(inputs, (std::vector<std::string> { "Keyboard A", "Keyboard B" }));
    EXPECT_EQ(ChosenMidiInputDevice(), 1);
    EXPECT_EQ(GetProfileString("MIDI devices", "Input"), "Keyboard B");
    EXPECT_TRUE(frame->IsMidiInputOpen()) << "connected again";

    // The program's MIDI port listens to the chosen keyboard only (what it
    // hears goes to the output: MIDI thru).
    // The caret's part has a voice (program 40): nothing is sent (the
    // synthesizer is not started) until something plays.
    BasicMidiPort port;
    ASSERT_TRUE(port.Connect(true, true).IsOk());
    port.SetPart(0, 40);
    EXPECT_TRUE(capture->Messages().empty());
    const auto noteOnsOf = [&](int key) {
        int n = 0;
        for (const CapturedMidi& e : capture->Messages())
            if (e.kind == CapturedMidi::Kind::Message && (e.message & 0xF0) == 0x90 && ((e.message >> 8) & 0x7F) == static_cast<DWORD>(key))
                ++n;
        return n;
    };
    first->Inject(0x00643C90u); // C4 on the first keyboard
    second->Inject(0x00644090u); // E4 on the second
    EXPECT_EQ(noteOnsOf(60), 0) << "the first keyboard is not listened to";
    EXPECT_EQ(noteOnsOf(64), 1) << "the chosen keyboard is";
    const std::vector<CapturedMidi> sent = capture->Messages();
    ASSERT_GE(sent.size(), 17u);
    for (std::size_t c = 0; c < 16; ++c)
        EXPECT_EQ(sent[c].message, 0xC0u + c + (40u << 8)) << "the voice on every channel before the note";
    // With the caret on a part in B flat at written pitch, thru sounds what
    // is played a tone lower (no program change for "no voice").
    port.SetPart(2, 128);
    second->Inject(0x00644090u);
    EXPECT_EQ(noteOnsOf(62), 1) << "E4 played sounds D4";
    EXPECT_EQ(noteOnsOf(64), 1);
    // Played with Shift held (a rest is entered), nothing is echoed.
    std::atomic<bool> shift { true };
    port.SetShiftState(&shift);
    second->Inject(0x00644390u);
    EXPECT_EQ(noteOnsOf(65), 0) << "F4 with Shift held";
    port.SetShiftState(nullptr);
    port.Connect(false, false);

    // The choice is read again at the next start; a device that has gone
    // falls back to the first input.
    ApplyMidiDeviceChoice();
    EXPECT_EQ(ChosenMidiInputDevice(), 1);
    MidiInDevices::SetOverride({ first });
    ApplyMidiDeviceChoice();
    EXPECT_EQ(ChosenMidiInputDevice(), 0);

    MidiInDevices::SetOverride({});
    MidiOutDevices::SetMapperOverride(previous);
    WriteProfileString("MIDI devices", "Input", "");
    ApplyMidiDeviceChoice();
    settings.SetShowOptions(options);
}

// A tempo change in the conductor track of a multi-track file (at the
// third bar) reaches every imported part as a tempo change at that bar
// line, and nowhere else.
TEST_F(MidiStoryTests, ImportedPartsTakeTheConductorsTempoChanges)
{
    TrackBytes conductor;
    conductor.TimeSig(0, 4, 2).Tempo(0, 500000).Tempo(2 * 384, 300000).End();
    TrackBytes melody;
    melody.Text(0, 3, "Melody");
    for (int i = 0; i < 16; ++i)
        melody.Note(0, 0, 60 + (i % 8), 96);
    melody.End();
    TrackBytes bass;
    bass.Text(0, 3, "Bass");
    for (int i = 0; i < 8; ++i)
        bass.Note(0, 1, 48 - (i % 4), 192);
    bass.End();
    const auto file = root / "tempo.mid";
    WriteBytes(file, Smf(1, 96, { conductor, melody, bass }));
    ASSERT_TRUE(app->OpenDocumentFile(file.string()));
    ASSERT_TRUE(WaitForImports());
    PumpPosted();
    CSxwView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    const Score* score = view->GetScore();
    ASSERT_EQ(score->PartCount(), 2);
    for (int p = 0; p < 2; ++p) {
        std::vector<int> tempos; // per main bar line: beats a minute, 0 without a change
        for (const LNK& cell : score->StrandAt(p))
            if (CellHasMainBarline(&cell)) {
                const ITM* t = CellFindItem(&cell, ItemIsTempoChange);
                tempos.push_back(t != nullptr ? static_cast<int>(TempoFromInfo(&t->info).perMinute) : 0);
            }
        ASSERT_GE(tempos.size(), 3u) << "part " << p;
        EXPECT_EQ(tempos[1], 200) << "part " << p;
        tempos.erase(tempos.begin() + 1);
        EXPECT_EQ(std::count(tempos.begin(), tempos.end(), 0), static_cast<long>(tempos.size())) << "part " << p;
    }
}

namespace {

// The note-ons of a standard MIDI file (velocity above 0), counted once per
// channel, key and tick: a second note-on of a sounding key at the same tick
// is a doubled note, which the import's duplicate removal merges.
struct FileNotes {
    int noteOns = 0;
    int doubled = 0;
    std::map<int, int> byKey;
};

FileNotes CountNoteOns(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FileNotes out;
    std::set<std::tuple<int, int, long>> seen;
    // The note-ons of each track as (tick, key): a track that repeats an
    // earlier one note for note is a doubled track, which the import's
    // duplicate-track removal merges.
    std::set<std::vector<std::pair<long, int>>> tracks;
    std::size_t at = 0;
    const auto be = [&](std::size_t p, int n) {
        long v = 0;
        for (int i = 0; i < n && p + static_cast<std::size_t>(i) < b.size(); ++i)
            v = (v << 8) | b[p + static_cast<std::size_t>(i)];
        return v;
    };
    if (b.size() >= 12 && std::string(b.begin(), b.begin() + 4) == "RIFF")
        at = 20; // the SMF inside a RIFF MIDI file
    at += 8 + static_cast<std::size_t>(be(at + 4, 4)); // MThd
    while (at + 8 <= b.size()) {
        const std::size_t end = std::min(b.size(), at + 8 + static_cast<std::size_t>(be(at + 4, 4)));
        const bool track = std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4) == "MTrk";
        std::size_t p = at + 8;
        at = end;
        if (!track)
            continue;
        long tick = 0;
        int status = 0;
        std::vector<std::pair<long, int>> stream;
        FileNotes mine;
        const auto var = [&] {
            long v = 0;
            while (p < end) {
                const int c = b[p++];
                v = (v << 7) | (c & 0x7F);
                if ((c & 0x80) == 0)
                    break;
            }
            return v;
        };
        while (p < end) {
            tick += var();
            if (p >= end)
                break;
            if (b[p] & 0x80)
                status = b[p++];
            if (status == 0xFF) {
                ++p;
                p += static_cast<std::size_t>(var());
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                p += static_cast<std::size_t>(var());
                continue;
            }
            const int kind = status & 0xF0;
            const int size = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            if (kind == 0x90 && p + 1 < end && b[p + 1] > 0) {
                stream.emplace_back(tick, b[p]);
                if (seen.insert({ status & 0x0F, b[p], tick }).second) {
                    ++mine.noteOns;
                    ++mine.byKey[b[p]];
                } else
                    ++mine.doubled;
            }
            p += static_cast<std::size_t>(size);
        }
        if (!stream.empty() && !tracks.insert(stream).second) {
            out.doubled += static_cast<int>(stream.size());
            continue;
        }
        out.noteOns += mine.noteOns;
        out.doubled += mine.doubled;
        for (const auto& [key, count] : mine.byKey)
            out.byKey[key] += count;
    }
    return out;
}

// The cells of bar n of a strand (for a message): n/r/g/e for notes, rests,
// ghost rests and other timed cells with their stored durations, [ and ] for
// the multiplet marks.
std::string DescribeBar(const Score& score, int strand, int n)
{
    std::string out;
    int bar = 0;
    for (const LNK& cell : score.StrandAt(strand)) {
        if (CellHasBarline(&cell) != 0 && ++bar > n)
            break;
        if (bar != n)
            continue;
        if (CellMultipletStartItem(&cell) != nullptr)
            out += "[ ";
        if (CellHasNoteOrRest(&cell) != 0 || CellHasGhostRest(&cell) != 0) {
            const NOTE w = CellMainItemWord(&cell);
            out += (CellHasGhostRest(&cell) != 0 ? "g" : ItemIsNote(&w) ? "n" : ItemIsRest(&w) ? "r" : "e")
                + std::to_string(CellDuration(&cell)) + " ";
        }
        if (CellMultipletEndItem(&cell) != nullptr)
            out += "] ";
    }
    return out;
}

// The MIDI and karaoke files of tests/corpus, in name order.
std::vector<std::filesystem::path> CorpusFiles()
{
    const std::filesystem::path corpus = std::filesystem::path(SX_SOURCE_DIR) / "tests" / "corpus";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".mid" || ext == ".kar"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A beam group of a strand holding a shown silence longer than the note before it
// (a rest stays under a beam only as long as that note), described for a
// message (empty when none). Multiplets beam within themselves and are left
// out.
std::string SilencesUnderBeams(const Score& score, int strand)
{
    std::string out;
    int bar = 0;
    bool inMultiplet = false;
    bool joined = false; // the last note or rest joins its tail to the next
    int noteLength = 0; // of the last note in the group
    int silence = 0; // rests in a row inside the group
    for (const LNK& cell : score.StrandAt(strand)) {
        if (CellHasMainBarline(&cell) != 0)
            ++bar;
        if (CellMultipletStartItem(&cell) != nullptr)
            inMultiplet = true;
        if (CellMultipletEndItem(&cell) != nullptr)
            inMultiplet = false;
        const bool rest = CellHasVisibleRest(&cell) != 0;
        const bool note = CellHasNote(&cell) != 0;
        if ((!rest && !note) || inMultiplet)
            continue;
        if (rest && joined) {
            silence += CellDuration(&cell);
            if (silence > noteLength)
                out += "bar " + std::to_string(bar) + ": a silence of " + std::to_string(silence)
                    + " under a beam after a note of " + std::to_string(noteLength) + "; ";
        }
        if (note) {
            noteLength = CellDuration(&cell);
            silence = 0;
        }
        joined = CellTjn(&cell) != 0;
    }
    return out;
}

} // namespace

// The corpus of real files (tests/corpus: packaged game and lesson music,
// folk tunes, band pieces and written special cases), each imported as the
// program imports a file for its print switch: every note-on reaches the
// score (doubled notes merged), every bar of every strand adds up to its time
// signature, and the pages laid out for the PDF device hold music.
// A corpus piece with notes held over bar lines: each held note comes in as
// notes tied on their later pieces, to a note of the same key just before; a
// tie is drawn at every such note and nowhere else; and the score played out
// to a MIDI file strikes every held note once.
TEST_F(MidiStoryTests, CorpusNotesHeldOverBarLinesAreTiedDrawnAndStruckOnce)
{
    const auto file = std::filesystem::path(SX_SOURCE_DIR) / "tests" / "corpus" / "written" / "chorale_lyrics.mid";
    const int before = static_cast<int>(frame->MdiArea()->subWindowList().size());
    ASSERT_TRUE(frame->Imports().ImportNow(file.string()));
    const auto windows = frame->MdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), before + 1);
    auto* view = dynamic_cast<CSxwView*>(windows.back()->widget());
    ASSERT_NE(view, nullptr);
    Score& score = *view->GetScore();

    std::set<std::pair<int, int>> tied; // (strand, cell) of the notes tied from the cell before
    int onsets = 0;
    for (int s = 0; s < score.PartCount(); ++s) {
        onsets += BarsOfStrand(score, s).onsets;
        KEY keySig = score.TuneSettings().Key();
        std::vector<int> previous; // the keys of the last timed cell
        const Strand& strand = score.StrandAt(s);
        for (int k = 0; k < strand.Count(); ++k) {
            const LNK& cell = strand.CellAt(k);
            if (CellHasKeyChange(&cell) != 0)
                keySig = CellKeyAfter(&cell, keySig);
            if (CellHasNoteOrRest(&cell) == 0 && CellHasGhostRest(&cell) == 0)
                continue;
            std::vector<int> keys;
            for (const CPT* node = &cell; node != nullptr; node = node->next) {
                const NOTE* w = &node->item.word;
                if (ItemIsNote(w) == 0)
                    continue;
                const int key = ItemMidiKeyInKey(w, keySig);
                keys.push_back(key);
                if (ItemIsTied(w) == 0)
                    continue;
                tied.insert({ s, k });
                EXPECT_NE(std::find(previous.begin(), previous.end(), key), previous.end())
                    << "strand " << s << " cell " << k << ": tied from a note of another key";
            }
            previous = std::move(keys);
        }
    }
    ASSERT_FALSE(tied.empty()) << "the chorale holds notes over its bar lines";

    PrinterPageLayout* layout = PrinterLayoutOf(&score);
    ASSERT_NE(layout, nullptr);
    layout->UseDevice(PdfDeviceCaps());
    const int pages = score.UpdatePageCount();
    score.UpdateLineCount();
    const LayoutProbe probe = ProbeLayout(layout->Drawer(), pages, 600);
    std::set<std::pair<int, int>> drawn;
    for (const DrawnMark& m : probe.Marks())
        if (m.kind == DrawnKind::kTie)
            drawn.insert({ m.strand, m.cell });
    // A tie over a line break is drawn twice: open to the earlier line's
    // end (marked at its last cell) and at the tied note.
    for (const auto& at : tied)
        EXPECT_EQ(drawn.count(at), 1u) << "strand " << at.first << " cell " << at.second << ": no tie drawn";
    for (const auto& [s, k] : drawn) {
        if (tied.count({ s, k }) != 0)
            continue;
        const Strand& strand = score.StrandAt(s);
        int next = k + 1;
        while (next < strand.Count() && CellHasNote(&strand.CellAt(next)) == 0)
            ++next;
        EXPECT_EQ(tied.count({ s, next }), 1u) << "strand " << s << " cell " << k << ": a tie drawn to no tied note";
    }

    const auto exported = root / "chorale-ties.mid";
    CMidiFile* out = MidiOutputFileCreate(exported.string().c_str());
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(GenerateMidi(score, out, "Chorale", -1, nullptr).IsOk());
    EXPECT_EQ(MidiOutputFileDelete(out), 1);
    const midireader::File played = midireader::Read(exported.string());
    int strikes = 0;
    for (std::size_t t = 1; t < played.tracks.size(); ++t)
        strikes += static_cast<int>(played.NoteOns(static_cast<int>(t)).size());
    EXPECT_EQ(strikes, onsets) << "a held note is struck once";
    view->Document().SetModifiedFlag(false);
}

TEST_F(MidiStoryTests, CorpusImportsEveryNoteInWholeBarsOnPagesWithMusic)
{
    const std::vector<std::filesystem::path> files = CorpusFiles();
    ASSERT_GE(files.size(), 30u);
    long fileNotes = 0;
    long kept = 0;
    std::string report;
    for (const auto& file : files) {
        const std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
        SCOPED_TRACE(name);
        const FileNotes notes = CountNoteOns(file);
        const int before = static_cast<int>(frame->MdiArea()->subWindowList().size());
        ASSERT_TRUE(frame->Imports().ImportNow(file.string()));
        int onsets = 0;
        std::map<int, int> byKey;
        const auto windows = frame->MdiArea()->subWindowList();
        for (int w = before; w < windows.size(); ++w) {
            auto* view = dynamic_cast<CSxwView*>(windows[w]->widget());
            ASSERT_NE(view, nullptr);
            Score& score = *view->GetScore();
            for (int s = 0; s < score.PartCount(); ++s) {
                const StrandBars bars = BarsOfStrand(score, s);
                onsets += bars.onsets;
                for (const auto& [key, count] : bars.onsetsByKey)
                    byKey[key] += count;
                int bad = 0;
                std::string first;
                for (std::size_t i = 0; i < bars.bars.size(); ++i) {
                    const auto [length, want] = bars.bars[i];
                    if (length == want || (i == 0 && length == 0))
                        continue;
                    if (bad++ == 0)
                        first = "bar " + std::to_string(i) + " holds " + std::to_string(length) + "/3 of "
                            + std::to_string(want / 3) + ": " + DescribeBar(score, s, static_cast<int>(i));
                }
                EXPECT_EQ(bad, 0) << "strand " << s << ": " << first;
                const std::string silences = SilencesUnderBeams(score, s);
                EXPECT_TRUE(silences.empty()) << "strand " << s << ": " << silences;
            }
            PrinterPageLayout* layout = PrinterLayoutOf(&score);
            ASSERT_NE(layout, nullptr);
            layout->UseDevice(PdfDeviceCaps());
            score.UpdatePageCount();
            score.UpdateLineCount();
            EXPECT_TRUE(layout->PrintsMusic()) << "systems per page " << layout->Metrics().SystemsOnPage(0);
            for (const LayoutFault& fault : CheckScoreLayout(score))
                ADD_FAILURE() << LayoutFaultKindName(fault.kind) << ": " << fault.description;
        }
        // A note kept is a note-on matched by an onset of its key; onsets
        // beyond a key's note-ons are notes split into repeats.
        int matched = 0;
        for (const auto& [key, count] : notes.byKey) {
            const auto it = byKey.find(key);
            matched += std::min(count, it == byKey.end() ? 0 : it->second);
        }
        fileNotes += notes.noteOns;
        kept += matched;
        report += name + ": " + std::to_string(matched) + " of " + std::to_string(notes.noteOns) + " notes kept, "
            + std::to_string(onsets - matched) + " onsets more (" + std::to_string(notes.doubled) + " doubled)\n";
        frame->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
    ASSERT_GT(fileNotes, 0);
    // At least 99.75 % of the note-ons: the few still lost are notes of
    // triplet groups whose written values overrun the group.
    EXPECT_GE(kept * 400, fileNotes * 399) << report;
    std::printf("corpus: %ld of %ld notes kept\n%s", kept, fileNotes, report.c_str());
}

namespace {

// The tail-join bits of the notes and rests of bar n of a strand (bars
// counted as DescribeBar counts them: the first bar is 0).
std::vector<int> TailJoinsOfBar(const Score& score, int strand, int n)
{
    std::vector<int> out;
    int bar = 0;
    for (const LNK& cell : score.StrandAt(strand)) {
        if (CellHasBarline(&cell) != 0 && ++bar > n)
            break;
        if (bar == n && CellHasNoteOrRest(&cell) != 0)
            out.push_back(CellTjn(&cell) != 0 ? 1 : 0);
    }
    return out;
}

// Per bar of a strand: the tempo changes it holds and how many of them are shown.
std::vector<std::pair<int, int>> TempoChangesByBar(const Score& score, int strand)
{
    std::vector<std::pair<int, int>> out(1);
    for (const LNK& cell : score.StrandAt(strand)) {
        if (CellHasBarline(&cell) != 0)
            out.emplace_back();
        for (const CPT* node = &cell; node != nullptr; node = node->next) {
            if (!ItemIsTempoChange(&node->item.word))
                continue;
            ++out.back().first;
            if (field::hid.Get(node->item.word.w) != kTempoHidHidden)
                ++out.back().second;
        }
    }
    return out;
}

} // namespace

// Real files of the corpus as a musician sets them: a one-line melody in 7/8
// stays one stave with its quavers beamed 2+2+3, semiquavers in 7/16 too; at
// a ritardando of a tempo change on every quaver the left hand's whole-bar
// rest stays whole and every bar shows one tempo mark at most; a left hand of
// minims under tempo changes keeps its minims; a band piece of 31 tempo
// changes, one part in triplets, keeps its changes.
TEST_F(MidiStoryTests, CorpusOddMetresAndTempoChangesAreSetAsAMusicianSetsThem)
{
    const std::filesystem::path corpus = std::filesystem::path(SX_SOURCE_DIR) / "tests" / "corpus";
    const auto open = [&](const char* name) -> Score* {
        if (!frame->Imports().ImportNow((corpus / name).string()) || ActiveView() == nullptr)
            return nullptr;
        return ActiveView()->GetScore();
    };
    const auto closeAll = [&] {
        frame->MdiArea()->closeAllSubWindows();
        PumpPosted();
    };
    const auto oneMarkABar = [](const Score& score) {
        for (int p = 0; p < score.PartCount(); ++p) {
            const auto bars = TempoChangesByBar(score, p);
            for (std::size_t b = 0; b < bars.size(); ++b)
                EXPECT_LE(bars[b].second, 1) << "part " << p << ", bar " << b;
        }
    };
    {
        SCOPED_TRACE("written/seven_eight_melody.mid");
        Score* score = open("written/seven_eight_melody.mid");
        ASSERT_NE(score, nullptr);
        EXPECT_EQ(score->Structure().StaveCount(), 1);
        EXPECT_EQ(TailJoinsOfBar(*score, 0, 0), (std::vector<int> { 1, 0, 1, 0, 1, 1, 0 }));
        EXPECT_EQ(TailJoinsOfBar(*score, 0, 2), (std::vector<int> { 1, 0, 1, 0, 0 })) << "two crotchets' worth, then a dotted crotchet";
        EXPECT_EQ(TailJoinsOfBar(*score, 0, 3), (std::vector<int> { 1, 0, 0, 0 })) << "two quavers, a crotchet, a dotted crotchet";
        closeAll();
    }
    {
        SCOPED_TRACE("written/seven_sixteen.mid");
        Score* score = open("written/seven_sixteen.mid");
        ASSERT_NE(score, nullptr);
        EXPECT_EQ(TailJoinsOfBar(*score, 0, 0), (std::vector<int> { 1, 0, 1, 0, 1, 1, 0 }));
        closeAll();
    }
    {
        SCOPED_TRACE("written/sonatina_piano.mid");
        Score* score = open("written/sonatina_piano.mid");
        ASSERT_NE(score, nullptr);
        ASSERT_EQ(score->PartCount(), 2);
        EXPECT_EQ(DescribeBar(*score, 1, 10), "r64 ") << "the left hand rests the whole ritardando bar";
        const auto bars = TempoChangesByBar(*score, 0);
        ASSERT_GT(bars.size(), 11u);
        EXPECT_EQ(bars[10].second, 1) << "the ritardando's bar shows its first tempo";
        oneMarkABar(*score);
        closeAll();
    }
    {
        SCOPED_TRACE("written/ritardando.mid");
        Score* score = open("written/ritardando.mid");
        ASSERT_NE(score, nullptr);
        ASSERT_EQ(score->PartCount(), 2);
        for (int bar = 0; bar < 8; ++bar)
            EXPECT_EQ(DescribeBar(*score, 1, bar), "n32 n32 ") << "bar " << bar << ": two minims, none cut";
        oneMarkABar(*score);
        closeAll();
    }
    {
        SCOPED_TRACE("mma/tempo_31_changes.mid");
        Score* score = open("mma/tempo_31_changes.mid");
        ASSERT_NE(score, nullptr);
        int changes = 0;
        for (const auto& [count, shown] : TempoChangesByBar(*score, 0))
            changes += count;
        EXPECT_GE(changes, 8) << "the tempo changes stay in the score";
        oneMarkABar(*score);
        closeAll();
    }
}

// The first page of every corpus file printed to PDF as the print switch
// prints it and read by the page checker beside the project: no engraving
// fault on it but the findings listed, each with the reason it is let
// through. One page a file keeps the checker's cost (about two CPU-seconds
// a page) small enough for the sanitizer run; the release build's
// bench/midi_to_pdf_bench prints every page for a look at the rest.
TEST_F(MidiStoryTests, CorpusFirstPagesLookEngraved)
{
    const std::vector<std::filesystem::path> files = CorpusFiles();
    ASSERT_GE(files.size(), 30u);
    const std::map<std::string, std::vector<AllowedFinding>> allowed {};
    std::string failures;
    int checked = 0;
    for (const auto& file : files) {
        const std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
        const int before = static_cast<int>(frame->MdiArea()->subWindowList().size());
        if (!frame->Imports().ImportNow(file.string())) {
            failures += name + ": not imported\n";
            continue;
        }
        const auto windows = frame->MdiArea()->subWindowList();
        if (windows.size() <= before) {
            failures += name + ": no score\n";
            continue;
        }
        auto* view = dynamic_cast<CSxwView*>(windows[before]->widget());
        if (view == nullptr) {
            failures += name + ": no view\n";
            continue;
        }
        const std::string stem = file.parent_path().filename().string() + "_" + file.stem().string();
        const PrintedPages pages = PrintAndMeasure(view, stem, 1);
        const auto it = allowed.find(name);
        const std::string report = pages.Report(it == allowed.end() ? std::vector<AllowedFinding> {} : it->second);
        if (!report.empty())
            failures += name + ":\n" + report;
        checked += pages.pagesChecked ? 1 : 0;
        for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
            if (auto* v = dynamic_cast<CSxwView*>(w->widget()))
                v->Document().SetModifiedFlag(false);
        frame->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
    EXPECT_TRUE(failures.empty()) << failures;
    std::printf("corpus: the first pages of %d of %zu files read by the page checker\n", checked, files.size());
}

namespace {

// The stave marks and stave-name marks the printed pages of a score draw,
// laid out for the PDF device: per page, the staves drawn (line, stave) and
// the names with their strand's line.
struct PrintedStaves {
    int pages = 0;
    int pageDepth = 0;
    std::vector<std::vector<std::pair<int, int>>> staves; // per page
    std::vector<std::vector<std::pair<int, int>>> names; // per page
    std::vector<CRect> boxes; // every stave's box
};

PrintedStaves ProbePrintedStaves(Score& score)
{
    PrintedStaves out;
    PrinterPageLayout* layout = PrinterLayoutOf(&score);
    if (layout == nullptr)
        return out;
    layout->UseDevice(PdfDeviceCaps());
    score.UpdatePageCount();
    score.UpdateLineCount();
    out.pages = layout->PageCount();
    out.pageDepth = layout->Drawer().Metrics().PageDepth();
    out.staves.resize(static_cast<std::size_t>(out.pages));
    out.names.resize(static_cast<std::size_t>(out.pages));
    const LayoutProbe probe = ProbeLayout(layout->Drawer(), out.pages, PdfDeviceCaps().logPixelsY);
    for (const DrawnMark& m : probe.Marks()) {
        if (m.page < 0 || m.page >= out.pages || m.box.IsRectEmpty())
            continue;
        if (m.kind == DrawnKind::kStave) {
            out.staves[static_cast<std::size_t>(m.page)].emplace_back(m.line, m.stave);
            out.boxes.push_back(m.box);
        } else if (m.kind == DrawnKind::kStaveName) {
            out.names[static_cast<std::size_t>(m.page)].emplace_back(m.line, m.stave);
        }
    }
    return out;
}

} // namespace

// Files of many parts print on pages a musician reads. Sixteen parts whose
// far notes need room (each stave its own), and forty-eight parts: the
// staves are made smaller where they must, but no smaller than a stave
// space of 1.2 mm, and a system still deeper than the page prints in
// parts, a page each, every stave on one of them and whole on its page
// (with room for its notes: no stave's notes over its neighbour's).
TEST_F(MidiStoryTests, ASystemDeeperThanThePagePrintsSmallerThenInParts)
{
    const std::filesystem::path written = std::filesystem::path(SX_SOURCE_DIR) / "tests" / "corpus" / "written";
    for (const char* file : { "game_16_parts.mid", "tutti_48_tracks.mid" }) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(frame->Imports().ImportNow((written / file).string()));
        Score& score = *ActiveView()->GetScore();
        PrinterPageLayout* layout = PrinterLayoutOf(&score);
        ASSERT_NE(layout, nullptr);
        const PrintedStaves printed = ProbePrintedStaves(score);
        EXPECT_TRUE(layout->PrintsMusic());
        const bool tutti = std::string(file) == "tutti_48_tracks.mid";
        if (tutti) {
            EXPECT_EQ(layout->MusicSize(), PrinterPageLayout::kSmallestReadableMusicSize) << "no smaller";
        } else {
            EXPECT_GE(layout->MusicSize(), PrinterPageLayout::kSmallestReadableMusicSize) << "no smaller";
        }
        const PageMetrics& device = layout->Drawer().Metrics();
        const double spaceMm = device.StaveLineGap() * 25.4 / PdfDeviceCaps().logPixelsY;
        EXPECT_GE(spaceMm, 1.2) << "a readable stave";
        // Sixteen staves, each with the room its own notes need, stand
        // whole on a page; forty-eight print in parts.
        EXPECT_EQ(device.SystemParts() > 1, tutti);
        const int staves = score.Structure().StaveCount();
        std::map<int, std::set<int>> stavesOfLine;
        for (int p = 0; p < printed.pages; ++p) {
            EXPECT_FALSE(printed.staves[static_cast<std::size_t>(p)].empty()) << "page " << p << " has music";
            for (const auto& [line, stave] : printed.staves[static_cast<std::size_t>(p)])
                EXPECT_TRUE(stavesOfLine[line].insert(stave).second) << "stave " << stave << " printed twice";
        }
        ASSERT_EQ(static_cast<int>(stavesOfLine.size()), score.LineCount());
        for (const auto& [line, printedStaves] : stavesOfLine)
            EXPECT_EQ(static_cast<int>(printedStaves.size()), staves) << "line " << line;
        for (const CRect& box : printed.boxes) {
            EXPECT_GE(box.top, 0);
            EXPECT_LE(box.bottom, printed.pageDepth);
        }
        EXPECT_EQ(DescribeFaults(FaultsOfKind(CheckScoreLayout(score),
                      { LayoutFault::Kind::kBarlinesApart, LayoutFault::Kind::kMissingBarlines,
                          LayoutFault::Kind::kStaveEndsApart, LayoutFault::Kind::kOutsidePage })),
            "");
        ActiveView()->Document().SetModifiedFlag(false);
        frame->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
}

// A full score is set as an engraver sets it: each stave keeps the room its
// own notes need, so a nine-part intro whose harp alone runs far above its
// stave stands two systems a page (not one: the harp's room widened every
// stave), with no note, stem or ledger line of a stave over the lines of
// another.
TEST_F(MidiStoryTests, CorpusFullScoreKeepsRoomPerStaveAndTwoSystemsAPage)
{
    const std::filesystem::path file
        = std::filesystem::path(SX_SOURCE_DIR) / "tests" / "corpus" / "written" / "game_intro_9_parts.mid";
    ASSERT_TRUE(frame->Imports().ImportNow(file.string()));
    Score& score = *ActiveView()->GetScore();
    PrinterPageLayout* layout = PrinterLayoutOf(&score);
    ASSERT_NE(layout, nullptr);
    layout->UseDevice(PdfDeviceCaps());
    score.UpdatePageCount();
    score.UpdateLineCount();
    EXPECT_GE(layout->Drawer().Metrics().SystemsOnPage(1), 2);
    const LayoutProbe probe = ProbeLayout(layout->Drawer(), layout->PageCount(), PdfDeviceCaps().logPixelsY);
    std::map<std::tuple<int, int, int>, CRect> staves;
    for (const DrawnMark& m : probe.Marks()) {
        if (m.kind == DrawnKind::kStave)
            staves[{ m.page, m.line, m.stave }] = m.box;
    }
    int over = 0;
    for (const DrawnMark& m : probe.Marks()) {
        if (m.kind != DrawnKind::kNote && m.kind != DrawnKind::kStem && m.kind != DrawnKind::kLedger)
            continue;
        for (const auto& [key, box] : staves) {
            const auto [page, line, stave] = key;
            CRect cut;
            if (page == m.page && line == m.line && stave != m.stave && cut.IntersectRect(m.box, box) && over++ < 3)
                ADD_FAILURE() << DrawnKindName(m.kind) << " of stave " << m.stave << " over stave " << stave
                              << " on page " << page;
        }
    }
    EXPECT_EQ(over, 0);
    ActiveView()->Document().SetModifiedFlag(false);
    frame->MdiArea()->closeAllSubWindows();
    PumpPosted();
}

// The names a file gives its tracks name the staves and are printed: a
// track whose first note comes after some bars of rest keeps its name, a
// track with only an instrument name takes that, a track name wins over an
// instrument name, and a long name still prints (wrapped or smaller). The
// first system shows the full names, the later ones the short names.
TEST_F(MidiStoryTests, TrackAndInstrumentNamesNameThePrintedStaves)
{
    TrackBytes conductor;
    conductor.TimeSig(0, 4, 2).Tempo(0, 500000).End();
    // The violin's first note after four bars of rest.
    TrackBytes late;
    late.Text(0, 3, "Violin");
    TrackBytes instrumentOnly;
    instrumentOnly.Text(0, 4, "Viola");
    TrackBytes both;
    both.Text(0, 4, "Bass viol").Text(0, 3, "Cello");
    TrackBytes longName;
    longName.Text(0, 3, "Electric Guitar (clean, chorus)");
    TrackBytes* tracks[] = { &late, &instrumentOnly, &both, &longName };
    const int keys[] = { 76, 60, 48, 64 };
    for (int t = 0; t < 4; ++t) {
        for (int n = 0; n < 4 * 40; ++n)
            tracks[t]->Note(t == 0 && n == 0 ? 4 * 384 : 0, t, keys[t] + n % 5, 96);
        tracks[t]->End();
    }
    const auto file = root / "named.mid";
    WriteBytes(file, Smf(1, 96, { conductor, late, instrumentOnly, both, longName }));
    ASSERT_TRUE(frame->Imports().ImportNow(file.string()));
    Score& score = *ActiveView()->GetScore();
    const ScoreStructure& structure = score.Structure();
    ASSERT_EQ(structure.StaveCount(), 4);
    const std::vector<std::string> full { "Violin", "Viola", "Cello", "Electric Guitar (clean, chorus)" };
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(structure.StaveName(s), full[static_cast<std::size_t>(s)]);
    EXPECT_TRUE(structure.ShowsStaveLabels());
    const PrintedStaves printed = ProbePrintedStaves(score);
    ASSERT_GT(score.LineCount(), 1);
    std::map<int, std::set<int>> namedOnLine;
    for (const auto& page : printed.names)
        for (const auto& [line, stave] : page)
            namedOnLine[line].insert(stave);
    EXPECT_EQ(namedOnLine[0], (std::set<int> { 0, 1, 2, 3 })) << "full names on the first system";
    EXPECT_EQ(namedOnLine[1], (std::set<int> { 0, 1, 2, 3 })) << "short names on the next";
    EXPECT_EQ(ShortStaveName(full[3]), "El. Gtr. (clean, chorus)");
    ActiveView()->Document().SetModifiedFlag(false);
}

// A string quartet file of four tracks in four rhythms (quavers, dotted
// crotchets and quavers, minims, semibreves and crotchets): imported, every
// system's staves have their bar lines at one x, end together, and nothing
// runs past a stave's end.
TEST_F(MidiStoryTests, AnImportedQuartetLinesUpInEverySystem)
{
    TrackBytes conductor;
    conductor.TimeSig(0, 4, 2).Tempo(0, 500000).End();
    TrackBytes first;
    first.Text(0, 3, "Violin I");
    for (int bar = 0; bar < 12; ++bar)
        for (int q = 0; q < 8; ++q)
            first.Note(0, 0, 72 + (q * 2 + bar) % 12, 48);
    first.End();
    TrackBytes second;
    second.Text(0, 3, "Violin II");
    for (int bar = 0; bar < 12; ++bar)
        for (const int len : { 144, 48, 144, 48 })
            second.Note(0, 1, 64 + bar % 5, len);
    second.End();
    TrackBytes viola;
    viola.Text(0, 3, "Viola");
    for (int bar = 0; bar < 12; ++bar)
        for (int h = 0; h < 2; ++h)
            viola.Note(0, 2, 55 + (bar + h) % 7, 192);
    viola.End();
    TrackBytes cello;
    cello.Text(0, 3, "Cello");
    for (int bar = 0; bar < 12; ++bar) {
        if (bar % 2 == 0)
            cello.Note(0, 3, 36 + bar % 5, 384);
        else
            for (int c = 0; c < 4; ++c)
                cello.Note(0, 3, 43 - c, 96);
    }
    cello.End();
    const auto file = root / "quartet.mid";
    WriteBytes(file, Smf(1, 96, { conductor, first, second, viola, cello }));
    ASSERT_TRUE(app->OpenDocumentFile(file.string()));
    ASSERT_TRUE(WaitForImports());
    PumpPosted();
    CSxwView* quartet = ActiveView();
    ASSERT_NE(quartet, nullptr);
    ASSERT_GE(STATE(quartet->GetScore(), 0).StrandCount(), 4);
    LayoutCheckOptions options;
    options.overlaps = false; // symbols over notes are another matter
    const auto faults = CheckScoreLayout(*quartet->GetScore(), options);
    EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
}

// A new score takes the MIDI and chord-name preferences: the channel of
// every part, the volume of every channel and the chord-symbol style.
TEST_F(MidiStoryTests, NewScoreTakesTheMidiAndChordStylePreferences)
{
    struct Case {
        int channel; // 0-based, as kept in the settings (shown as channel + 1)
        int volume;
        std::uint32_t chordStyle;
    };
    const AppSettings saved = app->Settings();
    for (const Case& c : { Case { 4, 90, 0x1100110u }, Case { 15, 0, 0x2011010u }, Case { 0, 127, 0x1101010u } }) {
        app->Settings().SetDefaultMidiChannel(static_cast<std::int16_t>(c.channel));
        app->Settings().SetDefaultMidiVolume(static_cast<std::int16_t>(c.volume));
        app->Settings().SetChordStyle(c.chordStyle);
        CSxwView* fresh = FileNew();
        ASSERT_NE(fresh, nullptr) << c.channel;
        const Score& score = *fresh->GetScore();
        ASSERT_GE(score.PartCount(), 1);
        for (int p = 0; p < score.PartCount(); ++p)
            EXPECT_EQ(score.Parts().MidiChannel(p), c.channel) << "part " << p;
        for (int ch = 0; ch < 16; ++ch)
            EXPECT_EQ(score.TuneSettings().Channels().Volume(ch), c.volume) << "channel " << ch;
        EXPECT_EQ(score.Texts().ChordStyle(), c.chordStyle);
        fresh->Document().SetModifiedFlag(false);
        frame->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
    app->Settings() = saved;
}

// The shipped templates give each instrument a channel and a voice of its
// own (the two hands of the piano share theirs): a new score from one
// plays as an ensemble, not as one piano.
TEST_F(MidiStoryTests, ShippedTemplatesGiveEachInstrumentItsChannelAndVoice)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> parts; // channel (from 0), General MIDI voice (from 0)
    };
    const Case cases[] = {
        { "String quartet", { { 0, 40 }, { 1, 40 }, { 2, 41 }, { 3, 42 } } },
        { "Voice and piano", { { 0, 53 }, { 1, 0 }, { 1, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSxwView* fresh = NewFromTemplate(c.name);
        ASSERT_NE(fresh, nullptr);
        const Score& score = *fresh->GetScore();
        ASSERT_EQ(score.PartCount(), static_cast<int>(c.parts.size()));
        for (int p = 0; p < score.PartCount(); ++p) {
            const auto [channel, voice] = c.parts[static_cast<std::size_t>(p)];
            EXPECT_EQ(score.Parts().MidiChannel(p), channel) << "part " << p;
            EXPECT_EQ(score.TuneSettings().Channels().Patch(channel), voice) << "part " << p;
        }
        fresh->Document().SetModifiedFlag(false);
        frame->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
}

// File > Save MIDI file writes the proprietary marker event into the
// conductor track when "Mark MIDI files" is ticked, and not otherwise; the
// status bar says what was saved.
TEST_F(MidiStoryTests, MarkMidiFilesWritesTheMarkerEvent)
{
    CSxwView* fresh = FileNew();
    ASSERT_NE(fresh, nullptr);
    Key(fresh, Qt::Key_3);
    Key(fresh, Qt::Key_Space);
    const std::vector<char> marker { '\xFF', '\x7F', '\x03', '\x00', '\x00', '\x41' };
    const bool wasMarking = app->Settings().HasShowOption(0x4);
    for (const bool mark : { true, false }) {
        app->Settings().SetShowOption(0x4, mark);
        const auto file = root / (mark ? "marked.mid" : "plain.mid");
        fresh->GetScore()->SetMidiFileName(file.string());
        QAction* save = MenuItem(cmd::MidiSave);
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->isEnabled());
        save->trigger();
        PumpPosted();
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 14u) << file;
        const bool found = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) != bytes.end();
        EXPECT_EQ(found, mark) << file;
        EXPECT_EQ(frame->StatusBar()->MessageText(), "Saved " + file.string());
    }
    app->Settings().SetShowOption(0x4, wasMarking);
}

// The play-in metronome's clicks outside MIDI mode sound through the wave
// output: the sound files of the data folder and the beep, each played to
// the device; a file that cannot be read stays silent.
TEST(MetronomeSoundTests, ClicksPlayTheDataFolderSoundsAndTheBeep)
{
    ManualClock clock;
    auto device = std::make_unique<sx::audio::ClockedWaveOut>(clock);
    sx::audio::ClockedWaveOut* out = device.get();
    WaveMetronomeSounds sounds(std::move(device));
    const std::filesystem::path data = std::filesystem::path(SX_SOURCE_DIR) / "data";
    struct Case {
        std::string path; // empty: the beep
        bool sounds;
    };
    int played = 0;
    for (const Case& c : { Case { (data / "tock.wav").string(), true }, Case { (data / "tockbar.wav").string(), true },
             Case { "", true }, Case { (data / "missing.wav").string(), false },
             Case { (data / "tips.txt").string(), false } }) {
        const std::int64_t before = out->BytesPlayed();
        if (c.path.empty())
            sounds.Beep();
        else
            sounds.PlayFile(c.path);
        played += c.sounds ? 1 : 0;
        EXPECT_EQ(sounds.ClicksPlayed(), played) << c.path;
        clock.AdvanceMs(500); // the click plays to its end
        if (c.sounds)
            EXPECT_GT(out->BytesPlayed(), before + 1000) << c.path;
        else
            EXPECT_EQ(out->BytesPlayed(), before) << c.path;
    }
}

// The play-in frame's metronome is built with those sounds.
TEST_F(MidiStoryTests, PlayInMetronomeClicksThroughTheWaveOutput)
{
    EXPECT_EQ(frame->PlayIn().Metronome().Sounds(), &frame->PlayIn().Sounds());
}

// Files of the corpus laid out as a musician lays them out: tracks without
// notes make no staves, a piano's two hands stand treble above bass with a
// brace whatever the order of their tracks (two tracks on one channel, or
// two channels both playing a piano), other neighbours are not braced; a
// file that writes its first note-on before its tick-0 signatures keeps
// every note in bars of that signature.
TEST_F(MidiStoryTests, CorpusFilesComeInAsAMusicianLaysThemOut)
{
    struct Case {
        const char* file;
        std::vector<std::string> staves; // the names of the first staves, in order
        std::vector<int> braced; // the staves that open a braced pair
        int staveCount; // -1: not checked
        int onsets; // over all strands, -1: not checked
        int barLength; // 64ths of every bar but the first entry, 0: not checked
    };
    const std::vector<Case> cases {
        { "written/empty_tracks.mid", { "Piano RH", "Piano LH" }, { 0 }, 2, 88, 64 },
        { "written/piano_pair_left_first.mid", { "Right hand", "Left hand" }, { 0 }, 2, 64, 64 },
        { "written/piano_pair_right_first.mid", { "Right hand", "Left hand" }, { 0 }, 2, 64, 64 },
        { "pianobooster/04-FrereJacques.mid", { "Solo-Right", "Solo-Left" }, { 0 }, -1, -1, 0 },
        { "written/band_12_tracks.mid", { "Lead", "Strings", "Bass", "Guitar", "Piano RH", "Piano LH", "Trumpet" }, { 4 },
            -1, -1, 64 },
        { "written/meta_after_first_note.mid", { "Late signature" }, {}, 1, 8, 24 },
    };
    const std::filesystem::path corpus = std::filesystem::path(SX_SOURCE_DIR) / "tests" / "corpus";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(frame->Imports().ImportNow((corpus / c.file).string()));
        const Score& score = *ActiveView()->GetScore();
        const ScoreStructure& structure = score.Structure();
        if (c.staveCount >= 0) {
            EXPECT_EQ(structure.StaveCount(), c.staveCount);
        }
        ASSERT_GE(structure.StaveCount(), static_cast<int>(c.staves.size()));
        std::vector<std::string> names;
        std::vector<int> braced;
        for (int s = 0; s < structure.StaveCount(); ++s) {
            if (s < static_cast<int>(c.staves.size()))
                names.push_back(structure.StaveEntryAt(s)->Name());
            const std::uint32_t flags = structure.StaveEntryAt(s)->Flags();
            if ((flags & kStaveBrace) != 0 && (flags & kStaveJoinsNext) != 0) {
                braced.push_back(s);
                ASSERT_LT(s + 1, structure.StaveCount());
                EXPECT_NE(structure.StaveEntryAt(s + 1)->Flags() & kStaveBrace, 0u) << "the brace ends on stave " << s + 1;
            }
        }
        EXPECT_EQ(names, c.staves);
        EXPECT_EQ(braced, c.braced);
        int onsets = 0;
        for (int p = 0; p < score.PartCount(); ++p) {
            const StrandBars bars = BarsOfStrand(score, p);
            EXPECT_FALSE(bars.onsetsByKey.empty()) << "part " << p << " holds notes";
            onsets += bars.onsets;
            for (const int b : braced) {
                if (structure.StaveOfPart(p) == b) {
                    EXPECT_EQ(bars.leadingClefs, std::vector<int> { kClefTreble }) << "the upper hand, part " << p;
                }
                if (structure.StaveOfPart(p) == b + 1) {
                    EXPECT_EQ(bars.leadingClefs, std::vector<int> { kClefBass }) << "the lower hand, part " << p;
                }
            }
            if (c.barLength == 0)
                continue;
            for (std::size_t i = 1; i < bars.bars.size(); ++i)
                EXPECT_EQ(bars.bars[i], std::make_pair(3 * c.barLength, 3 * c.barLength)) << "part " << p << ", bar " << i;
        }
        if (c.onsets >= 0) {
            EXPECT_EQ(onsets, c.onsets);
        }
        frame->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
}

namespace {

// A file's tempo map and its notes, read back with the test reader: tempo
// changes as (tick, microseconds a crotchet) in time order, note-ons by key,
// and the tick of the last note-on.
struct SongTimes {
    int division = 96;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> tempos;
    std::map<int, int> notesByKey;
    int notes = 0;
    std::uint32_t lastOn = 0;

    double Seconds(std::uint32_t tick) const
    {
        double s = 0;
        std::uint32_t at = 0;
        std::uint32_t usec = 500000;
        for (const auto& [t, u] : tempos) {
            if (t >= tick)
                break;
            s += double(t - at) * usec / division / 1e6;
            at = t;
            usec = u;
        }
        return s + double(tick - at) * usec / division / 1e6;
    }
    // The tempo changes in beats a minute, a repeated value once.
    std::vector<int> BeatsPerMinute() const
    {
        std::vector<int> out;
        for (const auto& [t, u] : tempos) {
            const int bpm = static_cast<int>(std::lround(60e6 / u));
            if (out.empty() || out.back() != bpm)
                out.push_back(bpm);
        }
        return out;
    }
};

SongTimes ReadSongTimes(const std::filesystem::path& path)
{
    const midireader::File f = midireader::Read(path.string());
    SongTimes out;
    out.division = f.division;
    std::set<std::tuple<int, int, std::uint32_t>> seen;
    for (const auto& track : f.tracks)
        for (const midireader::Event& e : track) {
            if (e.status == 0xFF && e.meta == 0x51 && e.data.size() == 3)
                out.tempos.emplace_back(e.tick, (e.data[0] << 16) | (e.data[1] << 8) | e.data[2]);
            if (e.IsNoteOn() && seen.insert({ e.status & 0x0F, e.data[0], e.tick }).second) {
                ++out.notes;
                ++out.notesByKey[e.data[0]];
                out.lastOn = std::max(out.lastOn, e.tick);
            }
        }
    std::stable_sort(out.tempos.begin(), out.tempos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

} // namespace

// Imported files saved again as MIDI (File > Save MIDI) and read back: every
// note of the score comes out once with its key (tied notes as one note),
// the tempo changes come out in their order, and the music lasts as long as
// the file did, within the quantisation of its notes.
TEST_F(MidiStoryTests, ImportedFilesExportEveryNoteTheTempoMapAndTheLength)
{
    const std::filesystem::path corpus = std::filesystem::path(SX_SOURCE_DIR) / "tests" / "corpus";
    for (const char* name : { "pianobooster/02-LavendersBlue.mid", "pianobooster/04-FrereJacques.mid",
             "abcmidi/coleraine.mid", "midge/tuplet.mid", "midge/time_sig.mid", "openmsx/ultimate_run.mid",
             "openmsx/keep_on_rolling.mid", "written/metre_changes_6_8.mid", "written/triplets.mid",
             "written/waltz_3_4.mid", "written/humanised_take.mid", "written/ritardando.mid", "written/meta_after_first_note.mid" }) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = corpus / name;
        const SongTimes original = ReadSongTimes(file);
        const int before = static_cast<int>(frame->MdiArea()->subWindowList().size());
        ASSERT_TRUE(frame->Imports().ImportNow(file.string()));
        const auto windows = frame->MdiArea()->subWindowList();
        ASSERT_EQ(windows.size(), before + 1) << "one score";
        frame->MdiArea()->setActiveSubWindow(windows.back());
        CSxwView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        Score& score = *view->GetScore();
        std::map<int, int> scoreKeys;
        int scoreNotes = 0;
        for (int s = 0; s < score.PartCount(); ++s) {
            const StrandBars bars = BarsOfStrand(score, s);
            scoreNotes += bars.onsets;
            for (const auto& [key, count] : bars.onsetsByKey)
                scoreKeys[key] += count;
        }

        const auto out = root / "export.mid";
        std::filesystem::remove(out);
        score.SetMidiFileName(out.string());
        MenuItem(cmd::MidiSave)->trigger();
        PumpPosted();
        const SongTimes written = ReadSongTimes(out);

        EXPECT_EQ(written.notes, scoreNotes);
        EXPECT_EQ(written.notesByKey, scoreKeys) << "every note once, with its key";
        if (scoreNotes == original.notes) {
            EXPECT_EQ(written.notesByKey, original.notesByKey) << "the file's notes";
        }
        // The tempo changes in order. Where a part holds a note across a
        // change, the change waits for the next time every part starts a
        // note or rest: the ritardando's left hand holds minims across three
        // of its changes, which move on to its next minim (84, 72) or to the
        // next bar line, where the later change of that place (120) stands
        // in for the earlier (80).
        const bool ritardando = std::string(name) == "written/ritardando.mid";
        const std::vector<int> map = ritardando ? std::vector<int> { 92, 100, 96, 88, 84, 120, 112, 104, 72, 60 }
                                                : original.BeatsPerMinute();
        EXPECT_EQ(written.BeatsPerMinute(), map) << "the tempo map";
        // The music is as long, in beats, within the quantisation of its
        // notes, and in seconds.
        const double beats = double(original.lastOn) / original.division;
        EXPECT_NEAR(double(written.lastOn) / written.division, beats, 1.0 / 16 + beats / 4 / 96) << "the length";
        const double want = original.Seconds(original.lastOn);
        const double got = written.Seconds(written.lastOn);
        std::printf("%s: %d/%d/%d notes, %zu/%zu tempos, last note at %.3f s / %.3f s\n", name, original.notes,
            scoreNotes, written.notes, original.tempos.size(), written.tempos.size(), want, got);
        EXPECT_NEAR(got, want, (ritardando ? 0.02 : 0.01) * want + 0.05) << "the length in seconds";
        view->Document().SetModifiedFlag(false);
        frame->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
}
