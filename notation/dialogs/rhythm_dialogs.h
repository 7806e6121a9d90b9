// The rhythmic frame of a score: "Time signature", "Reset time signature"
// (which keeps the bar length while changing the upper or lower digit, or
// both in proportion), "Tempo selector" and "Swing". Run functions copy the
// value in and back only on OK. The reset dialog's operation chosen at the
// last OK stays for the rest of the run. User-interface thread only.
#pragma once

#include "notation/dialogs/spin_displays.h"
#include "notation/model/tempo.h"
#include "notation/model/timesig.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class MappedBitmapButton;

// A scroll bar used as a spin control, its value shown (times num / den) in
// a buddy. The value stays within the range.
class ScrollBarLink {
public:
    void Bind(int value, int low, int high, QScrollBar* bar, QLabel* buddy);
    void SetScale(int numerator, int denominator);
    int Value() const;
    int ScaledValue() const { return Value() * numerator_ / denominator_; }
    void SetValue(int value);
    QScrollBar* Bar() const { return bar_; }

private:
    void Show();

    QScrollBar* bar_ = nullptr;
    QLabel* buddy_ = nullptr;
    int numerator_ = 1;
    int denominator_ = 1;
};

class CTimeSignatureDlg : public QDialog {
public:
    static constexpr int kNumerator = 1005;
    static constexpr int kDenominator = 1006;
    static constexpr int kNumeratorSpin = 1278;
    static constexpr int kDenominatorSpin = 1277;

    CTimeSignatureDlg(const TIMESIG& time, QWidget* parent = nullptr, const std::string& title = {});
    void accept() override;
    const TIMESIG& Time() const { return time_; }

protected:
    TIMESIG time_;
    NumeratorDisplay* numerator_ = nullptr;
    DenominatorDisplay* denominator_ = nullptr;
    SpinButton* numeratorSpin_ = nullptr;
    SpinButton* denominatorSpin_ = nullptr;
};

class CResetTimeSignatureDlg : public CTimeSignatureDlg {
public:
    static constexpr int kFromNumerator = 1497;
    static constexpr int kFromDenominator = 1498;
    static constexpr int kUpper = 1026;
    static constexpr int kLower = 1027;
    static constexpr int kProportion = 1028;

    CResetTimeSignatureDlg(const TIMESIG& time, QWidget* parent = nullptr, const std::string& title = {});
    // An operation radio: restores the values passed in, applies the enabling.
    void SetOperation(int operation);
    int Operation() const { return operation_; }
    void accept() override;

private:
    void OnDenominatorScrolled();
    void ApplyEnabling();

    TIMESIG original_;
    int operation_ = 0;
    int shownIndex_ = 0;
    QRadioButton* operations_[3] = {};
};
// The operation the reset dialog opens with (kept from the last OK).
int& ResetTimeSignatureOperation();

class CTempoDlg : public QDialog {
public:
    static constexpr int kBeat = 1007;
    static constexpr int kBeatSpin = 1281;
    static constexpr int kTempoEdit = 1008;
    static constexpr int kTempoSpin = 1282;
    static constexpr int kShowMarking = 1136;

    CTempoDlg(const TEMPO& tempo, int showMarking, int mode, QWidget* parent = nullptr);
    // Validates 20..600 (the range message; stays open), builds the tempo.
    void accept() override;
    const TEMPO& Tempo() const { return tempo_; }
    int ShowMarking() const { return showMarking_; }

private:
    TEMPO tempo_;
    int showMarking_ = 0;
    std::int32_t beatsPerMinute_ = 120;
    TempoBeatDisplay* beat_ = nullptr;
    SpinButton* beatSpin_ = nullptr;
    SpinButton* tempoSpin_ = nullptr;
    TempoSpinLink link_;
    QLineEdit* edit_ = nullptr;
    QCheckBox* show_ = nullptr;
};

class CSwingDlg : public QDialog {
public:
    static constexpr int kBar = 1095;
    static constexpr int kDisplay = 1094;
    static constexpr int kFull = 1096;
    static constexpr int kStraight = 1097;
    static constexpr int kRatio = 1098;
    static constexpr int kPercent = 1099;
    static constexpr int kSwingRadio = 1100;
    static constexpr int kStraightRadio = 1101;

    // The factor (0..16, even) and the swing-on flag the caller sets.
    CSwingDlg(int factor, bool swingOn, QWidget* parent = nullptr);
    // The scroll position moved (0..8): texts and radio follow.
    void OnPosition(int position);
    void accept() override;
    int Factor() const { return factor_; }
    bool SwingOn() const { return swingOn_; }
    ScrollBarLink& Link() { return link_; }

    // "%d%%" of (factor x 100 + 8) / 16, and the ratio text of a position.
    static std::string PercentText(int position);
    static std::string RatioText(int position);

private:
    int factor_ = 0;
    bool swingOn_ = false;
    ScrollBarLink link_;
    QRadioButton* swing_ = nullptr;
    QRadioButton* straight_ = nullptr;
    QLabel* percent_ = nullptr;
    QLabel* ratio_ = nullptr;
};

int RunTimeSignatureDialog(TIMESIG& time, QWidget* parent, const std::string& title = {});
int RunResetTimeSignatureDialog(TIMESIG& time, QWidget* parent, const std::string& title = {});
// Mode 1 "Start tempo", 2 "Current tempo", 3 "Change of tempo", else "Tempo".
int RunTempoDialog(TEMPO& tempo, QWidget* parent, int mode, int& showMarking);
// On OK the factor and flag hold the new values (1); else 0.
int RunSwingDialog(int& factor, bool& swingOn, QWidget* parent);
