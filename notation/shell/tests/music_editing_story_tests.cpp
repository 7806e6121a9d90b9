// Editing the music as a user meets it on the real main window: a block of
// music with ties, a phrase mark, a hairpin, a triplet and lyrics copied in
// one score and pasted into another through the system clipboard, pasting
// refused over bars that hold music, cut and delete undone; ties from the
// keys, the tool bar and the style popup.
#include "notation/cursor/tests/strand_builder.h"
#include "notation/commands/clipboard_commands.h"
#include "notation/commands/pitch_change_commands.h"
#include "notation/formatting/range_holder.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/pitch_change_dialog.h"
#include "notation/score/score_page_layout.h"
#include "notation/score/score.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/cursor/hairpin_words.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/tool_bar_pictures.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What a strand holds, item kind by item kind, in order (ghost rests, bar
// lines and the part frame left out).
std::string MusicSummary(const Score& score, int strandIndex)
{
    std::ostringstream out;
    const Strand& strand = score.StrandAt(strandIndex);
    for (const LNK& cell : strand) {
        if (CellHasStartOfPart(&cell) || CellHasEndOfPart(&cell))
            continue;
        std::string items;
        for (const CPT* node = &cell; node != nullptr; node = node->next) {
            const ITM& item = node->item;
            const NOTE& w = item.word;
            if (ItemIsZombie(&w) || (ItemIsRest(&w) && CellHasGhostRest(&cell)))
                continue;
            if (ItemIsNote(&w)) {
                items += "n" + std::to_string(ItemScaleStep(&w)) + "/" + std::to_string(ItemValue(&w));
                if (NoteIsTied(&w))
                    items += "~";
            } else if (ItemIsLyric(&w)) {
                const ByteBuffer& text = score.Texts().Objects().Get(ItmLyricObject(&item));
                std::string s;
                if (text.Data() != nullptr)
                    s.assign(reinterpret_cast<const char*>(text.Data()), text.Length());
                items += "L" + std::to_string(LyricLineOf(&w)) + ":" + std::string(s.c_str());
            } else if ((w.w & 0xFFFFF800u) == 0xF0002000u) {
                items += (w.w & 0x400u) != 0 ? "h>" : "h<";
            } else if (ItemIsMultipletStartOrEnd(&w)) {
                items += "m" + std::to_string(item.info.w1 & 0xFFu);
            } else if (CellHasBarline(&cell)) {
                items += "|";
            } else {
                continue;
            }
            items += " ";
        }
        // A phrase mark's first and last notes are music; which notes in
        // between shape its curve (role 3) is layout, redone after every edit.
        if (CellPhraseRole(&cell) == 1 || CellPhraseRole(&cell) == 2)
            items += "p" + std::to_string(CellPhraseRole(&cell)) + " ";
        if (!items.empty())
            out << "[" << items << "]";
    }
    return out.str();
}

class MusicEditingStoryTests : public StoryFixture {
protected:
    MusicEditingStoryTests()
        : StoryFixture("music_editing_story")
    {
    }
    int AnswerDialog(QDialog& dialog) override
    {
        if (dynamic_cast<CNewScoreDlg*>(&dialog) != nullptr && acceptNewScore)
            return Accept(dialog);
        if (dialogAnswer) {
            const std::function<int(QDialog&)> once = std::move(dialogAnswer);
            dialogAnswer = {};
            return once(dialog);
        }
        return static_cast<int>(QDialog::Rejected);
    }

