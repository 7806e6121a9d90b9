// The small option dialogs: "Bar numbering", "Clef symbol style" and "Scope
// of command", each run by one command on the values it passes in; the
// command applies the results. Also the rehearsal-mark text and the
// rehearsal-mark info record helpers. User-interface thread only.
#pragma once

#include "notation/dialogs/spin_button.h"
#include "notation/model/item_info.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Rehearsal mark n: the letter 'A' + n mod 26 written n / 26 + 1 times
// ("A", "Z", "AA", ..., "ZZZ" for 77). Negative n gives an empty text.
std::string RehearsalMarkText(int n);
// The high 16 bits of the first word become the vertical position (the low
// 16 stay); the second word is cleared.
void RehearsalInfoInit(SMBLINFO& info, int position);
// Bits 0-9 of the second word become the index (index AND 0x3FF).
void RehearsalInfoSetIndex(SMBLINFO& info, int index);

class BarNumberingDlg : public QDialog {
public:
    static constexpr int kModeManual = 1026;
    static constexpr int kModeLineStarts = 1027;
    static constexpr int kModeEvery = 1028;
    static constexpr int kIntervalEdit = 1506;
    static constexpr int kIntervalSpin = 1507;
    static constexpr int kFirstBarEdit = 1508;
    static constexpr int kFirstBarSpin = 1509;
    static constexpr int kRehearsalSpin = 1512;
    static constexpr int kRehearsalPreview = 1515;

    // The four values the command passes in; the controls start from them.
    BarNumberingDlg(bool startOfLines, std::uint32_t interval, std::int32_t firstBar, std::int32_t rehearsalStart,
        QWidget* parent = nullptr);

    // Validates the interval (0..9999; the range message, the dialog stays
    // open); a mode other than "every" gives interval 0; then closes.
    void accept() override;

    int mode = -1; // 0 manually, 1 start of lines, 2 every n bars
    std::uint32_t interval = 0;
    std::int32_t firstBar = 1;
    std::int32_t startOfLines = 0;
    std::int32_t rehearsalStart = 0;

private:
    void SetMode(int m);

    QRadioButton* modes_[3] = {};
    QLineEdit* intervalEdit_ = nullptr;
    QLineEdit* firstBarEdit_ = nullptr;
    QLabel* preview_ = nullptr;
    SpinButton* intervalSpin_ = nullptr;
    SpinButton* firstBarSpin_ = nullptr;
    SpinButton* rehearsalSpin_ = nullptr;
};

class ClefStyleDlg : public QDialog {
public:
    static constexpr int kShowEightCheck = 1471;

    explicit ClefStyleDlg(std::int32_t showEight, QWidget* parent = nullptr);
    void accept() override;

    std::int32_t showEight = 0;

private:
    QCheckBox* check_ = nullptr;
};

// The scope of the beat commands, kept for the whole run: the strand scope
// (0x2000 current strand, 0x4000 current stave, 0 all strands; initially
// 0x2000) and the extent (2 current bar, 1 current section, 0 to the end;
// initially 0).
struct CommandScope {
    std::uint32_t strands = 0x2000;
    int extent = 0;
};
CommandScope& CurrentCommandScope();

class ScopeDlg : public QDialog {
public:
    static constexpr int kFirstStrandRadio = 1026;
    static constexpr int kFirstExtentRadio = 1029;

    explicit ScopeDlg(QWidget* parent = nullptr);
    // Both store the radio choice in CurrentCommandScope, then close.
    void accept() override;
    void reject() override;

private:
    void StoreChoice();

    QRadioButton* strands_[3] = {};
    QRadioButton* extents_[3] = {};
};

// Run functions: copy the values in, run, copy the results back only on OK;
// 1 for OK, 0 for Cancel.
int RunBarNumberingDialog(QWidget* parent, bool& startOfLines, std::uint32_t& interval, std::int32_t& firstBar,
    std::int32_t& rehearsalStart);
int RunClefStyleDialog(QWidget* parent, std::int32_t& showEight);
// Runs the scope dialog; the choice is stored either way.
int RunScopeDialog(QWidget* parent);
