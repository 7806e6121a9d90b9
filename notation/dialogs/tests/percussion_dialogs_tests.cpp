// The percussion list and stave map controls and the two percussion dialogs.
#include "notation/dialogs/percussion_dialogs.h"
#include "notation/res/notation_strings.h"

#include "dialog_test_support.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace {

constexpr int kFirstPlaceIndex = 16; // place 0

class PercussionDialogTests : public MessageRecordingTest {
protected:
    void SetUp() override
    {
        MessageRecordingTest::SetUp();
        RegisterNotationStrings();
        catalogue = (std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "percussion-test.txt").string();
        std::ofstream(catalogue) << "Bass Drum 1, 36, 0, 0, 0\n"
                                    "Acoustic Snare, 38, 37, 40, 0\n"
                                    "Closed Hi-Hat, 42, 0, 0, 0\n"
                                    "Silence, 0, 0, 0, 0\n";
    }
    void TearDown() override
    {
        std::filesystem::remove(catalogue);
        MessageRecordingTest::TearDown();
    }
    PercussionInstrument Instrument(int i)
    {
        PercussionInstrumentList list;
        LoadPercussionFileFrom(list, catalogue);
        return list.At(i);
    }
    // A map with every place from -(n - 1) to n - 1 given the first instrument.
    PercussionMap Covered(int n)
    {
        PercussionMap map;
        for (int p = -(n - 1); p <= n - 1; ++p)
            map.SetEntryAt(PercussionMap::IndexOfPlace(p), Instrument(0).entry);
        return map;
    }
    std::string catalogue;
};

TEST_F(PercussionDialogTests, ListShowsTheKeysOfEachInstrument)
{
    PercussionListCtrl list;
    EXPECT_EQ(list.Fill(catalogue), 4);
    ASSERT_EQ(list.topLevelItemCount(), 4);
    EXPECT_EQ(list.headerItem()->text(2), QStringLiteral("MIDI +"));
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("Bass Drum 1"));
    EXPECT_FALSE(list.topLevelItem(0)->text(1).isEmpty());
    EXPECT_TRUE(list.topLevelItem(0)->text(2).isEmpty()) << "no sharp key";
    EXPECT_TRUE(list.topLevelItem(0)->text(3).isEmpty()) << "no flat key";
    EXPECT_FALSE(list.topLevelItem(1)->text(3).isEmpty());
    EXPECT_TRUE(list.topLevelItem(3)->text(1).isEmpty()) << "key 0";

    EXPECT_TRUE(list.SelectMatching(list.At(2)));
    EXPECT_EQ(list.SelectedIndex(), 2);
    PercussionInstrument stranger = list.At(1);
    stranger.name = "Triangle";
    EXPECT_FALSE(list.SelectMatching(stranger));
    EXPECT_EQ(list.SelectedIndex(), 2) << "selection unchanged";
}

TEST_F(PercussionDialogTests, StaveMapPlacesLinesAndMoves)
{
    PercussionInstrumentList none;
    PercussionStaveMap five(PercussionMap {}, 5, none);
    five.resize(320, 240);
    five.Layout();
    for (int p = -4; p <= 4; ++p)
        EXPECT_EQ(five.IsLine(p), p % 2 == 0) << p;
    PercussionStaveMap two(PercussionMap {}, 2, none);
    EXPECT_TRUE(two.IsLine(1));
    EXPECT_TRUE(two.IsLine(-1));
    EXPECT_FALSE(two.IsLine(0));

    // From 3 (a space above the middle): Left goes out to the line 4, Right stays.
    EXPECT_EQ(five.MoveBy(3), 1);
    EXPECT_EQ(five.ToSpaceColumn(), 0);
    EXPECT_EQ(five.Current(), 3);
    five.ToLineColumn();
    EXPECT_EQ(five.Current(), 4);
    // From -2 (a line): Right goes in to -1.
    five.MoveBy(-6);
    five.ToSpaceColumn();
    EXPECT_EQ(five.Current(), -1);

    // The ends: a step of 2 past 15 stays, a longer jump stops at the end.
    five.MoveBy(16);
    EXPECT_EQ(five.Current(), 15);
    EXPECT_EQ(five.MoveBy(2), 0);
    EXPECT_EQ(five.Current(), 15);
    EXPECT_EQ(five.MoveBy(-40), 1);
    EXPECT_EQ(five.Current(), -16);

    // A click in the line column at the middle line's height picks 0; outside
    // both columns nothing changes.
    five.MoveBy(16);
    ASSERT_EQ(five.Current(), 0);
    five.MoveBy(1);
    EXPECT_TRUE(five.HitTest(QPoint(five.LineNameX() + 2, five.PlaceY(0))));
    EXPECT_EQ(five.Current(), 0);
    EXPECT_TRUE(five.HitTest(QPoint(five.SpaceNameX() + 2, five.PlaceY(1))));
    EXPECT_EQ(five.Current(), 1);
    EXPECT_FALSE(five.HitTest(QPoint(five.StaveRight() + 20, five.PlaceY(0))));
    EXPECT_EQ(five.Current(), 1);
}

