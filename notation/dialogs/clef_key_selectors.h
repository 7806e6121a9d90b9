// The clef selector ("Clef") and the key selector ("Key selector"): small
// modal dialogs that ask for one value each; their run functions write the
// value back only on OK (1), Cancel gives 0 and leaves it alone.
// User-interface thread only.
#pragma once

#include "notation/dialogs/picture_buttons.h"
#include "notation/dialogs/spin_displays.h"
#include "notation/model/clef.h"
#include "notation/model/key.h"

#include <QDialog>

#include <string>

class QRadioButton;

// The four clef buttons, their bitmaps and the preview, holding the current
// clef (treble, bass, alto and tenor only).
class ClefPicker {
public:
    CLEF clef = ClefFromCode(kClefTreble);
};

class ClefPreview : public OwnerDrawButton {
public:
    ClefPreview(const ClefPicker& picker, QWidget* parent, int controlId);
    void DrawItem(const OwnerDrawItem& item, bool focused) override;

private:
    const ClefPicker& picker_;
};

class CClefDlg : public QDialog {
public:
    static constexpr int kTreble = 1012; // .. 1015 tenor
    static constexpr int kPreview = 1016;

    CClefDlg(CLEF clef, QWidget* parent = nullptr, const std::string& caption = {});
    // A clef button: its clef becomes the picker's, the preview repaints.
    void OnClefButton(int id);
    CLEF Clef() const { return picker_.clef; }
    MappedBitmapButton* ClefButton(int i) const { return buttons_[i]; }

private:
    ClefPicker picker_;
    MappedBitmapButton* buttons_[4] = {};
    ClefPreview* preview_ = nullptr;
};

int RunClefDialog(CLEF& clef, QWidget* parent, const std::string& caption = {});

// A key change request: the target key and the transposition direction (1 up,
// 0 down, 2 nearest) in the low bits of a 16-bit word.
class CKeySelectorDlg : public QDialog {
public:
    static constexpr int kFrom = 1003;
    static constexpr int kTo = 1002;
    static constexpr int kSpin = 1275;
    static constexpr int kUp = 1026;
    static constexpr int kDown = 1027;
    static constexpr int kNearest = 1028;
    static constexpr int kNote = 1029; // what happens to the music written after the change

    CKeySelectorDlg(const KeyChoice& request, QWidget* parent = nullptr, const std::string& caption = {});
    // Direction from the radio buttons, key from the display under "to:".
    void accept() override;
    const KeyChoice& Result() const { return result_; }

private:
    KeyChoice result_;
    KeyDisplay* from_ = nullptr;
    SpinKeyDisplay* to_ = nullptr;
    SpinButton* spin_ = nullptr;
    QRadioButton* radios_[3] = {};
};

int RunKeySelector(KeyChoice& request, QWidget* parent, const std::string& caption = {});
