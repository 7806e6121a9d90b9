/*
 * Builds the property dialogs for single items and whole cells, and runs the generic one as a
 * command. Constructors unpack the packed word or the values passed in into controls, and accept()
 * reads the controls back into members, so the getters should be read only after an accepted run.
 * RunItemPropertiesDialog() alone writes to a cell of the score; the dialogs themselves only read
 * or copy what they are given. The ornament dialog also changes its own copy while it is open,
 * because its two previews draw from that copy by reference.
 */
#include "notation/dialogs/item_property_dialogs.h"

#include "notation/dialogs/dialog_fields.h"
#include "notation/dialogs/picture_buttons.h"
#include "notation/dialogs/spin_button.h"
#include "notation/dialogs/spin_displays.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_description.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"
#include "notation/render/symbol_pictures.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Spans the four grid columns that the dialogs here share. Without text the label stays empty
// until the caller fills it, as the item dialog does for its four lines.
QLabel* AddLabel(QGridLayout* layout, QWidget* parent, int id, int row, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    SetControlId(label, id);
    layout->addWidget(label, row, 0, 1, 4);
    return label;
}

// `index` becomes the button's id in the group. The group, not the parent widget, makes the radios
// exclusive, so two sets can share one parent, as the beam and play choices of the grace note
// dialog do.
QRadioButton* AddRadio(QWidget* parent, QLayout* layout, QButtonGroup* group, const QString& text, int id, int index)
{
    auto* radio = new QRadioButton(text, parent);
    SetControlId(radio, id);
    group->addButton(radio, index);
    layout->addWidget(radio);
    return radio;
}

QCheckBox* AddCheck(QWidget* parent, const QString& text, int id)
{
    auto* check = new QCheckBox(text, parent);
    SetControlId(check, id);
    return check;
}

void AddOkCancel(QDialog* dialog, QGridLayout* layout, int row)
{
    auto* box = OkCancelButtons(dialog);
    layout->addWidget(box, row, 0, 1, 4);
}

// The cell is itself the first node of its chain, so the walk includes the head item. The first
// item that is not a note settles the answer, and a null cell counts as all notes.
bool CellAllNotes(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next)
        if (!ItemIsNote(&node->item.word))
            return false;
    return true;
}

} // namespace

// --- Ornament fields ----------------------------------------------------------------------

int OrnamentUpperAccidental(const NOTE* word) { return static_cast<int>(field::acc1.Get(word->w)); }
int OrnamentShowUpper(const NOTE* word) { return static_cast<int>(field::acv1.Get(word->w)); }
int OrnamentLowerAccidental(const NOTE* word) { return static_cast<int>(field::acc2.Get(word->w)); }
int OrnamentShowLower(const NOTE* word) { return static_cast<int>(field::acv2.Get(word->w)); }
// The mask keeps the code within three bits, so 9 would be stored as 1 and cannot spill into
// neighbouring fields of the word.
void OrnamentSetUpperAccidental(NOTE* word, int code) { word->w = field::acc1.Set(word->w, static_cast<std::uint32_t>(code) & 7u); }
void OrnamentSetLowerAccidental(NOTE* word, int code) { word->w = field::acc2.Set(word->w, static_cast<std::uint32_t>(code) & 7u); }
// Any non-zero flag is stored as 1, which keeps the one-bit value clear of the rest of the word.
void OrnamentSetShowUpper(NOTE* word, int flag) { word->w = field::acv1.Set(word->w, flag != 0 ? 1u : 0u); }
void OrnamentSetShowLower(NOTE* word, int flag) { word->w = field::acv2.Set(word->w, flag != 0 ? 1u : 0u); }

// Codes 2, 0 and 1 become positions 0, 1 and 2, which is the whole range of the ornament spins.
// OrnamentAccidentalCode() undoes it: position 2 gives code 1 again. Change the two functions
// together.
int OrnamentAccidentalPosition(int code) { return code == 2 ? 0 : code + 1; }
int OrnamentAccidentalCode(int position) { return position == 0 ? 2 : position - 1; }

// Codes 0 and 1 share a picture. An unknown code gives 0, which the ornament dialog tests before
// it loads anything.
int OrnamentPictureBitmap(int code)
{
    switch (code) {
    case 0:
    case 1:
        return 359;
    case 2:
        return 357;
    case 3:
        return 358;
    case 4:
        return 360;
    case 5:
        return 361;
    default:
        return 0;
    }
}

// --- Item properties ----------------------------------------------------------------------

