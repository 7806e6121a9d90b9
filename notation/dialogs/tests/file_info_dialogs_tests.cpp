// The file properties and the index of the score's texts.
#include "notation/dialogs/file_info_dialogs.h"
#include "notation/score/score.h"
#include "notation/model/string_pool.h"
#include "notation/model/text_block.h"

#include "dialog_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>

#include <algorithm>
#include <array>

namespace {

using FileInfoDialogTests = MessageRecordingTest;

// Builds the properties from a score without texts, then from one with all four, then with several
// saving versions, and finally shows them in the dialog. The steps share one score, so later ones
// see what earlier ones stored.
TEST_F(FileInfoDialogTests, PropertiesShowTheTextsOrTheirStandIns)
{
    Score score;
    FileProperties p = MakeFileProperties(score, "");
    EXPECT_EQ(p.file, "<None>");
    EXPECT_EQ(p.copyright, "<No copyright information>");
    EXPECT_EQ(p.title, "<Untitled>");
    EXPECT_EQ(p.composer, "<Uncredited>");
    EXPECT_EQ(p.reference, "<None>");
    EXPECT_EQ(p.format, std::to_string(score.FileVersion()));

    // The block kind decides the property: credit becomes the composer and index the reference
    // number.
    score.SetTextBlock("Song", nullptr, kTextBlockTitle, 0);
    score.SetTextBlock("Anon", nullptr, kTextBlockCredit, 0);
    score.SetTextBlock("No. 3", nullptr, kTextBlockIndex, 0);
    score.SetTextBlock("(c) nobody", nullptr, kTextBlockCopyright, 0);
    p = MakeFileProperties(score, "/tmp/song.sx");
    EXPECT_EQ(p.file, "/tmp/song.sx");
    EXPECT_EQ(p.copyright, "(c) nobody");
    EXPECT_EQ(p.title, "Song");
    EXPECT_EQ(p.composer, "Anon");
    EXPECT_EQ(p.reference, "No. 3");

    // The saving program's version; none when its first part is 0 or less.
    struct VersionCase {
        std::array<int, 4> parts;
        const char* shown;
    };
    // The order has an effect further down: the last case leaves -1 as the first version part,
    // which is why the dialog shows no version information.
    for (const VersionCase& c : { VersionCase { { 3, 1, 0, 2 }, "SCORIX 3.1.0.2" },
             VersionCase { { 0, 5, 0, 0 }, "<No version information>" },
             VersionCase { { -1, 5, 0, 0 }, "<No version information>" } }) {
        score.SetSavedByVersion(c.parts[0], c.parts[1], c.parts[2], c.parts[3]);
        EXPECT_EQ(MakeFileProperties(score, "").created, c.shown) << c.parts[0];
    }

    // The dialog shows each text under its control; Windows-1252 texts read right.
    p = MakeFileProperties(score, "/tmp/song.sx");
    // The single byte E9 is e-acute in Windows-1252 but is not valid UTF-8 by itself, so reading
    // the text as UTF-8 would lose the letter.
    p.title = "Caf\xE9";
    CFilePropertiesDlg dialog(p);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Properties"));
    EXPECT_EQ(dialog.Text(1264), QStringLiteral("/tmp/song.sx"));
    EXPECT_EQ(dialog.Text(1263), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(dialog.Text(1267), QStringLiteral("<No version information>"));
    EXPECT_EQ(dialog.Text(1266), QStringLiteral("No. 3"));
}

TEST_F(FileInfoDialogTests, TheIndexListsEveryPoolEntryWithItsUseCount)
{
    StringPool pool;
    const int beta = pool.AddString("beta");
    const int alpha = pool.AddString("alpha");
    // Adding a text again returns the id it already has and raises its use count, hence the 2 in
    // beta's line and no extra entry.
    ASSERT_EQ(pool.AddString("beta"), beta);
    const std::vector<std::string> lines = TextIndexLines(pool);
    const auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_EQ(lines.size(), pool.EntryCount());
    // A line is the id, the use count and the text, separated by tabs.
    EXPECT_TRUE(has(std::to_string(beta) + "\t2\tbeta"));
    EXPECT_TRUE(has(std::to_string(alpha) + "\t1\talpha"));
    EXPECT_TRUE(has("0\t1\t")) << "the empty text has its entry too";

    // Outside the table the accessors answer their "none" values.
    std::uint16_t offset = 77;
    // Indices start at 0, so the entry count is itself the first index outside the table.
    EXPECT_FALSE(pool.EntryOffset(pool.EntryCount(), &offset));
    EXPECT_EQ(offset, 77);
    EXPECT_EQ(pool.EntryId(pool.EntryCount()), 0xFFFF);
    EXPECT_EQ(pool.EntryUseCount(pool.EntryCount()), 0);

    // The dialog's list is sorted, and Escape does not close it.
    CTextIndexDlg dialog(pool);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Index of text items"));
    QListWidget* list = dialog.List();
    ASSERT_EQ(list->count(), static_cast<int>(lines.size()));
    // Lines are compared as text and begin with the id, so the order is not numeric: an id of 10
    // would come before 9.
    for (int row = 1; row < list->count(); ++row)
        EXPECT_LE(list->item(row - 1)->text(), list->item(row)->text());
    dialog.show();
    // A plain QDialog rejects itself on Escape, so this dialog has to handle the key to stay open.
    // It must have been shown first, or the visibility check would mean nothing.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