    // A score file of one treble part in 4/4 with a lyric line: with
    // `withMusic` a bar of tied and hairpinned crotchets and a bar with a
    // triplet, then `emptyBars` empty bars.
    std::string WriteScore(const std::string& name, bool withMusic, int emptyBars)
    {
        const auto music = [withMusic, emptyBars](testmusic::StrandBuilder& b) {
            const CLEF treble = ClefFromCode(kClefTreble);
            const TIMESIG time = testmusic::Time(4, 4);
            if (withMusic) {
                NOTE tied = testmusic::NoteWord(1, testmusic::kCrotchet);
                tied.w = field::tie.Set(tied.w, 1);
                b.Note(1, testmusic::kCrotchet).Cell({ testmusic::StrandBuilder::Item(tied) });
                b.Cell({ testmusic::StrandBuilder::Item(testmusic::NoteWord(2, testmusic::kCrotchet)),
                    testmusic::StrandBuilder::Item(ItemMakeHairpin(0, 0)) });
                b.Cell({ testmusic::StrandBuilder::Item(testmusic::NoteWord(3, testmusic::kCrotchet)),
                    testmusic::StrandBuilder::Item(ItemMakeHairpin(0, 1)) });
                b.Bar(treble, 0, time);
                b.MultipletStart(3, 2, testmusic::kQuaver)
                    .Note(4, testmusic::kQuaver, 0)
                    .Note(5, testmusic::kQuaver, 5)
                    .Note(6, testmusic::kQuaver, 5);
                b.MultipletEnd(3, 2, testmusic::kQuaver, 6).Note(5, testmusic::kCrotchet).Note(4, testmusic::kMinim);
                b.Bar(treble, 0, time);
            }
            for (int k = 0; k < emptyBars; ++k)
                GhostBar(b);
        };
        const auto finish = [withMusic](Score& score) {
            PartTable& parts = score.Structure().Parts();
            const auto partId = static_cast<std::int16_t>(parts.At(0).id);
            const std::int16_t line = parts.LyricLineMap().Add(partId, 1);
            score.Structure().UpdateLyricCounts();
            if (withMusic) {
                // The phrase mark over the second to fourth notes, a syllable
                // on each of the first two notes.
                Strand& strand = score.StrandAt(0);
                CellSetPhraseRole(&strand.CellAt(2), 1);
                CellSetPhraseRole(&strand.CellAt(3), 3);
                CellSetPhraseRole(&strand.CellAt(4), 2);
                CellSetLyric(&strand.CellAt(1), line, "la", 0, 0, false, false, &score.Texts().Objects());
                CellSetLyric(&strand.CellAt(2), line, "lu", 0, 0, false, false, &score.Texts().Objects());
            }
        };
        return WriteStrandScore(name, music, finish);
    }
    CSxwView* Open(const std::string& path)
    {
        EXPECT_TRUE(app->OpenDocumentFile(path));
        PumpPosted();
        return ActiveView();
    }
    // Ctrl+Home, then Ctrl+Shift+End: a block over the whole piece.
    void SelectAll(CSxwView* view)
    {
        Key(view, Qt::Key_Home, Qt::ControlModifier);
        Key(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    }
    void Activate(CSxwView* view)
    {
        frame->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
        view->setFocus();
        PumpPosted();
    }

    std::function<int(QDialog&)> dialogAnswer; // the next dialog's answer (once)
};

TEST_F(MusicEditingStoryTests, CopiedMusicIsPastedIntoAnotherScoreThroughTheSystemClipboard)
{
    const std::string sourcePath = WriteScore("source.sx", true, 0);
    const std::string targetPath = WriteScore("target.sx", false, 0);
    CSxwView* source = Open(sourcePath);
    ASSERT_NE(source, nullptr);
    const std::string music = MusicSummary(*source->GetScore(), 0);
    ASSERT_NE(music.find("n1/3~"), std::string::npos) << music;
    ASSERT_NE(music.find("h<"), std::string::npos) << music;
    ASSERT_NE(music.find("L"), std::string::npos) << music;
    ASSERT_NE(music.find("m"), std::string::npos) << music;

    EXPECT_FALSE(Enabled(cmd::EditCopy)) << "no block yet";
    SelectAll(source);
    ASSERT_TRUE(source->IsBlockSelected());
    ASSERT_TRUE(Enabled(cmd::EditCopy));
    Key(source, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    bool ours = false;
    for (const QString& f : mime->formats())
        ours = ours || f.contains(QLatin1String("scorix32data"));
    EXPECT_TRUE(ours) << "the private format is on the system clipboard";
    EXPECT_EQ(MusicSummary(*source->GetScore(), 0), music) << "copy changes nothing";

    CSxwView* target = Open(targetPath);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target, source);
    EXPECT_TRUE(Enabled(cmd::EditPaste));
    Key(target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    EXPECT_EQ(MusicSummary(*target->GetScore(), 0), music) << "every item arrives";
    EXPECT_EQ(target->Document().Document().MenuText(cmd::EditUndo), "&Undo paste\tCtrl+Z");

    // The pasted notes are laid out: a click where the drawer puts the
    // minim of the second bar finds it.
    target->parentWidget()->resize(900, 500);
    PumpPosted();
    const Strand& pasted = target->GetScore()->StrandAt(0);
    int minim = -1;
    for (int k = 0; k < pasted.Count(); ++k)
        if (CellHasNote(&pasted.CellAt(k)) && ItemValue(&pasted.CellAt(k).item.word) == testmusic::kMinim)
            minim = k;
    ASSERT_GT(minim, 0);
    STATE at(target->GetScore(), 0);
    at.MoveToCell(minim, 0);
    CPoint p = target->Drawer().PositionToPoint(0, at.TimePosition(), 0);
    POINT device { p.x + 2, p.y };
    target->Drawer().LogicalToDevice(&device, 1);
    QTest::mouseClick(target->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(device.x, device.y));
    PumpPosted();
    EXPECT_EQ(target->Caret().CellIndex(), minim);

    // Undo takes the paste (and the bars it appended) away in one step.
    Key(target, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MusicSummary(*target->GetScore(), 0), "");
}

TEST_F(MusicEditingStoryTests, PastingOverBarsThatHoldMusicIsRefusedAndChangesNothing)
{
    const std::string sourcePath = WriteScore("source.sx", true, 0);
    const std::string fullPath = WriteScore("full.sx", true, 1);
    CSxwView* source = Open(sourcePath);
    ASSERT_NE(source, nullptr);
    SelectAll(source);
    Key(source, Qt::Key_C, Qt::ControlModifier);

    CSxwView* full = Open(fullPath);
    ASSERT_NE(full, nullptr);
    Key(full, Qt::Key_Home, Qt::ControlModifier);
    const std::string before = MusicSummary(*full->GetScore(), 0);
    const int cells = full->GetScore()->StrandAt(0).Count();
    messages.clear();
    Trigger(cmd::EditPaste);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].substr(0, messages[0].find('\r')),
        "There is insufficient room to paste 2 bars (from the clipboard containing 1 parts).");
    EXPECT_NE(messages[0].find("there is room for them from bar "), std::string::npos) << messages[0];
    EXPECT_EQ(MusicSummary(*full->GetScore(), 0), before);
    EXPECT_EQ(full->GetScore()->StrandAt(0).Count(), cells);
    EXPECT_EQ(full->Document().Document().MenuText(cmd::EditUndo), "&Undo\tCtrl+Z") << "no undo step";
}