CItemPropertiesDlg::CItemPropertiesDlg(const LNK* cell, int index, int kind, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Item properties"));
    auto* layout = new QGridLayout(this);
    // The labels take consecutive ids from kText1, 1310 to 1313. For a chord or cluster only the
    // first gets text.
    QLabel* texts[4];
    for (int i = 0; i < 4; ++i)
        texts[i] = AddLabel(layout, this, kText1 + i, i);

    auto* group = new QGroupBox(QStringLiteral("Arpeggiation"), this);
    SetControlId(group, kGroup);
    auto* groupLayout = new QVBoxLayout(group);
    check_ = AddCheck(group, QStringLiteral("Arpeggiate chord..."), kArpeggiate);
    groupLayout->addWidget(check_);
    auto* radios = new QButtonGroup(this);
    up_ = AddRadio(group, groupLayout, radios, QStringLiteral("...&upwards"), kUpwards, 0);
    down_ = AddRadio(group, groupLayout, radios, QStringLiteral("...downwards"), kDownwards, 1);
    layout->addWidget(group, 4, 0, 1, 4);
    AddOkCancel(this, layout, 5);

    // A negative index means the cell as a whole. An index for which CellItemAt() finds nothing
    // ends in the same branch, so the title then describes the cell instead of an item.
    const ITM* item = index >= 0 ? CellItemAt(cell, index) : nullptr;
    if (item != nullptr) {
        texts[0]->setText(QStringFromCp1252(ItemNameWithAppoggiatura(&item->word)));
        texts[1]->setText(QStringFromCp1252(ItemDurationText(&item->word)));
        texts[2]->setText(QStringFromCp1252(ItemPitchText(&item->word)));
        texts[3]->setText(QStringFromCp1252(ItemOctaveText(&item->word)));
    } else {
        texts[0]->setText(CellAllNotes(cell) ? QStringLiteral("Chord") : QStringLiteral("Cluster of items"));
    }

    // The count covers the whole cell, so a single highlighted note still gets the arpeggio
    // controls when it belongs to a chord. One pitched item alone has nothing to spread.
    const bool arpeggio = (kind == kCaretNote || kind == kCaretChord || kind == kCaretCluster)
        && CellPitchedCount(cell) > 1;
    if (arpeggio) {
        arpeggiate_ = CellArpeggiate(cell) != 0 ? 1 : 0;
        // Direction 0 is up and 1 is down. A cell without an arpeggio starts at up, so a direction
        // is already chosen when the user ticks the box.
        direction_ = arpeggiate_ != 0 ? (CellArpeggioUpwards(cell) != 0 ? 0 : 1) : 0;
        check_->setChecked(arpeggiate_ != 0);
        (direction_ == 0 ? up_ : down_)->setChecked(true);
        up_->setEnabled(arpeggiate_ != 0);
        down_->setEnabled(arpeggiate_ != 0);
        // clicked comes only from the user and not from setChecked(), which is why the enabled
        // state of both radios is set by hand just above.
        QObject::connect(check_, &QCheckBox::clicked, this, [this](bool on) {
            up_->setEnabled(on);
            down_->setEnabled(on);
        });
    } else {
        // With no arpeggio to offer, the controls are hidden and left unchecked. accept() then
        // reads arpeggiate 0 and direction -1.
        for (QWidget* w : { static_cast<QWidget*>(up_), static_cast<QWidget*>(down_),
                            static_cast<QWidget*>(check_), static_cast<QWidget*>(group) }) {
            w->setEnabled(false);
            w->setVisible(false);
        }
    }
}

void CItemPropertiesDlg::accept()
{
    arpeggiate_ = check_->isChecked() ? 1 : 0;
    // -1 stands for no direction chosen, which is possible only when neither radio was set up by
    // the constructor.
    direction_ = up_->isChecked() ? 0 : (down_->isChecked() ? 1 : -1);
    QDialog::accept();
}

