// The view's screen music font: setting a font and size with the caret and
// the scroll position kept, and the "Music font on screen" command (32848,
// View > Music font...).
#include "notation/shell/sxw_view.h"

#include "fontlib/sxw_font_api.h"
#include "notation/dialogs/screen_font_dialog.h"
#include "notation/score/score.h"
#include "notation/render/device_caps.h"
#include "notation/shell/page_format_command.h"
#include "notation/shell/printer_page_layout.h"

#include <algorithm>

bool CSxwView::SetScreenMusicFont(int fontId, int size)
{
    ::Score* score = GetScore();
    PrinterPageLayout* layout = PrinterLayoutOf(score);
    if (layout == nullptr || drawer_ == nullptr)
        return false;
    if (SxwFontIsScalable(fontId) != 0 && !ScalableMusicFontOffered())
        return false;
    size = std::clamp(size, kMinScreenMusicSize, kMaxScreenMusicSize);
    const int oldId = drawer_->MusicFontId();
    const int oldSize = std::max(1, drawer_->Metrics().UnitY());
    caret_.Hide();
    const CPoint before = Origin();
    const int oldDepth = std::max(1, ScoreExtent().cy);
    if (drawer_->SetMusicFontScaled(fontId, size, 0, layout->Metrics(), nullptr) == 0) {
        // The font could not be made: the view keeps the one it had.
        drawer_->SetMusicFontScaled(oldId, oldSize, 0, layout->Metrics(), nullptr);
        drawer_->Metrics().SetPageCount(layout->PageCount());
        drawer_->Metrics().SetLineCount(score->LineCount());
        caret_.Show();
        return false;
    }
    drawer_->Metrics().SetPageCount(layout->PageCount());
    drawer_->Metrics().SetLineCount(score->LineCount());
    SetOriginX(before.x * size / oldSize);
    SetOriginY(static_cast<int>(static_cast<long long>(before.y) * ScoreExtent().cy / oldDepth));
    caret_.Attach(this, true);
    UpdateScrollBars();
    dirty_ = true;
    viewport()->update();
    caret_.Show();
    return true;
}

bool CSxwView::UseStoredViewFont()
{
    const ::Score* score = GetScore();
    if (score == nullptr || drawer_ == nullptr)
        return false;
    // The file keeps the scale factors of the view that saved it: the music
    // font's cell width and height, the height being the size the view was
    // zoomed to. The width follows from the font and is not applied.
    const int fontId = score->ViewFontId();
    const int size = score->ViewScaleY();
    if (size <= 0 || (SxwFontIsInternal(fontId) == 0 && SxwFontIsScalable(fontId) == 0))
        return false;
    return SetScreenMusicFont(fontId, size);
}

void CSxwView::RebindKeepingMusicFont()
{
    const bool had = drawer_ != nullptr && GetScore() != nullptr;
    const int fontId = had ? drawer_->MusicFontId() : -1;
    const int size = had ? drawer_->Metrics().UnitY() : 0;
    // What this window shows (View > Visible music items, the block scope)
    // stays as the user set it.
    const DisplayOptions options = had ? drawer_->Options() : DisplayOptions();
    OnInitialUpdate();
    if (had && drawer_ != nullptr)
        drawer_->SetOptions(options);
    if (had && size > 0 && drawer_ != nullptr
        && (drawer_->MusicFontId() != fontId || drawer_->Metrics().UnitY() != size))
        SetScreenMusicFont(fontId, size);
}

ScreenFontChoice CSxwView::ScreenFontDialogValues() const
{
    ScreenFontChoice v;
    const ::Score* score = GetScore();
    PrinterPageLayout* layout = PrinterLayoutOf(score);
    if (layout == nullptr || drawer_ == nullptr)
        return v;
    v.scalable = SxwFontIsScalable(drawer_->MusicFontId()) != 0;
    v.size = drawer_->Metrics().UnitY();
    const int printerSize = std::max(1, layout->Drawer().Metrics().UnitY());
    const int printerDpi = std::max(1, layout->Printer().PixelsPerInch().y);
    const int screenDpi = std::max(1, logicalDpiY());
    v.printerStavePoints = (8 * printerSize + 1) * 72 / printerDpi;
    v.multiplier = static_cast<std::int16_t>(printerDpi * 200 / printerSize / screenDpi);
    return v;
}

void CSxwView::MusicFontOnScreen()
{
    if (GetScore() == nullptr)
        return;
    ScreenFontChoice v = ScreenFontDialogValues();
    caret_.Hide();
    const bool chosen
        = RunScreenFontDialog(this, ScalableMusicFontOffered(), v.scalable, v.size, v.multiplier, v.printerStavePoints)
        != 0;
    caret_.Show();
    if (chosen && !SetScreenMusicFont(SxwFontIdDefault(v.scalable ? 1 : 0), v.size))
        Beep();
}
