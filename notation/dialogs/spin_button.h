// SpinButton: the up-down (spin) control of the dialogs: a pair of arrow
// buttons holding a position within a range, optionally bound to a buddy
// window. The up arrow adds one, the down arrow takes one off, always within
// the range (no wrapping); the wheel and the Up/Down keys do the same. After
// the user moved it the spin notifies: first its own reaction (the
// reflected notification, OnScrolled), then every handler its dialog added
// (the dialog's vertical-scroll notification). Setting the position from
// code notifies nobody.
//
// With the buddy-integer style the spin writes its position in decimal into
// the buddy (a QLabel, QLineEdit or button) itself.
//
// LabelledSpin: a spin whose buddy shows a text made from the position
// (FormatValue, default "No. %d"); after a move it refreshes the buddy,
// focuses it, selects its whole text and calls OnValueChanged.
//
// User-interface thread only.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QToolButton;

// Scroll codes a spin sends.
inline constexpr int kSbLineUp = 0;
inline constexpr int kSbLineDown = 1;
inline constexpr int kSbThumbPosition = 4;

// Writes `text` (Windows-1252) into a label, line edit or button; false for
// another widget or null.
bool SetWindowText(QWidget* window, const std::string& text);
// The text of a label, line edit or button; empty for others.
std::string WindowText(const QWidget* window);

class SpinButton : public QWidget {
public:
    // (scroll code, position, the spin that moved).
    using ScrollHandler = std::function<void(int code, int position, SpinButton* spin)>;

    explicit SpinButton(QWidget* parent = nullptr, int controlId = 0);
    ~SpinButton() override;

    void SetRange(int lower, int upper);
    int Lower() const { return lower_; }
    int Upper() const { return upper_; }
    // Sets the position (clamped to the range) and refreshes a buddy-integer
    // buddy; returns the previous position. No notification.
    int SetPos(int position);
    // The position as the control reports it: its low 16 bits.
    int Pos() const { return position_ & 0xFFFF; }
    void SetBuddy(QWidget* buddy, bool buddyInteger = false);
    QWidget* Buddy() const { return buddy_; }
    void AddScrollHandler(ScrollHandler handler);

    // What pressing an arrow does: moves by `delta` within the range and,
    // when the position changed, notifies (code line up or line down). Returns
    // whether it moved.
    bool Step(int delta);

protected:
    // The reflected notification, run before the dialog's handlers.
    virtual void OnScrolled(int code, int position);
    void wheelEvent(class QWheelEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;

private:
    void RefreshBuddyInteger();

    int lower_ = 0;
    int upper_ = 100;
    int position_ = 0;
    QWidget* buddy_ = nullptr;
    bool buddyInteger_ = false;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    std::vector<ScrollHandler> handlers_;
};

class LabelledSpin : public SpinButton {
public:
    using SpinButton::SpinButton;

    // The buddy's text for a raw position; default "No. %d".
    virtual std::string FormatValue(int position) const;
    // Called after the user moved the spin; default nothing.
    virtual void OnValueChanged() { }
    // With a buddy, its text becomes FormatValue of the position; 1, else 0.
    int RefreshBuddy();
    // Sets the position and refreshes the buddy.
    void SetPosition(int position);

protected:
    void OnScrolled(int code, int position) override;
};
