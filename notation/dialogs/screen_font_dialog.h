// "Music font on screen": the screen view's music symbol font (scalable or
// raster) and its magnification. The caller sets the five members, runs it
// and, on OK, reads the scalable choice and the position (the screen music
// size, 2 to 20). User-interface thread only.
#pragma once

#include <QDialog>

class QLabel;
class QRadioButton;
class QScrollBar;

class ScreenFontDlg : public QDialog {
public:
    static constexpr int kScalableRadio = 1102;
    static constexpr int kRasterRadio = 1103;
    static constexpr int kPercentText = 1104;
    static constexpr int kZoomScroll = 1105;
    static constexpr int kSmallestButton = 1106;
    static constexpr int kPrinterStaveText = 1107;
    static constexpr int kMinPosition = 2;
    static constexpr int kMaxPosition = 20;

    ScreenFontDlg(bool scalableAvailable, bool scalableChosen, int position, int multiplier, int printerStavePoints,
        QWidget* parent = nullptr);

    // Reads the radio and the position, then closes.
    void accept() override;

    // The percentage the display shows for a position: position x m / 2.
    static int Percentage(int position, int multiplier) { return position * multiplier / 2; }

    bool scalableAvailable = false;
    bool scalableChosen = false;
    int position = kMinPosition;
    int multiplier = 0;
    int printerStavePoints = 0;

private:
    // The radios' enabling at the scroll position; after a change the radio
    // moves too (raster at the smallest position, else scalable if there is
    // one).
    void UpdateEnabling(bool changed);

    QRadioButton* scalable_ = nullptr;
    QRadioButton* raster_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QLabel* percent_ = nullptr;
};

// Runs the dialog; 1 on OK with scalableChosen and position updated, else 0.
int RunScreenFontDialog(QWidget* parent, bool scalableAvailable, bool& scalableChosen, int& position,
    int multiplier, int printerStavePoints);