TEST_F(PercussionDialogTests, OkWarnsAboutUnassignedPlacesAndCancelInTheWarningKeepsTheDialog)
{
    const std::string none = NotationStrings().Text(16008);
    const std::string some = NotationStrings().Text(16009);
    ASSERT_FALSE(none.empty());
    struct Case {
        int lines;
        PercussionMap map;
        std::string warning; // empty: none
    };
    PercussionMap partial = Covered(5);
    partial.SetEntryAt(PercussionMap::IndexOfPlace(4), PercussionEntry {});
    const Case cases[] = {
        { 5, PercussionMap {}, none },
        { 5, partial, some },
        { 5, Covered(5), "" },
        { 1, Covered(1), "" }, // a one-line stave needs only its line
    };
    for (const Case& c : cases) {
        messages.clear();
        answer = kAnswerCancel;
        CPercussionAssignDlg dialog(c.map, c.lines, nullptr, catalogue);
        dialog.accept();
        if (c.warning.empty()) {
            EXPECT_TRUE(messages.empty()) << c.lines;
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.warning);
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << "Cancel in the warning keeps the dialog open";
        answer = kAnswerOk;
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << "OK in the warning accepts the map";
    }
}

TEST_F(PercussionDialogTests, ComboKeysAndRemoveEditTheCurrentPlace)
{
    CPercussionAssignDlg dialog(PercussionMap {}, 5, nullptr, catalogue);
    dialog.show();
    PercussionStaveMap* map = dialog.StaveMap();
    EXPECT_EQ(dialog.Combo()->currentIndex(), -1);

    // Choosing "Acoustic Snare" assigns it to place 0.
    dialog.Combo()->setCurrentIndex(1);
    dialog.OnComboChosen(1);
    EXPECT_EQ(dialog.Map().EntryAt(kFirstPlaceIndex), Instrument(1).entry);
    // "Silence" has no key and assigns nothing.
    dialog.OnComboChosen(3);
    EXPECT_EQ(dialog.Map().EntryAt(kFirstPlaceIndex), Instrument(1).entry);

    // Up moves to the next line and the combo follows; Down comes back.
    map->setFocus();
    QTest::keyClick(map, Qt::Key_Up);
    EXPECT_EQ(map->Current(), 2);
    EXPECT_EQ(dialog.Combo()->currentIndex(), -1);
    QTest::keyClick(map, Qt::Key_Down);
    EXPECT_EQ(dialog.Combo()->currentIndex(), 1);

    // Delete removes the assignment and clears the combo.
    QTest::keyClick(map, Qt::Key_Delete);
    EXPECT_FALSE(dialog.Map().EntryAt(kFirstPlaceIndex).IsAssigned());
    EXPECT_EQ(dialog.Combo()->currentIndex(), -1);
}

TEST_F(PercussionDialogTests, DetailsClearAllAndTheScrollBar)
{
    CPercussionAssignDlg dialog(Covered(5), 5, nullptr, catalogue);
    dialog.show();
    dialog.StaveMap()->MoveBy(5); // a space above the stave, unassigned: no combo selection
    dialog.FollowCurrent();

    // "&Details" without a selection opens the list without one; Cancel changes nothing.
    int selectedInList = 99;
    SetModalHook([&](QDialog& d) {
        auto* list = dynamic_cast<CPercussionListDlg*>(&d);
        if (list == nullptr)
            return 0;
        selectedInList = list->List()->SelectedIndex();
        return static_cast<int>(QDialog::Rejected);
    });
    QTest::mouseClick(FindControlAs<QPushButton>(&dialog, CPercussionAssignDlg::kDetails), Qt::LeftButton);
    EXPECT_EQ(selectedInList, -1);
    EXPECT_EQ(dialog.Combo()->currentIndex(), -1);
    // With OK on the hi-hat the place takes it.
    SetModalHook([&](QDialog& d) {
        auto* list = dynamic_cast<CPercussionListDlg*>(&d);
        if (list == nullptr)
            return 0;
        list->List()->SelectMatching(list->List()->At(2));
        list->accept();
        return list->result();
    });
    QTest::mouseClick(FindControlAs<QPushButton>(&dialog, CPercussionAssignDlg::kDetails), Qt::LeftButton);
    EXPECT_EQ(dialog.Combo()->currentIndex(), 2);
    EXPECT_EQ(dialog.Map().EntryAt(kFirstPlaceIndex + 5), Instrument(2).entry);

    // "&Clear all" asks first: No keeps the map, Yes clears it.
    answer = kAnswerNo;
    QTest::mouseClick(FindControlAs<QPushButton>(&dialog, CPercussionAssignDlg::kClearAll), Qt::LeftButton);
    EXPECT_FALSE(dialog.Map().IsEmpty());
    answer = kAnswerYes;
    QTest::mouseClick(FindControlAs<QPushButton>(&dialog, CPercussionAssignDlg::kClearAll), Qt::LeftButton);
    EXPECT_TRUE(dialog.Map().IsEmpty());
    EXPECT_EQ(messages.back(), NotationStrings().Text(16005));

    // The thumb at the top shows the highest places.
    QScrollBar* bar = dialog.ScrollBar();
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(dialog.StaveMap()->Centre(), dialog.StaveMap()->CentreHigh());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(dialog.StaveMap()->Centre(), dialog.StaveMap()->CentreLow());
}

TEST_F(PercussionDialogTests, RunWritesTheMapBackOnlyOnOk)
{
    PercussionMap stave = Covered(5);
    const PercussionMap before = stave;
    SetModalHook([](QDialog& d) {
        auto* dialog = dynamic_cast<CPercussionAssignDlg*>(&d);
        if (dialog == nullptr)
            return 0;
        dialog->OnRemove();
        dialog->reject();
        return dialog->result();
    });
    EXPECT_EQ(RunPercussionAssignDialog(nullptr, stave, 5), 0);
    EXPECT_EQ(stave, before);
}

} // namespace
