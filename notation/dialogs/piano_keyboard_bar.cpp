/*
 * Draws a piano keyboard and turns a mouse position into a white key number, a black-key flag and
 * from these a pitch. A press stores the key and modifiers in the bar, the button repaints from
 * that state, and the click on release calls the command handler, which can then query the bar.
 * Drawing, letters and pitch all hang on referenceC_, the 0-based index of the white key that is
 * the C of octave 0. Key numbers stored by a press count from 1, so they are reduced by one before
 * LetterOf.
 */
#include "notation/dialogs/piano_keyboard_bar.h"

#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// B-C and E-F are neighbours without a black key between them; drawing and hit testing both rely
// on these two tests.
bool NoBlackToRight(int letter) { return letter == 'B' || letter == 'E'; }
bool NoBlackToLeft(int letter) { return letter == 'C' || letter == 'F'; }

} // namespace

PianoKeyButton::PianoKeyButton(PianoKeyboardBar* bar, QWidget* parent)
    : QAbstractButton(parent)
    , bar_(bar)
{
    SetControlId(this, PianoKeyboardBar::kPianoButton);
    setText(QStringLiteral("Piano Button"));
}

// The height also fixes the black keys: Create() takes half of 34, which is 17.
QSize PianoKeyButton::sizeHint() const { return { 328, 34 }; }

void PianoKeyButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The key is recorded before the base class marks the button as down, because paintEvent reads
    // the pressed key as soon as isDown() is true.
    bar_->HitTest(p.x(), p.y(), (event->modifiers() & Qt::ShiftModifier) != 0,
        (event->modifiers() & Qt::ControlModifier) != 0);
    QAbstractButton::mousePressEvent(event);
    update();
}

void PianoKeyButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    const int ww = bar_->WhiteWidth();
    const int bw = bar_->BlackWidth();
    const int half = bw / 2;
    const int bh = bar_->BlackHeight();
    const QColor grey(0xC0, 0xC0, 0xC0);
    const bool down = isDown();
    const int first = down ? bar_->PressedKey() : 1;
    const int last = down ? bar_->PressedKey() : 100;
    const bool pressedBlack = bar_->PressedBlack() != 0;

    // White keys come first, so that the black ones are painted over the joins. Here j is the
    // 1-based key number and x its left edge.
    for (int j = 1;; ++j) {
        const int x = r.left() + (j - 1) * ww;
        if (x >= r.right() || j > 1000)
            break;
        if (j < first || j > last)
            continue;
        const int letter = bar_->LetterOf(j - 1);
        const bool pressed = down && !pressedBlack && j == bar_->PressedKey();
        // The upper part is narrowed wherever a black key overlaps. With widths 10 and 6, a D
        // starting at x = 10 is white from 13 to 16 there, between black keys at 7..12 and 17..22.
        const int leftCut = (letter == 'B' || letter == 'E' || letter == 'D' || letter == 'G' || letter == 'A') ? half : 0;
        const int rightCut = (letter == 'C' || letter == 'F' || letter == 'D' || letter == 'G' || letter == 'A') ? half : 0;
        painter.fillRect(QRect(QPoint(x + leftCut, r.top()), QPoint(x + ww - rightCut - 1, r.top() + bh - 1)), Qt::white);
        const int lowerBottom = r.bottom() - 2;
        painter.fillRect(QRect(QPoint(x, r.top() + bh), QPoint(x + ww - 1, lowerBottom)), Qt::white);
        painter.setPen(pressed ? grey : QColor(Qt::black));
        painter.drawLine(x, lowerBottom, x + ww, lowerBottom);
        // Without a black key on the right the dividing line runs the full height; otherwise it
        // starts below the black key.
        const int edgeTop = NoBlackToRight(letter) ? r.top() : r.top() + bh;
        painter.drawLine(x + ww - 1, lowerBottom, x + ww - 1, edgeTop);
        // A blue dot marks the reference C and moves by one pixel while that key is pressed.
        if (j == bar_->ReferenceC() + 1) {
            const int off = pressed ? 1 : 0;
            painter.fillRect(x + ww / 2 - 1 + off, lowerBottom - 3 + off, 2, 2, QColor(0, 0, 0xFF));
        }
    }
    // A black key carries the number of the white key on its left, as in HitTest, so x is the
    // right edge of white key j and the black key straddles it.
    for (int j = 1;; ++j) {
        const int x = r.left() + j * ww;
        if (x >= r.right() + ww || j > 1000)
            break;
        if (j < first || j > last || NoBlackToRight(bar_->LetterOf(j - 1)))
            continue;
        const QRect key(x - bw + half, r.top(), bw, bh);
        painter.fillRect(key, Qt::black);
        if (down && pressedBlack && j == bar_->PressedKey()) {
            painter.setPen(QColor(0xC0, 0xC0, 0xC0));
            painter.drawLine(key.bottomLeft(), key.topLeft());
            painter.drawLine(key.bottomLeft(), key.bottomRight());
        }
    }
}

PianoKeyboardBar::PianoKeyboardBar(QWidget* parent)
    : QWidget(parent)
{
}

