/*
 * Builds a chord by editing the packed fields of a NOTE word through root, type and element
 * buttons. A click or typed key goes to OnButton, which changes a copy of the current word and
 * passes it to Refresh. Refresh normalises the word, gives it to the display and sets the check
 * marks, labels and enabled states from it, so the buttons follow the word and not the click. The
 * key and style are kept in the display. Bold is separate from the word and goes to the settings
 * on OK.
 */
#include "notation/dialogs/chord_selector.h"

#include "notation/dialogs/chord_painter.h"

#include "notation/model/chord_word.h"
#include "notation/model/item_edits.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

// 0 is the major third and 1 the minor.
unsigned ChordWordN3(const NOTE* word)
{
    return field::n3.Get(word->w);
}
// 1 is the plain fifth, 2 the lowered and 3 the raised one; 0 is what the "x5" button sets, so
// zero is not the neutral value here.
unsigned ChordWordN5(const NOTE* word)
{
    return field::n5.Get(word->w);
}
// 0 is none, 1 the "7", 2 the "^7" and 3 the "6"; sharing one field, they exclude each other.
unsigned ChordWordN67(const NOTE* word)
{
    return field::n67.Get(word->w);
}
// 0 is none, 1 the "9", 2 the "-9" and 3 the "+9".
unsigned ChordWordN9(const NOTE* word)
{
    return field::n9.Get(word->w);
}
unsigned ChordWordN11(const NOTE* word)
{
    return field::n11.Get(word->w);
}
unsigned ChordWordN13(const NOTE* word)
{
    return field::n13.Get(word->w);
}
// 0 is none, 1 the "2", 2 the "4" and 3 the "x3" button.
unsigned ChordWordSus(const NOTE* word)
{
    return field::sus.Get(word->w);
}

// Labels a root button with its letter and the sign it would have in this key, the word's own
// accidental included.
std::string RootButtonCode(KEY key, int letter, unsigned acc)
{
    const char name = static_cast<char>('A' + letter);
    // Scale degree of the letter, counted from 1 at the tonic and wrapped into 1 to 7. In a key on
    // G, the letter C gives 67 - 71 + 1 = -3, which becomes 4.
    int degree = name - KeyTonicLetter(key) + 1;
    while (degree < 1)
        degree += 7;
    const int inKey = KeyDegreeAccidental(key, degree);
    // Both accidentals use 1 for raised and 2 for lowered. Their sum lies between -2 and 2 and,
    // shifted by 2, indexes kSigns: a lowered degree lowered again gives 'F', a raised degree
    // lowered gives a blank.
    int alteration = inKey == 1 ? 1 : inKey == 2 ? -1 : 0;
    alteration += acc == 1 ? 1 : acc == 2 ? -1 : 0;
    static constexpr char kSigns[5] = { 'F', 'f', ' ', 's', 'S' };
    return { name, kSigns[alteration + 2] };
}

