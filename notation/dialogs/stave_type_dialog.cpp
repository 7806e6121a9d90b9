/*
 * Lets the user pick one of seven stave kinds and edit the matching instrument or percussion map,
 * all on copies held by the dialog. The constructor sets the controls from the given kind;
 * ReadControls brings them back into newKind_ and showRhythm_, and both OnInstrumentation and
 * accept call it first because they branch on the kind. The edited flags record that a sub-dialog
 * was confirmed, and accept uses mapEdited_ to decide whether the map needs a warning.
 */
#include "notation/dialogs/stave_type_dialog.h"

#include "notation/dialogs/dialog_fields.h"
#include "notation/dialogs/instrument_dialog.h"
#include "notation/dialogs/percussion_dialogs.h"
#include "notation/score/stave_kind.h"
#include "notation/res/notation_strings.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The order matters: the position is the radio index, the button group id and the grid row, so '5'
// is row 0, 'P' row 5 and 'C' row 6. The 5 line percussion stave is 'P' because '5' already stands
// for the standard stave.
constexpr char kStaveTypeKinds[7] = { '5', '1', '2', '3', '4', 'P', 'C' };
constexpr int kStaveTypeConvertQuestion = 16007;
constexpr int kStaveTypeNoneAssigned = 16008;
constexpr int kStaveTypeSomeUnassigned = 16009;

} // namespace

int CStaveTypeDlg::RadioOfKind(char kind)
{
    for (int i = 0; i < 7; ++i)
        if (kStaveTypeKinds[i] == kind)
            return i;
    return -1;
}

char CStaveTypeDlg::KindOfRadio(int radio)
{
    return radio >= 0 && radio < 7 ? kStaveTypeKinds[radio] : '\0';
}

CStaveTypeDlg::CStaveTypeDlg(const std::string& title, char kind, bool showRhythm,
    const InstrumentRecord* instrument, const PercussionMap& map, int channel,
    const std::array<std::uint8_t, 16>& patches, bool holdsNotes, QWidget* parent)
    : QDialog(parent)
    , oldKind_(kind)
    , newKind_(kind)
    , showRhythm_(showRhythm)
    , instrument_(instrument != nullptr ? *instrument : InstrumentRecord {})
    , map_(map)
    , channel_(channel)
    , patches_(patches)
    , holdsNotes_(holdsNotes)
{
    setWindowTitle(QStringLiteral("Stave type"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QStringFromCp1252(title), this);
    SetControlId(name, kTitle);
    layout->addWidget(name);
    auto* group = new QGroupBox(QStringLiteral("Stave type"), this);
    auto* grid = new QGridLayout(group);
    const char* texts[7] = { "&Standard 5 line stave", "&1 line percussion stave", "&2 line percussion stave",
        "&3 line percussion stave", "&4 line percussion stave", "&5 line percussion stave", "&Chord symbols" };
    auto* buttons = new QButtonGroup(this);
    grid->addWidget(new QLabel(QStringLiteral("Standard:"), group), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Percussion:"), group), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Special:"), group), 6, 0);
    for (int i = 0; i < 7; ++i) {
        radios_[i] = new QRadioButton(QString::fromLatin1(texts[i]), group);
        SetControlId(radios_[i], kFirstRadio + i);
        buttons->addButton(radios_[i], i);
        grid->addWidget(radios_[i], i, 1);
        connect(radios_[i], &QRadioButton::clicked, this, [this] { OnRadio(); });
    }
    rhythm_ = new QCheckBox(QStringLiteral("Show &rhythm"), group);
    SetControlId(rhythm_, kShowRhythm);
    grid->addWidget(rhythm_, 7, 1);
    layout->addWidget(group);
    auto* instrumentation = new QPushButton(QStringLiteral("&Instrumentation"), this);
    SetControlId(instrumentation, kInstrumentation);
    instrumentation->setAutoDefault(false);
    connect(instrumentation, &QPushButton::clicked, this, [this] { OnInstrumentation(); });
    layout->addWidget(instrumentation);
    layout->addWidget(OkCancelButtons(this));

    // A kind outside the table gives -1 and leaves no radio checked; ReadControls then finds none,
    // and newKind_ keeps the kind passed in.
    const int radio = RadioOfKind(kind);
    if (radio >= 0)
        radios_[radio]->setChecked(true);
    rhythm_->setChecked(showRhythm_);
    rhythm_->setEnabled(kind == 'C');
}

void CStaveTypeDlg::OnRadio()
{
    // Radio 6 is the chord symbol stave, the one kind for which the rhythm box is enabled.
    rhythm_->setEnabled(radios_[6]->isChecked());
}

void CStaveTypeDlg::ReadControls()
{
    for (int i = 0; i < 7; ++i)
        if (radios_[i]->isChecked())
            newKind_ = kStaveTypeKinds[i];
    showRhythm_ = rhythm_->isChecked();
}

void CStaveTypeDlg::OnInstrumentation()
{
    ReadControls();
    if (StaveKindIsPercussion(newKind_)) {
        // Edits a copy, so leaving the sub-dialog with any result but 1 changes nothing here.
        PercussionMap edited = map_;
        if (RunPercussionAssignDialog(this, edited, StaveKindLineCount(newKind_)) == 1) {
            map_ = edited;
            mapEdited_ = true;
        }
    } else if (newKind_ == kStaveKindStandard) {
        InstrumentRecord record = instrument_;
        int channel = channel_;
        if (RunInstrumentDialog(record, channel, patches_, claims_, this) == 1) {
            instrument_ = record;
            channel_ = channel;
            instrumentEdited_ = true;
        }
    } else {
        MessageBeep(0);
    }
}

void CStaveTypeDlg::accept()
{
    ReadControls();
    // Only a change of family raises the question: going from '2' to '4' stays within percussion
    // and sets none of the three, while '5' to 'P' sets intoPercussion. Any answer but yes keeps
    // this dialog open.
    const bool intoPercussion = StaveKindIsPercussion(newKind_) && !StaveKindIsPercussion(oldKind_);
    const bool intoChord = newKind_ == kStaveKindChord && oldKind_ != kStaveKindChord;
    const bool intoStandard = newKind_ == kStaveKindStandard && oldKind_ != kStaveKindStandard;
    if (holdsNotes_ && (intoPercussion || intoChord || intoStandard)
        && SxMessageBox(this, NotationStrings().Text(kStaveTypeConvertQuestion), kMbYesNoButtons | kMbQuestionIcon)
            != kAnswerYes)
        return;
    if (StaveKindIsPercussion(newKind_) && !mapEdited_) {
        // With n lines the span runs from -(n - 1) to n - 1: 3 lines give -2 to 2, and 1 line
        // gives just 0. A map confirmed in this dialog skips the check, and any answer but OK to
        // the warning returns to the dialog.
        const int n = StaveKindLineCount(newKind_);
        int warning = 0;
        if (map_.IsEmpty())
            warning = kStaveTypeNoneAssigned;
        else if (!map_.AllAssignedIn(Span { -(n - 1), n - 1 }))
            warning = kStaveTypeSomeUnassigned;
        if (warning != 0
            && SxMessageBox(this, NotationStrings().Text(warning), kMbOkCancelButtons | kMbWarningIcon) != kAnswerOk)
            return;
    }
    QDialog::accept();
}
