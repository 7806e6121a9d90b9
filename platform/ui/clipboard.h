// The clipboard service: text, images and private formats on the system
// clipboard (QClipboard).
//
// A private format is registered by name and gets a number (from 0xC000,
// the same number for the same name in one process, names compared without
// regard to case); on the clipboard it travels as the MIME type
// "application/x-sx-" + the lower-case name (the notation program's
// "Scorix32Data" becomes "application/x-sx-scorix32data"). A writer collects
// every form first and replaces the clipboard's contents only on Commit, so
// a failure while building leaves the clipboard as it was.
//
// Texts are Windows-1252 in the program and UTF-8 on the clipboard. Use on
// the user-interface thread with a QGuiApplication.
#pragma once

#include "platform/core/geometry.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QMimeData;
class QWidget;

// Registers a private format by name; its number, or 0 for an empty name.
// Thread-safe.
UINT RegisterClipboardFormat(std::string_view name);
// The name of a registered format; empty when the number is unknown. Thread-safe.
std::string ClipboardFormatName(UINT format);
// The MIME type of a registered format; empty when the number is unknown. Thread-safe.
QString ClipboardMimeType(UINT format);

class ClipboardWriter {
public:
    ClipboardWriter();
    ~ClipboardWriter();
    ClipboardWriter(const ClipboardWriter&) = delete;
    ClipboardWriter& operator=(const ClipboardWriter&) = delete;

    // Adds the text form (Windows-1252).
    void SetText(std::string_view text);
    // Adds an image form; a null image is ignored.
    void SetImage(const QImage& image);
    // Adds the bytes of a registered private format; false for an unknown number.
    bool SetData(UINT format, std::span<const std::uint8_t> bytes);
    // Replaces the clipboard's contents with every form added; false when
    // nothing was added or there is no clipboard (the clipboard then keeps
    // what it held). A writer commits once.
    bool Commit();

private:
    std::unique_ptr<QMimeData> data_;
    bool any_ = false;
};

// Whether the clipboard offers the registered format now.
bool ClipboardHasFormat(UINT format);
// The clipboard's bytes of the format; false (and `out` empty) when absent.
bool ClipboardGetData(UINT format, std::vector<std::uint8_t>& out);
// The clipboard's text as Windows-1252; false when it holds no text.
bool ClipboardGetText(std::string& out);
// The clipboard's image; a null image when it holds none.
QImage ClipboardGetImage();

// Copies the part of a window that is on the screen (its whole area, or
// `area` in its own coordinates) to the clipboard as an image. False for a
// null window, an area off the screen or a clipboard that takes nothing;
// true once the clipboard holds the picture.
bool CopyWindowAreaToClipboard(QWidget* window, const RECT* area);
