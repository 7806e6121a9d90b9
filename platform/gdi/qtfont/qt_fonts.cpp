/*
 * Turns a logical font into a measured QFont that is kept for reuse, and text bytes into a
 * QString. Get picks a family through DrawingFamily, which swaps the common names for Liberation
 * faces, looks other names up in one FamilyTable shared by the process, and otherwise goes by the
 * pitch and family bits. It then settles the pixel size, measuring trial fonts with Metrics where
 * needed, and stores the entry under the bytes of the LOGFONT. Width and FillMetrics work from
 * such an entry, so Get has to come first and its result be checked for null.
 */
#include "platform/gdi/qtfont/qt_fonts.h"

#include "platform/core/cp1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace gdi {

bool FontsAvailable()
{
    // The cast gives null both before an application object exists and for a plain
    // QCoreApplication, so a console program gets false here.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString TextToQt(std::string_view bytes, BYTE charSet)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    // Each byte gives exactly one QChar, so a position in the string is also a position in the
    // bytes.
    for (unsigned char b : bytes)
        out += QChar(static_cast<char16_t>(charSet == SYMBOL_CHARSET ? b : Cp1252ToUnicode(b)));
    return out;
}

namespace {

// The folders the Liberation faces are installed in (Debian's
// fonts-liberation2 and fonts-liberation).
constexpr const char* kLiberationFolders[] = { "/usr/share/fonts/truetype/liberation2",
    "/usr/share/fonts/truetype/liberation" };

QString Lower(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).trimmed().toLower();
}

// The Liberation face that stands in for a name of the common faces, or
// null for another name.
const char* StandInFace(const QString& lower)
{
    static const std::pair<const char*, const char*> kStandIns[] = {
        { "arial", kSansFace },
        { "helvetica", kSansFace },
        { "helv", kSansFace },
        { "ms sans serif", kSansFace },
        { "times new roman", kSerifFace },
        { "times", kSerifFace },
        { "tms rmn", kSerifFace },
        { "ms serif", kSerifFace },
        { "courier new", kMonoFace },
        { "courier", kMonoFace },
    };
    // The whole name has to match: "arial narrow" is not caught here and is looked up among the
    // installed families instead.
    for (const auto& [name, face] : kStandIns)
        if (lower == QLatin1String(name))
            return face;
    return nullptr;
}

const char* FallBackFace(BYTE pitchAndFamily)
{
    // The low two bits hold the pitch and the high four the family. Fixed pitch is tested first,
    // so it wins over FF_ROMAN; 0x12 (variable pitch, FF_ROMAN) gets past this test and takes the
    // serif face.
    if ((pitchAndFamily & 0x3) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN)
        return kMonoFace;
    if ((pitchAndFamily & 0xF0) == FF_ROMAN)
        return kSerifFace;
    return kSansFace;
}

// The families of the font database by their lower-case names, with the
// Liberation faces added from their files when the database lacks them.
class FamilyTable {
public:
    QString Find(const QString& lower)
    {
        // The table is shared by every font cache, so the lock covers the first load and later
        // rescans as well as the lookup.
        std::lock_guard<std::mutex> hold(lock_);
        if (!loaded_)
            Load();
        auto it = families_.find(lower);
        // Only a miss pays for this check. A changed number of families is the sign that the map
        // is out of date.
        if (it == families_.end() && QFontDatabase::families().size() != count_) {
            // A family registered since (a music font loaded later).
            Read();
            it = families_.find(lower);
        }
        return it != families_.end() ? it->second : QString();
    }

private:
    void Load()
    {
        // Set before the work, so that a load which finds no Liberation files is not tried again,
        // nor its warning repeated.
        loaded_ = true;
        const QStringList all = QFontDatabase::families();
        if (!all.contains(QLatin1String(kSansFace)) || !all.contains(QLatin1String(kSerifFace))
            || !all.contains(QLatin1String(kMonoFace))) {
            for (const char* folder : kLiberationFolders) {
                const QDir dir(QString::fromLatin1(folder));
                for (const QString& file : dir.entryList({ QStringLiteral("Liberation*.ttf") }, QDir::Files))
                    QFontDatabase::addApplicationFont(dir.filePath(file));
            }
        }
        // Must follow the registration above, so that faces just added from files are in the map
        // and in count_.
        Read();
        if (families_.count(QString::fromLatin1(kSansFace).toLower()) == 0)
            std::fprintf(stderr,
                "warning: the text faces %s, %s and %s are not installed (Debian package fonts-liberation2);"
                " text is drawn with other faces and pages may differ\n",
                kSansFace, kSerifFace, kMonoFace);
    }
    void Read()
    {
        families_.clear();
        const QStringList all = QFontDatabase::families();
        // Where two families differ only in case, emplace keeps the first one listed.
        for (const QString& f : all)
            families_.emplace(f.toLower(), f);
        count_ = all.size();
    }

