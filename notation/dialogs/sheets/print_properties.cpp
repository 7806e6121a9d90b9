/*
 * Edits one print-properties word through radio buttons and a default box, and returns the edited
 * word with an optional scope. ShowWord turns a word into control states and ControlsWord reads
 * them back; word_ is what was last loaded, while the result is taken from the controls on OK.
 * Radio clicks clear the default box, and UpdateEnabling then decides what may still be changed.
 * The base constructor does not call Open: a derived dialog adds its own rows first and calls Open
 * last. The expanded state and the last scope are process-wide statics shared by later dialogs.
 */
#include "notation/dialogs/sheets/print_properties.h"

#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Stave radio of each stave code.
constexpr int kStaveRadio[4] = { CPrintPropertiesDlg::kAnyStave, CPrintPropertiesDlg::kSubsystem,
    CPrintPropertiesDlg::kScore, CPrintPropertiesDlg::kNoStaves };

// The id serves both as control id and as group id, so checkedId() and button(id) work directly
// with the dialog's constants.
QRadioButton* AddRadio(QButtonGroup* group, QLayout* layout, QWidget* parent, const char* text, int id)
{
    auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
    SetControlId(radio, id);
    group->addButton(radio, id);
    layout->addWidget(radio);
    return radio;
}

} // namespace

namespace {

// A three-state box stepping clear, checked, undetermined, clear.
class ThreeStateBox : public QCheckBox {
public:
    ThreeStateBox(const QString& text, QWidget* parent)
        : QCheckBox(text, parent)
    {
        setTristate(true);
    }

protected:
    // Qt's own order goes from clear to undetermined first. Here a click on a clear box gives
    // checked, and the step after checked is undetermined, which OnDefaultClicked folds into
    // clear.
    void nextCheckState() override
    {
        setCheckState(checkState() == Qt::Unchecked ? Qt::Checked
                : checkState() == Qt::Checked       ? Qt::PartiallyChecked
                                                    : Qt::Unchecked);
    }
};

} // namespace

// A null pointer gives false; only a pointed-to null item counts as a block.
bool ItemIsNull(const std::uint32_t* item) { return item != nullptr && *item == kNullItem; }

bool& CPrintPropertiesDlg::Expanded()
{
    static bool expanded = false;
    return expanded;
}

CPrintPropertiesDlg::CPrintPropertiesDlg(
    const PrintItemInfo& item, std::uint32_t word, bool advanced, QWidget* parent)
    : QDialog(parent)
    , item_(item)
    , word_(word)
    , initial_(word)
{
    setWindowTitle(QStringLiteral("Tmp"));
    auto* layout = new QVBoxLayout(this);
    base_ = new QWidget(this);
    auto* baseLayout = new QHBoxLayout(base_);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    auto* partBox = new QVBoxLayout;
    parts_ = new QButtonGroup(this);
    AddRadio(parts_, partBox, base_, "in any &part...", kAnyPart);
    AddRadio(parts_, partBox, base_, "in the &first part...", kFirstPart);
    auto* staveBox = new QVBoxLayout;
    staves_ = new QButtonGroup(this);
    AddRadio(staves_, staveBox, base_, "...on any sta&ve.", kAnyStave);
    AddRadio(staves_, staveBox, base_, "...above/below the s&core", kScore);
    AddRadio(staves_, staveBox, base_, "...above/below a subs&ystem", kSubsystem);
    AddRadio(staves_, staveBox, base_, "...on &no staves (hide always)", kNoStaves);
    baseLayout->addLayout(partBox);
    baseLayout->addLayout(staveBox);
    layout->addWidget(base_);

    default_ = new ThreeStateBox(QStringLiteral("Set &default print properties"), this);
    SetControlId(default_, kDefault);
    layout->addWidget(default_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    // The slots are virtual, so OK and Cancel reach the overrides that set result_.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    if (advanced) {
        advanced_ = new QPushButton(QStringLiteral("&Advanced >>"), this);
        SetControlId(advanced_, kAdvanced);
        reset_ = new QPushButton(QStringLiteral("&Reset"), this);
        SetControlId(reset_, kReset);
        bottom->addWidget(advanced_);
        bottom->addWidget(reset_);
        connect(advanced_, &QPushButton::clicked, this, [this] {
            Expanded() = !Expanded();
            Relayout();
        });
        // Returns to the word given to the constructor, whatever was clicked since.
        connect(reset_, &QPushButton::clicked, this, [this] {
            word_ = initial_;
            ShowWord(word_);
            UpdateEnabling();
        });
    }
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // idClicked comes from user clicks and not from setChecked, so ShowWord can set the radios
    // without OnRadio clearing the default box.
    connect(parts_, &QButtonGroup::idClicked, this, [this] { OnRadio(); });
    connect(staves_, &QButtonGroup::idClicked, this, [this] { OnRadio(); });
    connect(default_, &QCheckBox::clicked, this, [this] { OnDefaultClicked(); });
}

