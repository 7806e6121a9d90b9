// A musician's first hour with the editor, on the real main window: keys
// typed faster than a busy machine answers them, a first note while the
// synthesizer still loads, the clef of a hymn's lower stave, the final bar
// line and a key change where the music stops, and a waltz for piano with
// an upbeat, printed, saved, reopened and exported as a MIDI file.
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/dialogs/clef_key_selectors.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/spin_button.h"
#include "notation/score/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/render/layout_check.h"
#include "notation/render/layout_probe.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/midi/capture/midi_capture_device.h"
#include "platform/midi/midi_out_devices.h"
#include "platform/ui/control_id.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

SpinButton* HourSpin(QWidget* dialog, int id)
{
    return dynamic_cast<SpinButton*>(FindControl(dialog, id));
}

// A clef of a strand: where it stands, which clef, and whether it is a clef
// change (else the clef at the start of the stave).
struct StrandClef {
    int cell = 0;
    int code = 0;
    bool change = false;
    bool operator==(const StrandClef&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StrandClef& c)
{
    return out << "{cell " << c.cell << ", clef " << c.code << (c.change ? ", change}" : "}");
}

// The note-ons and program changes of a standard MIDI file, in file order
// per track.
struct MidiEvents {
    struct NoteOn {
        int channel = 0;
        int key = 0;
    };
    std::vector<NoteOn> notes;
    std::map<int, int> programs; // channel -> the first program change on it
    bool read = false;
};

MidiEvents ReadMidiEvents(const std::filesystem::path& path)
{
    MidiEvents out;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t p = 0;
    const auto be = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
        return v;
    };
    if (bytes.size() < 14 || std::string(bytes.begin(), bytes.begin() + 4) != "MThd")
        return out;
    p = 8 + be(4, 4);
    while (p + 8 <= bytes.size()) {
        const std::size_t end = p + 8 + be(p + 4, 4);
        const bool track = std::string(bytes.begin() + static_cast<long>(p), bytes.begin() + static_cast<long>(p) + 4) == "MTrk";
        std::size_t q = p + 8;
        p = end;
        if (!track || end > bytes.size())
            continue;
        int status = 0;
        while (q < end) {
            while (q < end && (bytes[q++] & 0x80) != 0) {
            } // the delta time
            if (q >= end)
                break;
            if ((bytes[q] & 0x80) != 0)
                status = bytes[q++];
            if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                if (status == 0xFF)
                    ++q; // the meta type
                std::uint32_t length = 0;
                while (q < end) {
                    const unsigned char b = bytes[q++];
                    length = (length << 7) | (b & 0x7F);
                    if ((b & 0x80) == 0)
                        break;
                }
                q += length;
                status = 0;
                continue;
            }
            const int kind = status & 0xF0;
            const int channel = status & 0x0F;
            const int data = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            if (q + static_cast<std::size_t>(data) > end)
                break;
            if (kind == 0x90 && bytes[q + 1] != 0)
                out.notes.push_back({ channel, bytes[q] });
            if (kind == 0xC0 && out.programs.count(channel) == 0)
                out.programs[channel] = bytes[q];
            q += static_cast<std::size_t>(data);
        }
    }
    out.read = true;
    return out;
}

class FirstHourStoryTests : public StoryFixture {
protected:
    FirstHourStoryTests()
        : StoryFixture("first-hour")
    {
    }

    int AnswerDialog(QDialog& dialog) override
    {
        titles.push_back(dialog.windowTitle().toStdString());
        if (answer && dynamic_cast<CNewScoreDlg*>(&dialog) == nullptr) {
            // Cleared first: an answer may set the next one itself.
            const std::function<int(QDialog&)> once = std::move(answer);
            answer = {};
            return once(dialog);
        }
        return StoryFixture::AnswerDialog(dialog);
    }

    // The Right key until the caret stands on the start of the next note
    // (a press can stop in the gap after a note, still in its cell).
    void RightToNote()
    {
        for (int guard = 0; guard < 8; ++guard) {
            Key(Qt::Key_Right);
            if (CellHasNote(view->Caret().Cell()) && view->Caret().CellOffset() == 0)
                return;
        }
    }

