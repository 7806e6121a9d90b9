// A paint box filled with the blue-to-white gradient.
#pragma once

#include <QWidget>

namespace lumidia {

// Paints every pixel row in GradientRowColor from its top to its bottom row.
// Children placed on it (labels) show over the gradient.
class GradientBox : public QWidget {
    Q_OBJECT
public:
    explicit GradientBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The program's icon (drawn, no file).
QIcon ProgramIcon();

} // namespace lumidia