void CPrintPropertiesDlg::Open()
{
    adjustSize();
    fullWidth_ = width();
    // right() is the last pixel of the button, so + 1 is the first one past it, and 10 more are
    // margin: a button at 9 with width 90 has right() 98 and gives 109.
    collapsedWidth_ = advanced_ != nullptr ? advanced_->geometry().right() + 1 + 10 : fullWidth_;
    ShowWord(word_);
    Relayout();
    // Must follow Relayout, whose UpdateEnabling would enable these again. With 0x4000 alone OK
    // stays disabled until a choice is made; with 0x6000 the box is checked and OK keeps its
    // state.
    if ((word_ & kPrintDefaultUnknown) != 0) {
        for (QAbstractButton* b : parts_->buttons())
            b->setEnabled(false);
        for (QAbstractButton* b : staves_->buttons())
            b->setEnabled(false);
        if (default_->checkState() != Qt::Checked)
            ok_->setEnabled(false);
    }
}

// Word 6 selects the first part (6 & 4) and the score radio (6 & 3 = 2). kPrintDefault wins over
// kPrintDefaultUnknown, so 0x6000 shows a checked box. word_ is not touched.
void CPrintPropertiesDlg::ShowWord(std::uint32_t word)
{
    parts_->button((word & kPrintFirstPartOnly) != 0 ? kFirstPart : kAnyPart)->setChecked(true);
    staves_->button(kStaveRadio[word & kPrintStaveMask])->setChecked(true);
    default_->setCheckState((word & kPrintDefault) != 0 ? Qt::Checked
            : (word & kPrintDefaultUnknown) != 0        ? Qt::PartiallyChecked
                                                        : Qt::Unchecked);
}

// Not an exact inverse of ShowWord: an undetermined box gives kPrintNoChange, not
// kPrintDefaultUnknown. First part with score gives 4 | 2 = 6, and 0x2006 with the box checked.
std::uint32_t CPrintPropertiesDlg::ControlsWord() const
{
    std::uint32_t word = parts_->checkedId() == kFirstPart ? kPrintFirstPartOnly : 0;
    // The table is needed because radio ids and codes run in different orders: kScore is the lower
    // id but has code 2, kSubsystem has code 1.
    for (std::uint32_t code = 0; code < 4; ++code) {
        if (staves_->checkedId() == kStaveRadio[code])
            word |= code;
    }
    if (default_->checkState() == Qt::Checked)
        word |= kPrintDefault;
    else if (default_->checkState() == Qt::PartiallyChecked)
        word |= kPrintNoChange;
    return word;
}

void CPrintPropertiesDlg::UpdateEnabling()
{
    const bool advanced = Expanded();
    // A block with the default box checked has no single default word to show, so its radios are
    // locked; a single item's stay usable.
    const bool usable = advanced && (!IsBlock() || default_->checkState() != Qt::Checked);
    for (QAbstractButton* b : staves_->buttons())
        b->setEnabled(usable);
    // An item hidden on all staves has no use for a part condition.
    const bool hidden = staves_->checkedId() == kNoStaves;
    for (QAbstractButton* b : parts_->buttons())
        b->setEnabled(usable && !hidden);
    default_->setEnabled(advanced);
    ok_->setEnabled(usable || default_->checkState() == Qt::Checked);
}

void CPrintPropertiesDlg::Relayout()
{
    if (advanced_ != nullptr) {
        resize(Expanded() ? fullWidth_ : collapsedWidth_, height());
        advanced_->setText(Expanded() ? QStringLiteral("<< B&asic") : QStringLiteral("&Advanced >>"));
    }
    UpdateEnabling();
    // reset_ is created together with advanced_, so this one test covers both.
    if (advanced_ != nullptr) {
        default_->setEnabled(Expanded());
        reset_->setEnabled(Expanded());
    }
}

// A condition picked by hand replaces the default. word_ stays as it was, since the result is read
// from the controls.
void CPrintPropertiesDlg::OnRadio()
{
    default_->setCheckState(Qt::Unchecked);
    UpdateEnabling();
}

