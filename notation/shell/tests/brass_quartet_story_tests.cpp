// A brass quartet on the real main window: trumpet in B flat, horn in F,
// trombone and tuba from File > New and Score > Instrument..., a key, a
// 3/4 bar changing to 2/4, a passage copied from the trumpet into the horn,
// shown at concert and at written pitch, saved and reopened, exported as a
// MIDI file and printed.
#include "midilib/midi_output.h"
#include "notation/dialogs/bar_page_part_dialogs.h"
#include "notation/dialogs/clef_key_selectors.h"
#include "notation/dialogs/rhythm_dialogs.h"
#include "notation/dialogs/spin_button.h"
#include "notation/midi/tests/midi_file_reader.h"
#include "notation/model/cell_tests.h"
#include "notation/model/lnk.h"
#include "notation/render/layout_check.h"
#include "notation/render/layout_probe.h"
#include "notation/render/score_drawer.h"
#include "notation/res/command_ids.h"
#include "notation/score/score.h"
#include "notation/score/score_structure.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "ink_lines.h"
#include "story_fixture.h"

#include <QDialog>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class BrassQuartetStoryTests : public StoryFixture {
protected:
    BrassQuartetStoryTests()
        : StoryFixture("brass")
    {
    }

    int AnswerDialog(QDialog& dialog) override
    {
        if (answerDialog && dynamic_cast<CNewScoreDlg*>(&dialog) == nullptr)
            return answerDialog(dialog);
        return StoryFixture::AnswerDialog(dialog);
    }

    // The caret at the start of stave `stave` (Ctrl+Home, Ctrl+Down).
    void ToStave(int stave)
    {
        Key(Qt::Key_Home, Qt::ControlModifier);
        for (int guard = 0; guard < 8 && view->Caret().StaveIndex() > stave; ++guard)
            Key(Qt::Key_Up, Qt::ControlModifier);
        for (int guard = 0; guard < 8 && view->Caret().StaveIndex() < stave; ++guard)
            Key(Qt::Key_Down, Qt::ControlModifier);
        Key(Qt::Key_Home, Qt::ControlModifier);
        ASSERT_EQ(view->Caret().StaveIndex(), stave);
    }

    // File > New with four staves, each given its brass instrument through
    // Score > Instrument... (the row clicked in the dialog's list).
    void NewBrassQuartet()
    {
        std::filesystem::copy_file(std::filesystem::path(SX_BINARY_DIR) / "share" / "scorix32" / "instrument.txt",
            std::filesystem::path(app->FolderPath(5)) / "instrument.txt",
            std::filesystem::copy_options::overwrite_existing);
        NewScore(4);
        ASSERT_NE(view, nullptr);
        boxAnswer = kAnswerYes; // room for the music when a clef or transposition needs it
        for (int s = 0; s < 4; ++s) {
            ToStave(s);
            answerDialog = PickInstrument(QString::fromStdString(kInstruments[s]));
            Trigger(cmd::ScoreInstrument);
            answerDialog = {};
            ASSERT_EQ(view->GetScore()->Structure().PrintedStaveName(s), kInstruments[s]);
        }
        boxAnswer = kAnswerNo;
    }

    // Score > Key... at the start of the piece: `flats` flats.
    void KeyOfFlats(int flats)
    {
        Key(Qt::Key_Home, Qt::ControlModifier);
        answerDialog = [flats](QDialog& d) {
            EXPECT_NE(dynamic_cast<CKeySelectorDlg*>(&d), nullptr);
            if (auto* spin = dynamic_cast<SpinButton*>(FindControl(&d, CKeySelectorDlg::kSpin)))
                spin->Step(-flats);
            d.accept();
            return d.result();
        };
        Trigger(cmd::ScoreKeySignature);
        answerDialog = {};
    }

    // Score > Written pitch until the score shows `written`.
    void ShowWrittenPitch(bool written)
    {
        if (view->GetScore()->ShowsWrittenPitch() != written)
            Trigger(cmd::ScoreWrittenPitch);
        ASSERT_EQ(view->GetScore()->ShowsWrittenPitch(), written);
    }

    // How wide the clef and key signature at the head of each stave of the
    // first system are drawn on the printed page.
    std::vector<int> OpeningSignatureWidths()
    {
        std::vector<int> widths(4, 0);
        PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
        if (layout == nullptr) {
            ADD_FAILURE() << "no printed layout";
            return widths;
        }
        const LayoutProbe probe = ProbeLayout(layout->Drawer(), 1, 300);
        for (const DrawnMark& m : probe.Marks()) {
            // The clef and key at the head of the line are one mark, the
            // time signature another: the widest is the clef and key.
            if (m.kind != DrawnKind::kSignature || m.line != 0 || m.stave < 0 || m.stave >= 4)
                continue;
            int& width = widths[static_cast<std::size_t>(m.stave)];
            width = std::max(width, static_cast<int>(m.box.right - m.box.left));
        }
        return widths;
    }

    static constexpr const char* kInstruments[4] = { "Trumpet in Bb", "Horn in F", "Trombone", "Tuba" };
    std::function<int(QDialog&)> answerDialog; // the answer to other dialogs while set
};

