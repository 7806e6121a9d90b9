// The main window under the offscreen platform.
#include "../../tests/audio_fixtures.h"
#include "editor_fixture.h"
#include "mpegedit/app/control_id.h"
#include "mpegedit/app/graph_view.h"
#include "mpegedit/app/main_window.h"
#include "mpegedit/app/ui_prompts.h"
#include "platform/core/qt/qt_message_dispatcher.h"

#include "mpegedit/id3v1_tag.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <functional>

using namespace vantrim;
namespace ta = mpegedit::testaudio;

namespace {

// Qt allows one QApplication per process and needs it before any widget exists, so the first call
// creates it and later calls return the same one. It keeps references to argc and argv, which is
// why these are static, and it is never deleted, so no teardown runs at exit.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "vantrim_tests";
    static char* argv[] = { name, nullptr };
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Stands in for the user: it logs each message as "caption: text", counts beeps and hands out file
// names from a queue. Tests set answerYes and fileNames before the action that asks.
class ScriptedPrompts : public UiPrompts {
public:
    bool ShowMessage(QWidget*, const std::string& text, const std::string& caption, MessageStyle style) override
    {
        messages.push_back(caption + ": " + text);
        // Only a question can be answered with no; other styles return true whatever answerYes
        // holds.
        return style != MessageStyle::Question || answerYes;
    }
    void Beep() override { ++beeps; }
    std::string AskFileName(QWidget*, FileDialogKind, int) override
    {
        // Calling front() on an empty deque is undefined, so an exhausted queue is handled first.
        if (fileNames.empty())
            return {};
        std::string name = fileNames.front();
        fileNames.pop_front();
        return name;
    }
    std::vector<std::string> messages;
    std::deque<std::string> fileNames;
    int beeps = 0;
    bool answerYes = true;
};

// Runs `act` on the modal dialog that the next call opens, then closes it.
void OnNextModal(std::function<void(QDialog&)> act)
{
    // The zero timer fires once an event loop runs, which is the dialog's own loop, so this must
    // be called before the action that opens the dialog. `act` is captured by value because it
    // runs after this function has returned.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        act(*dialog);
        // `act` may already have closed the dialog with its OK button. If not, it is rejected
        // here, since the call that opened it would otherwise never return.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Holds what a MainWindow is built from. Each test creates the window as a local, so it is
// destroyed before the clock, the audio devices and the prompts it was given.
class WindowTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        settingsPath = ta::ScratchPath("vantrim.ini");
    }
    // A settings file, so that start-up shows no manual.
    void WriteSettings()
    {
        mpegedit::VantrimSettings settings;
        settings.window_w = 1200;
        settings.window_h = 500;
        ASSERT_TRUE(settings.Write(settingsPath));
    }
    QString Text(MainWindow& window, int id) { return FindControl<QLabel>(&window, id)->text(); }
    // Buttons that run a command carry the command's number as their control id, so kCmdCut and
    // the like can be passed here.
    void Click(MainWindow& window, int id) { FindControl<QPushButton>(&window, id)->click(); }

    // Members are constructed in the order of declaration, so the clock must stay ahead of the two
    // devices that are given it.
    ManualClock clock;
    sx::audio::ClockedWaveOut waveOut { clock };
    sx::audio::ClockedWaveIn waveIn { clock };
    QtMessageDispatcher dispatcher;
    ScriptedPrompts prompts;
    std::string settingsPath;
};

} // namespace

