// The settings dialog: playback decoder and buffers, frames to skip, the
// recording name, options and encoders, colours, priority and mouse method.
#pragma once

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace vantrim {

class UiPrompts;
class VantrimEditor;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `redraw` repaints the main window after a colour change.
    SettingsDialog(
        VantrimEditor& editor, UiPrompts& prompts, std::function<void()> redraw, QWidget* parent = nullptr);

    // "Close": takes the frames to skip (kept within 100..5000) and closes.
    void accept() override;
    void reject() override { accept(); }

private:
    QWidget* Build();
    void Refresh();
    void ChooseColour(int id);
    void ChooseAcmFormat();
    void ChangeRecordingBase();

    VantrimEditor& editor_;
    UiPrompts& prompts_;
    std::function<void()> redraw_;
    QButtonGroup* decoder_ = nullptr;
    QButtonGroup* encoder_ = nullptr;
    QButtonGroup* mouse_ = nullptr;
    QScrollBar* buffers_ = nullptr;
    QLabel* buffersLabel_ = nullptr;
    QLineEdit* frameskip_ = nullptr;
    QLabel* path_ = nullptr;
    QCheckBox* addDate_ = nullptr;
    QCheckBox* append_ = nullptr;
    QLabel* acm_ = nullptr;
    QLabel* lameBitrate_ = nullptr;
    QLabel* lameRate_ = nullptr;
    QLabel* lameMode_ = nullptr;
    QCheckBox* priority_ = nullptr;
};

} // namespace vantrim