    // The Bar line key, |.
    void BarlineKey()
    {
        QTest::keyClick(view, '|', Qt::ShiftModifier);
        PumpPosted();
    }

    // The Clef dialog answered with clef button `button` (0 treble, 1 bass).
    void ClefFromDialog(int button)
    {
        answer = [button](QDialog& d) {
            auto* clef = dynamic_cast<CClefDlg*>(&d);
            EXPECT_NE(clef, nullptr) << d.windowTitle().toStdString();
            if (clef != nullptr)
                clef->ClefButton(button)->click();
            d.accept();
            return d.result();
        };
        Trigger(cmd::ScoreClef);
    }

    std::vector<StrandClef> ClefsOf(int strand) const
    {
        std::vector<StrandClef> out;
        const Strand& s = view->GetScore()->StrandAt(strand);
        for (int k = 0; k < s.Count(); ++k) {
            if (const ITM* clef = CellFindItem(&s.CellAt(k), ItemIsClef))
                out.push_back({ k, static_cast<int>(ItemClef(&clef->word)), false });
            if (const ITM* change = CellFindItem(&s.CellAt(k), ItemIsClefChange))
                out.push_back({ k, static_cast<int>(ItemClef(&change->word)), true });
        }
        return out;
    }


    // Scale step and octave of every note of a strand.
    std::vector<std::pair<int, int>> PitchesOf(int strand) const
    {
        std::vector<std::pair<int, int>> out;
        for (const NOTE& n : StrandNotes(strand))
            out.emplace_back(ItemScaleStep(&n), ItemOctave(&n));
        return out;
    }

    // The cells of strand 0 holding a main bar line.
    std::vector<int> MainBarlines(int strand = 0) const
    {
        std::vector<int> out;
        const Strand& s = view->GetScore()->StrandAt(strand);
        for (int k = 0; k < s.Count(); ++k)
            if (CellHasMainBarline(&s.CellAt(k)))
                out.push_back(k);
        return out;
    }

    // What the printer draws of the score, mark by mark.
    LayoutProbe Printed()
    {
        PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
        if (layout == nullptr)
            return LayoutProbe();
        return ProbeLayout(layout->Drawer(), layout->PageCount(), 150);
    }

    // The picture the view shows is the one a repaint draws now: the edits
    // were painted without a refresh.
    ::testing::AssertionResult ShownUpToDate()
    {
        const QImage shown = view->Surface().copy();
        view->PaintNow();
        if (shown == view->Surface())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the view shows a picture older than the score";
    }

    std::function<int(QDialog&)> answer; // the next dialog's answer
    std::vector<std::string> titles;
};

// A summary of the timed cells of a strand: value and pitch of every note
// and rest, bar lines as "|".
std::string MusicOf(const Score& score, int strand)
{
    std::string out;
    for (const LNK& cell : score.StrandAt(strand)) {
        if (CellHasMainBarline(&cell)) {
            out += "| ";
            continue;
        }
        if (!CellHasNoteOrRest(&cell))
            continue;
        const NOTE w = CellMainItemWord(&cell);
        out += (CellHasNote(&cell) ? "n" : "r") + std::to_string(ItemScaleStep(&w)) + "/" + std::to_string(ItemValue(&w))
            + " ";
    }
    return out;
}