TEST_F(WindowTests, StartsWithItsCaptionOpensTheCommandLineFileAndClosesCleanly)
{
    WriteSettings();
    const std::string file = vantrim::testing::ConstantFrameFile();
    {
        // given the window started with a quoted file name
        MainWindow window(waveOut, waveIn, settingsPath, prompts);
        window.show();
        EXPECT_EQ(window.windowTitle(), "Vantrim");
        EXPECT_EQ(window.objectName(), "Vantrim");
        // The quotes belong to the command line and not to the name: the title and the stored
        // recent file must appear without them.
        window.Start("\"" + file + "\"");

        // check: title, status lines and the graph's bars
        const QString name = QString::fromStdString(file.substr(file.rfind('/') + 1));
        EXPECT_EQ(window.windowTitle(), name + " - Vantrim");
        EXPECT_EQ(Text(window, 137), " MPEG1 Layer 3, 128 kbps, 48 kHz, Joint stereo");
        EXPECT_TRUE(Text(window, 136).startsWith(" Total: 0'03.0"));
        EXPECT_EQ(window.size(), QSize(1200, 500));
        const QImage& graph = window.Graph()->BackBuffer();
        const QColor frames(0x00, 0x40, 0x40); // rgb_mpeg 4210688 = 0x404000 (blue 0x40, green 0x40)
        int bars = 0;
        // Scans one pixel row just above the bottom of the graph, right of its middle, and counts
        // the columns painted in the frame colour.
        for (int x = graph.width() / 2 + 5; x < graph.width() - 30; ++x)
            bars += graph.pixelColor(x, window.Graph()->GraphHeight() - 2) == frames ? 1 : 0;
        EXPECT_GT(bars, 50);
        EXPECT_TRUE(prompts.messages.empty());

        // do: Quit
        window.Action(kCmdQuit)->trigger();
        EXPECT_FALSE(window.isVisible());
    }

    // check: the settings file keeps the recent file and the window's size
    mpegedit::VantrimSettings after;
    // The window's scope has ended by now, so whatever it writes on quitting or in its destructor
    // is on disk.
    ASSERT_TRUE(after.Read(settingsPath));
    EXPECT_EQ(after.file_recent, file);
    EXPECT_EQ(after.window_w, 1200);
}

TEST_F(WindowTests, CutAndSaveThroughTheWindowWriteTheOtherFramesByteForByte)
{
    WriteSettings();
    const std::string file = vantrim::testing::ConstantFrameFile();
    MainWindow window(waveOut, waveIn, settingsPath, prompts);
    window.show();
    window.Start(file);
    VantrimEditor& editor = window.Editor();
    const int32_t first = editor.Document().FirstFrame();
    // Offsets of frames 40 and 60 counted from the first frame. The end of a selection is
    // exclusive, so the cut covers frames 40 to 59.
    const int32_t from = vantrim::testing::FrameOffsetIn(file, first, 40);
    const int32_t to = vantrim::testing::FrameOffsetIn(file, first, 60);

    // do: select frames 40..59 with the buttons, cut them, save to a new file
    editor.SeekTo(from);
    Click(window, kCmdSetBegin);
    editor.SeekTo(to);
    Click(window, kCmdSetEnd);
    Click(window, kCmdCut);
    const std::string output = ta::ScratchPath("cut.mp3");
    // The name must be queued before the action runs, because the save asks for it at once.
    prompts.fileNames = { output };
    window.Action(kCmdSaveNew)->trigger();

    // check: the region and its menu entry, and every other frame, unchanged
    ASSERT_EQ(editor.Document().Edits().Count(), 1);
    ASSERT_NE(window.Action(kCmdRegionEntry), nullptr);
    // The entry shows where the cut starts: 40 frames of 1152 samples at 48 kHz are 0.96 s, cut
    // off to 0'00.9.
    EXPECT_TRUE(window.Action(kCmdRegionEntry)->text().startsWith("1 Cut 0'00.9"));
    EXPECT_TRUE(Text(window, 135).startsWith(" Cut (1/1): "));
    EXPECT_TRUE(prompts.messages.empty());
    // (the information frame in front gets the new counts)
    const auto source = ta::ReadBytes(file);
    // The expected file is the source from its first frame up to the cut, followed by everything
    // from the end of the cut to the end of the audio.
    std::vector<uint8_t> expected(source.begin() + first, source.begin() + from);
    expected.insert(expected.end(), source.begin() + to, source.begin() + editor.Document().AudioEnd());
    const auto saved = ta::ReadBytes(output);
    // The length of the first frame. The comparison skips that many bytes at the front, while the
    // size check still covers the whole file.
    const int32_t second = vantrim::testing::FrameOffsetIn(file, first, 1) - first;
    ASSERT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(std::equal(saved.begin() + second, saved.end(), expected.begin() + second));
    window.close();
}

