/*
 * Builds a modal dialog over a private copy of the display options: twelve check boxes and three
 * radio buttons are set from that copy, and Read turns their state into a fresh options value.
 * Boxes 0 to 4 stand for bits of the delineation word, boxes 5 to 11 for single show bytes, and
 * one index runs through the texts, the control ids and the box array. OK stores the result of
 * Read in the copy, from which RunVisibleItemsDialog hands it to the caller.
 */
#include "notation/dialogs/sheets/visible_items.h"

#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The order matters: entry i labels checks_[i], which takes the id kChecks[i], and below 5 the
// index is also the delineation bit number.
const char* const kTexts[12] = { "&Pages", "S&cores", "&Titles", "&Header", "&Footer", "Hidden rests (&Ghosts)",
    "Hidden &barlines etc", "Hidden te&xt, tempo, etc", "&Other hidden music items", "&End of music",
    "&Start of music", "&Multiplet etc. brackets" };

// The show byte of check box i (5..11).
std::uint8_t& ShowByte(DisplayOptions& o, int i)
{
    // Follows kTexts from entry 5 on, so box 5 reaches showGhost and box 11 showControlBrackets;
    // an index outside 5..11 would fall outside the array.
    std::uint8_t* bytes[7] = { &o.showGhost, &o.showBarline, &o.showText, &o.showOther, &o.showEnd, &o.showStart,
        &o.showControlBrackets };
    return *bytes[i - 5];
}

} // namespace

CVisibleItemsDlg::CVisibleItemsDlg(
    const DisplayOptions& options, std::function<void(const DisplayOptions&)> save, QWidget* parent)
    : QDialog(parent)
    , options_(options)
    , save_(std::move(save))
{
    setWindowTitle(QStringLiteral("Visible item preferences"));
    auto* layout = new QVBoxLayout(this);
    auto* delineation = new QGroupBox(QStringLiteral("Delineation"), this);
    auto* dLayout = new QVBoxLayout(delineation);
    auto* visible = new QGroupBox(QStringLiteral("Visible items"), this);
    auto* vLayout = new QVBoxLayout(visible);
    for (int i = 0; i < 12; ++i) {
        if (i == 5)
            vLayout->addWidget(new QLabel(QStringLiteral("Hidden music items:"), visible));
        if (i == 9)
            vLayout->addWidget(new QLabel(QStringLiteral("Hidden control items:"), visible));
        QWidget* group = i < 5 ? static_cast<QWidget*>(delineation) : visible;
        checks_[i] = new QCheckBox(QString::fromLatin1(kTexts[i]), group);
        SetControlId(checks_[i], kChecks[i]);
        (i < 5 ? dLayout : vLayout)->addWidget(checks_[i]);
    }
    layout->addWidget(delineation);
    layout->addWidget(visible);

    override_ = new QButtonGroup(this);
    const std::pair<const char*, int> radios[] = { { "&Use the custom preferences above", kCustom },
        { "Show no hidden items", kShowNone }, { "Show all hidden items", kShowAll } };
    for (auto [text, id] : radios) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), this);
        SetControlId(radio, id);
        override_->addButton(radio, id);
        layout->addWidget(radio);
    }
    connect(override_, &QButtonGroup::idClicked, this, [this] { UpdateEnabling(); });

    auto* save_button = new QPushButton(QStringLiteral("Sa&ve"), this);
    SetControlId(save_button, kSave);
    connect(save_button, &QPushButton::clicked, this, [this] {
        // The saver may be empty, as it is by default in RunVisibleItemsDialog, and calling an
        // empty std::function throws.
        if (save_)
            save_(Read());
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // An ActionRole button triggers neither accepted nor rejected, so saving leaves the dialog
    // open.
    buttons->addButton(save_button, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Bit i belongs to box i: a delineation of 5 (binary 101) checks boxes 0 and 2.
    for (int i = 0; i < 5; ++i)
        checks_[i]->setChecked((options_.delineation >> i) & 1);
    for (int i = 5; i < 12; ++i)
        checks_[i]->setChecked(ShowByte(options_, i) != 0);
    // A value other than 0 and 2 falls to the custom radio, so one radio is checked whatever the
    // caller passes.
    const int radio = options_.showOverride == 0 ? kShowNone : options_.showOverride == 2 ? kShowAll : kCustom;
    override_->button(radio)->setChecked(true);
    // idClicked comes from user clicks and not from setChecked, so the starting state has to be
    // applied here.
    UpdateEnabling();
}

void CVisibleItemsDlg::UpdateEnabling()
{
    const bool custom = override_->checkedId() == kCustom;
    // Disabled boxes keep their check marks and Read still takes them in, so the custom choice is
    // not lost while one of the other radios is picked.
    for (QCheckBox* check : checks_)
        check->setEnabled(custom);
}

DisplayOptions CVisibleItemsDlg::Read() const
{
    DisplayOptions o; // the defaults
    // The window options have no control here: keep the caller's.
    o.musicWindowOptions = options_.musicWindowOptions;
    // Both branches are needed because o starts from the defaults, not from zero; bits above 4
    // keep their default value.
    for (int i = 0; i < 5; ++i) {
        if (checks_[i]->isChecked())
            o.delineation = static_cast<std::uint16_t>(o.delineation | (1u << i));
        else
            o.delineation = static_cast<std::uint16_t>(o.delineation & ~(1u << i));
    }
    // A checked box leaves the default byte as it is; only an unchecked one writes, and it writes
    // 0.
    for (int i = 5; i < 12; ++i) {
        if (!checks_[i]->isChecked())
            ShowByte(o, i) = 0;
    }
    o.showLinefeed = 0;
    const int id = override_->checkedId();
    o.showOverride = id == kShowNone ? 0 : id == kShowAll ? 2 : 1;
    return o;
}

void CVisibleItemsDlg::accept()
{
    // Options() returns this copy, so it takes the controls' state on OK only.
    options_ = Read();
    QDialog::accept();
}

// On Cancel the caller's options stay untouched, even if the saver has already been called.
int RunVisibleItemsDialog(DisplayOptions& options, QWidget* parent, std::function<void(const DisplayOptions&)> save)
{
    CVisibleItemsDlg dialog(options, std::move(save), parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    options = dialog.Options();
    return 1;
}