    std::mutex lock_;
    std::map<QString, QString> families_;
    qsizetype count_ = 0;
    bool loaded_ = false;
};

} // namespace

QString DrawingFamily(std::string_view faceName, BYTE pitchAndFamily)
{
    static FamilyTable table;
    const QString lower = Lower(faceName);
    const char* face = StandInFace(lower);
    if (face == nullptr && !lower.isEmpty()) {
        const QString installed = table.Find(lower);
        if (!installed.isEmpty())
            return installed;
    }
    if (face == nullptr)
        face = FallBackFace(pitchAndFamily);
    const QString found = table.Find(QString::fromLatin1(face).toLower());
    return found.isEmpty() ? QString::fromLatin1(face) : found;
}

QFontMetrics QtFontCache::Metrics(const QFont& font) const
{
    if (device_ != nullptr)
        return QFontMetrics(font, device_);
    // Its one pixel is not drawn on; the image only lends its resolution to the metrics.
    static QImage reference(1, 1, QImage::Format_RGB32); // 96 dpi by default
    return QFontMetrics(font, &reference);
}

const QtFontEntry* QtFontCache::Get(const LOGFONT& lf)
{
    if (!FontsAvailable())
        return nullptr;
    // The key is the raw bytes of the structure, so two logical fonts share an entry only when
    // every byte agrees, those after the end of the face name included.
    const std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
    auto it = cache_.find(key);
    if (it != cache_.end())
        return it->second.get();

    auto entry = std::make_unique<QtFontEntry>();
    QFont font(DrawingFamily(
        std::string_view(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)), lf.lfPitchAndFamily));
    // No glyphs borrowed from other installed faces: a character the face
    // lacks draws the same everywhere.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch | QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    font.setWeight(QFont::Weight(std::clamp<int>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // A negative height is the em height and is used directly; a positive one is the full cell,
    // ascent plus descent, and has to be searched for.
    if (lf.lfHeight < 0) {
        font.setPixelSize(std::max(1, -lf.lfHeight));
    } else {
        const int cell = lf.lfHeight > 0 ? lf.lfHeight : 16; // 0: the default size
        font.setPixelSize(cell);
        // Measures a trial font of the cell's size, then scales it with rounding. For a cell of 16
        // whose trial measures 18, the size becomes (256 + 9) / 18 = 14.
        const QFontMetrics m = Metrics(font);
        const int h = m.ascent() + m.descent();
        if (h > 0 && h != cell)
            font.setPixelSize(std::max(1, (cell * cell + h / 2) / h));
    }
    if (lf.lfWidth > 0) {
        // Stretch is a percentage of the natural width, so this must be measured after the size is
        // final: a width of 6 against a natural 8 gives 75.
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
    // The cache owns the entry. Its address stays good as the map grows, but SetDevice clears the
    // map and ends every pointer handed out.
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
    // The part of the cell beyond the em: ascent 14, descent 4 and em 16 leave 2.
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
