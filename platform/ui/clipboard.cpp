/*
 * Moves text, images and registered private formats between the program and the system clipboard.
 * A format number is an index into a process-wide list of names, and the MIME type is derived from
 * that name, so writing and reading meet on the same string. ClipboardWriter gathers the forms in
 * one QMimeData and hands it over in Commit; the reading functions ask the clipboard afresh on
 * each call. Without a QGuiApplication they report failure or an empty result.
 */
#include "platform/ui/clipboard.h"

#include "platform/ui/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {
constexpr UINT kFirstFormat = 0xC000;

std::mutex gFormatsMutex;
// Entries are only ever appended, so a number once given out keeps its meaning; gFormatsMutex
// guards the list.
std::vector<std::string> gFormats; // index = number - kFirstFormat

std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

QClipboard* SystemClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}
} // namespace

UINT RegisterClipboardFormat(std::string_view name)
{
    if (name.empty())
        return 0;
    std::lock_guard lock(gFormatsMutex);
    const std::string key = Lower(name);
    // Example: "Scorix32Data" first gets 0xC000 and another name 0xC001; "SCORIX32DATA" then
    // matches index 0 and gets 0xC000 again, with the first spelling kept.
    for (std::size_t i = 0; i < gFormats.size(); ++i)
        if (Lower(gFormats[i]) == key)
            return kFirstFormat + static_cast<UINT>(i);
    gFormats.emplace_back(name);
    return kFirstFormat + static_cast<UINT>(gFormats.size() - 1);
}

std::string ClipboardFormatName(UINT format)
{
    std::lock_guard lock(gFormatsMutex);
    if (format < kFirstFormat || format - kFirstFormat >= gFormats.size())
        return std::string();
    return gFormats[format - kFirstFormat];
}

QString ClipboardMimeType(UINT format)
{
    const std::string name = ClipboardFormatName(format);
    if (name.empty())
        return QString();
    return QStringLiteral("application/x-sx-") + QString::fromLatin1(Lower(name).c_str());
}

ClipboardWriter::ClipboardWriter()
    : data_(std::make_unique<QMimeData>())
{
}

// Defined here, where QMimeData is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
ClipboardWriter::~ClipboardWriter() = default;

void ClipboardWriter::SetText(std::string_view text)
{
    // data_ is null once Commit has handed it over, so later additions do nothing.
    if (!data_)
        return;
    data_->setText(QStringFromCp1252(text));
    any_ = true;
}

void ClipboardWriter::SetImage(const QImage& image)
{
    if (!data_ || image.isNull())
        return;
    data_->setImageData(image);
    any_ = true;
}

bool ClipboardWriter::SetData(UINT format, std::span<const std::uint8_t> bytes)
{
    const QString mime = ClipboardMimeType(format);
    if (!data_ || mime.isEmpty())
        return false;
    data_->setData(
        mime, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    any_ = true;
    return true;
}

bool ClipboardWriter::Commit()
{
    QClipboard* clipboard = SystemClipboard();
    // A failed commit keeps data_, so the writer can still be filled and committed again.
    if (!data_ || !any_ || clipboard == nullptr)
        return false;
    clipboard->setMimeData(data_.release()); // the clipboard takes the data
    return true;
}

bool ClipboardHasFormat(UINT format)
{
    QClipboard* clipboard = SystemClipboard();
    const QString mime = ClipboardMimeType(format);
    if (clipboard == nullptr || mime.isEmpty())
        return false;
    const QMimeData* data = clipboard->mimeData();
    return data != nullptr && data->hasFormat(mime);
}

bool ClipboardGetData(UINT format, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (!ClipboardHasFormat(format))
        return false;
    // ClipboardHasFormat has just shown that the clipboard, its data and the MIME type exist, so
    // the chain needs no null checks.
    const QByteArray bytes = SystemClipboard()->mimeData()->data(ClipboardMimeType(format));
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool ClipboardGetText(std::string& out)
{
    out.clear();
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr || !data->hasText())
        return false;
    out = Cp1252FromQString(data->text());
    return true;
}

QImage ClipboardGetImage()
{
    QClipboard* clipboard = SystemClipboard();
    return clipboard != nullptr ? clipboard->image() : QImage();
}

bool CopyWindowAreaToClipboard(QWidget* window, const RECT* area)
{
    if (window == nullptr)
        return false;
    QRect wanted = window->rect();
    // RECT leaves out its right and bottom edges while QRect's corner form includes them: left 10
    // and right 20 become columns 10 to 19, ten wide.
    if (area != nullptr)
        wanted = QRect(QPoint(area->left, area->top), QPoint(area->right - 1, area->bottom - 1));
    // Only what is on the screen: a hidden or covered part has no picture.
    const QRect shown = wanted.intersected(window->visibleRegion().boundingRect());
    if (shown.isEmpty())
        return false;
    const QImage picture = window->grab(shown).toImage();
    if (picture.isNull())
        return false;
    ClipboardWriter writer;
    writer.SetImage(picture);
    return writer.Commit();
}
