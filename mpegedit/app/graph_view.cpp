/*
 * Draws the editor's state into an off-screen image and passes mouse input back to the editor.
 * Refresh rebuilds the image from the settings, document, recorder and meter; paintEvent just
 * copies it to the screen. A change in the editor therefore shows up only after a Refresh, which a
 * resize also triggers. The view keeps no copy of the position or the regions.
 */
#include "mpegedit/app/graph_view.h"

#include "mpegedit/app/control_id.h"
#include "mpegedit/app/frame_graph.h"
#include "mpegedit/app/recorder.h"
#include "mpegedit/app/status_texts.h"
#include "mpegedit/app/vantrim_editor.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vantrim {

namespace {

// Red is in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is
// ignored.
QColor Colour(int32_t colorRef)
{
    const auto v = static_cast<uint32_t>(colorRef);
    return QColor(
        static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

} // namespace

GraphView::GraphView(VantrimEditor& editor, QWidget* parent)
    : QWidget(parent)
    , editor_(editor)
{
    SetControlId(this, 150);
    setMinimumSize(120, 20);
    // Tells Qt not to clear the widget first, so paintEvent has to cover the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphView::Refresh()
{
    // At least 1 x 1, as QPainter can't draw on an empty image.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (buffer_.size() != size)
        buffer_ = QImage(size, QImage::Format_RGB32);
    const auto& s = editor_.Settings();
    buffer_.fill(Colour(s.rgb_background));
    QPainter painter(&buffer_);
    // Recording takes precedence over an open file. The meter is drawn last because it lies on top
    // of the other parts; with neither, the background alone remains.
    if (editor_.GetRecorder().IsRecording()) {
        DrawRecording(painter);
        DrawMeter(painter);
    } else if (editor_.HasFile()) {
        DrawFrames(painter);
        DrawMap(painter);
        DrawMeter(painter);
    }
    painter.end();
    update();
}

void GraphView::DrawFrames(QPainter& painter)
{
    const auto& s = editor_.Settings();
    const auto& document = editor_.Document();
    const int width = buffer_.width();
    const int graphHeight = GraphHeight();
    const int frames = editor_.GraphFrames(width);
    const auto graph = BuildGraphSlots(document, editor_.CurrentPos(), frames, editor_.Layer2GraphOffset());
    if (graph.empty())
        return;
    const QColor selection = Colour(s.rgb_selection), cuts = Colour(s.rgb_cuts),
                 actual = Colour(s.rgb_actual), mpeg = Colour(s.rgb_mpeg), cursor = Colour(s.rgb_cursor);
    for (int x = 0; x < width; ++x) {
        // Spreads the slots over the columns: with 400 slots on 800 pixels each slot fills two. As
        // x stays below the width, the index stays below the slot count.
        const GraphSlot& slot = graph[static_cast<size_t>(int64_t { x } * frames / width)];
        const int bar = slot.value * (graphHeight - 1) / 256;
        const bool active = (slot.flags & kSlotActive) != 0;
        // Later lines cover earlier ones: a cut hides the selection, and the bar is drawn over
        // both.
        if ((slot.flags & kSlotSelection) != 0) {
            painter.setPen(selection);
            painter.drawLine(x, 0, x, graphHeight - 1);
        }
        if ((slot.flags & kSlotCut) != 0) {
            painter.setPen(active ? actual : cuts);
            painter.drawLine(x, 0, x, graphHeight - 1);
        }
        if ((slot.flags & kSlotGain) != 0) {
            painter.setPen(active ? actual : cuts);
        } else {
            painter.setPen(mpeg);
        }
        if (bar > 0)
            painter.drawLine(x, graphHeight - 1, x, graphHeight - bar);
    }
    QPen dotted(cursor);
    dotted.setStyle(Qt::DotLine);
    painter.setPen(dotted);
    // The middle column stands for the current position, because BuildGraphSlots centres its slots
    // there.
    painter.drawLine(width / 2, 0, width / 2, graphHeight - 1);
    if (s.big_timer != 0) {
        QFont font = painter.font();
        font.setPixelSize(std::max(6, height() * 6 / 10));
        painter.setFont(font);
        painter.setPen(cursor);
        // The time is worked out from the bytes since the first frame and the average bit rate.
        const std::string text = TimeText(
            editor_.CurrentPos() - document.FirstFrame(), document.AverageBitrate(), s.show_milisec != 0);
        painter.drawText(
            QPoint(8, height() / 10 - 2 + QFontMetrics(font).ascent()), QString::fromStdString(text));
    }
    if (document.Header().layer == 2) {
        painter.setFont(QFont());
        painter.setPen(mpeg);
        painter.drawText(
            QPoint(4, 2 + painter.fontMetrics().ascent()), "Layer II graph shows no audio information!");
    }
}

void GraphView::DrawMap(QPainter& painter)
{
    const auto& s = editor_.Settings();
    const auto& document = editor_.Document();
    const int width = buffer_.width();
    const int top = GraphHeight();
    const int bottom = buffer_.height() - 1;
    // At least 1, so that a document without audio doesn't divide by zero. With an end of 1000000
    // and a width of 800, offset 250000 falls on x = 200.
    const double end = std::max<double>(document.AudioEnd(), 1.0);
    auto xOf = [&](int64_t offset) { return static_cast<int>(static_cast<double>(offset) / end * width); };
    const auto& edits = document.Edits();
    for (int i = 0; i < edits.Count(); ++i) {
        const auto& r = edits.Region(i);
        const QColor colour = Colour(i == edits.Active() ? s.rgb_actual : s.rgb_cuts);
        // A QRect built from two points includes both, so even a region too short for the scale
        // gets one visible column.
        painter.fillRect(
            QRect(QPoint(xOf(r.start), top), QPoint(std::max(xOf(r.end), xOf(r.start)), bottom)), colour);
    }
    if (edits.HasSelection()) {
        const auto& sel = edits.Selection();
        painter.fillRect(
            QRect(QPoint(xOf(sel.start), top), QPoint(std::max(xOf(sel.end), xOf(sel.start)), bottom)),
            Colour(s.rgb_selection));
    }
    // Drawn after regions and selection so that neither hides the position.
    painter.fillRect(QRect(xOf(editor_.CurrentPos()), top, 2, bottom - top + 1), Colour(s.rgb_cursor));
}

void GraphView::DrawRecording(QPainter& painter)
{
    const auto& s = editor_.Settings();
    const Recorder& recorder = editor_.GetRecorder();
    painter.setPen(Colour(s.rgb_cursor));
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(QPoint(10, 6 + ascent), "Recording time");
    painter.drawText(QPoint(buffer_.width() / 2, 6 + ascent), "Buffer");
    const int y = buffer_.height() * 3 / 10 + ascent;
    // Adds the bytes still waiting in the buffer to those in the file, so the time doesn't lag
    // behind until the next write.
    const std::string time = TimeText(static_cast<double>(recorder.BytesInFile() + recorder.BufferFill()),
        RecordingBitrate(s), s.show_milisec != 0);
    painter.drawText(QPoint(10, y), QString::fromStdString(time));
    painter.drawText(QPoint(buffer_.width() / 2, y),
        QString::asprintf("%d %%", recorder.PendingCount() * 100 / Recorder::kBufferCount));
}

void GraphView::DrawMeter(QPainter& painter)
{
    const auto& s = editor_.Settings();
    const LevelMeter& meter = editor_.Meter();
    const int h = buffer_.height();
    const int top = h / 16;
    // Leaves the same margin above and below: a height of 160 gives a top of 10 and a span of 140,
    // so level 64 fills 70 pixels and 127 all 140.
    const int span = h - 2 * (h / 16);
    for (int c = 0; c < 2; ++c) {
        const int x = buffer_.width() - 22 + 9 * c;
        const int filled = span * meter.Level(c) / 127;
        painter.fillRect(QRect(x, top + span - filled, 7, filled), Colour(s.rgb_vumeter));
        const int hold = meter.Hold(c);
        // The hold line is capped at 127 to stay within the span, and takes the cursor colour on
        // reaching that limit. A hold of 0 draws none.
        if (hold > 0) {
            const int y = top + span - span * std::min(hold, 127) / 127;
            painter.setPen(Colour(hold >= 127 ? s.rgb_cursor : s.rgb_vumeter));
            painter.drawLine(x, y, x + 6, y);
        }
    }
}

void GraphView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // While the image doesn't match the widget's size, black fills what it leaves uncovered.
    if (buffer_.size() != size())
        painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, buffer_);
}

void GraphView::resizeEvent(QResizeEvent*)
{
    Refresh();
}

void GraphView::Mouse(QMouseEvent* event, bool press)
{
    // A move event names no button of its own, so the held buttons are used instead. With both
    // held, left wins; other buttons are ignored.
    const Qt::MouseButtons buttons = press ? event->button() : event->buttons();
    const bool left = (buttons & Qt::LeftButton) != 0;
    const bool right = (buttons & Qt::RightButton) != 0;
    if (!left && !right)
        return;
    const QPoint at = event->position().toPoint();
    // Coordinates go with the widget's size, from which the editor tells graph from map and finds
    // the frame.
    editor_.Mouse(at.x(), at.y(), width(), height(), left ? MouseButton::Left : MouseButton::Right, press,
        (event->modifiers() & Qt::ControlModifier) != 0);
}

void GraphView::mousePressEvent(QMouseEvent* event)
{
    Mouse(event, true);
}

void GraphView::mouseMoveEvent(QMouseEvent* event)
{
    Mouse(event, false);
}

} // namespace vantrim