TEST_F(MusicEditingStoryTests, CutTakesTheBlockAwayAndUndoBringsItBack)
{
    const std::string sourcePath = WriteScore("source.sx", true, 0);
    CSxwView* view = Open(sourcePath);
    ASSERT_NE(view, nullptr);
    const std::string music = MusicSummary(*view->GetScore(), 0);
    SelectAll(view);
    ASSERT_TRUE(Enabled(cmd::EditCut));
    Key(view, Qt::Key_X, Qt::ControlModifier);
    const std::string after = MusicSummary(*view->GetScore(), 0);
    EXPECT_EQ(after.find("n"), std::string::npos) << after;
    EXPECT_EQ(after.find("L"), std::string::npos) << after;
    EXPECT_EQ(view->Document().Document().MenuText(cmd::EditUndo), "&Undo cut\tCtrl+Z");
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MusicSummary(*view->GetScore(), 0), music);

    // What was cut is on the clipboard: pasted back into the cleared bars.
    SelectAll(view);
    Key(view, Qt::Key_X, Qt::ControlModifier);
    view->Caret().EndBlock();
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    Trigger(cmd::EditPaste);
    EXPECT_EQ(MusicSummary(*view->GetScore(), 0), music);
}

TEST_F(MusicEditingStoryTests, DeleteRemovesTheNoteAtTheCaretWithItsOwnUndoStep)
{
    const std::string sourcePath = WriteScore("source.sx", true, 0);
    CSxwView* view = Open(sourcePath);
    ASSERT_NE(view, nullptr);
    const std::string music = MusicSummary(*view->GetScore(), 0);
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    while (!CellHasNote(view->Caret().Cell()) && !view->Caret().AtEndOfPart())
        Key(view, Qt::Key_Right);
    ASSERT_EQ(view->Caret().CellOffset(), 0);
    Key(view, Qt::Key_Delete);
    const std::string after = MusicSummary(*view->GetScore(), 0);
    EXPECT_EQ(after.rfind("[n1/3 ", 0), std::string::npos) << "the first note went: " << after;
    EXPECT_NE(after.find("n2/3"), std::string::npos) << "the others stay: " << after;
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MusicSummary(*view->GetScore(), 0), music);
}

// The notes of strand 0 with their tie bows (0 none, 1 under, 2 over).
std::vector<int> TieBows(const CSxwView* view)
{
    std::vector<int> bows;
    for (const LNK& cell : view->GetScore()->StrandAt(0)) {
        if (!CellHasNote(&cell))
            continue;
        const NOTE& w = cell.item.word;
        bows.push_back(field::tie.Get(w.w) == 0 ? 0 : (field::tdr.Get(w.w) != 0 ? 2 : 1));
    }
    return bows;
}