int PianoKeyboardBar::Create(QWidget* parentFrame, int barId)
{
    // A second call returns at once; running on would add another layout and set of buttons.
    if (created_ != 0)
        return created_;
    if (parentFrame != nullptr)
        setParent(parentFrame);
    SetControlId(this, barId);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    auto* left = new QPushButton(QStringLiteral("<"), this);
    SetControlId(left, kLeft);
    auto* right = new QPushButton(QStringLiteral(">"), this);
    SetControlId(right, kRight);
    keys_ = new PianoKeyButton(this, this);
    layout->addWidget(left, 0, Qt::AlignTop);
    layout->addWidget(keys_, 1);
    layout->addWidget(right, 0, Qt::AlignTop);
    QObject::connect(left, &QPushButton::clicked, this, [this] { ShiftLower(); });
    QObject::connect(right, &QPushButton::clicked, this, [this] { ShiftHigher(); });
    // clicked comes on release, after the press has already stored the key.
    QObject::connect(keys_, &QAbstractButton::clicked, this, [this] { SendPressed(); });
    whiteWidth_ = 10;
    blackWidth_ = 10 * 3 / 5;
    halfBlackWidth_ = 3;
    blackHeight_ = keys_->sizeHint().height() / 2;
    created_ = 1;
    return created_;
}

// The first argument is ignored. Before Create() the title is not set and the result is 0.
int PianoKeyboardBar::Setup(int, const char* title)
{
    if (created_ != 0 && title != nullptr)
        setWindowTitle(QString::fromLatin1(title));
    return created_;
}

// A larger reference puts more low keys to the left of C: bass 17 shows twelve more of them than
// treble 5. Any shift made with the arrow buttons is overwritten. It may be called before
// Create(), when there is no keyboard to repaint.
void PianoKeyboardBar::SetClef(CLEF clef)
{
    clef_ = clef;
    switch (clef.code) {
    case kClefTreble:
        referenceC_ = 5;
        break;
    case kClefBass:
        referenceC_ = 17;
        break;
    case kClefAlto:
        referenceC_ = 11;
        break;
    case kClefTenor:
        referenceC_ = 13;
        break;
    default:
        referenceC_ = 7;
        break;
    }
    if (keys_ != nullptr)
        keys_->update();
}

int PianoKeyboardBar::LetterOf(int n) const
{
    // The remainder keeps the sign of n - referenceC_, so the sum may fall outside A..G and is
    // wrapped by 7. With reference 5, key 0 gives 'C' - 5, then 'E'; key 11 gives 'C' + 6, then
    // 'B'.
    int letter = 'C' + (n - referenceC_) % 7;
    while (letter < 'A')
        letter += 7;
    while (letter > 'G')
        letter -= 7;
    return letter;
}

int PianoKeyboardBar::PressedPitch() const
{
    static constexpr int kSemitones[7] = { 0, 2, 4, 5, 7, 9, 11 };
    // Splits the distance from the reference C into octave and scale step, with negative octaves
    // below it. With reference 5, white key 4 gives -2, so step 5 in octave -1: -12 + 9 = -3. Its
    // black key gives -2. Until a press is recorded pressedKey_ is -1 and the result means
    // nothing.
    int i = pressedKey_ - referenceC_ - 1;
    int o = 0;
    while (i < 0) {
        i += 7;
        --o;
    }
    while (i > 6) {
        i -= 7;
        ++o;
    }
    return o * 12 + kSemitones[i] + (black_ != 0 ? 1 : 0);
}

void PianoKeyboardBar::HitTest(int x, int y, bool shift, bool ctrl)
{
    shift_ = shift ? 1 : 0;
    ctrl_ = ctrl ? 1 : 0;
    black_ = 0;
    pressedKey_ = x / whiteWidth_ + 1;
    // Below the black keys the white key found from x is final.
    if (y >= blackHeight_)
        return;
    const int half = blackWidth_ / 2;
    const int letter = LetterOf(pressedKey_ - 1);
    // Near a join the hit belongs to the black key, if there is one. With width 10 and reference
    // 5, x = 28 is 2 pixels from the right edge of key 3, a G, and gives its black key.
    if (pressedKey_ * whiteWidth_ - x <= half) {
        if (!NoBlackToRight(letter))
            black_ = 1;
    } else if (x - (pressedKey_ - 1) * whiteWidth_ <= half) {
        if (!NoBlackToLeft(letter)) {
            black_ = 1;
            // The black key is stored under its left neighbour, so x = 32, found first as key 4,
            // gives key 3 and black, the same as x = 28.
            --pressedKey_;
        }
    }
}

void PianoKeyboardBar::ShiftLower()
{
    // Raising the reference moves C to the right and brings lower keys in. The test precedes the
    // step, so 36 still goes to 37, where the next call beeps.
    if (referenceC_ > 36) {
        MessageBeep(0xFFFFFFFFu);
        return;
    }
    ++referenceC_;
    if (keys_ != nullptr)
        keys_->update();
}

void PianoKeyboardBar::ShiftHigher()
{
    // The mirror case: -13 still goes to -14, and from there it beeps. SetReferenceC applies
    // neither limit.
    if (referenceC_ < -13) {
        MessageBeep(0xFFFFFFFFu);
        return;
    }
    --referenceC_;
    if (keys_ != nullptr)
        keys_->update();
}

void PianoKeyboardBar::SendPressed()
{
    // Only the command number is passed, so the handler has to read pitch and modifiers from the
    // bar. Without a handler a click has no further effect.
    if (command_)
        command_(kPianoButton);
}
