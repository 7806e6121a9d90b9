// The message shown when there is no picture to zoom.
#pragma once

#include <QDialog>

namespace lumidia {

// "Não há imagem carregada": an icon, the text and an OK button that closes
// it. UI thread only.
class TSemimagem : public QDialog {
    Q_OBJECT
public:
    explicit TSemimagem(QWidget* parent = nullptr);
};

} // namespace lumidia
