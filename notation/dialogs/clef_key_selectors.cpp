/*
 * Asks for a clef or a key in a small modal dialog. Each dialog works on its own copy, and its run
 * function writes the caller's value only after OK. In the clef dialog a button changes the shared
 * picker and the preview repaints from it. In the key dialog the spin button is attached to the
 * target display, and accept reads the key and the radio buttons into the result.
 */
#include "notation/dialogs/clef_key_selectors.h"

#include "notation/dialogs/dialog_fields.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// The preview keeps a reference to the picker, not a copy, so the picker must outlive it and a new
// clef needs only a repaint.
ClefPreview::ClefPreview(const ClefPicker& picker, QWidget* parent, int controlId)
    : OwnerDrawButton(parent, controlId)
    , picker_(picker)
{
    setMinimumSize(48, 40);
}

void ClefPreview::DrawItem(const OwnerDrawItem& item, bool)
{
    if (item.dc == nullptr)
        return;
    // When no picture could be drawn, the area is filled with the button face colour so that no
    // old pixels stay.
    if (!DrawClefPicture(ClefCode(picker_.clef), item, true))
        item.dc->FillSolidRect(&item.rect, DialogSystemColour(kColourButtonFace));
}

CClefDlg::CClefDlg(CLEF clef, QWidget* parent, const std::string& caption)
    : QDialog(parent)
{
    setWindowTitle(caption.empty() ? QStringLiteral("Clef") : QStringFromCp1252(caption));
    picker_.clef = clef;
    auto* layout = new QGridLayout(this);
    static constexpr const char* kNames[4] = { "TREBLE", "BASS", "ALTO", "TENOR" };
    static constexpr int kBitmaps[4][3] = { { 317, 315, 316 }, { 314, 312, 313 }, { 311, 320, 310 }, { 309, 318, 319 } };
    // The order of names and bitmaps is also the order of control ids and clef codes, since
    // OnClefButton works the code out from the id. Reordering one table alone would give a button
    // the wrong clef.
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new MappedBitmapButton(this, kTreble + i);
        buttons_[i]->setText(QString::fromLatin1(kNames[i]));
        buttons_[i]->LoadBitmaps(kBitmaps[i][0], kBitmaps[i][1], kBitmaps[i][2], 0);
        buttons_[i]->setMinimumSize(64, 24);
        layout->addWidget(buttons_[i], i, 0);
        QObject::connect(buttons_[i], &QAbstractButton::clicked, this, [this, i] { OnClefButton(kTreble + i); });
    }
    preview_ = new ClefPreview(picker_, this, kPreview);
    // The preview is a button by class, and disabling it keeps it from taking clicks or focus.
    preview_->setEnabled(false);
    layout->addWidget(preview_, 0, 1, 4, 1);
    layout->addWidget(OkCancelButtons(this), 4, 0, 1, 2);
}

void CClefDlg::OnClefButton(int id)
{
    // Ids count from kTreble and codes from 1, so button 1014 gives 1014 - 1012 + 1 = 3. An id
    // outside the four clefs changes nothing.
    const int code = id - kTreble + 1;
    if (code < kClefTreble || code > kClefTenor)
        return;
    picker_.clef = ClefFromCode(code);
    preview_->update();
}

int RunClefDialog(CLEF& clef, QWidget* parent, const std::string& caption)
{
    CClefDlg dialog(clef, parent, caption);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    clef = dialog.Clef();
    return 1;
}

// The result starts as a copy of the request, and accept then replaces its key and its direction.
CKeySelectorDlg::CKeySelectorDlg(const KeyChoice& request, QWidget* parent, const std::string& caption)
    : QDialog(parent)
    , result_(request)
{
    setWindowTitle(caption.empty() ? QStringLiteral("Key selector") : QStringFromCp1252(caption));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("From:"), this), 0, 0);
    from_ = new KeyDisplay(this, kFrom);
    from_->setMinimumSize(64, 40);
    from_->setEnabled(false);
    layout->addWidget(from_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("to:"), this), 1, 0);
    to_ = new SpinKeyDisplay(this, kTo);
    to_->setMinimumSize(64, 40);
    spin_ = new SpinButton(this, kSpin);
    layout->addWidget(to_, 1, 1);
    layout->addWidget(spin_, 1, 2);
    const char* texts[3] = { "Transpose &up", "Transpose &down", "&Nearest transposition" };
    // The group makes the three radio buttons exclusive, so exactly one direction is chosen once
    // the constructor has checked one.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        radios_[i] = new QRadioButton(QString::fromLatin1(texts[i]), this);
        // The ids run 1026, 1027, 1028 in the order of the texts and must stay in step with kUp,
        // kDown and kNearest.
        SetControlId(radios_[i], kUp + i);
        group->addButton(radios_[i]);
        layout->addWidget(radios_[i], 2 + i, 0, 1, 3);
    }
    // A key is a frame of the notes: the notes written after it move into
    // the new key (in the direction chosen above). The user is told so, and
    // how to keep notes that are written already.
    const bool wholePiece = caption == "Transpose piece";
    auto* note = new QLabel(wholePiece
            ? QStringLiteral("Every note of the piece is transposed into the new key (Edit > Undo takes it back). "
                             "To start a new piece in another key, choose the key in File > New.")
            : QStringLiteral("The notes after the key change are transposed into the new key. To keep notes at "
                             "their pitch, put the key change before writing them (at the end of the music), "
                             "or take it back with Edit > Undo."),
        this);
    note->setWordWrap(true);
    SetControlId(note, kNote);
    layout->addWidget(note, 5, 0, 1, 3);
    auto* buttons = OkCancelButtons(this);
    layout->addWidget(buttons, 6, 0, 1, 3);

    from_->SetKey(request.key);
    // The target starts at the same key as the source, so OK without a change returns the
    // request's own key.
    to_->Attach(request.key, spin_);
    const int direction = KeyChoiceMode(request);
    // The buttons don't stand in the order of the mode numbers: mode 1 checks button 0, mode 0
    // checks button 1, and other values check button 2. accept() holds the reverse mapping, and
    // the two must change together.
    radios_[direction == 1 ? 0 : direction == 0 ? 1 : 2]->setChecked(true);
    // With the focus on OK, Return accepts at once.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

void CKeySelectorDlg::accept()
{
    // Button 0 gives 1 (up), button 1 gives 0 (down), otherwise 2 (nearest).
    const int direction = radios_[0]->isChecked() ? 1 : radios_[1]->isChecked() ? 0 : 2;
    result_.key = to_->Key();
    KeyChoiceSetMode(result_, direction);
    QDialog::accept();
}

int RunKeySelector(KeyChoice& request, QWidget* parent, const std::string& caption)
{
    CKeySelectorDlg dialog(request, parent, caption);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    request = dialog.Result();
    return 1;
}
