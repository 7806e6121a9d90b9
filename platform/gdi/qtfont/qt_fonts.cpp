#include "platform/gdi/qtfont/qt_fonts.h"

#include "platform/core/cp1252.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstring>

namespace gdi {

bool FontsAvailable()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString TextToQt(std::string_view bytes, BYTE charSet)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char b : bytes)
        out += QChar(static_cast<char16_t>(charSet == SYMBOL_CHARSET ? b : Cp1252ToUnicode(b)));
    return out;
}

QFontMetrics QtFontCache::Metrics(const QFont& font) const
{
    if (device_ != nullptr)
        return QFontMetrics(font, device_);
    static QImage reference(1, 1, QImage::Format_RGB32); // 96 dpi by default
    return QFontMetrics(font, &reference);
}

const QtFontEntry* QtFontCache::Get(const LOGFONT& lf)
{
    if (!FontsAvailable())
        return nullptr;
    const std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
    auto it = cache_.find(key);
    if (it != cache_.end())
        return it->second.get();

    auto entry = std::make_unique<QtFontEntry>();
    QFont font(
        QString::fromLatin1(lf.lfFaceName, static_cast<qsizetype>(strnlen(lf.lfFaceName, LF_FACESIZE))));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    font.setWeight(QFont::Weight(std::clamp<int>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfHeight < 0) {
        font.setPixelSize(std::max(1, -lf.lfHeight));
    } else {
        const int cell = lf.lfHeight > 0 ? lf.lfHeight : 16; // 0: the default size
        font.setPixelSize(cell);
        const QFontMetrics m = Metrics(font);
        const int h = m.ascent() + m.descent();
        if (h > 0 && h != cell)
            font.setPixelSize(std::max(1, (cell * cell + h / 2) / h));
    }
    if (lf.lfWidth > 0) {
        const int natural = Metrics(font).averageCharWidth();
        if (natural > 0)
            font.setStretch(std::clamp(lf.lfWidth * 100 / natural, 1, 4000));
    }
    const QFontMetrics m = Metrics(font);
    entry->font = font;
    entry->ascent = m.ascent();
    entry->descent = m.descent();
    entry->emHeight = font.pixelSize();
    entry->leading = std::max(0, m.leading());
    entry->averageWidth = m.averageCharWidth();
    entry->maxWidth = m.maxWidth();
    return cache_.emplace(key, std::move(entry)).first->second.get();
}

int QtFontCache::Width(const QtFontEntry& entry, const QString& text) const
{
    return Metrics(entry.font).horizontalAdvance(text);
}

void QtFontCache::FillMetrics(const QtFontEntry& e, const LOGFONT& lf, TEXTMETRIC* tm) const
{
    *tm = TEXTMETRIC {};
    tm->tmAscent = e.ascent;
    tm->tmDescent = e.descent;
    tm->tmHeight = e.ascent + e.descent;
    tm->tmInternalLeading = std::max(0, tm->tmHeight - e.emHeight);
    tm->tmExternalLeading = e.leading;
    tm->tmAveCharWidth = e.averageWidth;
    tm->tmMaxCharWidth = e.maxWidth;
    tm->tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    tm->tmPitchAndFamily = lf.lfPitchAndFamily;
    tm->tmCharSet = lf.lfCharSet;
}

} // namespace gdi
