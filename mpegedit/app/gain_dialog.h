// The "Change gain" dialog: the gain at the start and at the end of a gain
// region, in steps of 1.5 dB from -32 to +32.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QScrollBar;

namespace vantrim {

class GainDialog : public QDialog {
    Q_OBJECT
public:
    GainDialog(int gainStart, int gainEnd, QWidget* parent = nullptr);

    // Runs the dialog on the two gains; they change only on OK. Returns true
    // for OK.
    static bool Run(QWidget* parent, int& gainStart, int& gainEnd);

    int GainStart() const { return gains_[0]; }
    int GainEnd() const { return gains_[1]; }

private:
    void OnBar(int which, int action);
    void SetGains(int start, int end);
    void Show();

    int gains_[2] = { 0, 0 };
    QScrollBar* bars_[2] = { nullptr, nullptr };
    QLabel* labels_[2] = { nullptr, nullptr };
    QCheckBox* lock_ = nullptr;
};

} // namespace vantrim
