// The multiplet selector ("Multiplet selector"): asks how many notes a
// multiplet group holds. The group's span (second number x unit length)
// stays fixed; the left display shows a note of that length, the number
// (2..127) is typed or stepped, and the right display shows the unit note
// value the number gives. OK is enabled only while the number gives a true
// multiplet. User-interface thread only.
#pragma once

#include "notation/dialogs/spin_displays.h"
#include "notation/model/item_info.h"
#include "notation/model/timesig.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class SpinButton;

// A note value display whose note is set from outside.
class MultipletNoteDisplay : public NoteValueDisplay {
public:
    using NoteValueDisplay::NoteValueDisplay;
    void SetNote(const NOTE& note);
    const NOTE& Note() const { return beat_; }
};

class CMultipletSelectorDlg : public QDialog {
public:
    static constexpr int kSpan = 1028;
    static constexpr int kNumber = 1030;
    static constexpr int kSpin = 1285;
    static constexpr int kUnit = 1031;
    static constexpr int kLowest = 2;
    static constexpr int kHighest = 127;

    // `span` is the group's length in time units.
    CMultipletSelectorDlg(const MPLTINFO& info, const TIMESIG& ts, int span, QWidget* parent = nullptr);
    // The number edit changed: a valid number recomputes the information and
    // the unit display; OK follows whether the result is a true multiplet.
    void OnNumberChanged();
    void accept() override;

    const MPLTINFO& Info() const { return info_; }
    QLineEdit* NumberEdit() const { return edit_; }
    SpinButton* Spin() const { return spin_; }
    MultipletNoteDisplay* UnitDisplay() const { return unit_; }
    MultipletNoteDisplay* SpanDisplay() const { return spanNote_; }
    QPushButton* OkButton() const { return ok_; }

private:
    MPLTINFO info_;
    TIMESIG ts_;
    NOTE spanWord_;
    MultipletNoteDisplay* spanNote_ = nullptr;
    MultipletNoteDisplay* unit_ = nullptr;
    QLineEdit* edit_ = nullptr;
    SpinButton* spin_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Runs the selector on the multiplet information in the time signature in
// force; on OK the chosen information is written back (1), Cancel gives 0
// and leaves it alone.
int RunMultipletSelector(QWidget* parent, MPLTINFO& info, const TIMESIG& ts);
