// What lies below the last line of music, on the real main window: the view
// always shows the empty staves of its pages as writing space; printing
// leaves them out, for a new score and for a score read from a file alike.
// The layout drawer keeps its settings when it is rebuilt for a new page
// plan or the device it prints on.
#include "notation/dialogs/new_score_dialog.h"
#include "notation/render/score_drawer.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

class EmptyStavesStoryTests : public StoryFixture {
protected:
    EmptyStavesStoryTests()
        : StoryFixture("empty-staves")
    {
        acceptNewScore = true;
    }
    static CScoreDrawer* LayoutDrawer(CSxwView* view)
    {
        PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
        return layout != nullptr ? &layout->Drawer() : nullptr;
    }

};

} // namespace

TEST_F(EmptyStavesStoryTests, TheScreenShowsWritingSpaceThePrintTheMusicOnly)
{
    Trigger(cmd::FileNew);
    CSxwView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view, Qt::Key_Space); // a note, so the file holds music
    PumpPosted();
    ASSERT_NE(LayoutDrawer(view), nullptr);
    EXPECT_FALSE(LayoutDrawer(view)->PrintsEmptyStaves()) << "a new score prints its music only";
    EXPECT_TRUE(view->Drawer().PrintsEmptyStaves()) << "the screen shows the writing space";

    savePath = (root / "opened.sx").string();
    Trigger(cmd::FileSaveAs);
    ASSERT_TRUE(std::filesystem::exists(savePath));
    view->parentWidget()->close();
    PumpPosted();
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 0);

    ASSERT_TRUE(app->OpenDocumentFile(savePath));
    PumpPosted();
    view = ActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(LayoutDrawer(view), nullptr);
    EXPECT_FALSE(LayoutDrawer(view)->PrintsEmptyStaves()) << "read from a file";
    EXPECT_TRUE(LayoutDrawer(view)->IsJustified());
    EXPECT_TRUE(view->Drawer().PrintsEmptyStaves()) << "the screen is the same for both";

    // A new page plan (the page format's OK) and printing rebuild the layout
    // drawer: it keeps both settings as they were changed.
    LayoutDrawer(view)->SetJustified(false);
    LayoutDrawer(view)->SetPrintsEmptyStaves(true);
    PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
    const PageMetrics plan = layout->Metrics();
    const CScoreDrawer* before = &layout->Drawer();
    layout->ApplyPlan(plan);
    ASSERT_NE(&layout->Drawer(), before) << "the drawer was rebuilt";
    EXPECT_TRUE(LayoutDrawer(view)->PrintsEmptyStaves());
    EXPECT_FALSE(LayoutDrawer(view)->IsJustified());
    const std::filesystem::path pdf = root / "opened.pdf";
    ASSERT_TRUE(view->PrintToPdf(pdf.string()));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_TRUE(LayoutDrawer(view)->PrintsEmptyStaves());
    EXPECT_FALSE(LayoutDrawer(view)->IsJustified());
}

// Layout > Print empty staves and Layout > Justify turn their setting over
// from the menu, show it as a check mark and mark the score modified.
TEST_F(EmptyStavesStoryTests, PrintEmptyStavesAndJustifyToggleFromTheLayoutMenu)
{
    CSxwView* view = FileNew();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(LayoutDrawer(view), nullptr);
    view->Document().SetModifiedFlag(false);
    ASSERT_FALSE(LayoutDrawer(view)->PrintsEmptyStaves());
    ASSERT_TRUE(Enabled(cmd::LayoutPrintEmptyStaves));
    Trigger(cmd::LayoutPrintEmptyStaves);
    EXPECT_TRUE(LayoutDrawer(view)->PrintsEmptyStaves());
    EXPECT_TRUE(view->Document().IsModified());
    EXPECT_TRUE(view->Drawer().PrintsEmptyStaves()) << "the screen is unchanged";
    Trigger(cmd::LayoutPrintEmptyStaves);
    EXPECT_FALSE(LayoutDrawer(view)->PrintsEmptyStaves());

    const bool justified = view->Drawer().IsJustified();
    ASSERT_TRUE(Enabled(cmd::LayoutJustifyToggle));
    Trigger(cmd::LayoutJustifyToggle);
    EXPECT_NE(view->Drawer().IsJustified(), justified);
    EXPECT_NE(LayoutDrawer(view)->IsJustified(), justified);
    Trigger(cmd::LayoutJustifyToggle);
    EXPECT_EQ(view->Drawer().IsJustified(), justified);
}