TEST_F(MusicEditingStoryTests, TheTieKeysAndButtonsTieUntieAndTurnTheBows)
{
    CSxwView* view = FileNew();
    ASSERT_NE(view, nullptr);
    Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Space);
    ASSERT_EQ(TieBows(view), (std::vector<int> { 0, 0 }));

    // On the second note the caret stands at the start of a plain note: T beeps.
    Key(view, Qt::Key_Left); // the gap after the second note
    Key(view, Qt::Key_Left); // on it
    ASSERT_TRUE(CellHasNote(view->Caret().Cell()));
    ASSERT_EQ(view->Caret().CellOffset(), 0);
    const int before = beeps;
    Key(view, Qt::Key_T);
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(TieBows(view), (std::vector<int> { 0, 0 }));

    // Inside the first note's time T ties it to the second with the bow the
    // stems ask for.
    view->parentWidget()->resize(900, 500);
    PumpPosted();
    // A click halfway between the notes, where the drawer puts them.
    const QPoint a = DrawnPoint(view, 0, 1);
    const QPoint b = DrawnPoint(view, 0, 2);
    Click(view, QPoint((a.x() + b.x()) / 2, a.y()));
    ASSERT_EQ(view->Caret().CellIndex(), 1);
    ASSERT_GT(view->Caret().CellOffset(), 0) << "the caret stands inside the first note's time";
    const CaretPosition inside = view->Caret().SavedPosition();
    Key(view, Qt::Key_T);
    const std::vector<int> tied = TieBows(view);
    ASSERT_EQ(tied.size(), 2u);
    EXPECT_EQ(tied[0], 0);
    EXPECT_NE(tied[1], 0) << "the tie is recorded on the note it ends on";
    EXPECT_EQ(view->Document().Document().MenuText(cmd::EditUndo), "&Undo typing\tCtrl+Z") << "the table labels ties so";
    EXPECT_EQ(view->Caret().SavedPosition(), inside);

    // Ctrl+T turns the bow over; the tool bar's "Tie under" and "Untie".
    Key(view, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(TieBows(view)[1], tied[1] == 1 ? 2 : 1);
    QAction* under = FindAction(frame->Bar(0xE80A)->actions(), 33713);
    ASSERT_NE(under, nullptr);
    under->trigger();
    PumpPosted();
    EXPECT_EQ(TieBows(view)[1], 1);
    QAction* untie = FindAction(frame->Bar(0xE80A)->actions(), 33719);
    ASSERT_NE(untie, nullptr);
    untie->trigger();
    PumpPosted();
    EXPECT_EQ(TieBows(view)[1], 0);

    // Shift+T on an untied single note offers over and under in a popup,
    // then Untie and Invert tie after a separator; the entry chosen ties the
    // notes.
    Key(view, Qt::Key_T, Qt::ShiftModifier);
    QMenu* popup = view->LastCommandPopup();
    ASSERT_NE(popup, nullptr);
    std::vector<UINT> offered;
    for (QAction* a : popup->actions())
        offered.push_back(a->isSeparator() ? 0u : CommandIdOf(a));
    EXPECT_EQ(offered, (std::vector<UINT> { 33720, 33721, 0, 33727, 32960 }));
    // The style entries show the "Ties" bar's pictures of their styles.
    const auto pictureOf = [](const QIcon& icon) { return icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32); };
    EXPECT_EQ(pictureOf(popup->actions()[0]->icon()), pictureOf(ToolBarIcon(33712)));
    EXPECT_EQ(pictureOf(popup->actions()[1]->icon()), pictureOf(ToolBarIcon(33713)));
    EXPECT_TRUE(popup->actions()[4]->icon().isNull()) << "Invert tie is text only";
    popup->actions()[0]->trigger();
    PumpPosted();
    EXPECT_EQ(TieBows(view)[1], 2) << "tie over";

    // The tie steps carry the table's "typing" label, so undo takes them back
    // together with the typing they follow: no tie is left.
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    for (const int bow : TieBows(view))
        EXPECT_EQ(bow, 0);
}

// The placed symbols of strand 0 in order, and the articulation bits of its notes.
std::vector<std::uint32_t> PlacedCodes(const CSxwView* view)
{
    std::vector<std::uint32_t> codes;
    for (const LNK& cell : view->GetScore()->StrandAt(0))
        for (const CPT* node = &cell; node != nullptr; node = node->next)
            if (ItemIsPlacedSymbol(&node->item.word))
                codes.push_back(node->item.word.w);
    return codes;
}

std::vector<int> NoteAccents(const CSxwView* view)
{
    std::vector<int> bits;
    for (const LNK& cell : view->GetScore()->StrandAt(0))
        if (CellHasNote(&cell))
            bits.push_back(CellAccents(&cell));
    return bits;
}

