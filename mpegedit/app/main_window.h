// The main window of Vantrim: the graph, the position bar, three status
// lines, the navigation, edit and audio buttons and the menu; it accepts
// dropped files. It owns the editor and serves it as its EditorHost.
#pragma once

#include "mpegedit/app/editor_host.h"
#include "mpegedit/app/vantrim_editor.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;

namespace vantrim {

class GraphView;
class UiPrompts;

class MainWindow : public QMainWindow, public EditorHost {
    Q_OBJECT
public:
    // `settingsPath` is the settings file; messages and file dialogs go
    // through `prompts`. The wave devices must outlive the window.
    MainWindow(sx::audio::WaveOut& waveOut, sx::audio::WaveIn& waveIn, const std::string& settingsPath,
        UiPrompts& prompts, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: the settings and the command line (a file to open, or "/r"),
    // the manual when the settings file was missing, the window's place and
    // size from the settings, and the first redraw. Call once, after show().
    void Start(const std::string& commandLine);

    VantrimEditor& Editor() { return *editor_; }
    GraphView* Graph() const { return graph_; }
    // The menu action with command id `id` (null when there is none).
    QAction* Action(int id) const;

    // EditorHost.
    void Redraw(int level) override;
    void RepaintGraph() override;
    void RebuildRegionMenu() override;
    bool ShowMessage(const std::string& text, const std::string& caption, MessageStyle style) override;
    void Beep() override;
    std::string AskFileName(FileDialogKind kind) override;
    bool RunGainDialog(mpegedit::EditRegion& selection) override;
    void RunSaveProgress(mpegedit::FrameSaver& saver) override;
    void RunTagDialog() override;
    void RunSettingsDialog() override;
    void RunManual() override;
    void CloseWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* BuildControls();
    void BuildMenu();
    void RunCommand(int id);
    void OnScroll(int action);
    void ShowRecordingTexts();

    UiPrompts& prompts_;
    std::unique_ptr<VantrimEditor> editor_;
    GraphView* graph_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QLabel* rangeLine_ = nullptr; // 135
    QLabel* timeLine_ = nullptr; // 136
    QLabel* statusLine_ = nullptr; // 137
    QMenu* editMenu_ = nullptr;
    bool ended_ = false;
};

} // namespace vantrim
