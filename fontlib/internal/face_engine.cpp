/*
 * Measures the glyphs of the embedded music faces with Qt and registers those faces with the
 * application. A FaceMeasurer asks MeasureFace for a table of 256 boxes, which is computed from
 * the face bytes when a face and size are first requested and then shared through a locked map.
 * Box only reads that table. Measuring, registering and matching first check for a QGuiApplication
 * and give an empty or false result without one.
 */
#include "fontlib/internal/face_engine.h"

#include "fontlib/resource_module.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace sxw32f {

namespace {

QByteArray FaceData(int weight)
{
    const auto bytes
        = ResourceModule::Library().FindResource(weight >= 600 ? "SYMBOLFONTBOLD" : "SYMBOLFONT", "BINARY");
    // The bytes live for the process; no copy is needed.
    return QByteArray::fromRawData(
        reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// First and one-past-last pixel whose centre lies inside [a, b].
int FirstCovered(qreal a)
{
    // For an outline from 2.6 to 4.4 this gives 3 and EndCovered gives 4, so only pixel 3, with
    // its centre at 3.5, is covered.
    return static_cast<int>(std::ceil(a - 0.5));
}
int EndCovered(qreal b)
{
    return static_cast<int>(std::floor(b - 0.5)) + 1;
}

} // namespace

bool HaveGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Every glyph box of a face at one size, measured at once on the thread that
// first asks, so that no font object is shared between threads.
struct MeasuredFace {
    bool valid = false;
    std::array<GlyphBox, 256> boxes {};
};

namespace {

GlyphBox MeasureGlyph(const QRawFont& font, unsigned ch)
{
    GlyphBox box;
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(static_cast<char16_t>(ch))));
    // Glyph index 0 is the font's missing-glyph entry, so such a character gets a zero box rather
    // than the placeholder's size.
    if (glyphs.size() != 1 || glyphs[0] == 0)
        return box;
    const QRectF r = font.pathForGlyph(glyphs[0]).boundingRect();
    const int left = FirstCovered(r.left()), right = EndCovered(r.right());
    const int top = FirstCovered(r.top()), bottom = EndCovered(r.bottom());
    if (r.isEmpty() || right <= left || bottom <= top)
        return box;
    box.left = left;
    box.top = top;
    box.width = right - left;
    box.height = bottom - top;
    return box;
}

std::shared_ptr<const MeasuredFace> MeasureFace(int weight, int pixelSize)
{
    // Programs use a handful of sizes (the printer's, the screen's zooms);
    // past this many the sizes are measured without being kept.
    constexpr std::size_t kKeptSizes = 64;
    static std::mutex lock;
    static std::map<std::pair<bool, int>, std::shared_ptr<const MeasuredFace>> kept;
    // The weight is reduced to the same split at 600 that FaceData uses, so weights 400 and 500
    // share one entry.
    const std::pair<bool, int> key { weight >= 600, pixelSize };
    // The lock is held through the measuring too, so a second thread asking for the same face
    // waits for the first one's result.
    const std::lock_guard<std::mutex> guard(lock);
    if (const auto found = kept.find(key); found != kept.end())
        return found->second;
    auto face = std::make_shared<MeasuredFace>();
    QRawFont font;
    font.loadFromData(FaceData(weight), pixelSize, QFont::PreferNoHinting);
    face->valid = font.isValid();
    if (face->valid) {
        for (unsigned ch = 0; ch < face->boxes.size(); ++ch)
            face->boxes[ch] = MeasureGlyph(font, ch);
    }
    // Kept entries are never evicted, and a face that failed to load is kept as invalid too, so it
    // is not tried again.
    if (kept.size() < kKeptSizes)
        kept.emplace(key, face);
    return face;
}

} // namespace

struct FaceMeasurer::Impl {
    std::shared_ptr<const MeasuredFace> face;
};

FaceMeasurer::FaceMeasurer(int weight, int pixelSize)
{
    if (!HaveGuiApplication() || pixelSize < 1)
        return;
    std::shared_ptr<const MeasuredFace> face = MeasureFace(weight, pixelSize);
    if (face->valid)
        impl_ = std::make_unique<Impl>(Impl { std::move(face) });
}

FaceMeasurer::~FaceMeasurer() = default;

bool FaceMeasurer::IsValid() const
{
    return impl_ != nullptr;
}

GlyphBox FaceMeasurer::Box(unsigned ch) const
{
    if (!impl_ || ch > 0xFF)
        return GlyphBox {};
    return impl_->face->boxes[ch];
}

bool RegisterEmbeddedFaces()
{
    static bool registered = false;
    // A call made before the application object exists records nothing, so a later call can still
    // register the faces.
    if (registered || !HaveGuiApplication())
        return registered;
    const int regular = QFontDatabase::addApplicationFontFromData(FaceData(400));
    const int bold = QFontDatabase::addApplicationFontFromData(FaceData(800));
    registered = regular >= 0 && bold >= 0;
    return registered;
}

std::string MatchedFamily(const std::string& face, int pixelSize, int weight)
{
    if (!HaveGuiApplication())
        return {};
    QFont font(QString::fromStdString(face));
    font.setPixelSize(pixelSize > 0 ? pixelSize : 1);
    font.setWeight(static_cast<QFont::Weight>(weight));
    // QFontInfo describes the font actually matched, whose family can differ from the requested
    // face.
    return QFontInfo(font).family().toStdString();
}

} // namespace sxw32f
