/*
 * Moves a clamped position by arrow, wheel or key and reports the move. The three inputs meet in
 * Step, which first takes up a number typed into the buddy, then moves, then calls the virtual
 * OnScrolled and after it the added handlers. SetPos is the one place that stores a position, and
 * it refreshes a buddy-integer buddy without notifying. LabelledSpin hooks into OnScrolled, so its
 * buddy text is already current when the dialog's handlers run.
 */
#include "notation/dialogs/spin_button.h"

#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

bool SetWindowText(QWidget* window, const std::string& text)
{
    const QString q = QStringFromCp1252(text);
    // qobject_cast yields null both for a null pointer and for another widget type, so either case
    // falls through to false.
    if (auto* label = qobject_cast<QLabel*>(window)) {
        label->setText(q);
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(window)) {
        edit->setText(q);
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(window)) {
        button->setText(q);
        return true;
    }
    return false;
}

std::string WindowText(const QWidget* window)
{
    if (auto* label = qobject_cast<const QLabel*>(window))
        return Cp1252FromQString(label->text());
    if (auto* edit = qobject_cast<const QLineEdit*>(window))
        return Cp1252FromQString(edit->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(window))
        return Cp1252FromQString(button->text());
    return {};
}

SpinButton::SpinButton(QWidget* parent, int controlId)
    : QWidget(parent)
{
    if (controlId != 0)
        SetControlId(this, controlId);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    // Auto-repeat emits clicked again and again while an arrow is held, and each one makes a full
    // Step with its notifications.
    up_->setAutoRepeat(true);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    down_->setAutoRepeat(true);
    for (QToolButton* b : { up_, down_ }) {
        // The arrows refuse focus so that it stays on the spin itself, whose keyPressEvent handles
        // Up and Down.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        layout->addWidget(b);
    }
    QObject::connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    QObject::connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

SpinButton::~SpinButton() = default;

void SpinButton::SetRange(int lower, int upper)
{
    lower_ = lower;
    upper_ = upper;
    // Clamps the current position into the new range. The default range is 0..100, so a
    // SetPos(500) made before the range is widened would be stored as 100.
    SetPos(position_);
}

int SpinButton::SetPos(int position)
{
    const int previous = position_;
    // The range may be reversed, but std::clamp requires its low bound not to exceed its high one.
    const int lo = std::min(lower_, upper_);
    const int hi = std::max(lower_, upper_);
    position_ = std::clamp(position, lo, hi);
    RefreshBuddyInteger();
    return previous;
}

void SpinButton::SetBuddy(QWidget* buddy, bool buddyInteger)
{
    buddy_ = buddy;
    buddyInteger_ = buddyInteger;
    RefreshBuddyInteger();
}

void SpinButton::AddScrollHandler(ScrollHandler handler)
{
    handlers_.push_back(std::move(handler));
}

bool SpinButton::Step(int delta)
{
    // A buddy-integer spin starts from the number typed into its buddy, as
    // the system control does.
    if (buddyInteger_) {
        if (auto* edit = qobject_cast<QLineEdit*>(buddy_)) {
            bool ok = false;
            const int typed = edit->text().trimmed().toInt(&ok);
            if (ok)
                SetPos(typed);
        }
    }
    // Taken after the typed number is loaded, so only the step itself counts as a move. With range
    // 0..9999, typing 12000 and pressing up loads 9999, stays there and notifies nobody.
    const int before = position_;
    // A reversed range (lower above upper) moves the other way, as the
    // system control does.
    SetPos(position_ + (lower_ <= upper_ ? delta : -delta));
    if (position_ == before)
        return false;
    // The code follows the arrow, not the number: in a reversed range the up arrow lowers the
    // position yet still sends line up.
    const int code = delta > 0 ? kSbLineUp : kSbLineDown;
    OnScrolled(code, Pos());
    // Pos() is read afresh for each handler, so a position set by one handler is what the next
    // receives. A handler must not add another here, as growing the vector invalidates the loop.
    for (const ScrollHandler& handler : handlers_)
        handler(code, Pos(), this);
    return true;
}

void SpinButton::OnScrolled(int, int) { }

void SpinButton::wheelEvent(QWheelEvent* event)
{
    const int dy = event->angleDelta().y();
    if (dy != 0)
        Step(dy > 0 ? 1 : -1);
    // Accepted even without vertical movement, which keeps the event from going on to the parent
    // widget.
    event->accept();
}

void SpinButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up)
        Step(1);
    else if (event->key() == Qt::Key_Down)
        Step(-1);
    else
        QWidget::keyPressEvent(event);
}

void SpinButton::RefreshBuddyInteger()
{
    // Uses position_ rather than Pos(), so -5 is shown as "-5" and not as its low 16 bits, 65531.
    if (buddyInteger_ && buddy_ != nullptr)
        SetWindowText(buddy_, std::to_string(position_));
}

std::string LabelledSpin::FormatValue(int position) const
{
    return "No. " + std::to_string(position);
}

int LabelledSpin::RefreshBuddy()
{
    if (Buddy() == nullptr)
        return 0;
    SetWindowText(Buddy(), FormatValue(Pos()));
    return 1;
}

void LabelledSpin::SetPosition(int position)
{
    // SetPos alone would leave the formatted text showing the old value, as it refreshes only
    // buddy-integer buddies.
    SetPos(position);
    RefreshBuddy();
}

void LabelledSpin::OnScrolled(int, int)
{
    RefreshBuddy();
    if (QWidget* buddy = Buddy()) {
        buddy->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(buddy))
            edit->selectAll();
    }
    // Runs after the buddy is refreshed, and also when there is no buddy.
    OnValueChanged();
}
