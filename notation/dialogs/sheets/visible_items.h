// "Visible item preferences": which page and score delineations the score
// window draws and which hidden items it shows. Works on a copy of the
// display options; "Sa&ve" hands the read options to a saver (the profile's
// preferences) without changing the ones in use. User-interface thread only.
#pragma once

#include "notation/model/display_options.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;

class CVisibleItemsDlg : public QDialog {
public:
    static constexpr int kCustom = 1026;
    static constexpr int kShowNone = 1027;
    static constexpr int kShowAll = 1028;
    static constexpr int kSave = 1119;
    // The check boxes: 1108..1112 delineation, 1113..1116, 1118, 1120, 1121 items.
    static constexpr int kChecks[12] = { 1108, 1109, 1110, 1111, 1112, 1113, 1118, 1120, 1121, 1114, 1115, 1116 };

    CVisibleItemsDlg(const DisplayOptions& options, std::function<void(const DisplayOptions&)> save,
        QWidget* parent = nullptr);
    // The options the controls make: defaults, then the checks and the radio
    // (the window-options word, which has no control here, is kept).
    DisplayOptions Read() const;
    const DisplayOptions& Options() const { return options_; }
    void accept() override;

private:
    void UpdateEnabling();

    DisplayOptions options_;
    std::function<void(const DisplayOptions&)> save_;
    QCheckBox* checks_[12] = {};
    QButtonGroup* override_ = nullptr;
};

// Runs the dialog; 1 on OK with the options replaced by the dialog's, else 0.
int RunVisibleItemsDialog(DisplayOptions& options, QWidget* parent = nullptr,
    std::function<void(const DisplayOptions&)> save = {});
