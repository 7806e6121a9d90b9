// "Music font on screen": the scalable or the raster music font and the
// screen magnification (positions 2 to 20, shown as a percentage). The
// raster font exists at the smallest magnification only. User-interface
// thread only.
#pragma once

#include "notation/dialogs/rhythm_dialogs.h"

#include <QDialog>

#include <optional>

class QRadioButton;
class QScrollBar;

struct ScreenFontSettings {
    bool scalableAvailable = true;
    bool scalableChosen = true;
    int position = 2; // 2..20
    int multiplier = 100; // the display shows position x multiplier / 2
    int printerStavePoints = 0;
};

class CScreenFontDlg : public QDialog {
public:
    static constexpr int kScalable = 1102;
    static constexpr int kRaster = 1103;
    static constexpr int kPercent = 1104;
    static constexpr int kZoom = 1105;
    static constexpr int kSmallest = 1106;
    static constexpr int kPrinterStave = 1107;

    explicit CScreenFontDlg(const ScreenFontSettings& settings, QWidget* parent = nullptr);
    // After OK: the radio and the scroll position.
    const ScreenFontSettings& Settings() const { return settings_; }
    void accept() override;
    ScrollBarLink& Zoom() { return zoom_; }
    // The zoom moved (scroll bar): the radio follows.
    void OnScroll();
    void Smallest();

private:
    void UpdateEnabling(bool changed);

    ScreenFontSettings settings_;
    ScrollBarLink zoom_;
    QRadioButton* scalable_ = nullptr;
    QRadioButton* raster_ = nullptr;
};

// Runs the dialog; the chosen settings on OK, none on Cancel.
std::optional<ScreenFontSettings> RunScreenFontDialog(const ScreenFontSettings& settings, QWidget* parent = nullptr);
