/*
 * Runs the zoom dialog: ShowPicture only stores the path and opens the window, and the show event
 * that follows loads the picture into the label, so the path must be set first.
 */
#include "calendar/zoomimg.h"

#include "calendar/picture_loader.h"

#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumidia {

TForm5::TForm5(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("Form5");
    setWindowTitle(QString::fromUtf8("Zoom - Zezoruv Ozudede"));
    setModal(true);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("ScrollBox1");
    image1_ = new QLabel;
    image1_->setObjectName("Image1");
    // The scroll area takes ownership of the label and, not being widget-resizable, leaves its
    // size to FormShow.
    scroll->setWidget(image1_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    showError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
}

void TForm5::ShowPicture(const QString& path)
{
    path_ = path;
    setWindowState(windowState() | Qt::WindowMaximized);
    open();
}

void TForm5::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each show event reads the file again.
    FormShow();
}

void TForm5::FormShow()
{
    QImage image;
    QString error;
    if (!LoadPicture(path_, image, error)) {
        image1_->clear();
        // Without this the emptied label would keep the previous picture's size and its scroll
        // range.
        image1_->resize(0, 0);
        showError(error);
        return;
    }
    image1_->setPixmap(QPixmap::fromImage(image));
    image1_->resize(image.size()); // the image sizes itself to the picture
}

} // namespace lumidia