TEST_F(WindowTests, CloseFileAndQuitAskBeforeUnsavedRegionsAreLost)
{
    WriteSettings();
    const std::string file = vantrim::testing::ConstantFrameFile();
    MainWindow window(waveOut, waveIn, settingsPath, prompts);
    window.show();
    window.Start(file);
    VantrimEditor& editor = window.Editor();
    // Read while the file is open; it stays valid after the close below because the same file is
    // opened again.
    const int32_t first = editor.Document().FirstFrame();
    const std::string question = "Vantrim: The cuts and gain regions have not been saved.\r\nDiscard them?";

    // given no edits: Close file closes without a question
    window.Action(kCmdClose)->trigger();
    EXPECT_FALSE(editor.HasFile());
    EXPECT_TRUE(prompts.messages.empty());

    // given a cut: "No" keeps the file and the cut, for Close file and Quit
    window.Start(file);
    ASSERT_TRUE(editor.HasFile());
    editor.SeekTo(vantrim::testing::FrameOffsetIn(file, first, 10));
    Click(window, kCmdSetBegin);
    editor.SeekTo(vantrim::testing::FrameOffsetIn(file, first, 20));
    Click(window, kCmdSetEnd);
    Click(window, kCmdCut);
    ASSERT_EQ(editor.Document().Edits().Count(), 1);
    // From here on the question is answered with no, and that still holds during the save and the
    // close that follow it.
    prompts.answerYes = false;
    window.Action(kCmdClose)->trigger();
    EXPECT_TRUE(editor.HasFile());
    EXPECT_EQ(editor.Document().Edits().Count(), 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0], question);
    window.Action(kCmdQuit)->trigger();
    // A refused quit leaves the window open, and the second message shows that Quit asks for
    // itself.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(prompts.messages.size(), 2u);

    // once the cut is written to a new file, nothing is asked any more
    prompts.fileNames = { ta::ScratchPath("unsaved-then-saved.mp3") };
    window.Action(kCmdSaveNew)->trigger();
    // Counted after the save, so that only a question from Close file could raise it. As the
    // answer is still no, a question would also have kept the file open.
    const size_t asked = prompts.messages.size();
    window.Action(kCmdClose)->trigger();
    EXPECT_FALSE(editor.HasFile());
    EXPECT_EQ(prompts.messages.size(), asked);

    // "Yes" discards: a gain region made, then the window closed
    window.Start(file);
    // The region goes straight into the edit list, without the dialog, and must still count as
    // unsaved. Gain steps are 1.5 dB, so 2 means +3 dB at both ends.
    editor.Document().Edits().RegionAppendStored(mpegedit::EditRegion { mpegedit::kRegionGain,
        vantrim::testing::FrameOffsetIn(file, first, 5), vantrim::testing::FrameOffsetIn(file, first, 9), 2, 2 });
    prompts.answerYes = true;
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(prompts.messages.back(), question);
}

TEST_F(WindowTests, GainDialogMakesAFadeAndADroppedFileOpens)
{
    WriteSettings();
    const std::string file = vantrim::testing::ConstantFrameFile();
    MainWindow window(waveOut, waveIn, settingsPath, prompts);
    window.show();
    window.Start("");
    EXPECT_EQ(Text(window, 137), " ");

    // A file dropped on the window opens.
    QMimeData mime;
    // The events below keep only a pointer to this object, so it has to outlive both of them.
    mime.setUrls({ QUrl::fromLocalFile(QString::fromStdString(file)) });
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so the result can be checked on the next line. As in a
    // real drag, the enter event comes before the drop.
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    ASSERT_TRUE(window.Editor().HasFile());

    // The gain button runs the dialog: "Fade in", then OK.
    auto& edits = window.Editor().Document().Edits();
    edits.SelectionSet(
        vantrim::testing::FrameOffsetIn(file, 0, 10), vantrim::testing::FrameOffsetIn(file, 0, 50));
    QString labels;
    // Prepared before the click on the gain button, which does not return until the dialog is
    // closed. That also makes it fine to capture the local by reference.
    OnNextModal([&labels](QDialog& dialog) {
        FindControl<QPushButton>(&dialog, 513)->click();
        // The texts are copied before OK is clicked, while the dialog and its labels still exist.
        labels = FindControl<QLabel>(&dialog, 517)->text() + "|" + FindControl<QLabel>(&dialog, 518)->text();
        FindControl<QPushButton>(&dialog, 510)->click();
    });
    Click(window, kCmdGain);

    EXPECT_EQ(labels, " from -48.0dB| to 0.0dB");
    ASSERT_EQ(edits.Count(), 1);
    EXPECT_TRUE(edits.Region(0).IsGain());
    // A gain step is 1.5 dB, so the -48.0 dB in the label is stored as -48 / 1.5 = -32.
    EXPECT_EQ(edits.Region(0).gainStart, -32);
    EXPECT_EQ(edits.Region(0).gainEnd, 0);
    window.close();
}