EditResult RunItemPropertiesDialog(LNK* cell, int index, int kind, QWidget* parent)
{
    EditResult result;
    // A null cell is turned away here, before the dialog's constructor can walk it.
    if (cell == nullptr
        || !(kind == kCaretChord || kind == kCaretNote || kind == kCaretRest || kind == kCaretLyric
             || kind == kCaretOtherItem || kind == kCaretCluster))
        return result;
    // Drops any highlighted item, so the dialog names the chord or cluster and not one of its
    // members.
    if (kind == kCaretChord || kind == kCaretCluster)
        index = -1;
    CItemPropertiesDlg dialog(cell, index, kind, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return EditResult(false);
    // Both bits are written on every OK. Direction -1 is not 1 and so counts as upwards: a cell
    // that was shown no arpeggio controls is written as not arpeggiated, upwards.
    CellSetArpeggiate(cell, dialog.Arpeggiate() != 0);
    CellSetArpeggioUpwards(cell, dialog.Direction() != 1);
    return result;
}

// --- Chord symbol ---------------------------------------------------------------------------

CChordSymbolPropertiesDlg::CChordSymbolPropertiesDlg(const NOTE& chord, const std::string& text, int bold,
                                                     QWidget* parent)
    : QDialog(parent)
    , chord_(chord)
    , bold_(bold != 0 ? 1 : 0)
{
    setWindowTitle(QStringLiteral("Chord symbol properties"));
    auto* layout = new QGridLayout(this);
    AddLabel(layout, this, kText, 0, QStringFromCp1252(text));
    check_ = AddCheck(this, QStringLiteral("&Bold"), kBold);
    check_->setChecked(bold_ != 0);
    layout->addWidget(check_, 1, 0, 1, 4);
    AddOkCancel(this, layout, 2);
}

// Only the bold flag is read back. chord_ leaves the dialog just as it came in, so the caller has
// to take the flag from Bold().
void CChordSymbolPropertiesDlg::accept()
{
    bold_ = check_->isChecked() ? 1 : 0;
    QDialog::accept();
}

// --- Grace note -----------------------------------------------------------------------------

CGraceNotePropertiesDlg::CGraceNotePropertiesDlg(const ITM& item, QWidget* parent)
    : QDialog(parent)
    , grace_(item)
{
    // Refers to the dialog's own copy. accept() does not write the choices into it; they are
    // returned through NoteValue(), Duration() and PlayIndex().
    const NOTE& grace = grace_.word;
    setWindowTitle(QStringLiteral("Grace note properties"));
    auto* layout = new QGridLayout(this);
    AddLabel(layout, this, kName, 0, QStringFromCp1252(ItemNameWithAppoggiatura(&grace)));
    AddLabel(layout, this, kDetail, 1, QStringFromCp1252(ItemPitchText(&grace)));

    auto* beamRow = new QHBoxLayout;
    beamRow->addWidget(new QLabel(QStringLiteral("Number of beams:"), this));
    auto* beams = new QButtonGroup(this);
    // Radio i has group id i, caption i + 1 and control id kBeams1 + i, so beams_ is a zero-based
    // index: 0 means one beam.
    for (int i = 0; i < 4; ++i)
        beamRadios_[i] = AddRadio(this, beamRow, beams, QStringLiteral("&%1").arg(i + 1), kBeams1 + i, i);
    layout->addLayout(beamRow, 2, 0, 1, 4);

    layout->addWidget(new QLabel(QStringLiteral("Duration in 64ths (hemidemisemiquavers)"), this), 3, 0, 1, 2);
    edit_ = new QLineEdit(this);
    SetControlId(edit_, kDuration);
    layout->addWidget(edit_, 3, 2);
    auto* spin = new SpinButton(this, kDurationSpin);
    spin->SetBuddy(edit_, true);
    layout->addWidget(spin, 3, 3);

    auto* playRow = new QHBoxLayout;
    playRow->addWidget(new QLabel(QStringLiteral("Play:"), this));
    auto* play = new QButtonGroup(this);
    playRadios_[0] = AddRadio(this, playRow, play, QStringLiteral("&on the beat"), kOnBeat, 0);
    playRadios_[1] = AddRadio(this, playRow, play, QStringLiteral("&before the beat"), kBeforeBeat, 1);
    layout->addLayout(playRow, 4, 0, 1, 4);
    AddOkCancel(this, layout, 5);

    // Note values 4 to 7 map to radios 0 to 3, and NoteValue() adds the 4 back. A value of 3 gives
    // -1: no radio is checked, and unless the user picks one, accept() keeps -1 and NoteValue()
    // returns the original 3.
    beams_ = static_cast<int>(field::typ.Get(grace.w)) - 4;
    if (beams_ >= 0 && beams_ < 4)
        beamRadios_[beams_]->setChecked(true);
    duration_ = GracePlayDuration(&grace);
    // The index follows the order of playRadios_: 0 on the beat, 1 before it.
    play_ = ItemIsGraceOnBeat(&grace) != 0 ? 0 : 1;
    playRadios_[play_]->setChecked(true);
    // The same bounds, 1 to 32, are passed to ReadIntField() in accept(). Change both together, or
    // the spin and the typed text will allow different durations.
    spin->SetRange(1, 32);
    edit_->setText(QString::number(duration_));
    spin->SetPos(duration_);
}

void CGraceNotePropertiesDlg::accept()
{
    // Read first, before any member changes. Without a valid number the function returns without
    // calling QDialog::accept(), so the dialog stays open with its old values.
    const std::optional<int> duration = ReadIntField(this, edit_, 1, 32);
    if (!duration)
        return;
    duration_ = *duration;
    for (int i = 0; i < 4; ++i)
        if (beamRadios_[i]->isChecked())
            beams_ = i;
    play_ = playRadios_[1]->isChecked() ? 1 : 0;
    QDialog::accept();
}

// --- Ornament -------------------------------------------------------------------------------

OrnamentAccidentalPreview::OrnamentAccidentalPreview(
    const NOTE& word, const KEY& key, const int& step, bool above, QWidget* parent, int controlId)
    : OwnerDrawButton(parent, controlId)
    , word_(word)
    , key_(key)
    , step_(step)
    , above_(above)
{
    // The preview only shows a picture, so it is disabled and takes no clicks. It holds references
    // to the word, key and step, which must therefore outlive every repaint.
    setEnabled(false);
    setMinimumSize(24, 32);
}

int OrnamentAccidentalPreview::AccidentalType() const
{
    // Keeps a step outside 1 to 7 away from the spelling functions. The unknown step 0 thus gives
    // type 0.
    if (step_ < 1 || step_ > 7)
        return 0;
    if (above_)
        return OrnamentAllowsUpperAccidental(&word_) != 0 ? DegreeAboveSpellingClass(&word_, step_, key_) : 0;
    return OrnamentAllowsLowerAccidental(&word_) != 0 ? DegreeBelowSpellingClass(&word_, step_, key_) : 0;
}

void OrnamentAccidentalPreview::DrawItem(const OwnerDrawItem& item, bool)
{
    if (item.dc == nullptr)
        return;
    // The picture shows the type held in the word's accidental field of
    // its side, so the resolved type goes there in a copy of the word.
    NOTE shown = word_;
    const int type = AccidentalType();
    if (above_)
        OrnamentSetUpperAccidental(&shown, type);
    else
        OrnamentSetLowerAccidental(&shown, type);
    // The drawing call is given a step from 1 to 7 even when the real one is unknown. With step_ 0
    // it gets step 1, together with type 0 from AccidentalType().
    const int step = step_ >= 1 && step_ <= 7 ? step_ : 1;
    DrawOrnamentAccidentalPicture(shown.w, step, above_, item);
}

COrnamentPropertiesDlg::COrnamentPropertiesDlg(const NOTE& ornament, QWidget* parent, KEY key, int step)
    : QDialog(parent)
    , word_(ornament)
    , key_(key)
    , step_(step)
{
    setWindowTitle(QStringLiteral("Ornament properties"));
    auto* layout = new QGridLayout(this);
    AddLabel(layout, this, kName, 0, QStringFromCp1252(OrnamentName(&word_)));
    auto* picture = new MappedBitmapButton(this, kPicture);
    // An ornament code without a picture leaves the button with no bitmap, but the button still
    // takes its place in the grid.
    const int code = static_cast<int>(field::orn.Get(word_.w));
    if (OrnamentPictureBitmap(code) != 0)
        picture->LoadBitmaps(OrnamentPictureBitmap(code));
    layout->addWidget(picture, 1, 0);

    upper_ = new SpinButton(this, kUpperSpin);
    // Both previews are bound to the members word_, key_ and step_, not to the constructor's
    // arguments, so later changes to word_ reach them without being passed on.
    upperPreview_ = new OrnamentAccidentalPreview(word_, key_, step_, true, this, kUpperPreview);
    showUpper_ = AddCheck(this, QStringLiteral("Show the accidental &above the ornament"), kShowUpper);
    lower_ = new SpinButton(this, kLowerSpin);
    lowerPreview_ = new OrnamentAccidentalPreview(word_, key_, step_, false, this, kLowerPreview);
    showLower_ = AddCheck(this, QStringLiteral("Show the accidental &below the ornament"), kShowLower);
    layout->addWidget(upperPreview_, 2, 0);
    layout->addWidget(upper_, 2, 1);
    layout->addWidget(showUpper_, 2, 2, 1, 3);
    layout->addWidget(lowerPreview_, 3, 0);
    layout->addWidget(lower_, 3, 1);
    layout->addWidget(showLower_, 3, 2, 1, 3);
    AddOkCancel(this, layout, 4);

    // The spin works in positions, not codes: a stored code 0 starts it at position 1, the middle
    // of its range.
    if (OrnamentAllowsUpperAccidental(&word_) != 0) {
        upper_->SetRange(0, 2);
        upper_->SetPos(OrnamentAccidentalPosition(OrnamentUpperAccidental(&word_)));
        showUpper_->setChecked(OrnamentShowUpper(&word_) != 0);
    } else {
        // An ornament that takes no accidental on this side loses any stored code in the copy. The
        // hidden box is also unchecked, so accept() clears the show flag, and the returned word
        // carries neither.
        OrnamentSetUpperAccidental(&word_, 0);
        upper_->setVisible(false);
        upperPreview_->setVisible(false);
        showUpper_->setChecked(false);
        showUpper_->setVisible(false);
    }
    if (OrnamentAllowsLowerAccidental(&word_) != 0) {
        lower_->SetRange(0, 2);
        lower_->SetPos(OrnamentAccidentalPosition(OrnamentLowerAccidental(&word_)));
        showLower_->setChecked(OrnamentShowLower(&word_) != 0);
    } else {
        OrnamentSetLowerAccidental(&word_, 0);
        lower_->setVisible(false);
        lowerPreview_->setVisible(false);
        showLower_->setChecked(false);
        showLower_->setVisible(false);
    }
    // The new code must be in word_ before the redraw, because the preview resolves its accidental
    // from there. Ticking the box means that an accidental the user has just chosen is also shown.
    upper_->AddScrollHandler([this](int, int, SpinButton* spin) {
        OrnamentSetUpperAccidental(&word_, OrnamentAccidentalCode(spin->Pos()));
        showUpper_->setChecked(true);
        upperPreview_->RedrawNow();
    });
    lower_->AddScrollHandler([this](int, int, SpinButton* spin) {
        OrnamentSetLowerAccidental(&word_, OrnamentAccidentalCode(spin->Pos()));
        showLower_->setChecked(true);
        lowerPreview_->RedrawNow();
    });
}

// The accidental codes are already in word_ from the spin handlers, so only the show flags remain
// to be stored. After Cancel, word_ may still hold changed codes, so the caller should use
// Ornament() only after OK.
void COrnamentPropertiesDlg::accept()
{
    OrnamentSetShowLower(&word_, showLower_->isChecked() ? 1 : 0);
    OrnamentSetShowUpper(&word_, showUpper_->isChecked() ? 1 : 0);
    QDialog::accept();
}

// --- Time signature -------------------------------------------------------------------------

CTimeSignaturePropertiesDlg::CTimeSignaturePropertiesDlg(const TIMESIG& ts, int drawAsSymbol, QWidget* parent)
    : QDialog(parent)
    , drawAsSymbol_(drawAsSymbol != 0 ? 1 : 0)
{
    setWindowTitle(QStringLiteral("Time signature properties"));
    auto* layout = new QGridLayout(this);
    AddLabel(layout, this, kText, 0, QStringLiteral("Time signature:"));
    auto* empty = new QLabel(this);
    SetControlId(empty, kText + 1);
    layout->addWidget(empty, 1, 0, 1, 4);
    // The same signature is shown twice, once as numbers and once as the symbol, so the user sees
    // both forms beside the check box.
    auto* numbers = new TimeSignatureDisplay(this, kNumbers);
    numbers->time = ts;
    numbers->drawAsSymbol = 0;
    check_ = AddCheck(this, QStringLiteral("Draw as: "), kDrawAs);
    check_->setChecked(drawAsSymbol_ != 0);
    auto* symbol = new TimeSignatureDisplay(this, kSymbol);
    symbol->time = ts;
    symbol->drawAsSymbol = 1;
    layout->addWidget(numbers, 2, 0);
    layout->addWidget(check_, 2, 1);
    layout->addWidget(symbol, 2, 2);
    AddOkCancel(this, layout, 3);
    // Only common and cut time have a symbol to choose. For others the box is hidden but keeps its
    // checked state, so accept() returns the flag that was passed in, reduced to 0 or 1.
    if (!TimeSigIsCommonOrCut(ts)) {
        check_->setVisible(false);
        symbol->setVisible(false);
    }
}

void CTimeSignaturePropertiesDlg::accept()
{
    drawAsSymbol_ = check_->isChecked() ? 1 : 0;
    QDialog::accept();
}
