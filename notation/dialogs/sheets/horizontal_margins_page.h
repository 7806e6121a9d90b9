// The "Horiz." page of the page format sheet: left margin and stave width
// on two scroll bars, right margin and music page width shown, and
// "&Centre". It edits the sheet's page-metrics working copy directly (values
// in layout units); the texts go through the formatter the sheet gives it
// (the current measurement units). Leaving the page calls the sheet's
// leave hook (the font limits follow the new stave width and margin).
// User-interface thread only.
#pragma once

#include "notation/dialogs/property_sheet.h"
#include "notation/dialogs/sheets/units_combo.h"

#include <QString>

#include <functional>

class PageMetrics;
class QLabel;
class QScrollBar;

class CPpHrzLayout : public PropertyPage {
public:
    static constexpr int kPicture = 1053;
    // The picture it shows (a bitmap resource).
    static constexpr int kPictureBitmap = 164;
    static constexpr int kLeftValue = 1071;
    static constexpr int kStaveValue = 1072;
    static constexpr int kRightValue = 1073;
    static constexpr int kStaveBar = 1074;
    static constexpr int kLeftBar = 1075;
    static constexpr int kPageWidthValue = 1076;
    static constexpr int kCentre = 1078;

    using Formatter = std::function<QString(int)>;

    CPpHrzLayout(PageMetrics& metrics, Formatter formatX, std::function<void()> onLeave = {},
        QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;

    // The scroll bars' actions (also what dragging them does).
    void SetStaveWidth(int units);
    void SetLeftMargin(int units);
    // Centres the stave: the left margin takes the larger half of the margins.
    void Centre();

    // The units list (1055): the sheet's unit choice, bound on activation.
    void SetUnitsChoice(UnitsChoice choice) { units_.SetChoice(std::move(choice)); }
    QComboBox* UnitsList() const { return units_.List(); }

private:
    void Refresh();
    int ToUnits(int v) const;

    PageMetrics& metrics_;
    Formatter formatX_;
    std::function<void()> onLeave_;
    QScrollBar* left_ = nullptr;
    QScrollBar* stave_ = nullptr;
    QLabel* leftText_ = nullptr;
    QLabel* staveText_ = nullptr;
    QLabel* rightText_ = nullptr;
    QLabel* pageText_ = nullptr;
    bool refreshing_ = false;
    UnitsCombo units_;
};