TEST_F(WindowTests, AMissingSettingsFileShowsTheManualAtStartUp)
{
    QString title, text;
    int wrappedParagraphs = 0;
    QStringList brokenLines;
    // WriteSettings is deliberately not called in this test, so start-up finds no settings file
    // and opens the dialog that this callback inspects.
    OnNextModal([&](QDialog& dialog) {
        title = dialog.windowTitle();
        auto* edit = FindControl<QPlainTextEdit>(&dialog, 201);
        text = edit->toPlainText();
        // Paragraphs are wrapped by the window at word boundaries only, and
        // no paragraph carries line breaks of its own in mid-sentence.
        EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QString previous;
        for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
            const QString line = block.text();
            // A line starting in lower case after one that ends in a letter, a digit or a comma
            // suggests a sentence broken by hand: "the cut," followed by "which" would be
            // reported. Blank lines separate paragraphs and are passed over.
            if (!previous.isEmpty() && !line.isEmpty() && line.front().isLower()
                && (previous.back().isLetterOrNumber() || previous.back() == ','))
                brokenLines << line;
            previous = line;
            // Without this call, text outside the visible part may have no lines yet, and its
            // wrapping would go unchecked.
            edit->document()->documentLayout()->blockBoundingRect(block); // lays the block out
            const QTextLayout* layout = block.layout();
            if (layout == nullptr || layout->lineCount() < 2)
                continue;
            ++wrappedParagraphs;
            // The last line is left out because no wrap follows it.
            for (int i = 0; i + 1 < layout->lineCount(); ++i) {
                // The index of the first character of the next line. The blank at a wrap may end
                // one line or begin the next, so the characters on both sides are tested.
                const int end = layout->lineAt(i).textStart() + layout->lineAt(i).textLength();
                EXPECT_TRUE(line.at(end - 1).isSpace() || line.at(end).isSpace()) << line.toStdString();
            }
        }
    });
    MainWindow window(waveOut, waveIn, settingsPath, prompts);
    window.show();
    window.Start("");

    EXPECT_EQ(title, "Vantrim - Direct cutting and recording MP3");
    EXPECT_TRUE(brokenLines.isEmpty()) << brokenLines.join("\n").toStdString();
    // Proves that the wrapping check above had paragraphs to work on; with none it would pass
    // without testing anything.
    EXPECT_GT(wrappedParagraphs, 5);
    for (const char* heading : { "What is Vantrim?", "Basic settings", "Navigation", "Audio editing",
             "Prelisten and Output", "Recording", "Project files", "Command line parameters" })
        EXPECT_TRUE(text.contains(heading)) << heading;
    window.close();
    mpegedit::VantrimSettings written;
    EXPECT_TRUE(written.Read(settingsPath)); // written at the end
}

