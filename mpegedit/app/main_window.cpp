/*
 * Builds the window's controls and menu and carries data both ways between them and the editor.
 * Buttons, menu actions and region entries send a number through RunCommand, the scroll bar goes
 * through OnScroll, and a dropped file goes to DropFile. The editor answers through the host
 * methods, above all Redraw, which rewrites labels, check marks, slider and graph from the
 * editor's state. closeEvent and the destructor share ended_, so that the editor is shut down
 * once.
 */
#include "mpegedit/app/main_window.h"

#include "mpegedit/app/control_id.h"
#include "mpegedit/app/gain_dialog.h"
#include "mpegedit/app/graph_view.h"
#include "mpegedit/app/manual_dialog.h"
#include "mpegedit/app/save_progress_dialog.h"
#include "mpegedit/app/settings_dialog.h"
#include "mpegedit/app/status_texts.h"
#include "mpegedit/app/tag_dialog.h"
#include "mpegedit/app/ui_prompts.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vantrim {

MainWindow::MainWindow(sx::audio::WaveOut& waveOut, sx::audio::WaveIn& waveIn,
    const std::string& settingsPath, UiPrompts& prompts, QWidget* parent)
    : QMainWindow(parent)
    , prompts_(prompts)
{
    setObjectName("Vantrim");
    setWindowTitle("Vantrim");
    setAcceptDrops(true);
    // The graph view takes a reference to the editor, so the editor has to come first. It already
    // has this window as its host while the control pointers are still null, so its constructor
    // must not call Redraw or RepaintGraph.
    editor_ = std::make_unique<VantrimEditor>(*this, waveOut, waveIn, settingsPath);
    setCentralWidget(BuildControls());
    BuildMenu();
}

MainWindow::~MainWindow()
{
    if (!ended_)
        editor_->Shutdown();
    // Destroys the editor while this is still a MainWindow with its controls; the base class
    // deletes the child widgets, the graph with its reference to the editor among them, only
    // afterwards.
    editor_.reset();
}

QWidget* MainWindow::BuildControls()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    graph_ = new GraphView(*editor_, page);
    graph_->setMinimumHeight(60);
    layout->addWidget(graph_, 1);

    scroll_ = new QScrollBar(Qt::Horizontal, page);
    SetControlId(scroll_, 111);
    scroll_->setRange(0, 1000);
    scroll_->setPageStep(100);
    connect(scroll_, &QScrollBar::actionTriggered, this, &MainWindow::OnScroll);
    layout->addWidget(scroll_);

    auto line = [page](int id) {
        auto* label = new QLabel(" ", page);
        SetControlId(label, id);
        label->setFrameShape(QFrame::StyledPanel);
        return label;
    };
    timeLine_ = line(136);
    rangeLine_ = line(135);
    statusLine_ = line(137);
    layout->addWidget(timeLine_);
    layout->addWidget(rangeLine_);
    layout->addWidget(statusLine_);

    auto* group = new QGroupBox(page);
    SetControlId(group, 110);
    auto* grid = new QGridLayout(group);
    struct Button {
        int id;
        const char* text;
    };
    const Button rows[2][11] = {
        { { 125, "Re&w" }, { 112, "<<<" }, { 113, "<<" }, { 114, ">>" }, { 115, ">>>" }, { 116, "I<" },
            { 117, ">I" }, { 118, "I... <<" }, { 119, ">> ...I" }, { 120, "&In" }, { 121, "&Out" } },
        { { 133, "Set &begin" }, { 134, "Set &end" }, { 131, "&Cut" }, { 130, "&Gain" }, { 132, "E&dit" },
            { 123, "...=>I  I=>..." }, { 124, "I=>...=>I" }, { 126, "&Play" }, { 127, "&Stop" },
            { 128, "&Rec" }, { 0, nullptr } },
    };
    for (int r = 0; r < 2; ++r) {
        // The first row fills all 11 columns; the null text after the tenth button ends the
        // second.
        for (int c = 0; c < 11 && rows[r][c].text != nullptr; ++c) {
            auto* button = new QPushButton(rows[r][c].text, group);
            const int id = rows[r][c].id;
            SetControlId(button, id);
            button->setAutoDefault(false);
            // A mouse click leaves the keyboard focus where it was; Tab still reaches the button.
            button->setFocusPolicy(Qt::TabFocus);
            connect(button, &QPushButton::clicked, this, [this, id] { RunCommand(id); });
            grid->addWidget(button, r, c);
        }
    }
    layout->addWidget(group);
    return page;
}

