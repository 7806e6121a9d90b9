// The splash window shown while the panel is created.
#pragma once

#include <QWidget>

namespace zudivada {

// Borderless black window, always on top, with the hourglass cursor and the
// program's pictures. UI thread only.
class Tform_abertura : public QWidget {
    Q_OBJECT
public:
    explicit Tform_abertura(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zudivada
