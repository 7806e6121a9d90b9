// The "Font" page of the page format sheet: the music font type (scalable
// or raster; the raster font is offered at the smallest size only), how a
// size change rescales the layout (keep the stave's aspect or the margins),
// the music size in points (the height of a five-line stave) on a scroll
// bar, and the lyric text font with its "&Select..." button. It works on
// the sheet's PageFormatWork; the size and the choices are taken into it
// when the page is left. The font dialog is the chooser the sheet gives
// (LOGFONT and point size in tenths; false on Cancel).
// User-interface thread only.
#pragma once

#include "notation/dialogs/property_sheet.h"
#include "platform/gdi/gdi_types.h"

#include <functional>

class PageFormatWork;
class QLabel;
class QRadioButton;
class QScrollBar;

class CPpPrnFont : public PropertyPage {
public:
    static constexpr int kScalableRadio = 1064;
    static constexpr int kRasterRadio = 1065;
    static constexpr int kAspectRadio = 1067;
    static constexpr int kMarginsRadio = 1068;
    static constexpr int kSizeBar = 1069;
    static constexpr int kSizeValue = 1070;
    static constexpr int kLyricFace = 1499;
    static constexpr int kLyricSize = 1500;
    static constexpr int kSelectLyric = 1501;

    using FontChooser = std::function<bool(LOGFONT& font, int& pointSize10)>;

    CPpPrnFont(PageFormatWork& work, FontChooser chooseFont, QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;

    // The size bar's action (also what dragging it does).
    void SetSize(int size);
    // The lyric font button: the chooser on a copy of the lyric font.
    void SelectLyricFont();
    // The largest size the chosen font and size rule allow.
    int LargestSize() const;
    int Size() const { return size_; }

private:
    void TakeRadios();
    void UpdateEnabling();
    void Refresh();

    PageFormatWork& work_;
    FontChooser chooseFont_;
    QRadioButton* scalable_ = nullptr;
    QRadioButton* raster_ = nullptr;
    QRadioButton* aspect_ = nullptr;
    QRadioButton* margins_ = nullptr;
    QScrollBar* sizeBar_ = nullptr;
    QLabel* sizeText_ = nullptr;
    QLabel* lyricFace_ = nullptr;
    QLabel* lyricSize_ = nullptr;
    int size_ = 0;
    bool trueType_ = true;
    bool preserveAspect_ = true;
    bool refreshing_ = false;
};
