/*
 * Measures the lyric syllables in the score's lyric font, packs each one's width and offset into
 * its item, then has the whole score spaced and laid out from those numbers. RefitLyricItems does
 * the measuring alone, and RefitLyrics calls it first because spacing depends on the stored
 * widths. The face command installs a new font on the score, runs the same re-fit and reopens the
 * in-place editor where it stood.
 */
#include "notation/shell/lyric_refit.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/document/score.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/app_services.h"
#include "notation/model/item_description.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/render/score_drawer.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/text_entry.h"
#include "platform/gdi/qtfont/qt_fonts.h"
#include "platform/ui/qt_text.h"

#include <QFontMetrics>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSetTextFontFace = 33131;

// Device pixels to layout units (tenths of the view's unit).
int RefitToLayout(int device, int unit)
{
    // A view without a usable unit gives 0 instead of a division by zero.
    if (unit <= 0)
        return 0;
    // Rounds on the absolute value, so both signs round alike: with unit 12, 37 gives 376 / 12 =
    // 31 and -37 gives -31.
    const int m = (std::abs(device) * 10 + unit / 2) / unit;
    return device < 0 ? -m : m;
}

} // namespace

int RefitLyricItems(CSxwView& view)
{
    Score* score = view.GetScore();
    if (score == nullptr)
        return 0;
    const int unit = view.Drawer().Metrics().UnitX();
    const int unitY = view.Drawer().Metrics().UnitY();
    IdAllocator& objects = score->Texts().Objects();
    gdi::QtFontCache cache;
    // One font for each of plain, bold, italic and bold italic.
    QFont fonts[4];
    for (int style = 0; style < 4; ++style) {
        LOGFONT lf {};
        // Bit 0 of the index is bold and bit 1 italic; the lookup for each syllable below must
        // build its index the same way.
        score->LyricLogFont(lf, (style & 1) != 0, (style & 2) != 0);
        // Multiplying before halving keeps the half unit of an odd height: -5 with unitY 7 gives
        // -17, not -14.
        lf.lfHeight = lf.lfHeight * unitY / 2;
        if (const gdi::QtFontEntry* entry = cache.Get(lf))
            fonts[style] = entry->font;
    }
    int count = 0;
    for (int s = 0; s < score->PartCount(); ++s) {
        for (LNK& cell : score->StrandAt(s)) {
            for (CPT* node = &cell; node != nullptr; node = node->next) {
                ITM& item = node->item;
                if (!ItemIsLyric(&item.word))
                    continue;
                const std::string text = LyricObjectText(&item.info, &objects);
                if (text.empty())
                    continue;
                // Picks the slot filled above: bold italic is 1 | 2 = 3.
                const int style = (field::bld.Get(item.word.w) != 0 ? 1 : 0) | (field::ita.Get(item.word.w) != 0 ? 2 : 0);
                const QFontMetrics metrics(fonts[style]);
                const int widthDevice = metrics.horizontalAdvance(QStringFromCp1252(text) + QLatin1Char(' '));
                // Centred under the note when wider than the unit, else starting at it.
                const int offsetDevice = widthDevice > unit ? -((widthDevice - unit) / 2) : 0;
                const int width = RefitToLayout(widthDevice, unit);
                const int offset = RefitToLayout(offsetDevice, unit);
                // Width goes in the high half, signed offset in the low half. The mask stops a
                // negative offset's sign bits from overwriting the width: at unit 12, a 30-pixel
                // text has width 25 and offset -8, stored as 0x0019FFF8.
                item.info.w1 = (static_cast<std::uint32_t>(width) << 16) | (static_cast<std::uint32_t>(offset) & 0xFFFFu);
                ++count;
            }
        }
    }
    return count;
}

EditResult RefitLyrics(CSxwView& view)
{
    Score* score = view.GetScore();
    if (score == nullptr || RefitLyricItems(view) == 0)
        return EditResult(false);
    BLOC range { STATE(score, 0) };
    range.ScopeAllStrands();
    range.End().MoveToEnd(0);
    SpacingPass1(range, true);
    SpacingPass2(range, true);
    ReformatAfterEdit(view, range);
    view.ResyncOtherViews();
    return EditResult(true);
}

namespace {

EditResult SetLyricFaceCommand(EditView& editView)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    Score* score = view != nullptr ? view->GetScore() : nullptr;
    if (score == nullptr)
        return EditResult(false);
    if (!view->IsTextEntryOpen() || view->Editor().LyricLine() < 0)
        return EditResult(false).SetBeep(true);
    AppServices* services = InstalledAppServices();
    CMainFrame* frame = services != nullptr ? services->MainFrame() : nullptr;
    const std::string face = frame != nullptr ? frame->SelectedTextFace() : std::string();
    if (face.empty())
        return EditResult(false);
    LOGFONT current {};
    score->LyricLogFont(current, false, false);
    LOGFONT lf {};
    // Only the face changes: height and character set carry over, and the weight stays regular
    // because bold and italic are asked for per syllable.
    lf.lfHeight = current.lfHeight;
    lf.lfWeight = 400;
    lf.lfCharSet = current.lfCharSet;
    // The structure starts zeroed and the last byte is never written, so a face name that is too
    // long is cut but still terminated.
    std::strncpy(lf.lfFaceName, face.c_str(), sizeof lf.lfFaceName - 1);
    if (!score->SetLyricFont(lf))
        return EditResult(false);
    // Position and line are copied before the re-fit so that the editor can be reopened on the
    // same syllable afterwards.
    const STATE at = view->Editor().Cursor();
    const int line = view->Editor().LyricLine();
    RefitLyrics(*view);
    // The editor shows the syllable in the new face.
    view->Editor().Open(at, line, TextEntry::kCaretAtEnd);
    EditResult result(true);
    result.SetUpdateAllViews();
    return result;
}

} // namespace

EditCallback LyricFaceCommandCallback(int id)
{
    if (id != kSetTextFontFace)
        return {};
    return SetLyricFaceCommand;
}