// Keys typed faster than the machine answers arrive together, between two
// turns of the event loop: a busy machine hands them over so. Each is
// carried out in its order (a shortcut posted for later used to run after
// the caret keys typed behind it, so Delete struck the wrong note and a
// Space was lost), and the picture shown afterwards is the score as it
// stands, without F5. Left, Left goes back over the gap after the third
// note onto its start, where Delete takes it away.
TEST_F(FirstHourStoryTests, KeysTypedTogetherActInTheirOrderAndEveryEditIsPainted)
{
    const std::vector<Qt::Key> keys { Qt::Key_Space, Qt::Key_Space, Qt::Key_Space, Qt::Key_Left, Qt::Key_Left,
        Qt::Key_Delete, Qt::Key_Space, Qt::Key_Space };
    NewScore(1);
    Key(Qt::Key_3);
    for (const Qt::Key k : keys)
        Key(k);
    const std::string oneByOne = MusicOf(*view->GetScore(), 0);
    EXPECT_EQ(StrandNotes(0).size(), 4u) << oneByOne;
    view->Document().SetModifiedFlag(false);

    NewScore(1);
    Key(Qt::Key_3);
    // The first note of the new score is on the screen at once.
    QTest::keyClick(view, Qt::Key_Space);
    PumpPosted();
    ASSERT_EQ(StrandNotes(0).size(), 1u);
    EXPECT_TRUE(ShownUpToDate()) << "the first note";
    for (std::size_t k = 1; k < keys.size(); ++k)
        QTest::keyClick(view, keys[k]);
    PumpPosted();
    EXPECT_EQ(MusicOf(*view->GetScore(), 0), oneByOne);
    EXPECT_TRUE(ShownUpToDate()) << "the notes after Delete";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The synthesizer that echoes entered notes needs seconds to load its
// sound font. It loads in the background: the first note goes in and is
// drawn at once, without waiting for it; once it is loaded the notes sound.
class LoadingSynthesizer final : public MidiOutDevice {
public:
    std::string Name() const override { return "Loading synthesizer"; }
    MidiResult Open(std::unique_ptr<MidiOutPort>& port) override
    {
        {
            std::lock_guard lock(mutex_);
            if (!loaded_)
                openedUnloaded_ = true; // the caller waited for the load
        }
        return capture.Open(port);
    }
    bool IsReady() const override
    {
        std::lock_guard lock(mutex_);
        return loaded_;
    }
    void Prepare() override
    {
        std::unique_lock lock(mutex_);
        preparing_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        loaded_ = true;
        changed_.notify_all();
    }
    // The load ends (the test's hand on the disk).
    void Finish()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Waits until the load has begun / ended; a guard, never a pace.
    bool WaitPreparing()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return preparing_; });
    }
    bool WaitLoaded()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return loaded_; });
    }
    bool OpenedUnloaded() const
    {
        std::lock_guard lock(mutex_);
        return openedUnloaded_;
    }

    MidiCaptureDevice capture;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool preparing_ = false;
    bool released_ = false;
    bool loaded_ = false;
    bool openedUnloaded_ = false;
};

class FirstHourSynthesizerTests : public FirstHourStoryTests {
protected:
    CMainFrame* StartApplication() override
    {
        previous_ = MidiOutDevices::SetMapperOverride(synth);
        app = std::make_unique<TestApplication>(root);
        app->programMidiPort = true;
        if (!app->InitInstance({}))
            return nullptr;
        CMainFrame* main = app->MainFrame();
        main->show();
        PumpPosted();
        return main;
    }
    void TearDown() override
    {
        synth->Finish(); // the port waits for a load in progress when it goes
        FirstHourStoryTests::TearDown();
        MidiOutDevices::SetMapperOverride(previous_);
    }

    std::shared_ptr<LoadingSynthesizer> synth = std::make_shared<LoadingSynthesizer>();

private:
    std::shared_ptr<MidiOutDevice> previous_;
};

TEST_F(FirstHourSynthesizerTests, TheFirstNoteIsDrawnWhileTheSynthesizerStillLoads)
{
    NewScore(1);
    if (!frame->IsMidiOutputOpen())
        Trigger(cmd::MidiConnectionOut);
    ASSERT_TRUE(frame->IsMidiOutputOpen()) << "the MIDI output is on";
    Key(Qt::Key_Space);
    EXPECT_EQ(StrandNotes(0).size(), 1u);
    EXPECT_TRUE(ShownUpToDate());
    ASSERT_TRUE(synth->WaitPreparing()) << "the echo started the load";
    EXPECT_FALSE(synth->OpenedUnloaded()) << "the window waited for the sound font";
    Key(Qt::Key_Space);
    EXPECT_EQ(StrandNotes(0).size(), 2u) << "the window goes on meanwhile";

    synth->Finish();
    ASSERT_TRUE(synth->WaitLoaded());
    Key(Qt::Key_Space);
    EXPECT_TRUE(synth->capture.WaitUntil([](const std::vector<CapturedMidi>& entries) {
        for (const CapturedMidi& e : entries)
            if (e.kind == CapturedMidi::Kind::Message && (e.message & 0xF0) == 0x90)
                return true;
        return false;
    })) << "the third note sounds";
    EXPECT_FALSE(synth->OpenedUnloaded());
    view->Document().SetModifiedFlag(false);
}

