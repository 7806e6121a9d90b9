// The "Page format" page of the page format sheet ("Printer and music page
// dimensions"): the default printer's page and the music page side by side
// in the current units, a sketch of both pages with the systems of the first
// or of the later pages, and "Set music to &Printer page", which lays the
// music out on the default printer's page when the stave and one system
// still fit it. It works on the sheet's PageFormatWork; the texts and the
// refusals go through the functions the sheet gives (page sizes in the
// current units; warnings by number).
// User-interface thread only.
#pragma once

#include "notation/dialogs/property_sheet.h"
#include "notation/dialogs/sheets/units_combo.h"
#include "notation/render/device_caps.h"

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class PageFormatWork;
class QLabel;
class QRadioButton;

class CPpPgLayout : public PropertyPage {
public:
    static constexpr int kSketch = 1054;
    static constexpr int kFirstPageRadio = 1057;
    static constexpr int kLaterPagesRadio = 1058;
    static constexpr int kSetToPrinter = 1059;
    static constexpr int kPrinterWidth = 1060;
    static constexpr int kPrinterHeight = 1061;
    static constexpr int kMusicWidth = 1062;
    static constexpr int kMusicHeight = 1063;
    // The warnings of a refused printer page.
    static constexpr int kTooNarrowWarning = 58;
    static constexpr int kTooShortWarning = 31;

    // A device's page width (vertical false) or height in the current units.
    using PageText = std::function<QString(const CDeviceCaps& device, bool vertical)>;
    using Warn = std::function<void(int number)>;

    CPpPgLayout(PageFormatWork& work, const CDeviceCaps& defaultPrinter, PageText pageText, Warn warn,
        QWidget* parent = nullptr);

    void OnSetActive() override;

    // The sketch's page kind: 0 the first page, 1 the later pages.
    int SketchKind() const { return sketchKind_; }
    void SetSketchKind(int kind);
    // "Set music to &Printer page"; false (nothing changed, a warning given)
    // when the printer page is narrower than the stave or too short for one
    // system on a page kind.
    bool SetMusicToPrinter();

    // The sketch's rectangles in the music page's pixels: the music page,
    // the printer page and the systems of the sketched page kind.
    struct Sketch {
        QRect music;
        QRect printer;
        std::vector<QRect> systems;
    };
    Sketch SketchShapes() const;

    // The units list (1055): the sheet's unit choice, bound on activation.
    void SetUnitsChoice(UnitsChoice choice) { units_.SetChoice(std::move(choice)); }
    QComboBox* UnitsList() const { return units_.List(); }

private:
    void Refresh();

    PageFormatWork& work_;
    CDeviceCaps printer_;
    PageText pageText_;
    Warn warn_;
    QWidget* sketch_ = nullptr;
    QRadioButton* firstPage_ = nullptr;
    QRadioButton* laterPages_ = nullptr;
    QLabel* texts_[4] = {};
    int sketchKind_ = 0;
    UnitsCombo units_;
};