void MainWindow::BuildMenu()
{
    SetControlId(menuBar(), 1000);
    auto add = [this](QMenu* menu, const char* text, int id, bool checkable = false) {
        QAction* action = menu->addAction(text);
        SetControlId(action, id);
        action->setCheckable(checkable);
        // Qt emits triggered for a user's choice but not for setChecked, so Redraw can set the
        // check marks without running the commands.
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        return action;
    };
    QMenu* file = menuBar()->addMenu("&File");
    add(file, "&Open file...", kCmdOpen);
    add(file, "C&lose file", kCmdClose);
    file->addSeparator();
    add(file, "&Save to &new file...", kCmdSaveNew);
    add(file, "Save s&election...", kCmdSaveSelection);
    add(file, "Save splitted...", kCmdSaveSplit);
    file->addSeparator();
    add(file, "S&ave project", kCmdSaveProject);
    add(file, "Save project as...", kCmdSaveProjectAs);
    file->addSeparator();
    add(file, "(No recent file)", kCmdRecent);
    file->addSeparator();
    add(file, "&Quit", kCmdQuit);

    editMenu_ = menuBar()->addMenu("&Edit");
    add(editMenu_, "&Undo selection change", kCmdUndoSelection);
    editMenu_->addSeparator();
    add(editMenu_, "&Remove highlighted cut/gain", kCmdRemoveRegion);
    add(editMenu_, "Remove &selection", kCmdRemoveSelection);
    add(editMenu_, "Select A&ll", kCmdSelectAll);
    add(editMenu_, "&Autoselect edit regions", kCmdAutoselect, true);

    QMenu* options = menuBar()->addMenu("&Options");
    add(options, "&Tag ID3 and file info...", kCmdTag);
    add(options, "&Configure...", kCmdConfigure);
    options->addSeparator();
    add(options, "&Big timer", kCmdBigTimer, true);
    add(options, "Show &miliseconds", kCmdMilliseconds, true);

    QMenu* help = menuBar()->addMenu("&Help");
    add(help, "&Manual && About...", kCmdManual);
}

// Searches the whole tree under the menu bar and returns the first match. An action without the
// property reads as 0, so 0 cannot serve as an id.
QAction* MainWindow::Action(int id) const
{
    for (QAction* action : menuBar()->findChildren<QAction*>())
        if (action->property("controlId").toInt() == id)
            return action;
    return nullptr;
}

void MainWindow::Start(const std::string& commandLine)
{
    editor_->Startup(commandLine);
    // The manual is modal: the window gets its place, and the command line runs, only once it is
    // closed.
    if (editor_->SettingsMissing())
        RunManual();
    const auto& s = editor_->Settings();
    if (QAction* recent = Action(kCmdRecent); recent != nullptr && !s.file_recent.empty())
        recent->setText(QString::fromStdString(s.file_recent));
    move(s.window_x, s.window_y);
    // Both sides must reach their minimum: a stored 800 by 200 leaves the size alone, though the
    // place is still applied.
    if (s.window_w >= 300 && s.window_h >= 250)
        resize(s.window_w, s.window_h);
    editor_->RunCommandLine();
}

void MainWindow::RunCommand(int id)
{
    editor_->Command(id);
}

void MainWindow::OnScroll(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        editor_->Scroll(ScrollAction::LineLeft, 0);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        editor_->Scroll(ScrollAction::LineRight, 0);
        break;
    case QAbstractSlider::SliderPageStepSub:
        editor_->Scroll(ScrollAction::PageLeft, 0);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        editor_->Scroll(ScrollAction::PageRight, 0);
        break;
    case QAbstractSlider::SliderMove:
        // When actionTriggered arrives, Qt has updated sliderPosition but not yet value, so
        // value() would give the place before the move.
        editor_->Scroll(ScrollAction::Thumb, scroll_->sliderPosition());
        break;
    default:
        break;
    }
}

// The first three tests are thresholds, so one level can run several blocks; the empty and
// recording levels are matched exactly.
void MainWindow::Redraw(int level)
{
    const auto& s = editor_->Settings();
    auto& document = editor_->Document();
    const bool ms = s.show_milisec != 0;
    if (level >= kRedrawAll) {
        if (QAction* recent = Action(kCmdRecent))
            recent->setText(
                s.file_recent.empty() ? "(No recent file)" : QString::fromStdString(s.file_recent));
        Action(kCmdAutoselect)->setChecked(s.autoselect != 0);
        Action(kCmdBigTimer)->setChecked(s.big_timer != 0);
        Action(kCmdMilliseconds)->setChecked(s.show_milisec != 0);
        setWindowTitle(QString::fromStdString(TitleText(document.FileName())));
    }
    if (level >= kRedrawRegions) {
        rangeLine_->setText(QString::fromStdString(RangeLine(document, ms)));
        statusLine_->setText(QString::fromStdString(StatusLine(document)));
    }
    if (level >= kRedrawPosition) {
        const int32_t end = document.AudioEnd();
        // Scales the position to the bar's range of 0 to 1000: 500 of 4000 gives 125. The product
        // is taken in 64 bits because 1000 times a position above 2147483 overflows 32; an end of
        // 0 gives 0 instead of a division by zero.
        scroll_->setSliderPosition(
            end > 0 ? static_cast<int>(int64_t { editor_->CurrentPos() } * 1000 / end) : 0);
        timeLine_->setText(QString::fromStdString(TimeLine(document, editor_->CurrentPos(), ms)));
    }
    if (level == kRedrawEmpty) {
        setWindowTitle("Vantrim");
        rangeLine_->setText(" ");
        timeLine_->setText(" ");
        statusLine_->setText(" ");
        scroll_->setSliderPosition(0);
    }
    // Comes after the other blocks, so that the recording texts replace whatever those wrote into
    // the same labels.
    if (level == kRedrawRecording)
        ShowRecordingTexts();
    graph_->Refresh();
}

