/*
 * Builds the form for a new score, fills it from values kept in a process-wide record, and on OK
 * turns the controls back into settings. Both number fields are checked before any result is
 * stored, so a refused OK leaves the results and the record as they were. The chosen template
 * decides whether the stave count can be edited. The caller's settings are assigned only after the
 * dialog was accepted.
 */
#include "notation/dialogs/new_score_dialog.h"

#include "notation/dialogs/dialog_fields.h"
#include "notation/dialogs/spin_encodings.h"
#include "notation/model/item_words.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A function-local static: created with its defaults at the first call and shared by every later
// dialog of the run. Callers get a reference, so writing through it changes what the next dialog
// starts with.
NewScoreMemory& RememberedNewScore()
{
    static NewScoreMemory memory;
    return memory;
}

namespace {

QGroupBox* Group(const char* title, QWidget* parent)
{
    return new QGroupBox(QString::fromLatin1(title), parent);
}

} // namespace

CNewScoreDlg::CNewScoreDlg(QWidget* parent, std::string templatesFolder)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New Score"));
    const NewScoreMemory remembered = RememberedNewScore();

    auto* layout = new QGridLayout(this);

    auto* keyBox = Group("Key", this);
    auto* keyRow = new QHBoxLayout(keyBox);
    key_ = new SpinKeyDisplay(keyBox, kKeyDisplay);
    key_->setMinimumSize(64, 40);
    keySpin_ = new SpinButton(keyBox, kKeySpin);
    keyRow->addWidget(key_);
    keyRow->addWidget(keySpin_);
    layout->addWidget(keyBox, 0, 0);

    auto* timeBox = Group("Time", this);
    auto* timeGrid = new QGridLayout(timeBox);
    numerator_ = new NumeratorDisplay(timeBox, kNumeratorDisplay);
    numeratorSpin_ = new SpinButton(timeBox, kNumeratorSpin);
    denominator_ = new DenominatorDisplay(timeBox, kDenominatorDisplay);
    denominatorSpin_ = new SpinButton(timeBox, kDenominatorSpin);
    timeGrid->addWidget(numerator_, 0, 0);
    timeGrid->addWidget(numeratorSpin_, 0, 1);
    timeGrid->addWidget(denominator_, 1, 0);
    timeGrid->addWidget(denominatorSpin_, 1, 1);
    layout->addWidget(timeBox, 0, 1);

    auto* tempoBox = Group("Tempo", this);
    auto* tempoRow = new QHBoxLayout(tempoBox);
    beat_ = new TempoBeatDisplay(tempoBox, kBeatDisplay);
    beat_->setMinimumSize(32, 32);
    // Takes no clicks or focus itself; the beat is changed with the spin beside it, and accept()
    // still reads it from this display.
    beat_->setEnabled(false);
    beatSpin_ = new SpinButton(tempoBox, kBeatSpin);
    tempoEdit_ = new QLineEdit(tempoBox);
    SetControlId(tempoEdit_, kTempoEdit);
    tempoEdit_->setMaximumWidth(60);
    tempoSpin_ = new SpinButton(tempoBox, kTempoSpin);
    tempoSpin_->SetBuddy(tempoEdit_, true);
    tempoRow->addWidget(beat_);
    tempoRow->addWidget(beatSpin_);
    tempoRow->addWidget(new QLabel(QStringLiteral("="), tempoBox));
    tempoRow->addWidget(tempoEdit_);
    tempoRow->addWidget(tempoSpin_);
    showTempo_ = new QCheckBox(QStringLiteral("Show tempo marking"), tempoBox);
    SetControlId(showTempo_, kShowTempoCheck);
    tempoRow->addWidget(showTempo_);
    layout->addWidget(tempoBox, 1, 0, 1, 2);

    auto* staveBox = Group("Staves on score", this);
    auto* staveRow = new QHBoxLayout(staveBox);
    staveEdit_ = new QLineEdit(staveBox);
    SetControlId(staveEdit_, kStaveEdit);
    // The validator admits numbers beyond the real limit, such as 80, so the user can type them
    // and then gets the range message for 1 to 64 from accept().
    staveEdit_->setValidator(new QIntValidator(0, 9999, staveEdit_)); // number-only edit
    staveEdit_->setMaximumWidth(60);
    staveSpin_ = new SpinButton(staveBox, kStaveSpin);
    staveSpin_->SetBuddy(staveEdit_, true);
    staveRow->addWidget(staveEdit_);
    staveRow->addWidget(staveSpin_);
    layout->addWidget(staveBox, 2, 0);

    auto* templateBox = Group("Template", this);
    auto* templateRow = new QHBoxLayout(templateBox);
    template_ = new TemplateComboBox("DefaultTemplate", templateBox, kTemplateCombo, std::move(templatesFolder));
    templateRow->addWidget(template_);
    layout->addWidget(templateBox, 2, 1);

    auto* buttons = OkCancelButtons(this);
    layout->addWidget(buttons, 3, 0, 1, 2);

    // Opening: the remembered values into the controls.
    showTempo_->setChecked(false);
    key_->Attach(remembered.key, keySpin_);
    denominator_->Attach(remembered.time, denominatorSpin_);
    numerator_->Attach(remembered.time, numeratorSpin_);
    beat_->Attach(remembered.tempo.beat, beatSpin_);
    tempoLink_.Attach(static_cast<int>(remembered.tempo.perMinute), tempoSpin_, &beatsPerMinute_);
    // With no templates the combo is disabled and the stave controls stay enabled, as they were
    // created. Otherwise the entry selected by the fill decides at once.
    if (template_->Fill() == 0)
        template_->setEnabled(false);
    else
        UpdateStaveEnabling();
    // Connected after the fill, so selection changes made while filling do not reach the handler;
    // the direct call above covers the starting state.
    QObject::connect(template_, &QComboBox::currentIndexChanged, this, [this] { UpdateStaveEnabling(); });
    staveSpin_->SetRange(1, 64);
    staveSpin_->SetPos(remembered.staveCount);
}

