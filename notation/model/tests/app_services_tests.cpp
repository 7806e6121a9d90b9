// Application-wide accessors, the command-name table and file dialogs.
#include "notation/model/app_services.h"
#include "notation/model/command_names.h"
#include "notation/model/timesig.h"
#include "recording_app_services.h"

#include <gtest/gtest.h>

TEST(AppServicesTests, NeutralAnswersWithoutServices)
{
    // The later tests only construct a RecordingAppServices and never hand it over, so a live
    // object is what the accessors find. This test must run with none alive, or the fixed defaults
    // below would not be the ones answered.
    ASSERT_EQ(InstalledAppServices(), nullptr);
    EXPECT_EQ(AppObject(), nullptr);
    EXPECT_EQ(MainFrameObject(), nullptr);
    EXPECT_EQ(GlobalOptions(), nullptr);
    EXPECT_EQ(AppScoreFileVersion(), 25);
    EXPECT_EQ(LenientHeaderFlag(), 1);
    EXPECT_EQ(TemplateFileDialog(nullptr, nullptr), "");
    TIMESIG ts;
    EXPECT_FALSE(TimeSigEdit(ts, nullptr, false, "Time"));
}

TEST(AppServicesTests, FolderFilePaths)
{
    RecordingAppServices app;
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    };
    // A slash is added only where the folder lacks one, an empty folder gives the bare name
    // without a slash, and a null name gives the folder with its closing slash.
    const Case cases[] = {
        { "/home/u/scores/", "a.sxt", "/home/u/scores/a.sxt" },
        { "/home/u/scores", "a.sxt", "/home/u/scores/a.sxt" },
        { "", "a.sxt", "a.sxt" },
        { "/home/u/scores", nullptr, "/home/u/scores/" },
    };
    for (const Case& c : cases) {
        app.folders[3] = c.folder;
        EXPECT_EQ(FolderFilePath(3, c.name), c.path) << c.folder;
    }
}

TEST(AppServicesTests, CommandNames)
{
    EXPECT_EQ(CommandName(32821), "BarlineModify");
    EXPECT_EQ(CommandName(12345), "");
    EXPECT_EQ(CommandIndex(-1), -1);
    EXPECT_EQ(CommandName(32775), "CurrentNoteFlatten");
    EXPECT_EQ(CommandName(0x8003), "ViewRefresh");
    EXPECT_EQ(CommandName(32909), "TaiIInvert");
    EXPECT_EQ(CommandName(1), "CaretLeft");
    const auto table = CommandNameTable();
    ASSERT_EQ(table.size(), 296u);
    // The table ends in an entry with id -1, yet CommandIndex(-1) answers -1 and not 295: the end
    // entry is not a command that can be looked up.
    EXPECT_EQ(table.back().id, -1);
    EXPECT_EQ(table.back().kind, 2);
    EXPECT_STREQ(table[0].name, "Backspace");
    EXPECT_EQ(table[0].kind, 1);
    EXPECT_EQ(table[CommandIndex(57649)].kind, 2);
    int ties = 0;
    for (const CommandNameEntry& e : table)
        ties += std::string(e.name) == "Tie";
    // Names are not unique, so a name cannot serve as a key into the table; the id can.
    EXPECT_EQ(ties, 2);
}

TEST(AppServicesTests, FileDialogsAskTheApplication)
{
    RecordingAppServices app;
    app.folders[2] = "/data/templates";
    app.dialogAnswer = "/data/templates/drums.sxp";
    EXPECT_EQ(PercussionMapFileDialog(nullptr, nullptr, true), "/data/templates/drums.sxp");
    ASSERT_EQ(app.dialogs.size(), 1u);
    // With a null path the dialog starts in folder 2 with a wildcard for the file type; the
    // template dialog below shows that a given path is passed on unchanged.
    EXPECT_EQ(app.dialogs[0].initialPath, "/data/templates/*.sxp");
    EXPECT_EQ(app.dialogs[0].flags, 0x1808u);
    EXPECT_EQ(app.dialogs[0].defaultExtension, "sxp");
    EXPECT_TRUE(app.dialogs[0].open);
    // An empty answer comes back as an empty result, and the request is still recorded, as the
    // second entry.
    app.dialogAnswer.clear();
    EXPECT_EQ(TemplateFileDialog(nullptr, "/tmp/x.sxt"), "");
    EXPECT_EQ(app.dialogs[1].initialPath, "/tmp/x.sxt");
    EXPECT_EQ(app.dialogs[1].flags, 0x000Eu);
    EXPECT_FALSE(app.dialogs[1].open);
    EXPECT_EQ(app.dialogs[1].filter, "Template files (*.sxt)|*.sxt|All files (*.*)|*.*||");
}

TEST(AppServicesTests, TimeSignatureDialogKeepsValueOnCancel)
{
    RecordingAppServices app;
    TIMESIG ts;
    TimeSigInit(ts, 3, 4);
    EXPECT_FALSE(TimeSigEdit(ts, nullptr, true, "Reset"));
    EXPECT_EQ(ts.numerator, 3);
    app.timeSigAnswer = true;
    EXPECT_TRUE(TimeSigEdit(ts, nullptr, false, "Time signature"));
    // The numerator has to be checked here: 3/4 also has a bar of 3 x 16 = 48, so the length alone
    // would not show that the value changed.
    EXPECT_EQ(ts.numerator, 6);
    EXPECT_EQ(ts.barLength, 48);
    // The bool argument picks the kind of dialog, true for reset and false for edit. The cancelled
    // call is in the list too.
    EXPECT_EQ(app.timeSigDialogs, (std::vector<std::string> { "reset:Reset", "edit:Time signature" }));
}

TEST(AppServicesTests, ProgressWindowIsProcessWide)
{
    int frame = 0;
    SetProgressWindow(&frame);
    EXPECT_EQ(ProgressWindow(), &frame);
    // The pointer outlives the test, so it is cleared before the local it points to goes away.
    SetProgressWindow(nullptr);
    EXPECT_EQ(ProgressWindow(), nullptr);
}

