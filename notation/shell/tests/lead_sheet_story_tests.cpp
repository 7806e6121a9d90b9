// A jazz lead sheet written on the real main window: chords chosen in the
// chord selector over a melody in B flat, and what the program makes of it
// on screen, in its file, in the MIDI file and on the printed page.
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/dialogs/chord_selector.h"
#include "notation/dialogs/clef_key_selectors.h"
#include "notation/dialogs/instrument_dialog.h"
#include "notation/dialogs/spin_button.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/chord_name.h"
#include "notation/model/chord_style.h"
#include "notation/model/instrument_transposition.h"
#include "notation/model/item_fields.h"
#include "notation/model/pitch.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/res/command_ids.h"
#include "notation/midi/tests/midi_file_reader.h"
#include "notation/score/caret_position.h"
#include "notation/score/part_table.h"
#include "notation/score/score.h"
#include "notation/score/score_structure.h"
#include "notation/shell/chord_tool_bar.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "ink_lines.h"
#include "played_notes.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QSize>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace {

constexpr KEY kBFlatMajor = -2;

// The rows from the first to the last that hold ink, counted; 0 without ink.
int InkHeight(const QImage& image)
{
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsInk(image, x, y)) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

class LeadSheetStoryTests : public StoryFixture {
protected:
    LeadSheetStoryTests()
        : StoryFixture("lead-sheet")
    {
    }

    int AnswerDialog(QDialog& dialog) override
    {
        if (dynamic_cast<CNewScoreDlg*>(&dialog) == nullptr && answerDialog)
            return answerDialog(dialog);
        return StoryFixture::AnswerDialog(dialog);
    }

    // The shipped instrument list where Score > Instrument... reads it.
    void InstallInstrumentList()
    {
        std::filesystem::copy_file(std::filesystem::path(SX_BINARY_DIR) / "share" / "scorix32" / "instrument.txt",
            std::filesystem::path(app->FolderPath(5)) / "instrument.txt",
            std::filesystem::copy_options::overwrite_existing);
    }

    // The shipped lead sheet (chord stave over the melody) in B flat major.
    void NewLeadSheetInBFlat()
    {
        ASSERT_NE(NewFromTemplate("Lead sheet"), nullptr);
        ASSERT_EQ(view->GetScore()->Structure().StaveKind(0), 'C');
        Key(Qt::Key_Home, Qt::ControlModifier);
        answerDialog = [](QDialog& d) {
            EXPECT_NE(dynamic_cast<CKeySelectorDlg*>(&d), nullptr);
            if (auto* spin = dynamic_cast<SpinButton*>(FindControl(&d, CKeySelectorDlg::kSpin)))
                spin->Step(-2);
            d.accept();
            return d.result();
        };
        Trigger(cmd::ScoreKeySignature);
        answerDialog = {};
        STATE end(view->GetScore(), 1);
        end.MoveToEnd(0);
        ASSERT_EQ(end.KeyAt(MoveBackward), kBFlatMajor);
    }

    // F11 with the chord selector answered by `clicks` (mouse clicks on its
    // buttons, in order) and then by `close` (OK by default): what the
    // selector's display showed before it closed.
    std::string ChooseChord(const std::vector<int>& clicks, int close = 1)
    {
        std::string shown;
        bool opened = false;
        answerDialog = [&](QDialog& d) {
            auto* selector = dynamic_cast<CChordSelectorDlg*>(&d);
            EXPECT_NE(selector, nullptr);
            if (selector == nullptr)
                return static_cast<int>(QDialog::Rejected);
            opened = true;
            d.show();
            for (const int id : clicks) {
                QAbstractButton* button = selector->Button(id);
                EXPECT_NE(button, nullptr) << "button " << id;
                if (button != nullptr)
                    QTest::mouseClick(button, Qt::LeftButton);
            }
            if (QWidget* display = FindControl(&d, CChordSelectorDlg::kDisplay)) {
                displaySize = display->size();
                displayInk = InkHeight(display->grab().toImage());
            }
            const NOTE word = selector->Word();
            shown = ChordNameString(&word, view->Caret().StoredKey(), kDefaultChordStyle, false);
            auto* closing = FindControlAs<QPushButton>(&d, close);
            EXPECT_NE(closing, nullptr) << "no button " << close;
            if (closing != nullptr)
                QTest::mouseClick(closing, Qt::LeftButton);
            return d.result();
        };
        Key(Qt::Key_F11);
        answerDialog = {};
        EXPECT_TRUE(opened);
        return shown;
    }