// The stave count is free when the selected text is empty or begins with a space; any other text
// is taken as a real template and locks both controls. The empty test must come first, because
// front() needs at least one character.
void CNewScoreDlg::UpdateStaveEnabling()
{
    const std::string text = template_->SelectedText();
    const bool free = text.empty() || text.front() == ' ';
    staveEdit_->setEnabled(free);
    staveSpin_->setEnabled(free);
}

void CNewScoreDlg::accept()
{
    // Read even when a template has disabled the field, so the number in it must still lie within
    // 1 to 64 for OK to succeed.
    const std::optional<int> staves = ReadIntField(this, staveEdit_, 1, 64);
    if (!staves)
        return;
    const std::optional<int> perMinute = ReadIntField(this, tempoEdit_, 20, 600);
    if (!perMinute)
        return;
    // Puts the accepted numbers back into the spins, so that they agree with the typed text before
    // the stave position is read again below.
    staveSpin_->SetPos(*staves);
    tempoSpin_->SetPos(*perMinute);

    result_.staveCount = *staves;
    result_.key = key_->Key();
    TimeSigInit(result_.time, numerator_->Value(), denominator_->Value());
    result_.tempo = TempoInit(beat_->Beat(), static_cast<std::uint32_t>(*perMinute));
    result_.showTempoMarking = showTempo_->isChecked() ? 1 : 0;
    result_.templatePath.clear();
    // A combo disabled for lack of templates gives an empty path and leaves the stored choice
    // alone. Visibility is asked relative to the dialog, so the answer does not depend on whether
    // the dialog itself is on screen.
    if (template_->isVisibleTo(this) && template_->isEnabled()) {
        result_.templatePath = template_->SelectedPath();
        template_->Remember();
    }
    // The tempo check box and the template path are left out of this record on purpose of the
    // opening state: the box is cleared each time and the combo keeps its own choice.
    NewScoreMemory& memory = RememberedNewScore();
    memory.staveCount = staveSpin_->Pos();
    memory.key = result_.key;
    memory.time = result_.time;
    memory.tempo = result_.tempo;
    QDialog::accept();
}

int RunNewScoreDialog(QWidget* parent, NewScoreSettings& settings, std::string templatesFolder)
{
    CNewScoreDlg dialog(parent, std::move(templatesFolder));
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    settings = dialog.Result();
    return 1;
}
