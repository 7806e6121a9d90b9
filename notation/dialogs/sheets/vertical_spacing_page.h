// The two vertical spacing pages of the page format sheet ("Pg 1 vert." for
// the first page, "Pg 2 vert." for the second and later pages): header,
// title and footer depth of that page kind, stave gap and score gap on five
// scroll bars, with the score, page and free depths and the lines the page
// holds shown. Every change goes straight into the sheet's page-metrics
// working copy (layout units) and re-plans the pages; the texts go through
// the vertical formatter the sheet gives (the current measurement units).
// User-interface thread only.
#pragma once

#include "notation/dialogs/property_sheet.h"
#include "notation/dialogs/sheets/units_combo.h"

#include <QString>

#include <functional>

class PageMetrics;
class QLabel;
class QScrollBar;

class CPpVrtLayout : public PropertyPage {
public:
    static constexpr int kPicture = 1039;
    // The picture it shows (a bitmap resource).
    static constexpr int kPictureBitmap = 165;
    static constexpr int kHeaderBar = 1040;
    static constexpr int kTitleBar = 1041;
    static constexpr int kScoreGapBar = 1042;
    static constexpr int kStaveGapBar = 1043;
    static constexpr int kFooterBar = 1044;
    static constexpr int kHeaderValue = 1045;
    static constexpr int kTitleValue = 1046;
    static constexpr int kScoreGapValue = 1047;
    static constexpr int kStaveGapValue = 1048;
    static constexpr int kFooterValue = 1049;
    static constexpr int kFreeValue = 1050;
    static constexpr int kScoreDepthValue = 1051;
    static constexpr int kHeading = 1052;
    static constexpr int kPageDepthValue = 1056;
    static constexpr int kLinesValue = 1079;
    static constexpr int kStaveDepthValue = 1080;
    static constexpr int kCentre = 1081;
    // The smallest half stave gap and half score gap the bars offer.
    static constexpr int kSmallestGap = 4;

    using Formatter = std::function<QString(int)>;

    // pageKind 0: the first page; 1: the second and later pages.
    CPpVrtLayout(PageMetrics& metrics, int pageKind, Formatter formatY, QWidget* parent = nullptr);

    void OnSetActive() override;

    // The scroll bars' actions (values in layout units; the gaps are halves).
    void SetHeader(int v);
    void SetTitle(int v);
    void SetFooter(int v);
    void SetStaveGap(int v);
    void SetScoreGap(int v);
    // Moves the music to the middle of the page through the title depth.
    void Centre();

    // The units list (1055): the sheet's unit choice, bound on activation.
    void SetUnitsChoice(UnitsChoice choice) { units_.SetChoice(std::move(choice)); }
    QComboBox* UnitsList() const { return units_.List(); }

    // The depth left over when one system is on the page.
    int Room() const;

private:
    struct Range {
        int low;
        int high;
    };
    Range TitleRange() const;
    Range HeaderRange() const;
    Range FooterRange() const;
    Range StaveGapRange() const;
    Range ScoreGapRange() const;
    void Refresh();

    PageMetrics& metrics_;
    int kind_;
    Formatter formatY_;
    QScrollBar* header_ = nullptr;
    QScrollBar* title_ = nullptr;
    QScrollBar* scoreGap_ = nullptr;
    QScrollBar* staveGap_ = nullptr;
    QScrollBar* footer_ = nullptr;
    QLabel* texts_[10] = {};
    bool refreshing_ = false;
    UnitsCombo units_;
};