// A hymn on two staves, soprano and alto above, tenor and bass below: the
// lower stave is begun on four staves of treble clefs and the voices are
// combined in pairs. Score > Clef... with the caret at the start of the
// lower stave replaces its clef in both its strands (no second clef); with
// the caret inside a bar it puts one clef change there, drawn once. The
// clefs come back from the file and stand on the printed page.
TEST_F(FirstHourStoryTests, TheHymnsLowerStaveTakesTheBassClefWhereTheCaretIs)
{
    NewScore(4);
    // Soprano, alto, tenor and bass: a bar of crotchets each (the lower
    // voices where a bass clef will want them).
    const std::vector<std::vector<int>> voices { { 1, 1, 0, -1 }, { -2, -2, -2, -3 }, { -5, -5, -6, -7 },
        { -8, -9, -10, -10 } };
    for (std::size_t voice = 0; voice < voices.size(); ++voice) {
        if (voice > 0)
            Key(Qt::Key_Down, Qt::ControlModifier);
        Key(Qt::Key_End);
        Notes(Qt::Key_3, voices[voice]);
    }
    boxAnswer = kAnswerYes; // more room around the staves where a clef asks for it
    // Soprano with alto, tenor with bass: Combine strands below each upper stave's middle.
    for (int pair = 0; pair < 2; ++pair) {
        Key(Qt::Key_Home, Qt::ControlModifier);
        for (int guard = 0; guard < 8 && view->Caret().StaveIndex() > pair; ++guard)
            Key(Qt::Key_Up, Qt::ControlModifier);
        for (int guard = 0; guard < 8 && view->Caret().StaveIndex() < pair; ++guard)
            Key(Qt::Key_Down, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i)
            Key(Qt::Key_Down);
        Trigger(cmd::ScoreCombine);
    }
    const ScoreStructure& structure = view->GetScore()->Structure();
    ASSERT_EQ(structure.StaveCount(), 2);
    ASSERT_EQ(structure.StaveStrandCount(1), 2);
    const int tenor = structure.FirstPartOfStave(1);
    ASSERT_GE(tenor, 0);

    // The caret at the start of the lower stave.
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 1);
    ClefFromDialog(1);
    EXPECT_EQ(titles.back(), "Edit clef at start");
    for (const int strand : { tenor, tenor + 1 })
        EXPECT_EQ(ClefsOf(strand), (std::vector<StrandClef> { { 0, kClefBass, false } })) << "strand " << strand;
    EXPECT_EQ(ClefsOf(0), (std::vector<StrandClef> { { 0, kClefTreble, false } })) << "the upper stave keeps its clef";
    EXPECT_NE(UndoText(view).find("clef"), std::string::npos) << UndoText(view);

    // The caret on the first note (a click on the stave's clef puts it
    // there): still the clef at the start.
    RightToNote();
    ASSERT_TRUE(CellHasNote(view->Caret().Cell()));
    ClefFromDialog(0);
    EXPECT_EQ(titles.back(), "Edit clef at start");
    for (const int strand : { tenor, tenor + 1 })
        EXPECT_EQ(ClefsOf(strand), (std::vector<StrandClef> { { 0, kClefTreble, false } })) << "strand " << strand;
    ClefFromDialog(1);
    EXPECT_EQ(ClefsOf(tenor), (std::vector<StrandClef> { { 0, kClefBass, false } }));

    // Inside the bar, before the third note (the tenor rising): a clef
    // change there, in both strands, and one clef to be seen.
    RightToNote();
    RightToNote();
    ASSERT_TRUE(CellHasNote(view->Caret().Cell()));
    ClefFromDialog(3);
    EXPECT_EQ(titles.back(), "Insert clef change");
    for (const int strand : { tenor, tenor + 1 })
        EXPECT_EQ(ClefsOf(strand), (std::vector<StrandClef> { { 0, kClefBass, false }, { 3, kClefTenor, true } }))
            << "strand " << strand;
    // Each strand draws its clef change, on one spot.
    const LayoutProbe printed = Printed();
    std::vector<CRect> changes;
    for (const DrawnMark& mark : printed.Marks())
        if (mark.kind == DrawnKind::kSignature && mark.cell >= 0
            && CellHasClefChange(&view->GetScore()->StrandAt(mark.strand).CellAt(mark.cell)))
            changes.push_back(mark.box);
    ASSERT_FALSE(changes.empty()) << "the clef change is drawn";
    for (const CRect& box : changes)
        EXPECT_TRUE(box.left == changes[0].left && box.top == changes[0].top && box.right == changes[0].right
            && box.bottom == changes[0].bottom)
            << "two clef changes side by side";

    // Saved and opened again: the same clefs.
    const std::vector<StrandClef> tenorClefs = ClefsOf(tenor);
    ASSERT_TRUE(ReopenSaved("hymn.sx"));
    EXPECT_EQ(ClefsOf(tenor), tenorClefs);
    EXPECT_EQ(ClefsOf(tenor + 1), tenorClefs);

    const PrintedPages pages = PrintAndMeasure("hymn");
    EXPECT_TRUE(pages.Report().empty()) << pages.Report();
    view->Document().SetModifiedFlag(false);
}