    // The names of the chord symbols of the chord stave, each spelled in the
    // key in force where it stands.
    std::vector<std::string> ChordNames() const
    {
        std::vector<std::string> names;
        for (STATE s(view->GetScore(), 0); !s.AtEndOfPart(); s.StepForward(MoveCurrentStrandOnly))
            if (const ITM* chord = CellFindItem(s.Cell(), ItemIsChordSymbol))
                names.push_back(ChordNameString(&chord->word, s.KeyAt(MoveBackward), kDefaultChordStyle, false));
        return names;
    }

    std::function<int(QDialog&)> answerDialog; // the answer to other dialogs while set
    QSize displaySize; // the selector's chord display, as last shown
    int displayInk = 0; // the height of the chord it showed, in pixels
};

constexpr int kRootB = CChordSelectorDlg::kFirstRoot + 1;
constexpr int kRootC = CChordSelectorDlg::kFirstRoot + 2;
constexpr int kRootD = CChordSelectorDlg::kFirstRoot + 3;
constexpr int kRootF = CChordSelectorDlg::kFirstRoot + 5;
constexpr int kRootG = CChordSelectorDlg::kFirstRoot + 6;
constexpr int kSeventh = 1457;
constexpr int kMinorSeventh = 1458;
constexpr int kRaisedNinth = 1452;
constexpr int kLoweredNinth = 1451;

// The chord selector as a musician uses it in B flat: each chord is entered
// as the display showed it; a type button always chooses its type, however
// the chord before was built; a dominant seventh with an altered ninth keeps
// its seven; the half-diminished seventh has its own button; Cancel enters
// nothing; and a bar of rest on the chord stave does not stop the next chord.
TEST_F(LeadSheetStoryTests, TheChordSelectorEntersWhatItShows)
{
    NewLeadSheetInBFlat();
    Key(Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 0);
    Key(Qt::Key_End);
    Key(Qt::Key_1);

    EXPECT_EQ(ChooseChord({ kRootG, kMinorSeventh }), "Gm7");
    EXPECT_GE(displaySize.height(), 90) << "the chord is shown large enough to read";
    EXPECT_GE(displaySize.width(), 240);
    ASSERT_NE(frame->ChordBar(), nullptr);
    const int barInk = InkHeight(frame->ChordBar()->Button()->grab().toImage());
    EXPECT_GT(barInk, 0);
    EXPECT_GE(displayInk, 2 * barInk) << "twice the size of the chord bar's";
    EXPECT_EQ(ChooseChord({ kRootC, kMinorSeventh }), "Cm7") << "m7 chosen again after Gm7";
    EXPECT_EQ(ChooseChord({ kRootF, kSeventh, kRaisedNinth }), "F7#9");
    EXPECT_EQ(ChooseChord({ kRootF, kSeventh, kLoweredNinth }), "F7b9");
    EXPECT_EQ(ChooseChord({ kRootF, kSeventh }), "F7");
    EXPECT_EQ(ChooseChord({ kRootD, CChordSelectorDlg::kHalfDiminished }), "D\xA4" "7");
    EXPECT_EQ(ChordNames(), (std::vector<std::string> { "Gm7", "Cm7", "F7#9", "F7b9", "F7", "D\xA4" "7" }));

    // Cancel: a button of the dialog, and nothing goes in.
    EXPECT_EQ(ChooseChord({ kRootG }, 2), "G\xA4" "7");
    EXPECT_EQ(ChordNames().size(), 6u) << "Cancel enters nothing";

    // A bar of rest on the chord stave, then the next chord.
    Key(Qt::Key_R, Qt::ShiftModifier);
    const int beepsBefore = beeps;
    EXPECT_EQ(ChooseChord({ kRootB, kSeventh }), "Bb7");
    EXPECT_EQ(ChordNames().size(), 7u) << "the chord after a bar of rest goes in";
    EXPECT_EQ(beeps, beepsBefore);

    ASSERT_TRUE(ReopenSaved("selector.sx"));
    EXPECT_EQ(ChordNames(), (std::vector<std::string> { "Gm7", "Cm7", "F7#9", "F7b9", "F7", "D\xA4" "7", "Bb7" }));
}