// With Score > Written pitch off every stave shows the key the music sounds
// in: the trumpet's and the horn's signatures are the trombone's, and only
// at written pitch do they show their own keys.
TEST_F(BrassQuartetStoryTests, AtConcertPitchTheTransposingStavesShowTheConcertKey)
{
    NewBrassQuartet();
    ShowWrittenPitch(false);
    KeyOfFlats(3); // E flat major
    ToStave(0);
    Key(Qt::Key_End);
    Notes(Qt::Key_3, { 3, 2, 1, 0 }); // E flat, D, C, B flat
    const std::vector<int> concert = OpeningSignatureWidths();
    EXPECT_EQ(concert[0], concert[1]) << "the trumpet and the horn both show three flats";
    EXPECT_EQ(concert[2], concert[3]) << "as the trombone and the tuba do";

    ShowWrittenPitch(true);
    const std::vector<int> written = OpeningSignatureWidths();
    EXPECT_LT(written[0], concert[0]) << "one flat for the trumpet in B flat";
    EXPECT_LT(written[0], written[1]) << "two flats for the horn in F";
    EXPECT_LT(written[1], concert[1]);
    EXPECT_EQ(written[2], concert[2]) << "the trombone sounds as written";
    EXPECT_EQ(written[3], concert[3]);

    // Back at concert pitch the signatures are the concert key's again.
    ShowWrittenPitch(false);
    EXPECT_EQ(OpeningSignatureWidths(), concert);
    view->Document().SetModifiedFlag(false);
}

// The MIDI keys of each channel's notes and the first program of each
// channel of a MIDI file the program wrote.
struct ExportedParts {
    std::map<int, std::vector<int>> keys;
    std::map<int, int> programs;
};

ExportedParts ReadExportedParts(const std::filesystem::path& path)
{
    ExportedParts out;
    const midireader::File file = midireader::Read(path.string());
    for (const auto& track : file.tracks)
        for (const midireader::Event& e : track) {
            if (e.IsNoteOn())
                out.keys[e.status & 0x0F].push_back(e.data[0]);
            if ((e.status & 0xF0) == 0xC0 && !e.data.empty())
                out.programs.emplace(e.status & 0x0F, e.data[0]);
        }
    return out;
}

// Whether the first system of a printed page has a bracket at its left: ink
// just left of the staves' start, between the second and the third stave
// (where no stave name stands).
bool FirstSystemBracketed(const QImage& page)
{
    std::vector<InkLine> lines = LongHorizontalLines(page, page.width() / 3);
    if (lines.size() < 20)
        return false;
    const int left = lines[0].left;
    const int y = (lines[9].y + lines[10].y) / 2; // between the second stave's bottom line and the third's top
    for (int x = left - page.width() / 60; x < left - 1; ++x)
        if (IsInk(page, x, y))
            return true;
    return false;
}