TEST_F(MusicEditingStoryTests, DynamicsSymbolsAndArticulationsGoOnTheNoteAtTheCaret)
{
    CSxwView* view = FileNew();
    ASSERT_NE(view, nullptr);
    for (int k = 0; k < 3; ++k)
        Key(view, Qt::Key_Space);
    for (int k = 0; k < 4; ++k) // back past each note's gap onto the second note
        Key(view, Qt::Key_Left);
    ASSERT_TRUE(CellHasNote(view->Caret().Cell())) << "on the second note";
    ASSERT_EQ(view->Caret().CellOffset(), 0);

    // "f" from its key goes before the note; "p" from the Dynamics tool bar
    // then replaces it (one placed symbol per place), and the pedal mark of
    // the "Text etc" tool bar replaces that.
    ASSERT_TRUE(Enabled(32830));
    Key(view, Qt::Key_F);
    EXPECT_EQ(PlacedCodes(view), (std::vector<std::uint32_t> { 0xF00015F6u }));
    QAction* piano = FindAction(frame->Bar(0xE807)->actions(), 32833);
    ASSERT_NE(piano, nullptr);
    piano->trigger();
    PumpPosted();
    EXPECT_EQ(PlacedCodes(view), (std::vector<std::uint32_t> { 0xF00015F2u }));
    QAction* pedal = FindAction(frame->Bar(0xE80B)->actions(), 33019);
    ASSERT_NE(pedal, nullptr);
    pedal->trigger();
    PumpPosted();
    EXPECT_EQ(PlacedCodes(view), (std::vector<std::uint32_t> { 0xF0001004u }));
    EXPECT_EQ(view->Document().Document().MenuText(cmd::EditUndo), "&Undo typing\tCtrl+Z");

    // Staccato on the note at the caret, and off again.
    while (!CellHasNote(view->Caret().Cell()) && !view->Caret().AtEndOfPart())
        Key(view, Qt::Key_Right);
    ASSERT_TRUE(Enabled(32813));
    QTest::keyClicks(view, QStringLiteral("."));
    PumpPosted();
    EXPECT_EQ(NoteAccents(view), (std::vector<int> { 0, 1, 0 }));
    QTest::keyClicks(view, QStringLiteral("."));
    PumpPosted();
    EXPECT_EQ(NoteAccents(view), (std::vector<int> { 0, 0, 0 }));

    // With a block over every note staccato goes on all of them, as one
    // "accent" step.
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    Key(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    QTest::keyClicks(view, QStringLiteral("."));
    PumpPosted();
    EXPECT_EQ(NoteAccents(view), (std::vector<int> { 1, 1, 1 }));
    EXPECT_EQ(view->Document().Document().MenuText(cmd::EditUndo), "&Undo accent\tCtrl+Z");
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(NoteAccents(view), (std::vector<int> { 0, 0, 0 }));
    EXPECT_EQ(PlacedCodes(view), (std::vector<std::uint32_t> { 0xF0001004u }));

    Key(view, Qt::Key_Z, Qt::ControlModifier); // the placed symbols go step by step
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(PlacedCodes(view).empty());
}

// The spelling (degree, alteration, octave) of the first note of strand 0.
std::vector<int> FirstNoteSpelling(const CSxwView* view)
{
    for (const LNK& cell : view->GetScore()->StrandAt(0))
        if (CellHasNote(&cell)) {
            const NOTE& w = cell.item.word;
            return { static_cast<int>(field::scl.Get(w.w)), static_cast<int>(field::acc.Get(w.w)),
                static_cast<int>(field::oct.Get(w.w)) };
        }
    return {};
}

TEST_F(MusicEditingStoryTests, TheEnharmonicKeysRespellTheNoteAtTheCaret)
{
    CSxwView* view = FileNew();
    ASSERT_NE(view, nullptr);
    Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Left);
    Key(view, Qt::Key_Left);
    ASSERT_TRUE(CellHasNote(view->Caret().Cell()));
    ASSERT_EQ(view->Caret().CellOffset(), 0);
    const std::vector<int> b = FirstNoteSpelling(view);
    ASSERT_EQ(b[0], 7) << "B on the middle line";

    // B sharp: E writes it as C one octave up.
    QTest::keyClicks(view, QStringLiteral("+"));
    PumpPosted();
    ASSERT_EQ(FirstNoteSpelling(view), (std::vector<int> { 7, 1, b[2] }));
    Key(view, Qt::Key_E);
    EXPECT_EQ(FirstNoteSpelling(view), (std::vector<int> { 1, 0, b[2] + 1 }));
    EXPECT_EQ(view->Document().Document().MenuText(cmd::EditUndo), "&Undo enharmonic\tCtrl+Z");

    // Shift+E on the natural C writes it as B sharp an octave lower, and back.
    const int before = beeps;
    Key(view, Qt::Key_E, Qt::ShiftModifier);
    EXPECT_EQ(FirstNoteSpelling(view), (std::vector<int> { 7, 1, b[2] }));
    Key(view, Qt::Key_E, Qt::ShiftModifier);
    EXPECT_EQ(FirstNoteSpelling(view), (std::vector<int> { 1, 0, b[2] + 1 }));
    EXPECT_EQ(beeps, before);

    // C sharp toggles to D flat; undo brings C sharp back, redo D flat.
    QTest::keyClicks(view, QStringLiteral("+"));
    PumpPosted();
    ASSERT_EQ(FirstNoteSpelling(view), (std::vector<int> { 1, 1, b[2] + 1 }));
    Key(view, Qt::Key_E, Qt::ShiftModifier);
    EXPECT_EQ(FirstNoteSpelling(view), (std::vector<int> { 2, 2, b[2] + 1 }));
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FirstNoteSpelling(view), (std::vector<int> { 1, 1, b[2] + 1 }));
    Key(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(FirstNoteSpelling(view), (std::vector<int> { 2, 2, b[2] + 1 }));
}

