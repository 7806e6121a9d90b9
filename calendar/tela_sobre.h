// The about box.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;

namespace lumidia {

// "Sobre o Zezoruv Ozudede": the program's name, version and rights notice
// over the gradient, and two links: the web address (VisitaSite) and the
// mail address (EnviaEMail). When no browser or mail program opens (the
// desktop's opener cannot be started, or it ends without success) a message
// says so and gives the address. UI thread only.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

    // Shows a message (a warning box unless replaced, e.g. by tests).
    std::function<void(const QString&)> showMessage;
    // Says that `target` (the web address, or "mailto:" and the mail
    // address) could not be opened.
    void ReportLinkFailure(const QString& target);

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
