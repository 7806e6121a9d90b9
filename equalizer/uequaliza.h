// The volume and tone panel window.
#pragma once

#include "equalizer/volume_panel_logic.h"

#include <QWidget>

#include <array>
#include <memory>

class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QSlider;

namespace sx::audio {
class MixerService;
}

namespace zudivada {

class TSystray;

// The small borderless panel: five volume bars with their balance bars, the
// master level bars, treble and bass, a bottom panel that sends the panel to
// the tray, and the tray icon with its menu. The mixer service must outlive
// the form. trayAvailable is passed to the tray icon (default: ask the
// desktop). UI thread only.
class TForm_zudivada : public QWidget {
    Q_OBJECT
public:
    explicit TForm_zudivada(sx::audio::MixerService& service, std::function<bool()> trayAvailable = {},
        QWidget* parent = nullptr);
    ~TForm_zudivada() override;

    // Starts the panel as the program does: into the tray when the desktop has
    // one, otherwise as a normal window.
    void StartMinimised();

    TSystray* Systray1() const { return systray_; }
    const VolumePanelLogic& Logic() const { return logic_; }

    // The bar of a volume source and its balance bar.
    QSlider* VolumeBar(VolumeSource source) const { return volumeBars_[static_cast<size_t>(source)]; }
    QSlider* BalanceBar(VolumeSource source) const { return balanceBars_[static_cast<size_t>(source)]; }

signals:
    // The form closed; the program ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void vol_darevizizod(VolumeSource source);
    void TrackBar38Change();
    void TrackBar39Change();
    void Panel1Click();
    void DesligarDarevizizod1Click();

    void atualiza_volmaster(VolumeSource source, QSlider* bar, bool moveBar);
    void cria_darevizizod();
    void destroi_darevizizod();
    void atualiza_darevizizod(ToneKind kind, QSlider* bar);
    void zudivada(ToneKind kind, QSlider* bar);

    VolumePanelLogic logic_;
    std::array<QSlider*, kVolumeSourceCount> volumeBars_ {};
    std::array<QSlider*, kVolumeSourceCount> balanceBars_ {};
    QProgressBar* progressBar12_ = nullptr; // master level, left
    QProgressBar* progressBar11_ = nullptr; // master level, right
    QSlider* trackBar38_ = nullptr; // treble
    QSlider* trackBar39_ = nullptr; // bass
    QLabel* label38_ = nullptr;
    QFrame* panel1_ = nullptr;
    QLabel* rxLabel1_ = nullptr;
    QMenu* popupMenu1_ = nullptr;
    TSystray* systray_ = nullptr;
    bool updating_ = false; // bars moved by the program, not the user
};

// The program's icon (drawn, no file).
QIcon ProgramIcon();

} // namespace zudivada
