// The quotations viewer's one window.
#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>

class QLabel;
class QTabWidget;

namespace dvt2 {

// "Ditados Vivos v2.0": a banner and a tab control whose pages hold the
// quotation lists and the page of sayings with the maker's address. A click
// on the banner or on the address opens the maker's web page. UI thread only.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    QTabWidget* SSTab1() const { return tab_; }

    void Image1Click();
    void Label7Click();

    // How the web page is opened (default: the desktop's opener; when it
    // cannot be started, or ends without opening anything, the window says
    // so with the address).
    std::function<void(const char* url)> openUrl;
    // How a message reaches the user (default: a warning box).
    std::function<void(const QString& text)> showMessage;

    // "Não foi possível abrir o navegador.\nVisite <address>".
    void ReportLinkFailure();

signals:
    // The window closed; the program ends.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* SayingsPage();

    QLabel* image1_ = nullptr;
    QLabel* label7_ = nullptr;
    QTabWidget* tab_ = nullptr;
};

// The banner picture (drawn, no file): 500 x 40 pixels.
QPixmap BannerPicture();

// The program's icon (drawn, no file).
QIcon ProgramIcon();

} // namespace dvt2
