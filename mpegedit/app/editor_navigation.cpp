// Seeking, the position bar and the mouse in the graph and the map.
#include "mpegedit/app/vantrim_editor.h"

#include <algorithm>

namespace vantrim {

// Moves to the frame found from `offset`. Anything before the first frame is raised to it; a
// target at or past the audio end, or one with no frame found, lands on the audio end.
void VantrimEditor::SeekTo(int64_t offset)
{
    player_.PlayStop();
    if (document_.Playing())
        SetTimer(this, kPlayTimer, 150); // playback resumes at the new place
    offset = std::max<int64_t>(offset, document_.FirstFrame());
    int32_t position = document_.AudioEnd();
    if (offset < document_.AudioEnd()) {
        // The offset is below AudioEnd here, itself 32 bits wide, so the cast loses nothing.
        const int32_t found = document_.FrameSyncFind(static_cast<int32_t>(offset));
        if (found != -1)
            position = found;
    }
    document_.SetPosition(position);
}

void VantrimEditor::Scroll(ScrollAction action, int thumb)
{
    if (!HasValidFile())
        return;
    const int64_t frame = document_.Header().frameLength;
    const int64_t now = CurrentPos();
    switch (action) {
    // Each search starts two bytes ahead of the expected header: from 10000 with 417-byte frames,
    // LineRight searches from 10415 for a header due at 10417.
    case ScrollAction::LineLeft:
        SeekTo(now - frame - 2);
        break;
    case ScrollAction::LineRight:
        SeekTo(now + frame - 2);
        break;
    case ScrollAction::PageLeft:
        SeekTo(now - 100 * frame - 2);
        break;
    case ScrollAction::PageRight:
        SeekTo(now + 100 * frame - 2);
        break;
    case ScrollAction::Thumb:
        // The thumb counts thousandths of the audio end. The product is taken in 64 bits, as 32
        // would overflow in files above about 2.1 MB.
        SeekTo(int64_t { document_.AudioEnd() } * std::clamp(thumb, 0, 1000) / 1000);
        break;
    case ScrollAction::EndScroll:
        return;
    }
    if (!player_.IsPlaying())
        Redraw(kRedrawRegions);
}

void VantrimEditor::Mouse(int x, int y, int width, int height, MouseButton button, bool press, bool control)
{
    if (!HasValidFile() || x < 0 || y < 0 || x >= width || y >= height || width <= 0)
        return;
    if (y >= height * 9 / 10) {
        // The map of the whole file.
        if (button == MouseButton::Left) {
            SeekTo(int64_t { document_.AudioEnd() } * x / width);
            if (!player_.IsPlaying())
                Redraw(kRedrawRegions);
        }
        return;
    }
    const int64_t frames = GraphFrames(width);
    const int64_t slot = int64_t { x } * frames / width;
    // Counts frames from the centre: at width 800 with 400 frames, x = 600 is slot 300, so 100
    // frame lengths after the position. FrameSyncFind then turns this estimate into a real frame.
    const int64_t target = CurrentPos() + (slot - frames / 2) * document_.Header().frameLength;
    if (control) {
        SeekTo(target);
        Redraw(kRedrawRegions);
        return;
    }
    auto& edits = document_.Edits();
    // History is pushed on the press but not on moves, so a whole drag is undone as one step.
    if (press)
        edits.HistoryPush();
    const int32_t found
        = document_.FrameSyncFind(static_cast<int32_t>(std::clamp<int64_t>(target, 0, INT32_MAX)));
    if (found >= 0) {
        if (settings_.mouse_method == 0) {
            if (button == MouseButton::Left)
                edits.SelectionSetBegin(found);
            else
                edits.SelectionSetEnd(found);
        } else if (press && button == MouseButton::Left) {
            edits.SelectionClear();
            edits.SelectionSetBegin(found);
        } else {
            // Moves the nearer edge: in a selection from 1000 to 2000, 1400 moves the begin, while
            // 1600 or the tie at 1500 moves the end.
            const auto& s = edits.Selection();
            if (std::abs(int64_t { found } - s.start) < std::abs(int64_t { found } - s.end)
                || found < s.start)
                edits.SelectionSetBegin(found);
            else
                edits.SelectionSetEnd(found);
        }
    }
    Redraw(kRedrawRegions);
}

} // namespace vantrim
