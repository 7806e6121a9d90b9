/*
 * Converts between Windows-1252 and QString by way of UTF-8, passing explicit lengths instead of
 * relying on a terminating null.
 */
#include "platform/ui/qt_text.h"

#include "platform/core/cp1252.h"

QString QStringFromCp1252(std::string_view text)
{
    const std::string utf8 = Cp1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string Cp1252FromQString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1252(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}