TEST_F(WindowTests, TagDialogShowsAndRebuildsTheId3v1Tag)
{
    // given a file that ends in an ID3v1 tag
    WriteSettings();
    const std::string file = ta::ScratchPath("tagged.mp3");
    // An ID3v1 tag is found by its place at the very end of a file, so the block is appended after
    // all the audio.
    auto bytes = ta::ReadBytes(vantrim::testing::ConstantFrameFile());
    mpegedit::Id3v1Tag tag;
    tag.title = "Old title";
    tag.artist = "Caf\xE9 Band"; // Windows-1252
    tag.year = "2001";
    tag.genre = 17;
    const auto block = tag.Build();
    bytes.insert(bytes.end(), block.begin(), block.end());
    ta::WriteBytes(file, bytes);
    MainWindow window(waveOut, waveIn, settingsPath, prompts);
    window.show();
    window.Start(file);

    // do: open the dialog, read it, change the title, OK
    QString shown;
    OnNextModal([&shown](QDialog& dialog) {
        // Everything is read before the edits below, so the string shows what the dialog loaded
        // from the file. The artist's single byte E9 must appear as one accented letter, which the
        // expected text spells in UTF-8 as C3 A9.
        shown = FindControl<QLineEdit>(&dialog, 410)->text() + "|"
            + FindControl<QLineEdit>(&dialog, 411)->text() + "|" + FindControl<QLabel>(&dialog, 415)->text()
            + "|" + (FindControl<QCheckBox>(&dialog, 416)->isChecked() ? "v1" : "-");
        FindControl<QCheckBox>(&dialog, 417)->click(); // no ID3v2 found: stays off
        FindControl<QLineEdit>(&dialog, 410)->setText("New title");
        FindControl<QPushButton>(&dialog, 408)->click();
    });
    window.Action(kCmdTag)->trigger();

    // check
    EXPECT_EQ(shown, QString::fromUtf8("Old title|Caf\xC3\xA9 Band| Genre index: 17|v1"));
    mpegedit::Id3v1Tag after;
    // Parses the tag held by the open document; the file on disk is not read again here.
    ASSERT_TRUE(after.Parse(window.Editor().Document().Id3v1()));
    EXPECT_EQ(after.title, "New title");
    // The artist was not edited but still passed through a Unicode text field, so it must come
    // back as the same single byte.
    EXPECT_EQ(after.artist, "Caf\xE9 Band");
    EXPECT_EQ(after.genre, 17);
    EXPECT_TRUE(window.Editor().Document().UseId3v1());
    EXPECT_FALSE(window.Editor().Document().UseId3v2());
    window.close();
}

TEST_F(WindowTests, SettingsDialogStepsTheEncoderAndKeepsFramesToSkipInRange)
{
    WriteSettings();
    MainWindow window(waveOut, waveIn, settingsPath, prompts);
    window.show();
    window.Start("");
    // Queued for the recording base button, which asks for a name. The extension is dropped when
    // the name is stored, as the last checks show.
    prompts.fileNames = { "/music/takes/evening.mp3" };

    QString bitrateLabel;
    OnNextModal([&bitrateLabel](QDialog& dialog) {
        FindControl<QPushButton>(&dialog, 341)->click(); // bit rate up
        bitrateLabel = FindControl<QLabel>(&dialog, 343)->text();
        FindControl<QPushButton>(&dialog, 347)->click(); // joint stereo -> dual channel
        FindControl<QCheckBox>(&dialog, 314)->click(); // add date
        // Date and append exclude each other: the click before this one turned the date on, and
        // this one must turn it off again.
        FindControl<QCheckBox>(&dialog, 315)->click(); // append: switches the date off
        FindControl<QPushButton>(&dialog, 313)->click(); // recording base
        // 50 lies below the allowed range and is raised to 100 when the dialog is accepted.
        FindControl<QLineEdit>(&dialog, 350)->setText("50");
        FindControl<QPushButton>(&dialog, 305)->click();
    });
    window.Action(kCmdConfigure)->trigger();

    // The action returns only after the dialog has closed, so these are the settings as accepted
    // with OK.
    const auto& s = window.Editor().Settings();
    EXPECT_EQ(bitrateLabel, "160 kbps ");
    EXPECT_EQ(s.enc1_bitrate, 160000);
    EXPECT_EQ(s.enc1_mode, 2);
    EXPECT_EQ(s.rec_adddate, 0);
    EXPECT_EQ(s.rec_appenddata, 1);
    EXPECT_EQ(s.file_savepath, "/music/takes/evening");
    EXPECT_EQ(s.frameskip, 100);
    window.close();
}
