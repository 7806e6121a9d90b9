// CPitchChangeDlg: "Pitch change", the interval by which the selected notes
// move: a size (unison to octave), a direction, and a qualifier (diatonic,
// preserve accidentals, or chromatic with a quality). Qualifiers that the
// interval cannot take are disabled and adjusted. User-interface thread.
#pragma once

#include "notation/model/pitch_change.h"

#include <QDialog>

class QListWidget;
class QRadioButton;

// The mode word of a pitch change (0 diatonic, 1 keep accidentals, 2 chromatic).
inline int PitchChangeMode(const PitchChange& change)
{
    return change.mode;
}
// The remembered pitch change of the command (a diatonic fifth up at start).
PitchChange& RememberedPitchChange();

class CPitchChangeDlg : public QDialog {
public:
    static constexpr int kIntervals = 1025;
    static constexpr int kRaise = 1026;
    static constexpr int kLower = 1027;
    // Qualifier radio ids, index 0..6.
    static constexpr int kQualifierIds[7] = { 1028, 1029, 1030, 1031, 1032, 1478, 1479 };

    explicit CPitchChangeDlg(const PitchChange& change, QWidget* parent = nullptr);
    // The interval list changed: adjust and enable the qualifiers.
    void OnInterval();
    void accept() override;
    const PitchChange& Change() const { return change_; }
    int Qualifier() const;

private:
    void SetQualifier(int q);

    PitchChange change_;
    QListWidget* intervals_ = nullptr;
    QRadioButton* directions_[2] = {};
    QRadioButton* qualifiers_[7] = {};
};

int RunPitchChangeDialog(QWidget* parent, PitchChange& change);
