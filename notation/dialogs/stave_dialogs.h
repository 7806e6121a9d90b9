// CInsertStaveDlg: "Insert stave", where a new stave goes (above the current
// stave or beneath the lowest) and its label. The location chosen at the last
// OK is kept for the rest of the run and preselected next time.
// User-interface thread.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QRadioButton;

class CInsertStaveDlg : public QDialog {
public:
    static constexpr int kAbove = 1026;
    static constexpr int kBeneath = 1027;
    static constexpr int kLabel = 1295;
    static constexpr int kMaxLabel = 15;

    explicit CInsertStaveDlg(QWidget* parent = nullptr);
    void accept() override;
    // 0 above the current stave, 1 beneath the lowest stave.
    int Location() const { return location_; }
    // The label as typed (the caller trims blanks).
    const std::string& Label() const { return label_; }

    // The location remembered from the last OK (0 at start).
    static int& RememberedLocation();

private:
    int location_ = 0;
    std::string label_;
    QRadioButton* above_ = nullptr;
    QRadioButton* beneath_ = nullptr;
    QLineEdit* edit_ = nullptr;
};
