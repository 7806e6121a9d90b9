// Loading the calendar's picture by its file type.
#pragma once

#include <QImage>
#include <QString>

namespace lumidia {

enum class PictureKind { Jpeg, Bitmap, Metafile, EnhancedMetafile, Unknown };

// The kind of picture a file name stands for, by its extension (".jpg",
// ".jpeg", ".bmp", ".wmf", ".emf"; any case).
PictureKind PictureKindOf(const QString& path);

// The picture dialog's filter: the types this build can show.
QString PictureFilter();

// Loads a picture: JPEG through libjpeg, BMP through Qt, Windows metafiles
// (.wmf) drawn through libwmf. Enhanced metafiles (.emf) are recognised but
// cannot be drawn here: they get a message saying so. Returns false with a
// message for the
// user (Portuguese) when the name is empty or of an unknown or unsupported
// type, or the file cannot be read; image is then null. UI thread.
bool LoadPicture(const QString& path, QImage& image, QString& error);

} // namespace lumidia
