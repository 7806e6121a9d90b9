// Two small view dialogs: "Toolbars" (which tool bars the main frame shows)
// and "Review page setup?" (asked before printing when the printer page does
// not match the score's page layout). User-interface thread only.
#pragma once

#include <QDialog>

#include <array>
#include <vector>

class QCheckBox;

class CToolbarsDlg : public QDialog {
public:
    static constexpr int kBars = 15;
    struct Bar {
        const char* text;
        int control;
        int command; // the bar's id, toggled by the frame
    };
    static const std::array<Bar, kBars>& Bars();

    explicit CToolbarsDlg(QWidget* parent = nullptr);
    // One flag per bar, in the order of Bars(): set by the frame before
    // running, read after OK (unchanged after Cancel).
    std::array<bool, kBars> flags {};

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

public:
    // The checks take the flags (done when the dialog is shown).
    void LoadFlags();

private:
    std::array<QCheckBox*, kBars> checks_ {};
};

// The frame's side: the commands of the bars whose visibility differs from
// the flags after the dialog (none after Cancel).
std::vector<int> ToolbarsToToggle(const std::array<bool, CToolbarsDlg::kBars>& visible,
    const std::array<bool, CToolbarsDlg::kBars>& flags);

class CReviewPageSetupDlg : public QDialog {
public:
    static constexpr int kPrint = 1;
    static constexpr int kPreview = 1161;
    static constexpr int kPageFormat = 1162;
    static constexpr int kCancel = 2;
    static constexpr int kIcon = 1163;

    explicit CReviewPageSetupDlg(QWidget* parent = nullptr);
    int Code() const { return code_; }

private:
    int code_ = kCancel;
};

// 1 print, 1161 preview, 1162 page format, 2 cancel (also when closed).
int RunReviewPageSetup(QWidget* parent = nullptr);
