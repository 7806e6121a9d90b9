// The about box.
#pragma once

#include <QDialog>

class QLabel;

namespace lumidia {

// "Sobre o Zezoruv Ozudede": the program's name, version and rights notice
// over the gradient, and two links: the web address (VisitaSite) and the
// mail address (EnviaEMail). UI thread only.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    void Label4Click(); // the web address
    void Label5Click(); // the mail address
    void BitBtn1Click(); // OK

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label4_ = nullptr;
    QLabel* label5_ = nullptr;
};

} // namespace lumidia
