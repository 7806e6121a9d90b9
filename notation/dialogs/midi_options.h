// The "Midi options" sheet: which MIDI channel each part plays on, which
// General MIDI voice each channel starts with, the velocities of the dynamic
// marks, and each channel's start volume, mute flag and stereo balance. The
// pages edit working copies of the score's tune settings and structure; the
// score changes only after OK (and, for dynamic levels out of the usual
// order, the user's choice to proceed). User-interface thread only.
#pragma once

#include "notation/dialogs/property_sheet.h"
#include "notation/score/score_structure.h"
#include "notation/score/tune_settings.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QListWidget;
class QSlider;
class MappedBitmapButton;

// The sliders' control ids, channel (or dynamic level) order.
inline constexpr std::array<int, 16> kChannelSliderIds { 1232, 1234, 1235, 1236, 1237, 1238, 1239, 1240, 1241, 1242,
    1212, 1213, 1214, 1215, 1216, 1217 };

class CPpMidi1 : public PropertyPage {
public:
    static constexpr int kParts = 1038;
    static constexpr int kChannels = 1090;
    static constexpr int kVoices = 1091;
    static constexpr int kAssignChannel = 1092;
    static constexpr int kAssignVoice = 1093;

    CPpMidi1(TuneSettings& tune, ScoreStructure& structure, QWidget* parent = nullptr);
    void OnSetActive() override;
    // The selected channel to every selected part.
    void OnAssignChannel();
    // The selected voice (128: no program change) to the selected channel.
    void OnAssignVoice();
    void UpdateButtons();

private:
    TuneSettings& tune_;
    ScoreStructure& structure_;
    QListWidget* parts_;
    QListWidget* channels_;
    QListWidget* voices_;
    MappedBitmapButton* assignChannel_;
    MappedBitmapButton* assignVoice_;
};

// A page of vertical or horizontal sliders 0..127.
class SliderPage : public PropertyPage {
public:
    QSlider* Slider(int i) const { return sliders_.at(static_cast<std::size_t>(i)); }

protected:
    explicit SliderPage(QWidget* parent)
        : PropertyPage(parent)
    {
    }
    QSlider* MakeSlider(int id, Qt::Orientation orientation);
    std::vector<QSlider*> sliders_;
};

class CPpMidi2 : public SliderPage {
public:
    explicit CPpMidi2(TuneSettings& tune, QWidget* parent = nullptr);
    void OnSetActive() override;
    bool OnKillActive() override;
    void OnUseDefault();

private:
    TuneSettings& tune_;
};

class CPpMidi3 : public SliderPage {
public:
    CPpMidi3(TuneSettings& tune, std::function<int()> defaultVolume, QWidget* parent = nullptr);
    void OnSetActive() override;
    bool OnKillActive() override;
    void OnUseDefault();

private:
    TuneSettings& tune_;
    std::function<int()> defaultVolume_;
    std::vector<QCheckBox*> mutes_;
};

class CPpMidi4 : public SliderPage {
public:
    explicit CPpMidi4(TuneSettings& tune, QWidget* parent = nullptr);
    void OnSetActive() override;
    bool OnKillActive() override;
    void OnCentreAll();

private:
    TuneSettings& tune_;
};

class CPsMidi : public PropertySheet {
public:
    static constexpr int kVoicesPage = 0;
    static constexpr int kDynamicsPage = 1;

    // `defaultVolume` gives the application's default volume at the moment
    // it is asked (the Volume page's "Use default").
    CPsMidi(TuneSettings& tune, ScoreStructure& structure, std::function<int()> defaultVolume, int firstPage,
        QWidget* parent = nullptr);
};

// "Dynamic levels?": 1 "&OK Proceed", 2 "&Cancel", 1222 "&Review dynamics".
class CDynamicOrderDlg : public QDialog {
public:
    static constexpr int kProceed = 1;
    static constexpr int kCancel = 2;
    static constexpr int kReview = 1222;
    explicit CDynamicOrderDlg(QWidget* parent = nullptr);
};

// Runs the sheet on copies of the tune settings and structure; on OK (and,
// with levels out of order, "Proceed") copies them back and returns true.
// "Review dynamics" reopens the sheet on the Dynamics page with every change
// kept. Cancel anywhere leaves both untouched (false).
bool EditMidiOptions(TuneSettings& tune, ScoreStructure& structure, QWidget* parent, std::function<int()> defaultVolume);