std::vector<int> NoteOctaves(const CSxwView* view)
{
    std::vector<int> octaves;
    for (const LNK& cell : view->GetScore()->StrandAt(0))
        if (CellHasNote(&cell))
            octaves.push_back(static_cast<int>(field::oct.Get(cell.item.word.w)));
    return octaves;
}

TEST_F(MusicEditingStoryTests, TheOctaveKeysMoveTheNoteOrTheBarAndStopAtTheRange)
{
    CSxwView* view = FileNew();
    ASSERT_NE(view, nullptr);
    Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Space);
    for (int k = 0; k < 4; ++k) // back past each note's gap onto the first note
        Key(view, Qt::Key_Left);
    ASSERT_TRUE(CellHasNote(view->Caret().Cell()));
    ASSERT_EQ(view->Caret().CellOffset(), 0);
    const std::vector<int> start = NoteOctaves(view);
    ASSERT_EQ(start.size(), 2u);
    const int o = start[0];

    // Shift+O raises the note at the caret, O lowers it again.
    Key(view, Qt::Key_O, Qt::ShiftModifier);
    EXPECT_EQ(NoteOctaves(view), (std::vector<int> { o + 1, o }));
    EXPECT_EQ(view->Document().Document().MenuText(cmd::EditUndo), "&Undo pitch change\tCtrl+Z");
    Key(view, Qt::Key_O);
    EXPECT_EQ(NoteOctaves(view), (std::vector<int> { o, o }));

    // Ctrl+Shift+O raises the whole bar.
    Key(view, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(NoteOctaves(view), (std::vector<int> { o + 1, o + 1 }));

    // Up to the top octave (the stave spacing widened on the way), then a
    // refusal with its message and no change.
    boxAnswer = kAnswerYes;
    for (int k = 0; k < 8 && NoteOctaves(view)[0] < 7; ++k)
        Key(view, Qt::Key_O, Qt::ShiftModifier);
    boxAnswer = kAnswerNo;
    ASSERT_EQ(NoteOctaves(view)[0], 7);
    messages.clear();
    Key(view, Qt::Key_O, Qt::ShiftModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "This operation would go out of the maximum allowed pitch range.");
    EXPECT_EQ(NoteOctaves(view)[0], 7);
}

// Notes moved past the room kept around their stave (an octave key, the
// "Pitch..." dialog) ask 16003 first: No leaves the music and the room, Yes
// widens the room and moves the notes.
TEST_F(MusicEditingStoryTests, PitchMovesPastTheStaveRoomOfferWiderStaveSpacing)
{
    CSxwView* view = FileNew();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 4; ++i)
        Key(view, Qt::Key_Up);
    Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Left);
    Key(view, Qt::Key_Left);
    ASSERT_TRUE(CellHasNote(view->Caret().Cell()));
    ASSERT_EQ(view->Caret().CellOffset(), 0);
    const ScorePageLayout* layout = view->GetScore()->PageLayout();
    ASSERT_NE(layout, nullptr);
    const int room = layout->StaveRoom().StaveMargin();
    const std::vector<int> typed = NoteOctaves(view);
    ASSERT_EQ(typed.size(), 1u);
    // The first note's place in degrees from octave 0's first degree.
    const auto degrees = [view] {
        const std::vector<int> s = FirstNoteSpelling(view);
        return s.empty() ? -1 : s[2] * 7 + s[0] - 1;
    };
    const int typedAt = degrees();

    messages.clear();
    Key(view, Qt::Key_O, Qt::ShiftModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "This operation will increase the stave spacing.  Continue?");
    EXPECT_EQ(NoteOctaves(view), typed) << "No leaves the note";
    EXPECT_EQ(layout->StaveRoom().StaveMargin(), room) << "No leaves the room";

    boxAnswer = kAnswerYes;
    Key(view, Qt::Key_O, Qt::ShiftModifier);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(NoteOctaves(view), (std::vector<int> { typed[0] + 1 }));
    EXPECT_EQ(degrees(), typedAt + 7);
    const int wider = layout->StaveRoom().StaveMargin();
    EXPECT_GE(wider, room + 2);

    // Item > Note > Pitch..., a diatonic fifth up: past the wider room too.
    const PitchChange remembered = RememberedPitchChange();
    RememberedPitchChange() = PitchChange(0, 4, 0, 0);
    int shown = 0;
    dialogAnswer = [&shown](QDialog& d) {
        ++shown;
        d.accept();
        return d.result();
    };
    messages.clear();
    Trigger(cmd::NotePitch);
    boxAnswer = kAnswerNo;
    RememberedPitchChange() = remembered;
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "This operation will increase the stave spacing.  Continue?");
    EXPECT_GT(layout->StaveRoom().StaveMargin(), wider);
    EXPECT_EQ(degrees(), typedAt + 11);

    // A move that stays inside the room asks nothing.
    messages.clear();
    Key(view, Qt::Key_O);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(degrees(), typedAt + 4);
}