// Four bars typed: the caret stands at the end of the music, after the last
// bar line. Bar > Final bar line makes that bar line final (drawn and
// printed so); Score > Key... there is a key change at that bar line (no
// refusal), the notes before it keep their pitch and those typed after it
// are in the new key. The Key dialog says what becomes of notes after a
// change.
TEST_F(FirstHourStoryTests, FinalBarLineAndKeyChangeWhereTheMusicStops)
{
    NewScore(1);
    Notes(Qt::Key_3, { 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1 });
    ASSERT_EQ(MainBarlines().size(), 4u);
    ASSERT_TRUE(view->Caret().AtEndOfPart());
    const std::vector<std::pair<int, int>> before = PitchesOf(0);

    // Score > Key..., D major, at bar 5.
    std::string note;
    answer = [&note](QDialog& d) {
        EXPECT_NE(dynamic_cast<CKeySelectorDlg*>(&d), nullptr);
        if (auto* label = FindControlAs<QLabel>(&d, CKeySelectorDlg::kNote))
            note = label->text().toStdString();
        HourSpin(&d, CKeySelectorDlg::kSpin)->Step(2);
        d.accept();
        return d.result();
    };
    Trigger(cmd::ScoreKeySignature);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(titles.back(), "Change of key");
    EXPECT_NE(note.find("transposed into the new key"), std::string::npos) << note;
    EXPECT_NE(note.find("before writing them"), std::string::npos) << note;
    const std::vector<int> bars = MainBarlines();
    EXPECT_TRUE(CellHasKeyChange(&view->GetScore()->StrandAt(0).CellAt(bars.back()))) << "at the last bar line";
    EXPECT_EQ(PitchesOf(0), before) << "the music before the change keeps its pitch";
    STATE after(view->GetScore(), 0);
    after.MoveToEnd(0);
    EXPECT_EQ(after.KeyAt(MoveForward), 2);

    // Bar 5 in D: a C typed is C sharp (the key's).
    Notes(Qt::Key_1, { 1 });
    ASSERT_EQ(MainBarlines().size(), 5u);
    STATE fifth(view->GetScore(), 0);
    fifth.MoveToEnd(0);
    fifth.Seek(CellHasNote, MoveBackward | MoveStepFirst);
    ASSERT_TRUE(CellHasNote(fifth.Cell()));
    EXPECT_EQ(ItemMidiKey(&fifth.Cell()->item.word, ClefFromCode(kClefTreble), fifth.KeyAt(MoveBackward)), 73)
        << "the C above the middle line, sharp in D";

    // Bar > Final bar line from the end of the music: the last bar line.
    const QImage plain = Drawn();
    Trigger(cmd::BarlineStyleFinal);
    const int last = MainBarlines().back();
    const ITM* bar = CellFindItem(&view->GetScore()->StrandAt(0).CellAt(last), ItemIsBarline);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(field::sty.Get(bar->word.w), 3u) << "final";
    EXPECT_NE(Drawn(), plain) << "drawn";
    EXPECT_NE(UndoText(view).find("barline edit"), std::string::npos) << UndoText(view);

    // Printed: the piece ends with the final bar line's two strokes, the thick after the thin.
    const LayoutProbe printed = Printed();
    std::vector<BarStroke> strokes;
    for (const BarStroke& s : printed.BarStrokes())
        if (s.line == printed.BarStrokes().back().line && s.stave == 0)
            strokes.push_back(s);
    std::sort(strokes.begin(), strokes.end(), [](const BarStroke& a, const BarStroke& b) { return a.x < b.x; });
    ASSERT_GE(strokes.size(), 2u);
    const BarStroke& thin = strokes[strokes.size() - 2];
    const BarStroke& thick = strokes.back();
    EXPECT_GT(thick.width, thin.width) << "a final bar line ends the piece";

    // The Transpose piece dialog says the whole piece moves.
    answer = [&note](QDialog& d) {
        if (auto* label = FindControlAs<QLabel>(&d, CKeySelectorDlg::kNote))
            note = label->text().toStdString();
        d.reject();
        return d.result();
    };
    Trigger(cmd::ScoreTranspose);
    EXPECT_EQ(titles.back(), "Transpose piece");
    EXPECT_NE(note.find("Every note of the piece"), std::string::npos) << note;
    view->Document().SetModifiedFlag(false);
}

