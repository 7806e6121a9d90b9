// Item colours and visibility of the score drawer: which colour entry an
// item, a strand or a control item takes in each draw mode, the show masks
// of the display options and the visibility class of an item.
#include "notation/render/score_drawer.h"

#include "notation/cursor/item_handle.h"
#include "notation/score/score.h"
#include "notation/model/display_rules.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/render/colour_tables.h"
#include "notation/render/drawer_view.h"
#include "platform/gdi/cdc.h"

bool CScoreDrawer::IsControlItem(const NOTE* word) const
{
    // The non-printing items: span markers (start and end of part, of
    // multiplets, of bars rests), the markers and the playback controls.
    return ItemIsSpanMarker(word) || ItemIsMarker(word) || ItemIsEndMarker(word)
        || ItemIsPlaybackControl(word);
}

int CScoreDrawer::CurrentStrand() const
{
    return ownerView_ != nullptr ? ownerView_->CurrentStrand() : -1;
}

int CScoreDrawer::CurrentStave() const
{
    return ownerView_ != nullptr ? ownerView_->CurrentStave() : -1;
}

int CScoreDrawer::DrawModeColourIndex(bool hidden) const
{
    switch (DrawModeOf()) {
    case kDrawHighlight:
        return hidden ? kColourHighlightHidden : kColourHighlight;
    case kDrawErase:
        return kColourBackground;
    default:
        return -1;
    }
}

int CScoreDrawer::ItemColourIndex(const NOTE* word, int strand, bool hidden) const
{
    if (const int imposed = DrawModeColourIndex(hidden); imposed >= 0)
        return imposed;
    const bool control = word != nullptr && IsControlItem(word);
    if (hidden) {
        if (colourTable_ != 0)
            return kColourNull;
        return control ? kColourControl : kColourGhost;
    }
    if (word != nullptr && ItemIsMainBarline(word))
        return kColourStave;
    if (control)
        return kColourControl;
    return strand == CurrentStrand() ? kColourMusicTop : kColourMusic;
}

int CScoreDrawer::StrandColourIndex(int strand, bool hidden) const
{
    if (const int imposed = DrawModeColourIndex(hidden); imposed >= 0)
        return imposed;
    if (hidden)
        return colourTable_ != 0 ? kColourNull : kColourGhost;
    return strand == CurrentStrand() ? kColourMusicTop : kColourMusic;
}

int CScoreDrawer::ControlColourIndex() const
{
    switch (DrawModeOf()) {
    case kDrawHighlight:
        return kColourHighlightHidden;
    case kDrawErase:
        return kColourBackground;
    default:
        return kColourControl;
    }
}

void CScoreDrawer::SelectEntryColours(int i, CPen** oldPen, CBrush** oldBrush, COLORREF* oldText)
{
    CPen* pen = SelectSchemePen(i);
    CBrush* brush = SelectSchemeBrush(i);
    const COLORREF text = SetSchemeTextColour(i);
    if (oldPen != nullptr)
        *oldPen = pen;
    if (oldBrush != nullptr)
        *oldBrush = brush;
    if (oldText != nullptr)
        *oldText = text;
}

int CScoreDrawer::SelectItemColours(
    const NOTE* word, int strand, int kind, CPen** oldPen, CBrush** oldBrush, COLORREF* oldText)
{
    if (kind != 1 && kind != 2)
        return 0;
    const int entry = ItemColourIndex(word, strand, kind == 1);
    SelectEntryColours(entry, oldPen, oldBrush, oldText);
    return 1;
}

int CScoreDrawer::SelectStrandColours(
    int strand, int kind, CPen** oldPen, CBrush** oldBrush, COLORREF* oldText)
{
    if (kind != 1 && kind != 2)
        return 0;
    const int entry = StrandColourIndex(strand, kind == 1);
    SelectEntryColours(entry, oldPen, oldBrush, oldText);
    return 1;
}

int CScoreDrawer::ItemHideCode(const ItemHandle& item) const
{
    const NOTE* word = item.ref.Word();
    if (word == nullptr)
        return 0;
    const int hide = ItemHide(word);
    if (hide != 0 || item.context.staveType != 'C' || !ItemIsBarlineOrTimeChangeAny(word))
        return hide;
    // A bar line or time signature on a chord-symbol stave shows only where
    // the structure draws bar lines on that stave (and, for a time
    // signature, where the part does not hide time signatures).
    const ScoreLayout* score = metrics_.Score();
    const bool barlines = score != nullptr && score->Structure().StaveTakesBarLines(item.context.stave);
    const bool shown = ItemIsBarline(word) ? barlines : (barlines && !item.HidesTimeSignatures());
    return shown ? 0 : 7;
}

int CScoreDrawer::ItemColourKind(const ItemHandle& item, int mask) const
{
    if (ItemHideCode(item) == 0 || !item.IsHidden())
        return 2;
    const bool currentStrand = item.context.strand == CurrentStrand();
    const bool currentStave = currentStrand || item.context.stave == CurrentStave();
    return DisplayVisibility(item.DisplayWord(), currentStrand ? 1 : 0, currentStave, mask);
}

int CScoreDrawer::ItemColourKindByClass(const ItemHandle& item) const
{
    return ItemColourKind(item, ShowMask(item.DrawKind()));
}

void CScoreDrawer::RestoreSelectedColours(CPen* pen, CBrush* brush, COLORREF text)
{
    SelectBrush(brush);
    SelectPen(pen);
    if (text != CLR_INVALID && dc_ != nullptr)
        dc_->SetTextColor(text);
}