namespace {

// The chord fields of the table: n3, n5, n67 (n9, n11, n13, sus cleared).
NOTE WithTriad(NOTE word, unsigned n3, unsigned n5, unsigned n67)
{
    std::uint32_t w = word.w;
    w = field::n3.Set(w, n3);
    w = field::n5.Set(w, n5);
    w = field::n67.Set(w, n67);
    w = field::n9.Set(w, 0);
    w = field::n11.Set(w, 0);
    w = field::n13.Set(w, 0);
    w = field::sus.Set(w, 0);
    return NOTE(w);
}

NOTE WithField(NOTE word, const BitField& f, unsigned value)
{
    return NOTE(f.Set(word.w, value));
}

// The n3, n5 and n67 values must agree with what OnButton sets for the same id, or Refresh would
// not light the button just clicked. The half-diminished caption is split into two literals
// because a hex escape would otherwise take in the 7 as another digit.
struct TypeButton {
    int id;
    const char* caption;
    unsigned n3, n5, n67;
};
// Chord types: each is lit exactly when the word is that chord with no
// ninth, eleventh, thirteenth or suspension. A click on one always chooses
// it (a lit one stays lit), as a set of radio buttons does: a type left lit
// by the chord the dialog opened on is chosen again, not taken away.
constexpr TypeButton kTypes[] = { { 1456, "", 0, 1, 0 }, { 1457, "7", 0, 1, 1 }, { 1469, "&^7", 0, 1, 2 },
    { 1459, "6", 0, 1, 3 }, { 1455, "&m", 1, 1, 0 }, { 1458, "m7", 1, 1, 1 }, { 1460, "m6", 1, 1, 3 },
    { 1461, "&o", 1, 2, 0 }, { 1462, "o7", 1, 2, 3 }, { CChordSelectorDlg::kHalfDiminished, "\xF8" "7", 1, 2, 1 },
    { 1463, "+", 0, 3, 0 }, { 1464, "7+", 0, 3, 1 } };

bool IsTypeButton(int id)
{
    for (const TypeButton& t : kTypes)
        if (t.id == id)
            return true;
    return false;
}

struct ElementButton {
    int id;
    const char* caption;
};
// OnButton derives some field values from these ids by subtraction, so 1447 to 1449 and 1450 to
// 1452 must stay consecutive.
constexpr ElementButton kElements[] = { { 1443, "m" }, { 1447, "&7" }, { 1448, "^7" }, { 1449, "&6" },
    { 1450, "&9" }, { 1451, "-9" }, { 1452, "+9" }, { 1453, "1&1" }, { 1454, "1&3" }, { 1444, "+5" },
    { 1445, "-5" }, { 1446, "x5" }, { 1465, "&2" }, { 1466, "&4" }, { 1472, "x3" } };

} // namespace

CChordSelectorDlg::CChordSelectorDlg(NOTE word, KEY key, ChordStyle style, AppSettings* settings, QWidget* parent)
    : QDialog(parent)
    , settings_(settings)
{
    setWindowTitle(QStringLiteral("Chord selector"));
    auto* layout = new QGridLayout(this);
    auto* rootBox = new QGroupBox(QStringLiteral("Root"), this);
    auto* rootLayout = new QGridLayout(rootBox);
    for (int i = 0; i < 7; ++i) {
        const char caption[3] = { '&', static_cast<char>('A' + i), 0 };
        QPushButton* b = AddButton(kFirstRoot + i, caption, rootBox);
        // Only the letters are exclusive among themselves; the raise and lower buttons share the
        // parent but stay independent.
        b->setAutoExclusive(true);
        rootLayout->addWidget(b, 0, i);
    }
    rootLayout->addWidget(AddButton(kRaise, "+", rootBox), 1, 0);
    rootLayout->addWidget(AddButton(kLower, "-", rootBox), 1, 1);
    layout->addWidget(rootBox, 0, 0, 1, 2);

    auto* typeBox = new QGroupBox(QStringLiteral("Chord type"), this);
    auto* typeLayout = new QGridLayout(typeBox);
    int n = 0;
    for (const TypeButton& t : kTypes) {
        typeLayout->addWidget(AddButton(t.id, t.caption, typeBox), n / 4, n % 4);
        ++n;
    }
    layout->addWidget(typeBox, 1, 0);

    auto* elementBox = new QGroupBox(QStringLiteral("Elements"), this);
    auto* elementLayout = new QGridLayout(elementBox);
    n = 0;
    for (const ElementButton& e : kElements) {
        elementLayout->addWidget(AddButton(e.id, e.caption, elementBox), n / 5, n % 5);
        ++n;
    }
    layout->addWidget(elementBox, 1, 1);

    display_ = new SymbolButton(this, kDisplay);
    // The chord shown at twice the size of the font's symbols, large enough
    // to read at a glance.
    display_->SetMagnification(2);
    display_->setMinimumSize(240, 90);
    display_->SetChordWord(word);
    // Refresh and OnButton read the key back from the display, so it has to be set before the
    // Refresh call below.
    display_->chord.key = key;
    display_->style = style;
    layout->addWidget(display_, 2, 0);

    QPushButton* bold = AddButton(kBold, "B", this);
    QPushButton* options = AddButton(kStyleOptions, "&!", this);
    // Hidden, but still in buttons_, since OnButton and the line that sets its check mark use it;
    // Ctrl+B reaches it through OnTypedKey.
    bold->hide();
    options->hide();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, 2);
    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(ok);
    closing->addWidget(cancel);
    layout->addLayout(closing, 2, 1, Qt::AlignBottom);
    QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Must follow the creation of the buttons, because Refresh uses them without testing for null.
    Refresh(word);
    bold_ = (settings_ != nullptr && settings_->HasShowOption(kBoldOption)) ? 1 : 0;
    bold->setChecked(bold_ != 0);
}