void MainWindow::ShowRecordingTexts()
{
    const auto& s = editor_->Settings();
    const Recorder& recorder = editor_->GetRecorder();
    // Tested before IsRecording, so that a recorder reporting both gets the writing texts. When it
    // reports neither, the labels keep what they had.
    if (recorder.IsWriting()) {
        timeLine_->setText(QString(" Writing '%1'").arg(QString::fromStdString(recorder.FileName())));
        if (recorder.Cues().empty())
            rangeLine_->setText(" Press 'Set Begin' to set markers.");
        else
            rangeLine_->setText(
                QString::asprintf(" Marker (%d): %s", static_cast<int>(recorder.Cues().size()),
                    TimeText(recorder.Cues().back(), RecordingBitrate(s), s.show_milisec != 0).c_str()));
    } else if (recorder.IsRecording()) {
        statusLine_->setText(QString::fromStdString(RecordingEncoderLine(s)));
        timeLine_->setText(" Press Play to start recording... ");
    }
}

void MainWindow::RepaintGraph()
{
    graph_->Refresh();
}

void MainWindow::RebuildRegionMenu()
{
    const QList<QAction*> actions = editMenu_->actions();
    // Entries 0 to 5 are the fixed ones from BuildMenu, its separator counted; from 6 on come the
    // separator and regions of the last rebuild. A new fixed entry means raising this number.
    for (int i = 6; i < actions.size(); ++i) {
        editMenu_->removeAction(actions[i]);
        // Deleted later, because the rebuild may have been started by the very action being
        // removed, whose signal is then still running.
        actions[i]->deleteLater();
    }
    const auto& document = editor_->Document();
    const auto& edits = document.Edits();
    if (edits.Count() == 0)
        return;
    editMenu_->addSeparator();
    for (int i = 0; i < edits.Count(); ++i) {
        QAction* action = editMenu_->addAction(
            QString::fromStdString(RegionMenuText(i, document, editor_->Settings().show_milisec != 0)));
        // The command number carries the region's index: the third region, i = 2, sends
        // kCmdRegionEntry + 2. The menu must therefore be rebuilt when regions are added, removed
        // or reordered.
        const int id = kCmdRegionEntry + i;
        SetControlId(action, id);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
}

bool MainWindow::ShowMessage(const std::string& text, const std::string& caption, MessageStyle style)
{
    return prompts_.ShowMessage(this, text, caption, style);
}

void MainWindow::Beep()
{
    prompts_.Beep();
}

std::string MainWindow::AskFileName(FileDialogKind kind)
{
    const auto& header = editor_->Document().Header();
    return prompts_.AskFileName(this, kind, header.IsValid() ? header.layer : 0);
}

bool MainWindow::RunGainDialog(mpegedit::EditRegion& selection)
{
    return GainDialog::Run(this, selection.gainStart, selection.gainEnd);
}

void MainWindow::RunSaveProgress(mpegedit::FrameSaver& saver)
{
    SaveProgressDialog::Run(this, saver);
}

void MainWindow::RunTagDialog()
{
    // The dialog gets functions, not values, so each call reads the position and playing state of
    // that moment, which can change while the dialog is open.
    TagDialog dialog(
        editor_->Document(), [this] { return editor_->CurrentPos(); },
        [this] { return editor_->GetPlayer().IsPlaying(); }, this);
    dialog.exec();
}

void MainWindow::RunSettingsDialog()
{
    SettingsDialog dialog(
        *editor_, prompts_, [this] { editor_->Redraw(kRedrawAll); }, this);
    dialog.exec();
    // ShowRecordingTexts runs for kRedrawRecording only, so a recording in progress needs that
    // level to get its texts back.
    editor_->Redraw(editor_->GetRecorder().IsRecording() ? kRedrawRecording : kRedrawAll);
}

void MainWindow::RunManual()
{
    ManualDialog dialog(this);
    dialog.exec();
}

// Goes through closeEvent, so the user can still refuse to discard edits and keep the window open.
void MainWindow::CloseWindow()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!ended_ && !editor_->ConfirmDiscardEdits()) {
        event->ignore();
        return;
    }
    if (!ended_) {
        // Set before Shutdown, so that a further close event or the destructor does not end the
        // editor a second time.
        ended_ = true;
        auto& s = editor_->Settings();
        // A minimized window keeps the place and size stored earlier. The values are written
        // before Shutdown, while the settings are still in use.
        if (!isMinimized()) {
            s.window_x = x();
            s.window_y = y();
            s.window_w = width();
            s.window_h = height();
        }
        editor_->Shutdown();
    }
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    // Takes the first local file and ignores the rest: a web link followed by two files opens the
    // first of the two.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            editor_->DropFile(url.toLocalFile().toStdString());
            break;
        }
    }
    event->acceptProposedAction();
}

} // namespace vantrim