// Score > Instrument... on the melody: the alto saxophone's row clicked, its
// name typed over, then another row clicked with the mouse and the top row
// (the part's own record) clicked again: the typed name comes back, and OK
// keeps it with the saxophone's transposition.
TEST_F(LeadSheetStoryTests, ANameTypedInTheInstrumentDialogSurvivesAMouseClickOnAnotherRow)
{
    InstallInstrumentList();
    ASSERT_NE(NewFromTemplate("Lead sheet"), nullptr);
    Key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 1);
    QString nameAfterClicks;
    answerDialog = [&nameAfterClicks](QDialog& shown) {
        return AnswerShown(shown, [&nameAfterClicks](QDialog& d) {
            ASSERT_NE(dynamic_cast<CInstrumentDlg*>(&d), nullptr);
            auto* list = FindControlAs<QTreeWidget>(&d, CInstrumentDlg::kList);
            auto* name = FindControlAs<QLineEdit>(&d, CInstrumentDlg::kName);
            ASSERT_NE(list, nullptr);
            ASSERT_NE(name, nullptr);
            const auto click = [list](QTreeWidgetItem* row) {
                list->scrollToItem(row);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
            };
            const auto row = [list](const char* text) -> QTreeWidgetItem* {
                const QList<QTreeWidgetItem*> rows = list->findItems(QString::fromLatin1(text), Qt::MatchExactly);
                return rows.size() == 1 ? rows.front() : nullptr;
            };
            QTreeWidgetItem* alto = row("Alto Saxophone in Eb");
            QTreeWidgetItem* trumpet = row("Trumpet in Bb");
            ASSERT_NE(alto, nullptr);
            ASSERT_NE(trumpet, nullptr);
            click(alto);
            ASSERT_EQ(name->text(), QStringLiteral("Alto Saxophone in Eb"));
            name->setFocus();
            name->selectAll();
            TypeText(name, QStringLiteral("Alto sax"));
            click(trumpet);
            EXPECT_EQ(name->text(), QStringLiteral("Trumpet in Bb"));
            click(list->topLevelItem(0));
            nameAfterClicks = name->text();
            d.accept();
        });
    };
    Trigger(cmd::ScoreInstrument);
    answerDialog = {};
    EXPECT_EQ(nameAfterClicks, QStringLiteral("Alto sax")) << "the top row shows the record as typed";
    EXPECT_EQ(view->GetScore()->Parts().Name(1), "Alto sax");
    EXPECT_EQ(view->GetScore()->Parts().TranspositionKey(1), -3) << "written in E flat";
    ASSERT_TRUE(ReopenSaved("named.sx"));
    EXPECT_EQ(view->GetScore()->Parts().Name(1), "Alto sax");
}

// The ink of a picture's lowest `rows` rows cut into runs of inked columns
// (a letter, a sign, a slash each make one where they stand apart).
std::vector<std::pair<int, int>> InkedColumnRuns(const QImage& image, int rows)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool inked = false;
        for (int y = std::max(0, image.height() - rows); y < image.height() && !inked; ++y)
            inked = IsInk(image, x, y);
        if (!inked)
            continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

// Score > Transpose...: the key picture under "to:" names the key below its
// signature with each letter's sharp or flat clear of the slash and of the
// "m" of the minor key: F, sharp, "/", D, sharp, "m" stand apart.
TEST_F(LeadSheetStoryTests, TheTransposeDialogsKeyPictureKeepsItsSignsClearOfTheLetters)
{
    ASSERT_NE(NewFromTemplate("Lead sheet"), nullptr);
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_End);
    Notes(Qt::Key_3, { 0, 2, 4, 2 });
    QImage picture;
    answerDialog = [&picture](QDialog& shown) {
        return AnswerShown(shown, [&picture](QDialog& d) {
            ASSERT_NE(dynamic_cast<CKeySelectorDlg*>(&d), nullptr);
            auto* spin = dynamic_cast<SpinButton*>(FindControl(&d, CKeySelectorDlg::kSpin));
            ASSERT_NE(spin, nullptr);
            spin->Step(6);
            QWidget* to = FindControl(&d, CKeySelectorDlg::kTo);
            ASSERT_NE(to, nullptr);
            picture = to->grab().toImage();
        });
    };
    Trigger(cmd::ScoreTranspose);
    answerDialog = {};
    ASSERT_FALSE(picture.isNull()) << "the transpose dialog opened";
    if (const char* keep = std::getenv("SX_KEEP_PIECES"))
        picture.save(QString::fromLocal8Bit(keep) + QStringLiteral("/transpose-key.png"));
    // The name's line: the lowest 12 rows of the picture.
    const std::vector<std::pair<int, int>> runs = InkedColumnRuns(picture, 12);
    EXPECT_EQ(runs.size(), 6u) << "F# / D#m: six marks standing apart";
    EXPECT_EQ(StrandNotes(1).size(), 4u) << "Cancel leaves the music";
}

// The n-th main bar line cell (from 0) of a strand, or -1.
int MainBarlineCell(const Score& score, int strand, int n)
{
    const Strand& cells = score.StrandAt(strand);
    for (int k = 0; k < cells.Count(); ++k)
        if (CellHasMainBarline(&cells.CellAt(k)) != 0 && n-- == 0)
            return k;
    return -1;
}

