// CTipDlg: the "Tip of the Day" dialog. It shows one tip at a time from
// "tips.txt" in the data folder and remembers in the profile section "Tip"
// where the next tip is read ("FilePos"), the tips file's modification time
// ("TimeStamp": a changed file starts again from its first tip) and whether
// the tips show at start-up ("StartUp": 0, the default, shows them).
//
// Controls: picture 1000 ("Did you know..."), check box 1001 "&Show Tips on
// StartUp", "&Next Tip" 1002, the tip text 1004 and "&Close". User-interface
// thread only.
#pragma once

#include "notation/shell/tip_file.h"

#include <QDialog>

#include <filesystem>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

class CTipDlg : public QDialog {
public:
    static constexpr int kPictureId = 1000;
    static constexpr int kStartupCheckId = 1001;
    static constexpr int kNextTipId = 1002;
    static constexpr int kTipTextId = 1004;

    // Reads the profile, opens the tips file (by default the data folder's
    // "tips.txt") and reads the first tip to show.
    explicit CTipDlg(QWidget* parent = nullptr, std::filesystem::path tipsFile = {});
    // Stores the position of the next tip when the file is open.
    ~CTipDlg() override;

    bool ShowAtStartup() const;
    const std::string& TipText() const { return tip_; }
    // Reads and shows the next tip.
    void OnNextTip();
    // Closes and stores "StartUp" as the opposite of the check box.
    void accept() override;

private:
    void ShowTip();

    TipFile file_;
    std::string tip_;
    QCheckBox* startup_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* next_ = nullptr;
};

// Builds the tip dialog and shows it modally only when its show-at-start-up
// flag is set; returns whether it was shown.
bool TipAtStartup(QWidget* parent);