// Alt+Up carries the caret's note up with the caret as far as the room
// kept around its stave, where the caret stops; the room check of such
// vertical moves refuses a move past that room with 15009 and the
// shortfall in steps (heights count two per step).
TEST_F(MusicEditingStoryTests, VerticalMovesStopAtTheRoomAroundTheStave)
{
    CSxwView* view = FileNew();
    ASSERT_NE(view, nullptr);
    Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Left);
    Key(view, Qt::Key_Left);
    ASSERT_TRUE(CellHasNote(view->Caret().Cell()));
    ASSERT_EQ(view->Caret().CellOffset(), 0);
    ASSERT_EQ(view->Caret().MainNoteStep(), 0);
    const int margin = view->GetScore()->PageLayout()->StaveRoom().StaveMargin();
    const int top = margin + 4; // the room's edge above the middle line, in steps

    RangeHolder holder(static_cast<const STATE&>(view->Caret()));
    holder.SetItemIndex(0);
    struct Case {
        int amount;
        int shortfall; // -1: the move fits
    };
    const Case cases[] = {
        { 2 * top, -1 },
        { 2 * top + 2, 1 },
        { 4 * top, top },
        { -(4 * margin + 16), -1 },
        { -(4 * margin + 18), 1 },
    };
    for (const Case& c : cases) {
        const EditResult r = CheckVerticalRoom(holder, c.amount);
        EXPECT_EQ(r.IsOk(), c.shortfall < 0) << c.amount;
        if (c.shortfall >= 0) {
            EXPECT_EQ(r.Text(),
                "The stave spacing is too small for this operation (by " + std::to_string(c.shortfall)
                    + " units).  Try increasing the stave spacing in the page format.")
                << c.amount;
        }
    }

    messages.clear();
    for (int k = 0; k < 2 * top; ++k)
        Key(view, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(view->Caret().MainNoteStep(), top);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(view->GetScore()->PageLayout()->StaveRoom().StaveMargin(), margin) << "nothing widened";
}

// The phrase roles (1 first, 2 last, 3 control note) and sides of the notes of strand 0.
std::vector<std::pair<int, int>> PhraseMarks(const CSxwView* view)
{
    std::vector<std::pair<int, int>> marks;
    for (const LNK& cell : view->GetScore()->StrandAt(0))
        if (CellHasNote(&cell))
            marks.emplace_back(CellPhraseRole(&cell), CellPhraseRole(&cell) != 0 ? CellPhraseAbove(&cell) : 0);
    return marks;
}