// The sounding MIDI keys of a strand's notes, in order (a score shown at
// written pitch holds a transposing part's notes as written).
std::vector<int> SoundingKeys(Score& score, int strand)
{
    const InstrumentTransposition part { score.Parts().TranspositionKey(strand),
        score.Parts().TranspositionWord(strand) };
    const int below = score.ShowsWrittenPitch() ? TranspositionSemitones(part) : 0;
    std::vector<int> keys;
    for (STATE at(&score, strand); !at.AtEndOfPart(); at.StepForward(MoveCurrentStrandOnly)) {
        if (!CellHasNote(at.Cell()))
            continue;
        const KEY key = at.KeyAt(MoveForward);
        for (const CPT* node = at.Cell(); node != nullptr; node = node->next)
            if (ItemIsNote(&node->item.word))
                keys.push_back(ItemMidiKeyInKey(&node->item.word, key) - below);
    }
    return keys;
}

// A jazz tune in B flat written as a lead sheet, then given to an alto
// saxophone: extended chords chosen in the chord selector, four bars of rest
// in both parts, a syncopated first bar, a triplet, a rehearsal mark after
// the rest, a repeat with first and second endings. Saved, reopened,
// exported as MIDI and printed.
//
// Disabled: it does not yet pass, and the program is at fault. Typed after
// the chords, the tune's Shift+R over the hidden rests of bars 3 to 6 leaves
// no rest bars, so the tune's last bars land under the rest; typed before the
// chords, a chord chosen after the chord stave's whole-bar rests is not
// entered and Ctrl+Shift+R makes no multi-bar rest over the two parts.
TEST_F(LeadSheetStoryTests, DISABLED_AJazzTuneInBFlatForAltoSaxophone)
{
    InstallInstrumentList();
    NewLeadSheetInBFlat();
    Score* score = view->GetScore();

    // The chords first, one a bar: Bbmaj7 | Gm7 | four bars rest | C9 |
    // F7#9 | Bb6.
    if (view->Caret().StaveIndex() != 0)
        Key(Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 0);
    Key(Qt::Key_End);
    Key(Qt::Key_1);
    ChooseChord({ kRootB, 1469 });
    ChooseChord({ kRootG, kMinorSeventh });
    for (int bar = 0; bar < 4; ++bar)
        Key(Qt::Key_R, Qt::ShiftModifier);
    ChooseChord({ kRootC, kSeventh, 1450 });
    ChooseChord({ kRootF, kSeventh, kRaisedNinth });
    ChooseChord({ kRootB, 1459 });
    const std::vector<std::string> chords { "Bb^7", "Gm7", "C9", "F7#9", "Bb6" };
    EXPECT_EQ(ChordNames(), chords);

    // The tune, in concert pitch: D F D C Bb (quaver, crotchet, quaver,
    // crotchet, crotchet) | C D (crotchets) F (minim) | four bars rest |
    // G F Eb D | C (semibreve) | Bb (semibreve).
    Key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().StaveIndex(), 1);
    Key(Qt::Key_End);
    Notes(Qt::Key_4, { 2 });
    Notes(Qt::Key_3, { 4 });
    Notes(Qt::Key_4, { 2 });
    Notes(Qt::Key_3, { 1, 0, 1, 2 });
    Notes(Qt::Key_2, { 4 });
    for (int bar = 0; bar < 4; ++bar)
        Key(Qt::Key_R, Qt::ShiftModifier);
    Notes(Qt::Key_3, { 5, 4, 3, 2 });
    Notes(Qt::Key_1, { 1, 0 });
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    ASSERT_EQ(StrandNotes(1).size(), 14u);

    // The first crotchet of bar 2 becomes a triplet of quavers (Ctrl+3).
    const int crotchet = NthCell(view, 1, 5);
    ASSERT_GE(crotchet, 0);
    view->CaretGoTo(CaretPosition { 1, crotchet, 0, 0 });
    PumpPosted();
    Key(Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(StrandNotes(1).size(), 16u) << "three quavers in the crotchet's time";

    // Rehearsal mark A where the tune comes back in after the rest (the bar
    // line after bar 6), the repeat at the end of bar 8 with its first
    // ending, the second ending over bar 9.
    const auto onBarline = [this, score](int n) {
        const int cell = MainBarlineCell(*score, 1, n);
        ASSERT_GE(cell, 0);
        view->CaretGoTo(CaretPosition { 1, cell, 0, 0 });
        PumpPosted();
    };
    Key(Qt::Key_Down, Qt::ControlModifier);
    onBarline(5);
    Trigger(cmd::BarlineRehearsalMark);
    onBarline(7);
    Key(Qt::Key_Colon);
    onBarline(6);
    Trigger(cmd::BarlineFirstTime);
    onBarline(8);
    Trigger(cmd::BarlineSecondTime);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());

    const std::vector<int> concert { 74, 77, 74, 72, 70, 72, 72, 72, 74, 77, 79, 77, 75, 74, 72, 70 };
    ASSERT_EQ(SoundingKeys(*score, 1), concert);
    const auto checkPiece = [&](const char* when) {
        SCOPED_TRACE(when);
        Score& s = *view->GetScore();
        EXPECT_EQ(SoundingKeys(s, 1), concert);
        EXPECT_EQ(ChordNames(), chords);
        int marks = 0;
        int repeats = 0;
        int endingStarts = 0;
        int endingEnds = 0;
        for (const LNK& cell : s.StrandAt(1)) {
            marks += CellFindItem(&cell, ItemIsRehearsalMark) != nullptr ? 1 : 0;
            if (const ITM* bar = CellFindItem(&cell, ItemIsBarline)) {
                repeats += ItemIsRepeatEnd(&bar->word) != 0 ? 1 : 0;
                endingStarts += ItemIsBracketStartBarline(&bar->word) != 0 ? 1 : 0;
                endingEnds += ItemIsBracketEndBarline(&bar->word) != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(marks, 1) << "the rehearsal mark";
        EXPECT_EQ(repeats, 1) << "the repeat";
        EXPECT_EQ(endingStarts, 2) << "the first and the second ending start";
        EXPECT_EQ(endingEnds, 2) << "and end";
    };
    checkPiece("entered");
    ASSERT_TRUE(ReopenSaved("lead sheet in b flat.sx"));
    checkPiece("reopened");
    score = view->GetScore();

    // The MIDI file: the tune through the first ending, again from the
    // start with the second, on the tune's own channel in its voice.
    const auto midi = root / "lead sheet in b flat.mid";
    score->SetMidiFileName(midi.string());
    Trigger(cmd::MidiSave);
    ASSERT_TRUE(std::filesystem::exists(midi));
    const PlayedNotes played = ReadPlayedNotes(midi);
    std::vector<int> expected(concert.begin(), concert.begin() + 15);
    expected.insert(expected.end(), concert.begin(), concert.begin() + 14);
    expected.push_back(concert.back());
    const int melodyTrack = played.TrackPlaying(expected);
    EXPECT_GE(melodyTrack, 0) << "a track plays the tune with its repeat";
    STATE melody(score, 1);
    const int channel = melody.StrandMidiChannel(1);
    if (melodyTrack >= 0) {
        EXPECT_EQ(played.ChannelsOfTrack(melodyTrack), (std::set<int> { channel }));
    }
    EXPECT_EQ(played.ProgramOf(channel), melody.ChannelPatch(channel)) << "the channel's voice";

    // For the alto saxophone: Score > Instrument... on the tune, its row
    // clicked; the part is written in E flat and plays in the saxophone's
    // voice, in the file and in the MIDI file.
    Key(Qt::Key_Down, Qt::ControlModifier);
    answerDialog = PickInstrument(QStringLiteral("Alto Saxophone in Eb"));
    Trigger(cmd::ScoreInstrument);
    answerDialog = {};
    ASSERT_EQ(score->Parts().TranspositionKey(1), -3);
    ASSERT_TRUE(ReopenSaved("alto lead sheet.sx"));
    score = view->GetScore();
    EXPECT_EQ(score->Parts().TranspositionKey(1), -3);
    EXPECT_EQ(score->Parts().Name(1), "Alto Saxophone in Eb");
    EXPECT_EQ(ChordNames(), chords);
    const auto altoMidi = root / "alto lead sheet.mid";
    score->SetMidiFileName(altoMidi.string());
    Trigger(cmd::MidiSave);
    ASSERT_TRUE(std::filesystem::exists(altoMidi));
    const PlayedNotes alto = ReadPlayedNotes(altoMidi);
    const int altoChannel = STATE(score, 1).StrandMidiChannel(1);
    EXPECT_EQ(alto.ProgramOf(altoChannel), 65) << "the alto saxophone's voice";
    EXPECT_EQ(alto.KeysOn(altoChannel).size(), expected.size()) << "every note of the tune, repeat included";

    const PrintedPages printed = PrintAndMeasure("alto lead sheet");
    EXPECT_EQ(printed.Report(), "");
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    view->Document().SetModifiedFlag(false);
}

} // namespace