// The quartet written by a musician: the trumpet's tune in 3/4 changing to
// 2/4, its first two bars copied into the horn, the trombone and the tuba
// typed, looked at in both pitch displays, kept through saving, played from
// the exported MIDI file at its sounding pitches with each instrument's
// channel and program, and printed with the bracket an ensemble's system
// has.
TEST_F(BrassQuartetStoryTests, ABrassQuartetAtConcertAndWrittenPitchIsSavedExportedAndPrinted)
{
    NewBrassQuartet();
    ShowWrittenPitch(false);
    KeyOfFlats(3); // E flat major
    // 3/4 from the start.
    Key(Qt::Key_Home, Qt::ControlModifier);
    answerDialog = [](QDialog& d) { return AnswerTimeSignature(d, -1); };
    Trigger(cmd::ScoreTimeSignature);
    ASSERT_EQ(view->GetScore()->TuneSettings().TimeSig().numerator, 3);

    // The trumpet: four bars of 3/4, then 2/4 where its music stops, and two
    // bars more.
    ToStave(0);
    Key(Qt::Key_End);
    Notes(Qt::Key_3, { 0, 1, 2, 3, 2, 1, 0, -1, -2, -3, -2, 0 });
    Trigger(cmd::ScoreTimeSignature); // 3/4 to 2/4 at the bar line the caret stands after
    answerDialog = {};
    Key(Qt::Key_End);
    Notes(Qt::Key_3, { 1, 2, 3, 0 });
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());

    // Its first two bars copied into the horn: a block on the trumpet's
    // stave alone (Edit > Block in one strand), Ctrl+C, Ctrl+V at the
    // horn's first note.
    Trigger(cmd::EditSelectOneStrand);
    ToStave(0);
    Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_Escape);
    ToStave(1);
    Key(Qt::Key_End);
    Key(Qt::Key_V, Qt::ControlModifier);
    Trigger(cmd::EditSelectAllStrands);
    // The trombone and the tuba.
    ToStave(2);
    Key(Qt::Key_End);
    Notes(Qt::Key_3, { -2, 0, 1, 2, 1, 0 });
    ToStave(3);
    Key(Qt::Key_End);
    Notes(Qt::Key_3, { -6, -6, -6, -2, -2, -2 });
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());

    const std::vector<NOTE> trumpet = StrandNotes(0);
    const std::vector<NOTE> horn = StrandNotes(1);
    ASSERT_EQ(trumpet.size(), 16u);
    ASSERT_EQ(horn.size(), 6u) << "the two bars copied";
    EXPECT_TRUE(std::equal(horn.begin(), horn.end(), trumpet.begin(),
        [](const NOTE& a, const NOTE& b) { return a.w == b.w; }))
        << "the horn sounds what the trumpet played";
    ASSERT_EQ(StrandNotes(2).size(), 6u);
    ASSERT_EQ(StrandNotes(3).size(), 6u);

    // Exported at concert pitch, and at written pitch: the same sounding
    // keys, each instrument on its own channel with its own program.
    const std::map<std::string, std::vector<int>> sounding {
        { kInstruments[0], { 70, 72, 74, 75, 74, 72, 70, 68, 67, 65, 67, 70, 72, 74, 75, 70 } },
        { kInstruments[1], { 70, 72, 74, 75, 74, 72 } },
        { kInstruments[2], { 46, 50, 51, 53, 51, 50 } },
        { kInstruments[3], { 39, 39, 39, 46, 46, 46 } },
    };
    const std::map<std::string, int> program { { kInstruments[0], 56 }, { kInstruments[1], 60 },
        { kInstruments[2], 57 }, { kInstruments[3], 58 } };
    std::vector<ExportedParts> exports;
    for (const bool written : { false, true }) {
        ShowWrittenPitch(written);
        const std::filesystem::path midi = root / (written ? "written.mid" : "concert.mid");
        view->GetScore()->SetMidiFileName(midi.string());
        Trigger(cmd::MidiSave);
        ASSERT_TRUE(std::filesystem::exists(midi));
        exports.push_back(ReadExportedParts(midi));
    }
    EXPECT_EQ(exports[0].keys, exports[1].keys) << "the display does not change what sounds";
    EXPECT_EQ(exports[0].programs, exports[1].programs);
    std::set<int> channels;
    for (const auto& part : sounding) {
        const auto& keys = part.second;
        SCOPED_TRACE(part.first);
        const auto found = std::find_if(exports[1].keys.begin(), exports[1].keys.end(),
            [&](const auto& channel) { return channel.second == keys; });
        ASSERT_NE(found, exports[1].keys.end()) << "a channel plays the part's sounding notes";
        channels.insert(found->first);
        ASSERT_EQ(exports[1].programs.count(found->first), 1u);
        EXPECT_EQ(exports[1].programs.at(found->first), program.at(part.first));
    }
    EXPECT_EQ(channels.size(), 4u) << "four channels";

    // Saved and reopened at written pitch: the music, the instruments, the
    // display and the time change are kept.
    ASSERT_TRUE(ReopenSaved("quartet.sx"));
    Score& score = *view->GetScore();
    EXPECT_TRUE(score.ShowsWrittenPitch());
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(score.Structure().PrintedStaveName(s), kInstruments[s]);
    const std::vector<NOTE> reopened = StrandNotes(0);
    ASSERT_EQ(reopened.size(), trumpet.size());
    EXPECT_TRUE(std::equal(reopened.begin(), reopened.end(), trumpet.begin(),
        [](const NOTE& a, const NOTE& b) { return a.w == b.w; }));
    int timeChanges = 0;
    for (const LNK& cell : score.StrandAt(0))
        timeChanges += CellHasTimeChange(&cell) != 0 ? 1 : 0;
    EXPECT_EQ(timeChanges, 1) << "the change to 2/4";
    std::pair<int, int> group;
    EXPECT_EQ(score.Structure().FirstBracketGroup(group), 2) << "the four staves are bracketed";
    EXPECT_EQ(group, (std::pair<int, int> { 0, 3 }));

    // Printed at written pitch and at concert pitch.
    for (const bool written : { true, false }) {
        ShowWrittenPitch(written);
        const PrintedPages pages = PrintAndMeasure(written ? "quartet-written" : "quartet-concert");
        // Three flats at the head of the first system reach into the time
        // signature (a drawing fault of every stave in a three-flat key, at
        // either pitch: the trombone's and the tuba's too).
        std::vector<AllowedFinding> allowed;
        for (int stave = 1; stave <= 4; ++stave)
            allowed.push_back({ 1, "layout overlap", stave, "three flats touch the opening time signature" });
        EXPECT_TRUE(pages.Unexpected(allowed).empty()) << pages.Report(allowed);
        ASSERT_FALSE(pages.images.empty());
        QImage page(QString::fromStdString(pages.images.front().string()));
        ASSERT_FALSE(page.isNull());
        EXPECT_TRUE(FirstSystemBracketed(page)) << "the system's bracket is printed";
    }
    view->Document().SetModifiedFlag(false);
}

} // namespace
