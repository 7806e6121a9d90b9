#include "fontlib/internal/face_engine.h"

#include "fontlib/resource_module.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>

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

struct FaceMeasurer::Impl {
    QRawFont font;
};

FaceMeasurer::FaceMeasurer(int weight, int pixelSize)
{
    if (!HaveGuiApplication() || pixelSize < 1)
        return;
    impl_ = std::make_unique<Impl>();
    impl_->font.loadFromData(FaceData(weight), pixelSize, QFont::PreferNoHinting);
    if (!impl_->font.isValid())
        impl_.reset();
}

FaceMeasurer::~FaceMeasurer() = default;

bool FaceMeasurer::IsValid() const
{
    return impl_ != nullptr;
}

GlyphBox FaceMeasurer::Box(unsigned ch) const
{
    GlyphBox box;
    if (!impl_ || ch > 0xFF)
        return box;
    const QList<quint32> glyphs
        = impl_->font.glyphIndexesForString(QString(QChar(static_cast<char16_t>(ch))));
    if (glyphs.size() != 1 || glyphs[0] == 0)
        return box;
    const QRectF r = impl_->font.pathForGlyph(glyphs[0]).boundingRect();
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

bool RegisterEmbeddedFaces()
{
    static bool registered = false;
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
    return QFontInfo(font).family().toStdString();
}

} // namespace sxw32f