QPushButton* CChordSelectorDlg::AddButton(int id, const char* caption, QWidget* parent)
{
    auto* button = new ChordLabelButton(QString::fromLatin1(caption), parent);
    SetControlId(button, id);
    button->setCheckable(id != kStyleOptions);
    // A mouse click does not move the keyboard focus to the button.
    button->setFocusPolicy(Qt::TabFocus);
    buttons_[id] = button;
    QObject::connect(button, &QPushButton::clicked, this, [this, id] { OnButton(id); });
    return button;
}

// The cast relies on AddButton, which puts only ChordLabelButton objects into the map.
ChordLabelButton* CChordSelectorDlg::Label(int id) const
{
    return static_cast<ChordLabelButton*>(Button(id));
}

QAbstractButton* CChordSelectorDlg::Button(int id) const
{
    const auto it = buttons_.find(id);
    return it != buttons_.end() ? it->second : nullptr;
}

void CChordSelectorDlg::OnButton(int id)
{
    NOTE word = Word();
    const KEY key = display_->chord.key;
    QAbstractButton* button = Button(id);
    // Qt has already toggled the button when clicked arrives, so isChecked is the state asked for.
    // Type buttons count as on even when the click has just unchecked them, which makes a second
    // click choose the same chord again.
    const bool on = IsTypeButton(id) || (button != nullptr && button->isChecked());
    if (id >= kFirstRoot && id < kFirstRoot + 7) {
        // The word stores the root as a scale degree, not a letter. In a key on D, clicking C
        // gives 67 - 68 + 1 = 0, which wraps to 7.
        int scl = (id - kFirstRoot + 'A') - KeyTonicLetter(key) + 1;
        while (scl < 1)
            scl += 7;
        word = WithField(word, field::scl, static_cast<unsigned>(scl));
        Refresh(word);
        return;
    }
    switch (id) {
    case kRaise:
    case kLower:
        if (!ItemSetAccidental(&word, id == kRaise ? 16 : 32)) {
            MessageBeep(0);
            Refresh(Word()); // the check marks follow the word, not the click
            return;
        }
        break;
    case kBold:
        // Flips its own state instead of reading the button, because Ctrl+B arrives here without
        // the button having been toggled.
        bold_ = bold_ != 0 ? 0 : 1;
        button->setChecked(bold_ != 0);
        return;
    case kStyleOptions: {
        // The callback edits a copy, so the display keeps its style when the edit is turned down
        // or no callback is set.
        ChordStyle style = display_->style;
        if (editStyle && editStyle(style)) {
            display_->style = style;
            display_->update();
        }
        return;
    }
    // From here to kHalfDiminished the ids are type buttons, for which on is true; each case
    // therefore sets the whole chord and clears ninth, eleventh, thirteenth and suspension.
    case 1456:
        if (on)
            word = WithTriad(word, 0, 1, 0);
        break;
    case 1457:
        word = WithTriad(word, 0, 1, on ? 1 : 0);
        break;
    case 1469:
        word = WithTriad(word, 0, 1, on ? 2 : 0);
        break;
    case 1459:
        word = WithTriad(word, 0, 1, on ? 3 : 0);
        break;
    case 1455:
        word = WithTriad(word, on ? 1 : 0, 1, 0);
        break;
    case 1458:
        word = WithTriad(word, 1, 1, on ? 1 : 0);
        break;
    case 1460:
        word = WithTriad(word, 1, 1, on ? 3 : 0);
        break;
    case 1461:
        word = WithTriad(word, on ? 1 : 0, on ? 2 : 1, 0);
        break;
    case 1462:
        word = WithTriad(word, 1, 2, on ? 3 : 0);
        break;
    case 1463:
        word = WithTriad(word, 0, on ? 3 : 1, 0);
        break;
    case 1464:
        word = WithTriad(word, 0, 3, on ? 1 : 0);
        break;
    case kHalfDiminished:
        word = WithTriad(word, 1, 2, 1);
        break;
    case 1443:
        word = WithField(word, field::n3, on ? 1 : 0);
        break;
    case 1447:
    case 1448:
    case 1449:
        // 1447, 1448 and 1449 become 1, 2 and 3. Switching one on replaces another that was on,
        // and switching it off leaves 0.
        word = WithField(word, field::n67, on ? static_cast<unsigned>(id - 1446) : 0);
        break;
    case 1450:
    case 1451:
    case 1452:
        word = WithField(word, field::n9, on ? static_cast<unsigned>(id - 1449) : 0);
        break;
    case 1453:
        word = WithField(word, field::n11, on ? 1 : 0);
        break;
    case 1454:
        word = WithField(word, field::n13, on ? 1 : 0);
        break;
    case 1444:
        // Switching off any of the three fifth buttons goes back to 1, the plain fifth, because 0
        // has its own button.
        word = WithField(word, field::n5, on ? 3 : 1);
        break;
    case 1445:
        word = WithField(word, field::n5, on ? 2 : 1);
        break;
    case 1446:
        word = WithField(word, field::n5, on ? 0 : 1);
        break;
    case 1465:
        word = WithField(word, field::sus, on ? 1 : 0);
        break;
    case 1466:
        word = WithField(word, field::sus, on ? 2 : 0);
        break;
    case 1472:
        word = WithField(word, field::sus, on ? 3 : 0);
        break;
    default:
        return;
    }
    Refresh(word);
}

