// The zoom window: the picture at its own size.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;

namespace lumidia {

// "Zoom - Zezoruv Ozudede": opens maximised with the picture at its own size
// in a scroll box. UI thread only.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    // Shows the picture file (modal, returns at once); FormShow loads it.
    void ShowPicture(const QString& path);

    QLabel* Image1() const { return image1_; }

    // How a loading failure reaches the user (default: a message box).
    std::function<void(const QString&)> showError;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    QString path_;
    QLabel* image1_ = nullptr;
};

} // namespace lumidia
