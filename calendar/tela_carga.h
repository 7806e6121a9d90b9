// The splash window shown while the forms are created.
#pragma once

#include <QWidget>

namespace lumidia {

// "Carregando...": borderless, centred, the gradient in a raised panel with
// the program's name, version and rights line. UI thread only.
class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
};

} // namespace lumidia