// A waltz in D for piano, as a musician writes it: File > New on the piano
// template with D major and 3/4 chosen, the right hand's upbeat closed with
// | where it ends, then three bars in each hand and the final bar line. The
// upbeat is bar 0 (the next is bar 1); the music comes back from the file,
// stands on the printed page and sounds at its pitches on the piano's
// channels in the exported MIDI file.
TEST_F(FirstHourStoryTests, AWaltzInDWithAnUpbeatIsWrittenPrintedAndExported)
{
    newScoreSetup = [](QDialog& d) {
        HourSpin(&d, CNewScoreDlg::kKeySpin)->Step(2);
        HourSpin(&d, CNewScoreDlg::kNumeratorSpin)->Step(-1);
    };
    ASSERT_NE(NewFromTemplate("Piano"), nullptr);
    newScoreSetup = {};
    const ScoreStructure& structure = view->GetScore()->Structure();
    ASSERT_EQ(structure.StaveCount(), 2);
    const int left = structure.FirstPartOfStave(1);
    {
        STATE start(view->GetScore(), 0);
        EXPECT_EQ(start.KeyAt(MoveForward), 2) << "D major";
        EXPECT_EQ(start.BarLength(), 48) << "3/4";
    }

    // The right hand: the upbeat A, closed with |, then three bars.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End);
    Notes(Qt::Key_3, { -1 });
    BarlineKey();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(ScoreUpbeatLength(*view->GetScore()), 16) << "a crotchet before the first bar line";
    Notes(Qt::Key_3, { 2, 4, 6, 5, 3, 1, 2, -1, 2 });
    // The left hand from the end of its music: the upbeat bar is silent.
    Key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 1);
    Key(Qt::Key_End);
    // End stops at the hidden rest that fills the upbeat: the caret is
    // taken on past the first bar line.
    for (int guard = 0; guard < 6 && view->Caret().CellIndex() <= MainBarlines(left).front(); ++guard)
        Key(Qt::Key_Right);
    Notes(Qt::Key_3, { 0, 2, 4, -3, -1, 1, 0, 2, 4 });
    Trigger(cmd::BarlineStyleFinal);
    EXPECT_TRUE(messages.empty()) << messages.front();

    const std::string right = MusicOf(*view->GetScore(), 0);
    const std::string lower = MusicOf(*view->GetScore(), left);
    EXPECT_EQ(right, "n5/3 | n1/3 n3/3 n5/3 | n4/3 n2/3 n7/3 | n1/3 n5/3 n1/3 | ");
    EXPECT_EQ(lower, "r0/3 | n1/3 n3/3 n5/3 | n5/3 n7/3 n2/3 | n1/3 n3/3 n5/3 | ");
    const int upbeatRest = NthCell(view, left, 0, CellHasNoteOrRest);
    ASSERT_GE(upbeatRest, 0);
    EXPECT_TRUE(CellHasGhostRest(&view->GetScore()->StrandAt(left).CellAt(upbeatRest))) << "a hidden rest";
    {
        // Bar numbers count the upbeat as bar 0.
        STATE walk(view->GetScore(), 0);
        walk.Seek(CellHasNote, MoveForward | MoveStepFirst);
        EXPECT_EQ(walk.DisplayBarNumber(), 0) << "the upbeat";
        walk.Seek(CellHasMainBarline, MoveForward | MoveStepFirst);
        walk.Seek(CellHasNote, MoveForward | MoveStepFirst);
        EXPECT_EQ(walk.DisplayBarNumber(), 1) << "the first full bar";
    }
    const int last = MainBarlines().back();
    const ITM* bar = CellFindItem(&view->GetScore()->StrandAt(0).CellAt(last), ItemIsBarline);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(field::sty.Get(bar->word.w), 3u) << "the piece ends with a final bar line";
    const ITM* leftBar = CellFindItem(&view->GetScore()->StrandAt(left).CellAt(MainBarlines(left).back()), ItemIsBarline);
    ASSERT_NE(leftBar, nullptr);
    EXPECT_EQ(field::sty.Get(leftBar->word.w), 3u) << "the left hand's too";

    // Saved, reopened, printed.
    ASSERT_TRUE(ReopenSaved("waltz.sx"));
    EXPECT_EQ(MusicOf(*view->GetScore(), 0), right);
    EXPECT_EQ(MusicOf(*view->GetScore(), left), lower);
    EXPECT_EQ(ScoreUpbeatLength(*view->GetScore()), 16);
    const PrintedPages pages = PrintAndMeasure("waltz");

    EXPECT_TRUE(pages.Report().empty()) << pages.Report();

    // Exported as a MIDI file: the right hand and the left on their
    // channels, a piano's program, D major's pitches.
    // (The name as Export MIDI file as... leaves it, the MIDI story answers
    // that dialog; File > Export MIDI file writes it.)
    const std::filesystem::path midi = root / "waltz.mid";
    view->GetScore()->SetMidiFileName(midi.string());
    Trigger(cmd::MidiSave);
    ASSERT_TRUE(std::filesystem::exists(midi));
    const MidiEvents events = ReadMidiEvents(midi);
    ASSERT_TRUE(events.read);
    std::map<int, std::vector<int>> keys;
    for (const MidiEvents::NoteOn& n : events.notes)
        keys[n.channel].push_back(n.key);
    // One piano, one channel: the right hand's track, then the left's.
    const std::map<int, std::vector<int>> expected { { 0,
        { 69, 74, 78, 81, 79, 76, 73, 74, 69, 74, 50, 54, 57, 45, 49, 52, 50, 54, 57 } } };
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(events.programs.count(0) == 0 || events.programs.at(0) == 0) << "a piano's program";
    view->Document().SetModifiedFlag(false);
}

} // namespace

