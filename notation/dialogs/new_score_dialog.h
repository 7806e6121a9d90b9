// CNewScoreDlg: "New Score", the shape of a new empty score: the stave
// count (1..64), key, time signature, tempo (beat and 20..600 beats per
// minute), whether a tempo marking shows, and optionally a template. The
// last key, time signature, tempo and stave count are remembered for the
// rest of the run (not across runs) and only on OK; the template choice is
// kept in the profile ("persistence"/"DefaultTemplate"). The show-tempo
// choice starts unchecked every time. User-interface thread only.
#pragma once

#include "notation/dialogs/spin_displays.h"
#include "notation/dialogs/template_combo_box.h"
#include "notation/document/new_score_settings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The values the dialog starts from, changed by each accepted dialog.
struct NewScoreMemory {
    KEY key = 0;
    TIMESIG time; // 4/4
    TEMPO tempo = TempoFromBeat(4, 120);
    std::int32_t staveCount = 1;
};
// The process's remembered values.
NewScoreMemory& RememberedNewScore();

class CNewScoreDlg : public QDialog {
public:
    static constexpr int kKeyDisplay = 1002;
    static constexpr int kNumeratorDisplay = 1005;
    static constexpr int kDenominatorDisplay = 1006;
    static constexpr int kBeatDisplay = 1007;
    static constexpr int kTempoEdit = 1008;
    static constexpr int kStaveEdit = 1011;
    static constexpr int kShowTempoCheck = 1136;
    static constexpr int kKeySpin = 1275;
    static constexpr int kDenominatorSpin = 1277;
    static constexpr int kNumeratorSpin = 1278;
    static constexpr int kBeatSpin = 1281;
    static constexpr int kTempoSpin = 1282;
    static constexpr int kStaveSpin = 1273;
    static constexpr int kTemplateCombo = 1379;

    // `templatesFolder` empty: the application's templates folder.
    explicit CNewScoreDlg(QWidget* parent = nullptr, std::string templatesFolder = {});

    // Validates (stave count 1..64, beats per minute 20..600: the range
    // message on the field, the dialog stays open), takes the results,
    // stores the template choice and remembers the values; then closes.
    void accept() override;

    // The results after OK.
    const NewScoreSettings& Result() const { return result_; }

private:
    void UpdateStaveEnabling();

    NewScoreSettings result_;
    SpinButton* keySpin_ = nullptr;
    SpinButton* numeratorSpin_ = nullptr;
    SpinButton* denominatorSpin_ = nullptr;
    SpinButton* beatSpin_ = nullptr;
    SpinButton* tempoSpin_ = nullptr;
    SpinButton* staveSpin_ = nullptr;
    SpinKeyDisplay* key_ = nullptr;
    NumeratorDisplay* numerator_ = nullptr;
    DenominatorDisplay* denominator_ = nullptr;
    TempoBeatDisplay* beat_ = nullptr;
    TempoSpinLink tempoLink_;
    std::int32_t beatsPerMinute_ = 120;
    QLineEdit* tempoEdit_ = nullptr;
    QLineEdit* staveEdit_ = nullptr;
    QCheckBox* showTempo_ = nullptr;
    TemplateComboBox* template_ = nullptr;
};

// Runs the dialog; on OK fills `settings` (template path, stave count, key,
// time signature, tempo, show-tempo flag) and returns 1, else 0 with
// `settings` untouched.
int RunNewScoreDialog(QWidget* parent, NewScoreSettings& settings, std::string templatesFolder = {});
