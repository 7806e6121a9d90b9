/*
 * Reads and writes the bit fields of a bar line's word and info record, and lets the user edit
 * them in a modal dialog. The dialog works on its own copies: the constructor turns the fields
 * into control states and disables the choices that repeats and brackets rule out, and accept()
 * turns the controls back into fields. RunBarlinePropertiesDialog copies both back into the item
 * only after OK, so a cancel or a failed repeat-mark check leaves the item as it was.
 */
#include "notation/dialogs/barline_dialog.h"

#include "notation/dialogs/dialog_fields.h"
#include "notation/model/item_description.h"
#include "notation/model/item_tests.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The kind is tested first, so a word that is not a bar line gives 0 whatever its other bits hold.
int ItemIsRepeatEndBarline(const NOTE* word)
{
    return ItemIsBarline(word) != 0 && field::rpe.Get(word->w) != 0;
}
int ItemIsRepeatStartBarline(const NOTE* word)
{
    return ItemIsBarline(word) != 0 && field::rpb.Get(word->w) != 0;
}
// Unlike the two tests above, this and the setters below do not check the kind of the word, so the
// caller must already know that it is a bar line.
int ItemBarlineStyle(const NOTE* word) { return static_cast<int>(field::sty.Get(word->w)); }
// The mask keeps the low two bits, so a style outside 0..3 wraps: 5 is stored as 1.
void ItemSetBarlineStyle(NOTE* word, int style) { word->w = field::sty.Set(word->w, static_cast<std::uint32_t>(style) & 3u); }
void ItemSetBarlineDrn(NOTE* word, int drn) { word->w = field::drn.Set(word->w, static_cast<std::uint32_t>(drn) & 15u); }
int BarInfoBrktS(const ItemInfo* info) { return static_cast<int>(infofield::brktS.Get(info->w2)); }

// The result is never null. Out-of-range values give an empty string, so callers can look at the
// first character without a test.
const char* JumpMarkName(int drn)
{
    static constexpr const char* kNames[16] = { "[None]", "Coda", "To Coda", "Fine", "DS al Fine", "DC al Fine", "DS",
        "DS/Coda", "DC", "DC/Coda", "DS al Coda", "DS al Coda/Coda", "DC al Coda", "DC al Coda/Coda", "Segno (Sign)", "" };
    return (drn >= 0 && drn < 16) ? kNames[drn] : "";
}