// Brings every button in line with the word. It sets check marks with setChecked, which does not
// emit clicked, so it cannot call itself through OnButton.
void CChordSelectorDlg::Refresh(NOTE word)
{
    word = ChordWordNormalise(word);
    // A minor third is not combined with a raised fifth: n3 = 1 with n5 = 3 becomes n5 = 1.
    if (ChordWordN3(&word) == 1 && ChordWordN5(&word) == 3)
        word = WithField(word, field::n5, 1);
    display_->SetChordWord(word);
    const KEY key = display_->chord.key;
    const char root = ChordRootLetter(&word, key);
    const unsigned acc = field::acc.Get(word.w);

    for (int i = 0; i < 7; ++i)
        Label(kFirstRoot + i)->SetLabelCode(RootButtonCode(key, i, acc), 0);
    const bool diminished = ChordWordN3(&word) == 1 && ChordWordN5(&word) == 2;
    Label(1448)->SetLabelCode("    ^7", -1);
    // On a diminished triad an n67 of 3 is the diminished seventh, so the "6" button is
    // relabelled. The mnemonic 7 moves here and is taken from 1447 below, so the two do not
    // compete for it. Position 5 is the digit in both code strings.
    Button(1449)->setText(diminished ? QStringLiteral("o&7") : QStringLiteral("&6"));
    Label(1449)->SetLabelCode(diminished ? "  o  7" : "     6", 5);
    Button(1447)->setText(diminished ? QStringLiteral("7") : QStringLiteral("&7"));
    Label(1469)->SetLabelCode("    ^7", 4);
    Label(1461)->SetLabelCode("  o", 2);
    Label(1462)->SetLabelCode("  o  7", -1);
    Label(kHalfDiminished)->SetLabelCode("  *  7", -1);

    rootLetter_ = (root >= 'A' && root <= 'G') ? root - 'A' : -1;
    // Qt ignores setChecked(false) on the lit button of an exclusive set; the old root goes dark
    // when the new one is checked.
    for (int i = 0; i < 7; ++i)
        Button(kFirstRoot + i)->setChecked(i == rootLetter_);
    Button(kRaise)->setChecked(acc == 1);
    Button(kLower)->setChecked(acc == 2);

    const unsigned n3 = ChordWordN3(&word), n5 = ChordWordN5(&word), n67 = ChordWordN67(&word);
    const unsigned n9 = ChordWordN9(&word), sus = ChordWordSus(&word);
    Button(1443)->setChecked(n3 != 0);
    Button(1447)->setChecked(n67 == 1);
    Button(1448)->setChecked(n67 == 2);
    Button(1449)->setChecked(n67 == 3);
    Button(1450)->setChecked(n9 == 1);
    Button(1451)->setChecked(n9 == 2);
    Button(1452)->setChecked(n9 == 3);
    Button(1453)->setChecked(ChordWordN11(&word) != 0);
    Button(1454)->setChecked(ChordWordN13(&word) != 0);
    Button(1444)->setChecked(n5 == 3);
    Button(1445)->setChecked(n5 == 2);
    Button(1446)->setChecked(n5 == 0);
    Button(1465)->setChecked(sus == 1);
    Button(1466)->setChecked(sus == 2);
    Button(1472)->setChecked(sus == 3);
    // Each of these two is disabled while the other is in force. As the pair was ruled out above,
    // the lit one stays enabled and can be switched off.
    Button(1443)->setEnabled(n5 != 3);
    Button(1444)->setEnabled(n3 == 0);

    // A minor seventh lights "m7" along with the elements "m" and "7"; adding a ninth turns the
    // type off and leaves the elements lit.
    const bool plain = n9 == 0 && ChordWordN11(&word) == 0 && ChordWordN13(&word) == 0 && sus == 0;
    for (const TypeButton& t : kTypes)
        Button(t.id)->setChecked(plain && n3 == t.n3 && n5 == t.n5 && n67 == t.n67);
    display_->update();
}