// A piece begun with a crotchet upbeat ends with a short bar of three beats:
// at the end of the music, in that unfinished bar, Final bar line is offered
// and closes it with a final bar line (a bar line counted as a bar); | there
// closes it with a plain bar line, which Final bar line then makes final.
// Printed, the piece ends with the final bar line, nothing past the
// stave's end.
TEST_F(FirstHourStoryTests, APieceBegunWithAnUpbeatEndsWithItsShortBarAndAFinalBarLine)
{
    NewScore(1);
    Notes(Qt::Key_3, { -1 });
    BarlineKey();
    ASSERT_EQ(ScoreUpbeatLength(*view->GetScore()), 16);
    Notes(Qt::Key_3, { 0, 1, 2, 3, 4, 3, 2, 1 });
    Notes(Qt::Key_2, { 0 });
    Key(Qt::Key_Apostrophe); // the dot
    ASSERT_TRUE(view->Caret().AtEndOfPart());
    ASSERT_EQ(view->Caret().TimeInBar(), 48) << "three beats into the last bar";
    const std::size_t bars = MainBarlines().size();
    EXPECT_TRUE(messages.empty()) << messages.front();

    // Final bar line straight from the end of the music.
    triggerCheck = TriggerCheck::kRouterEnabled;
    Trigger(cmd::BarlineStyleFinal);
    const auto lastBarline = [this]() -> const ITM* {
        const std::vector<int> main = MainBarlines();
        return main.empty() ? nullptr : CellFindItem(&view->GetScore()->StrandAt(0).CellAt(main.back()), ItemIsBarline);
    };
    ASSERT_EQ(MainBarlines().size(), bars + 1) << "the short bar closed, counted as a bar";
    ASSERT_NE(lastBarline(), nullptr);
    EXPECT_EQ(field::sty.Get(lastBarline()->word.w), 3u) << "final";
    EXPECT_TRUE(view->Caret().AtEndOfPart());
    EXPECT_EQ(StrandNotes(0).size(), 10u);

    // Undone, then | and Final bar line.
    Undo();
    ASSERT_EQ(MainBarlines().size(), bars);
    Key(Qt::Key_End, Qt::ControlModifier);
    BarlineKey();
    ASSERT_EQ(MainBarlines().size(), bars + 1) << "| closes the short bar";
    EXPECT_EQ(field::sty.Get(lastBarline()->word.w), 0u);
    EXPECT_EQ(field::xtr.Get(lastBarline()->word.w), 0u) << "a bar line that counts";
    Key(Qt::Key_End, Qt::ControlModifier);
    Trigger(cmd::BarlineStyleFinal);
    EXPECT_EQ(field::sty.Get(lastBarline()->word.w), 3u);

    // A pause on the last note (Item > Accents > Pause).
    Key(Qt::Key_End, Qt::ControlModifier);
    for (int guard = 0; guard < 6 && !(CellHasNote(view->Caret().Cell()) && view->Caret().CellOffset() == 0); ++guard)
        Key(Qt::Key_Left);
    ASSERT_TRUE(CellHasNote(view->Caret().Cell()));
    Trigger(cmd::NotePause);
    triggerCheck = TriggerCheck::kNone;
    EXPECT_TRUE(messages.empty()) << messages.front();

    ASSERT_TRUE(ReopenSaved("upbeat-ending.sx"));
    ASSERT_NE(lastBarline(), nullptr);
    EXPECT_EQ(field::sty.Get(lastBarline()->word.w), 3u) << "final after reopening";
    EXPECT_EQ(StrandNotes(0).size(), 10u);

    // Printed: the final bar line ends the stave; the layout self-check
    // finds nothing past the stave's end or overlapping.
    const LayoutProbe printed = Printed();
    std::vector<BarStroke> strokes;
    for (const BarStroke& s : printed.BarStrokes())
        if (s.line == printed.BarStrokes().back().line && s.stave == 0)
            strokes.push_back(s);
    std::sort(strokes.begin(), strokes.end(), [](const BarStroke& a, const BarStroke& b) { return a.x < b.x; });
    ASSERT_GE(strokes.size(), 2u);
    EXPECT_GT(strokes.back().width, strokes[strokes.size() - 2].width) << "the thick stroke of the final bar line last";
    const PrintedPages pages = PrintAndMeasure("upbeat-ending");
    EXPECT_TRUE(pages.Report().empty()) << pages.Report();
    view->Document().SetModifiedFlag(false);
}