BarlinePropertiesDialog::BarlinePropertiesDialog(const ITM& item, RepeatMarkChecks* checks, QWidget* parent)
    : QDialog(parent)
    , word_(item.word)
    , info_(item.info)
    , checks_(checks)
{
    setWindowTitle(QStringLiteral("Barline properties"));
    auto* layout = new QGridLayout(this);
    const std::string lines[3] = { BarlineDescription(&item.word), BarlineStyleText(&item.word),
        BarlineBreakAndMarkText(&item.word) };
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QStringFromCp1252(lines[i]), this);
        SetControlId(label, kLine1 + i);
        layout->addWidget(label, i, 0, 1, 2);
    }
    numbered_ = new QCheckBox(QStringLiteral("&Number barline"), this);
    SetControlId(numbered_, kNumbered);
    layout->addWidget(numbered_, 3, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Redirection:"), this), 4, 0);
    redirection_ = new QComboBox(this);
    SetControlId(redirection_, kRedirection);
    layout->addWidget(redirection_, 4, 1);

    auto* styleBox = new QGroupBox(QStringLiteral("Style"), this);
    auto* styleLayout = new QVBoxLayout(styleBox);
    auto* styleGroup = new QButtonGroup(this);
    static constexpr const char* kStyleTexts[3] = { "&Single barline", "&Double barline", "&Final barline" };
    for (int i = 0; i < 3; ++i) {
        styles_[i] = new QRadioButton(QString::fromLatin1(kStyleTexts[i]), styleBox);
        SetControlId(styles_[i], kSingle + i);
        styleGroup->addButton(styles_[i], i);
        styleLayout->addWidget(styles_[i]);
    }
    layout->addWidget(styleBox, 5, 0);

    auto* bracketBox = new QGroupBox(QStringLiteral("Bracket"), this);
    auto* bracketLayout = new QVBoxLayout(bracketBox);
    auto* start = new QCheckBox(QStringLiteral("Start"), bracketBox);
    SetControlId(start, kBracketStart);
    auto* end = new QCheckBox(QStringLiteral("End"), bracketBox);
    SetControlId(end, kBracketEnd);
    auto* open = new QRadioButton(QStringLiteral("&Open"), bracketBox);
    SetControlId(open, kOpen);
    closed_ = new QRadioButton(QStringLiteral("&Closed"), bracketBox);
    SetControlId(closed_, kClosed);
    for (QWidget* w : { static_cast<QWidget*>(start), static_cast<QWidget*>(end), static_cast<QWidget*>(open),
                        static_cast<QWidget*>(closed_) })
        bracketLayout->addWidget(w);
    layout->addWidget(bracketBox, 5, 1);

    auto* box = OkCancelButtons(this);
    layout->addWidget(box, 6, 0, 1, 2);

    // Values in.
    const int style = ItemBarlineStyle(&word_);
    // Styles 0, 1 and 3 map to buttons 0, 1 and 2. Style 2 has no button and shows as single, so
    // OK then stores 0.
    int styleIndex = style == 1 ? 1 : (style == 3 ? 2 : 0);
    numbered_->setChecked(infofield::nNo.Get(info_.w1) != 0);
    const int drn = static_cast<int>(field::drn.Get(word_.w));
    // Each entry carries its `drn` value as data, so accept() does not depend on list positions.
    // Value 15 has an empty name and gets no entry; findData then returns -1, the box opens blank,
    // and OK stores 0.
    for (int i = 0; i < 16; ++i)
        if (*JumpMarkName(i) != '\0')
            redirection_->addItem(QString::fromLatin1(JumpMarkName(i)), i);
    redirection_->setCurrentIndex(redirection_->findData(drn));

    // A repeat end cannot be single, so single moves to double. A repeat start allows only double.
    // When a bar line is both, the start rule runs last and wins.
    if (ItemIsRepeatBarline(&word_) != 0) {
        if (ItemIsRepeatEndBarline(&word_) != 0) {
            styles_[0]->setEnabled(false);
            if (styleIndex == 0)
                styleIndex = 1;
        }
        if (ItemIsRepeatStartBarline(&word_) != 0) {
            styleIndex = 1;
            styles_[0]->setEnabled(false);
            styles_[2]->setEnabled(false);
        }
    }
    styles_[styleIndex]->setChecked(true);

    start->setChecked(infofield::brktS.Get(info_.w2) != 0);
    end->setChecked(infofield::brktE.Get(info_.w2) != 0);
    // Start and End only display the bracket: they are disabled here and accept() does not read
    // them.
    start->setEnabled(false);
    end->setEnabled(false);
    endsBracket_ = infofield::brktE.Get(info_.w2) != 0;
    if (endsBracket_) {
        const bool isClosed = infofield::bvE.Get(info_.w2) != 0;
        (isClosed ? closed_ : open)->setChecked(true);
        // When a bracket also starts at this bar line, the ending one is forced closed. The
        // disabled button still counts as checked, so accept() stores 1 for `bvE`.
        if (BarInfoBrktS(&info_) != 0) {
            closed_->setChecked(true);
            open->setEnabled(false);
            closed_->setEnabled(false);
        }
    } else {
        open->setEnabled(false);
        closed_->setEnabled(false);
    }
}

void BarlinePropertiesDialog::accept()
{
    const int drn = redirection_->currentIndex() >= 0 ? redirection_->currentData().toInt() : 0;
    // The checks run before any field is written, and the consistency check is asked only if the
    // time check passed. A refusal keeps the dialog open.
    if (checks_ != nullptr && (!checks_->TimeCheck(this, drn) || !checks_->ConsistencyCheck(this, drn)))
        return;
    info_.w1 = infofield::nNo.Set(info_.w1, numbered_->isChecked() ? 1u : 0u);
    ItemSetBarlineStyle(&word_, styles_[1]->isChecked() ? 1 : (styles_[2]->isChecked() ? 3 : 0));
    ItemSetBarlineDrn(&word_, drn);
    // Without a bracket end neither button is checked, so the stored bit is left alone instead of
    // being cleared.
    if (endsBracket_)
        info_.w2 = infofield::bvE.Set(info_.w2, closed_->isChecked() ? 1u : 0u);
    QDialog::accept();
}

int RunBarlinePropertiesDialog(ITM* item, RepeatMarkChecks* checks, QWidget* parent)
{
    if (item == nullptr || ItemIsBarline(&item->word) == 0)
        return 0;
    BarlinePropertiesDialog dialog(*item, checks, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    item->word = dialog.Word();
    item->info = dialog.Info();
    return 1;
}
