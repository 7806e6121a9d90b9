/*
 * Loads a picture by handing it to the decoder its file extension selects, and reports failures as
 * text for the user. PictureKindOf makes the choice and LoadPicture acts on it; the file's
 * contents play no part in the choice.
 */
#include "calendar/picture_loader.h"

#include "calendar/jpeg_decoder.h"
#include "calendar/wmf_decoder.h"

#include <QFileInfo>
#include <QImageReader>

namespace lumidia {

PictureKind PictureKindOf(const QString& path)
{
    // suffix() is the part after the last dot, so "a.b.JPG" gives "jpg", and a name without a dot
    // gives an empty suffix, hence Unknown.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "jpg" || suffix == "jpeg")
        return PictureKind::Jpeg;
    if (suffix == "bmp")
        return PictureKind::Bitmap;
    if (suffix == "wmf")
        return PictureKind::Metafile;
    if (suffix == "emf")
        return PictureKind::EnhancedMetafile;
    return PictureKind::Unknown;
}

QString PictureFilter()
{
    return QString::fromUtf8(
        "Todos os tipos suportados (*.jpg *.jpeg *.bmp *.wmf);;JPEG (*.jpg *.jpeg);;Bitmap (*.bmp);;"
        "Windows Metafile (*.wmf)");
}

bool LoadPicture(const QString& path, QImage& image, QString& error)
{
    // Cleared first, so that the early returns below leave no earlier picture behind.
    image = QImage();
    switch (PictureKindOf(path)) {
    case PictureKind::Jpeg: {
        RgbImage rgb;
        std::string message;
        if (!DecodeJpegFile(path.toStdString(), rgb, message)) {
            error = QString::fromStdString(message);
            return false;
        }
        // This QImage merely borrows rgb's buffer, which dies with this block; copy() gives the
        // result its own pixels. The stride is passed because QImage would otherwise expect rows
        // padded to 4 bytes: 149 pixels take 447 bytes, not 448.
        image = QImage(rgb.pixels.data(), rgb.width, rgb.height, rgb.width * 3, QImage::Format_RGB888).copy();
        return true;
    }
    case PictureKind::Bitmap: {
        QImageReader reader(path, "bmp");
        if (!reader.read(&image)) {
            error = QString::fromUtf8("Não foi possível ler a imagem bitmap %1 (%2).")
                        .arg(path, reader.errorString());
            // A failed read may leave part of a picture.
            image = QImage();
            return false;
        }
        return true;
    }
    case PictureKind::Metafile: {
        std::string message;
        if (!DecodeWmfFile(path.toStdString(), image, message)) {
            error = QString::fromStdString(message);
            return false;
        }
        return true;
    }
    case PictureKind::EnhancedMetafile:
        error = QString::fromUtf8("Tipo de imagem não suportado: metarquivos avançados do Windows (.emf) não "
                                  "podem ser exibidos. Salve a imagem como WMF, JPEG ou BMP.");
        return false;
    case PictureKind::Unknown:
        break;
    }
    // The name is empty when the user prints before choosing a picture.
    if (path.isEmpty())
        error = QString::fromUtf8("Nenhuma imagem carregada: tipo de arquivo de imagem desconhecido.");
    else
        error = QString::fromUtf8("Tipo de arquivo de imagem desconhecido (%1).")
                    .arg(QFileInfo(path).fileName());
    return false;
}

} // namespace lumidia
