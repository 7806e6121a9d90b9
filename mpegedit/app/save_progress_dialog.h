// The "Creating new file..." dialog: drives a frame saver from a 10 ms timer
// and shows its progress and sync errors.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace mpegedit {
class FrameSaver;
}

namespace vantrim {

class SaveProgressDialog : public QDialog {
    Q_OBJECT
public:
    SaveProgressDialog(mpegedit::FrameSaver& saver, QWidget* parent = nullptr);

    // Runs the dialog until the save has ended; after sync errors it stays
    // open with "Close". "&Cancel" (or closing) stops the save and keeps the
    // frames written so far.
    static void Run(QWidget* parent, mpegedit::FrameSaver& saver);

protected:
    void reject() override;

private:
    void Tick();

    mpegedit::FrameSaver& saver_;
    QProgressBar* progress_ = nullptr;
    QLabel* errors_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace vantrim