void CPrintPropertiesDlg::OnDefaultClicked()
{
    // Clicking a checked box steps it to undetermined; this turns that into clear, so a click
    // leaves the box either checked or clear.
    if (default_->checkState() == Qt::PartiallyChecked)
        default_->setCheckState(Qt::Unchecked);
    if (default_->checkState() == Qt::Unchecked) {
        word_ = ControlsWord() & ~(kPrintDefault | kPrintDefaultUnknown | kPrintNoChange);
    } else {
        // An item with default 6 gets 0x2006, and ShowWord then moves the radios to that default.
        // A block gets 0x6000.
        word_ = IsBlock() ? (kPrintDefault | kPrintDefaultUnknown) : (item_.defaultProperties | kPrintDefault);
    }
    ShowWord(word_);
    UpdateEnabling();
}

void CPrintPropertiesDlg::accept()
{
    result_ = ControlsWord();
    QDialog::accept();
}

void CPrintPropertiesDlg::reject()
{
    // A caller that reads Result() without looking at the dialog code still changes nothing.
    result_ = kPrintNoChange;
    QDialog::reject();
}

// --- Hide/show ------------------------------------------------------------------------------

int& CHideShowDlg::LastScope()
{
    static int scope = 0;
    return scope;
}

CHideShowDlg::CHideShowDlg(const PrintItemInfo& item, std::uint32_t word, QWidget* parent)
    : CPrintPropertiesDlg(item, word, false, parent)
{
    setWindowTitle(QStringLiteral("Hide/show item on printer"));
    auto* top = static_cast<QVBoxLayout*>(layout());
    auto* line = new QLabel(IsBlock() ? QStringLiteral("Block of items")
                                      : QStringLiteral("Item: ") + QStringFromCp1252(item.description),
        this);
    SetControlId(line, kItemLine);
    top->insertWidget(0, line);

    auto* quick = new QHBoxLayout;
    auto* show = new QPushButton(QStringLiteral("&Show"), this);
    SetControlId(show, kShow);
    auto* hide = new QPushButton(QStringLiteral("&Hide"), this);
    SetControlId(hide, kHide);
    quick->addWidget(show);
    quick->addWidget(hide);
    quick->addStretch();
    top->insertLayout(1, quick);
    // Both words lack the default bits, so the default box is cleared too. Word 0 is any part on
    // any stave; 7 is 4 | 3, the first part with no staves.
    const auto set = [this](std::uint32_t w) {
        word_ = w;
        ShowWord(word_);
        UpdateEnabling();
    };
    connect(show, &QPushButton::clicked, this, [set] { set(0); });
    connect(hide, &QPushButton::clicked, this, [set] { set(7); });

    auto* group = new QGroupBox(QStringLiteral("Apply to..."), this);
    auto* groupLayout = new QVBoxLayout(group);
    apply_ = new QButtonGroup(this);
    const char* texts[] = { "...&all items selected", "...all &except rests (ghosts)", "...&bar lines and time sigs",
        "...&repeat chord symbols (/)" };
    for (int i = 0; i < 4; ++i)
        AddRadio(apply_, groupLayout, group, texts[i], kAllItems + i);
    // The item line and the quick buttons have moved the base widget to index 2, so 3 puts the
    // group between it and the default box.
    top->insertWidget(3, group);

    // This dialog has no Advanced button, so with a false value UpdateEnabling would leave the
    // radios and the default box disabled.
    Expanded() = true;
    if (IsBlock() || item.hasPrintScope) {
        const int last = LastScope() >= 0 && LastScope() <= 3 ? LastScope() : 0;
        apply_->button(kAllItems + last)->setChecked(true);
    } else {
        // No scope radio is checked here, so checkedId() is -1 and accept gives scope 0 without
        // overwriting the remembered choice.
        group->setEnabled(false);
    }
    Open();
}

void CHideShowDlg::accept()
{
    CPrintPropertiesDlg::accept();
    const int id = apply_->checkedId();
    // The ids are consecutive from kAllItems: 1028 gives scope 2.
    scope_ = id >= kAllItems && id <= kAllItems + 3 ? id - kAllItems : 0;
    if (id >= kAllItems && id <= kAllItems + 3)
        LastScope() = scope_;
}

HideShowResult RunHideShow(const PrintItemInfo& item, std::uint32_t word, QWidget* parent)
{
    CHideShowDlg dialog(item, word, parent);
    // On Cancel the default result is returned, with kPrintNoChange as its word and scope 0.
    if (RunModal(dialog) != QDialog::Accepted)
        return {};
    return { dialog.Result(), dialog.Scope() };
}