TEST_F(MusicEditingStoryTests, PhraseMarksGoOnABlockTurnOverAndComeOff)
{
    CSxwView* view = FileNew();
    ASSERT_NE(view, nullptr);
    for (int k = 0; k < 3; ++k)
        Key(view, Qt::Key_Space);
    EXPECT_FALSE(Enabled(32914)) << "a phrase mark needs a block";
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    Key(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    ASSERT_TRUE(Enabled(32914));

    // L: from the first note to the last, above.
    Key(view, Qt::Key_L);
    std::vector<std::pair<int, int>> marks = PhraseMarks(view);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks.front(), std::make_pair(1, 1));
    EXPECT_EQ(marks.back(), std::make_pair(2, 1));
    EXPECT_EQ(view->Document().Document().MenuText(cmd::EditUndo), "&Undo phrase mark\tCtrl+Z");
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    for (const auto& m : PhraseMarks(view))
        EXPECT_EQ(m.first, 0) << "undone";
    Key(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(PhraseMarks(view), marks) << "redone";
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    Key(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);

    // Shift+L on the same block turns it below; L then takes it away.
    Key(view, Qt::Key_L, Qt::ShiftModifier);
    marks = PhraseMarks(view);
    EXPECT_EQ(marks.front(), std::make_pair(1, 0));
    EXPECT_EQ(marks.back(), std::make_pair(2, 0));
    Key(view, Qt::Key_L, Qt::ShiftModifier);
    for (const auto& m : PhraseMarks(view))
        EXPECT_EQ(m.first, 0) << "taken away";
}

// The hairpin items of strand 0: (shape, end flag) in order.
std::vector<std::pair<int, int>> Hairpins(const CSxwView* view)
{
    std::vector<std::pair<int, int>> items;
    for (const LNK& cell : view->GetScore()->StrandAt(0))
        for (const CPT* node = &cell; node != nullptr; node = node->next)
            if (ItemIsHairpin(&node->item.word))
                items.emplace_back(static_cast<int>(hairpin::shape.Get(node->item.word.w)),
                    static_cast<int>(hairpin::end.Get(node->item.word.w)));
    return items;
}

TEST_F(MusicEditingStoryTests, AHairpinFromTheToolBarSpansTheBlockAndTakesThePlaceOfItsDynamics)
{
    CSxwView* view = FileNew();
    ASSERT_NE(view, nullptr);
    for (int k = 0; k < 4; ++k)
        Key(view, Qt::Key_Space);
    // An mp on the third note.
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    while (view->Caret().CellIndex() < 3)
        Key(view, Qt::Key_Right);
    Key(view, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(PlacedCodes(view), (std::vector<std::uint32_t> { 0xF00015F3u }));

    QAction* crescendo = FindAction(frame->Bar(0xE808)->actions(), 32932);
    ASSERT_NE(crescendo, nullptr);
    EXPECT_FALSE(Enabled(32932)) << "outside a hairpin it needs a block";
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    Key(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Enabled(32932));
    app->Actions().IdleUpdate(); // the tool bar follows at idle
    ASSERT_TRUE(crescendo->isEnabled());
    crescendo->trigger();
    PumpPosted();
    EXPECT_EQ(Hairpins(view), (std::vector<std::pair<int, int>> { { 0, 0 }, { 0, 1 } }));
    bool dynamicLeft = false;
    for (const std::uint32_t code : PlacedCodes(view))
        dynamicLeft = dynamicLeft || code == 0xF00015F3u;
    EXPECT_FALSE(dynamicLeft) << "the mp inside gives way";

    // The same block with the diminuendo button turns the hairpin round.
    view->Caret().EndBlock();
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    Key(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QAction* diminuendo = FindAction(frame->Bar(0xE808)->actions(), 32945);
    ASSERT_NE(diminuendo, nullptr);
    app->Actions().IdleUpdate();
    diminuendo->trigger();
    PumpPosted();
    EXPECT_EQ(Hairpins(view), (std::vector<std::pair<int, int>> { { 1, 0 }, { 1, 1 } }));

    // Undo takes the hairpin away and brings the mp back.
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Hairpins(view).empty());
    EXPECT_EQ(PlacedCodes(view), (std::vector<std::uint32_t> { 0xF00015F3u }));
}

} // namespace

// The main bar lines left in strand 0 (zombies swept or not).
int LiveMainBarlines(const Score& score)
{
    int n = 0;
    for (const LNK& cell : score.StrandAt(0)) {
        if (CellHasMainBarline(&cell))
            ++n;
    }
    return n;
}

TEST_F(MusicEditingStoryTests, DeletingTheLastBarsMusicTidiesTheEndOfTheMusicAndUndoBringsItBack)
{
    const std::string sourcePath = WriteScore("source.sx", true, 0);
    CSxwView* view = Open(sourcePath);
    ASSERT_NE(view, nullptr);
    const std::string music = MusicSummary(*view->GetScore(), 0);
    const int bars = LiveMainBarlines(*view->GetScore());
    const int cells = view->GetScore()->StrandAt(0).Count();
    ASSERT_EQ(bars, 2);
    // From the second bar's first cell (the triplet) to the end of the piece.
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    while (!view->Caret().TestCell(CellHasMultipletStart) && !view->Caret().AtEndOfPart())
        Key(view, Qt::Key_Right);
    ASSERT_FALSE(view->Caret().AtEndOfPart());
    Key(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    Key(view, Qt::Key_Delete);

    const Score& score = *view->GetScore();
    const std::string after = MusicSummary(score, 0);
    EXPECT_EQ(LiveMainBarlines(score), 1) << "the emptied last bar goes: " << after;
    EXPECT_LT(score.StrandAt(0).Count(), cells) << after;
    EXPECT_EQ(after.find("m"), std::string::npos) << after;
    EXPECT_EQ(music.rfind(after, 0), 0u) << "the first bar stays as it was: " << after;
    EXPECT_EQ(score.Bars().Count(), 3) << "the bar index: the start, the one bar line, the end";

    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MusicSummary(*view->GetScore(), 0), music);
    EXPECT_EQ(LiveMainBarlines(*view->GetScore()), 2);
}
