// The graph control: the frames around the position, the map of the whole
// file with its regions, the level meter, and the recording display, drawn
// into a back buffer.
#pragma once

#include <QImage>
#include <QWidget>

namespace vantrim {

class VantrimEditor;

class GraphView : public QWidget {
    Q_OBJECT
public:
    GraphView(VantrimEditor& editor, QWidget* parent = nullptr);

    // Draws the back buffer anew from the editor's state and repaints.
    void Refresh();
    // The back buffer as last drawn (tests look at its pixels).
    const QImage& BackBuffer() const { return buffer_; }
    // The graph's height (90 % of the control); the map lies below it.
    int GraphHeight() const { return height() * 9 / 10; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void DrawFrames(class QPainter& painter);
    void DrawMap(class QPainter& painter);
    void DrawRecording(class QPainter& painter);
    void DrawMeter(class QPainter& painter);
    void Mouse(QMouseEvent* event, bool press);

    VantrimEditor& editor_;
    QImage buffer_;
};

} // namespace vantrim