bool CChordSelectorDlg::OnTypedKey(int key, bool ctrl)
{
    // Has to come before the general test for Ctrl, which turns down all other Ctrl combinations.
    if (ctrl && key == Qt::Key_B) {
        OnButton(kBold);
        return true;
    }
    if (ctrl)
        return false;
    switch (key) {
    case Qt::Key_Plus:
        OnButton(kRaise);
        return true;
    case Qt::Key_Minus:
        OnButton(kLower);
        return true;
    case Qt::Key_Greater:
        // Imitates the toggle of a real click; Refresh then sets the final check mark.
        Button(1463)->toggle();
        OnButton(1463);
        return true;
    default:
        return false;
    }
}

// Keys not used here go on to QDialog, which handles Enter and Escape.
void CChordSelectorDlg::keyPressEvent(QKeyEvent* event)
{
    if (OnTypedKey(event->key(), (event->modifiers() & Qt::ControlModifier) != 0))
        return;
    QDialog::keyPressEvent(event);
}

void CChordSelectorDlg::accept()
{
    if (settings_ != nullptr) {
        // The option is stored before the callback runs, so preferences written there can include
        // it. Cancel does not come this way and leaves the settings as they were.
        settings_->SetShowOption(kBoldOption, bold_ != 0);
        if (writePreferences)
            writePreferences();
    }
    QDialog::accept();
}

int RunChordSelector(NOTE& word, KEY key, ChordStyle style, int& bold, AppSettings* settings, QWidget* parent,
    std::function<void()> writePreferences)
{
    CChordSelectorDlg dialog(word, key, style, settings, parent);
    // Set before the dialog runs, because accept calls it.
    dialog.writePreferences = std::move(writePreferences);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    // word and bold are outputs on OK only; the starting bold state comes from the settings, not
    // from the argument.
    word = dialog.Word();
    bold = dialog.Bold();
    return 1;
}
