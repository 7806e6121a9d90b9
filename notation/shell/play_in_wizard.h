// The play-in wizard ("Play in wizard"): six pages that take the user from
// the key, time signature and tempo through recording with the metronome to
// the import of what was played. What the pages show and allow comes from
// PlayInSession; the pages are Qt widgets with the program's control ids.
//
// The pendulum control (1408, under the pages, so on every page) is the
// metronome's target: it swings with WM_SX_METROBEAT.
//
// Modal, user-interface thread only.
#pragma once

#include "notation/dialogs/picture_buttons.h"
#include "notation/midi/play_in_session.h"
#include "platform/core/message_target.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class AppSettings;
class CMidiInOut;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;

// The swinging pendulum of the metronome: the metronome pendulum pictures
// (MetronomePendulum), counting the beats it is sent.
class PendulumControl final : public MetronomePendulum {
public:
    explicit PendulumControl(QWidget* parent = nullptr);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The beats received since the control was made.
    int Beats() const { return beats_; }
    int Counter() const { return BeatIndex(); }

private:
    int beats_ = 0;
};

class PlayInWizard final : public QDialog {
public:
    // The show options bit of "&Skip this introduction in future.".
    static constexpr std::uint32_t kSkipIntroduction = 0x400;

    // reimport: "&Re-import played-in piece" (opened on the metronome page);
    // configure: the MIDI importer's options for played-in music (page 5's
    // "&Configure"), empty when there is no importer.
    PlayInWizard(CMidiInOut& io, AppSettings& settings, bool reimport, std::function<void(QWidget*)> configure,
        QWidget* parent = nullptr);
    ~PlayInWizard() override;

    int Page() const { return page_; }
    PlayInSession& Session() { return session_; }
    PendulumControl* Pendulum() const { return pendulum_; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* MakeIntroPage();
    QWidget* MakeKeyPage();
    QWidget* MakeTimePage();
    QWidget* MakeTempoPage();
    QWidget* MakeMetronomePage();
    QWidget* MakeImportPage();
    void ShowPage(int page);
    // Writes a page's controls back; false when the page refuses to be left.
    bool LeavePage();
    void ActivateMetronomePage();
    void UpdateSummary();
    void UpdateButtons();
    void OnPlay();
    void StopRecording();
    void OnFinish();

    PlayInSession session_;
    AppSettings& settings_;
    bool reimport_;
    std::function<void(QWidget*)> configure_;
    int page_ = 0;
    QStackedWidget* stack_ = nullptr;
    PendulumControl* pendulum_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* finish_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QCheckBox* skipIntro_ = nullptr;
    QSpinBox* key_ = nullptr;
    QSpinBox* numerator_ = nullptr;
    QComboBox* denominator_ = nullptr;
    QComboBox* beat_ = nullptr;
    QSpinBox* perMinute_ = nullptr;
    QPushButton* play_ = nullptr;
    QLabel* text1_ = nullptr;
    QLabel* text2_ = nullptr;
    QCheckBox* compound_ = nullptr;
    QCheckBox* subdivide_ = nullptr;
    QLabel* keyText_ = nullptr;
    QLabel* timeText_ = nullptr;
    QLabel* tempoText_ = nullptr;
    QLabel* beatsText_ = nullptr;
    QLabel* importText_ = nullptr;
};
