// The import interface of sxmidiin.so: the plain C functions the host looks
// up by name.
#include "document_registry.h"
#include "gui_thread.h"
#include "import_config_dialog.h"
#include "import_open_dialog.h"
#include "midiimport/item_description.h"
#include "midiimport/midi_import_app.h"
#include "platform/core/export.h"

#include <QMessageBox>
#include <QWidget>

#include <cstdio>

using namespace midiimport;

namespace {

// The owner window as a widget, when the host's window is one.
QWidget* OwnerWidget(MessageTarget* owner)
{
    // The cast is checked at run time. An owner that is no widget gives null, and the dialogs then
    // open without a parent.
    return owner ? dynamic_cast<QWidget*>(owner) : nullptr;
}

// Common end of the four play-in functions below. The event is taken by value and moved on, and
// the time distance travels beside it as `delta`.
bool AppendPlayIn(SXIMPORTDOC handle, int track, CAnalysisEvent ev, std::uint32_t delta)
{
    CMidiDocument* doc = LookupDocument(handle);
    return doc && doc->AppendPlayIn(track, std::move(ev), delta);
}

} // namespace

extern "C" {

SX_EXPORT const char* sxImportFormatName()
{
    return CMidiImportApp::Instance().FormatName();
}

SX_EXPORT int sxImportVersion()
{
    return 1;
}

SX_EXPORT int sxMidiImportVersion()
{
    return 1;
}

SX_EXPORT SXIMPORTDOC sxImportOpen(MessageTarget* owner, UINT message)
{
    if (AnalysisRunning()) {
        // The progress target is module-wide: a second import may not take it
        // while one is being analysed.
        RunOnGuiThread([owner] {
            QMessageBox::warning(OwnerWidget(owner), QStringLiteral("Error opening MIDI file"),
                QStringLiteral("Another MIDI file is being analysed. Try again when its import "
                               "has finished."));
        });
        return nullptr;
    }
    // This also clears the reply of the previous import, so an old cancel does not carry over. It
    // happens before the file is chosen, so the new target stays set even when the user cancels.
    CMidiImportApp::Instance().SetProgressTarget(owner, message);
    QString path;
    // Two outcomes end here without a message: the dialog could not be run, or it gave no path.
    if (!RunOnGuiThread([&] { path = RunImportOpenDialog(OwnerWidget(owner)); }) || path.isEmpty()) {
        return nullptr;
    }
    auto doc = std::make_unique<CMidiDocument>(path.toLocal8Bit().toStdString());
    // Only the fatal bits stop the import. A document with other error bits is still registered,
    // and the host can read them through sxImportError.
    if (doc->Error() & SXI_ERROR_FATAL_MASK) {
        // The user chose this file: say why nothing comes of it.
        RunOnGuiThread([owner, path] {
            QMessageBox::warning(OwnerWidget(owner), QStringLiteral("Error importing MIDI file"),
                QStringLiteral("%1 is not a MIDI file that can be imported (it is damaged, too large or "
                               "of another kind).")
                    .arg(path));
        });
        return nullptr;
    }
    return RegisterDocument(std::move(doc));
}

SX_EXPORT SXIMPORTDOC sxImportOpenFromName(const char* path)
{
    if (!path) {
        return nullptr;
    }
    auto doc = std::make_unique<CMidiDocument>(std::string(path));
    // Stricter than the other two ways to open a file: any error bit rejects the document, not
    // just a fatal one. The progress target is left as it was.
    if (doc->Error() != 0) {
        return nullptr;
    }
    return RegisterDocument(std::move(doc));
}

SX_EXPORT SXIMPORTDOC sxImportOpenPath(MessageTarget* owner, UINT message, const char* path)
{
    // The same busy rule as in sxImportOpen, but without a message box: the caller sees only null.
    if (!path || AnalysisRunning()) {
        return nullptr;
    }
    auto doc = std::make_unique<CMidiDocument>(std::string(path));
    if (doc->Error() & SXI_ERROR_FATAL_MASK) {
        return nullptr;
    }
    // Set only once the file has been accepted, so a failed open leaves the earlier target in
    // place.
    CMidiImportApp::Instance().SetProgressTarget(owner, message);
    return RegisterDocument(std::move(doc));
}

SX_EXPORT void sxImportClose(SXIMPORTDOC* handle)
{
    if (!handle) {
        return;
    }
    // The caller's handle is cleared after closing, so a second call with the same variable finds
    // null and does not reach CloseDocument.
    if (*handle) {
        CloseDocument(*handle);
    }
    *handle = nullptr;
}

SX_EXPORT int sxImportInitialise(SXIMPORTDOC handle)
{
    CMidiDocument* doc = LookupDocument(handle);
    if (!doc) {
        // 0 stands for an unknown handle, while the busy case below gives -1.
        return 0;
    }
    // Held to the end of the function, so the module still counts as busy while the message box
    // below is open.
    AnalysisGuard guard;
    if (!guard.Acquired()) {
        // The reason is stored in the document, where the host can fetch it with sxImportError.
        doc->SetError(SXI_ERROR_BUSY);
        return -1;
    }
    const int result = doc->Initialise();
    // Tested after Initialise whatever its result was. The message needs a progress window as
    // owner; without one only the error word tells the host.
    if ((doc->Error() & SXI_ERROR_TOO_LONG) != 0) {
        // The host reads the error word but says nothing itself: the module
        // tells the user why nothing was imported.
        if (MessageTarget* owner = CMidiImportApp::Instance().ProgressWindow()) {
            RunOnGuiThread([owner] {
                QMessageBox::warning(OwnerWidget(owner), QStringLiteral("Error importing MIDI file"),
                    QStringLiteral("This MIDI file cannot be imported: its music would need far more bar "
                                   "lines or tied notes than its notes justify (a note or a silence held "
                                   "for a very long time, or very short bars)."));
            });
        }
    }
    return result;
}

SX_EXPORT bool sxImportConfigure(void* ownerWidget, int mode)
{
    bool ok = false;
    // `ok` is written through the captured reference and stays false if the dialog never runs.
    RunOnGuiThread([&] { ok = RunImportConfiguration(static_cast<QWidget*>(ownerWidget), mode); });
    return ok;
}

SX_EXPORT std::uint32_t sxImportError(SXIMPORTDOC handle)
{
    CMidiDocument* doc = LookupDocument(handle);
    // An unknown handle reads as 0, the same as a document without errors.
    return doc ? doc->Error() : 0;
}

SX_EXPORT int sxImportStrandCount(SXIMPORTDOC handle)
{
    CMidiDocument* doc = LookupDocument(handle);
    return doc ? doc->StrandCount() : 0;
}

SX_EXPORT bool sxImportGetFirstStrand(SXIMPORTDOC handle)
{
    CMidiDocument* doc = LookupDocument(handle);
    // The strand calls and the item calls below take no position, so the document itself keeps
    // track of the current strand and item. Two readers of one handle would therefore move each
    // other's place.
    return doc && doc->GetFirstStrand();
}

SX_EXPORT bool sxImportGetNextStrand(SXIMPORTDOC handle)
{
    CMidiDocument* doc = LookupDocument(handle);
    return doc && doc->GetNextStrand();
}

SX_EXPORT bool sxImportGetStartItems(SXIMPORTDOC handle)
{
    CMidiDocument* doc = LookupDocument(handle);
    return doc && doc->GetStartItems();
}

SX_EXPORT bool sxImportGetGuideStrand(SXIMPORTDOC handle)
{
    CMidiDocument* doc = LookupDocument(handle);
    return doc && doc->GetGuideStrand();
}

SX_EXPORT bool sxImportGetFirstItem(SXIMPORTDOC handle, IMPORTITEM* item)
{
    CMidiDocument* doc = LookupDocument(handle);
    // `item` is handed on as given; the document fills it and the result tells whether there was
    // an item.
    return doc && doc->GetFirstItem(item);
}

SX_EXPORT bool sxImportGetNextItem(SXIMPORTDOC handle, IMPORTITEM* item)
{
    CMidiDocument* doc = LookupDocument(handle);
    return doc && doc->GetNextItem(item);
}

SX_EXPORT bool sxImportGetStartVoicing(SXIMPORTDOC handle, IMPORTITEM* item)
{
    CMidiDocument* doc = LookupDocument(handle);
    return doc && doc->GetStartVoicing(item);
}

SX_EXPORT SXIMPORTDOC sxMidiImportNew(
    MessageTarget* window, UINT message, int ticksPerQuarter, int trackCount)
{
    // Accepts 4 to 32767 ticks per quarter and 0 to 65535 tracks. All checks come before
    // SetProgressTarget, so a refused call does not disturb the target of a running analysis.
    if (AnalysisRunning() || ticksPerQuarter < 4 || ticksPerQuarter > 0x7FFF || trackCount < 0
        || trackCount > 0xFFFF) {
        return nullptr;
    }
    CMidiImportApp::Instance().SetProgressTarget(window, message);
    return RegisterDocument(std::make_unique<CMidiDocument>(ticksPerQuarter, trackCount));
}

SX_EXPORT bool sxMidiImportAppend(
    SXIMPORTDOC handle, int track, std::uint32_t shortMessage, std::uint32_t delta)
{
    return AppendPlayIn(handle, track, CAnalysisEvent(CMidiEvent(0, shortMessage)), delta);
}

SX_EXPORT bool sxMidiImportKeySet(SXIMPORTDOC handle, int track, std::uint32_t packed, std::uint32_t delta)
{
    // The low byte comes first. The value 0x01FD becomes FD 01, which in a MIDI key signature is
    // -3 and 1: three flats, minor.
    const std::uint8_t data[2]
        = { static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8) };
    return AppendPlayIn(handle, track, CAnalysisEvent(CMidiEvent(0, kMetaKeySig, 2, data)), delta);
}

SX_EXPORT bool sxMidiImportTimeSet(SXIMPORTDOC handle, int track, std::uint32_t packed, std::uint32_t delta)
{
    // Again low byte first, in the order of the MIDI time signature event. The value 0x08180306
    // becomes 06 03 18 08: 6 over 2^3, so 6/8, with 24 clocks per click and 8 thirty-seconds per
    // quarter.
    const std::uint8_t data[4] = { static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
        static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 24) };
    return AppendPlayIn(handle, track, CAnalysisEvent(CMidiEvent(0, kMetaTimeSig, 4, data)), delta);
}

SX_EXPORT bool sxMidiImportTempoSet(
    SXIMPORTDOC handle, int track, std::uint32_t microseconds, std::uint32_t delta)
{
    // High byte first here, unlike the two functions above, because a MIDI tempo is stored that
    // way. 500000 microseconds is 0x07A120 and becomes 07 A1 20. Only the low 24 bits are kept, so
    // values above 16777215 do not fit.
    const std::uint8_t data[3] = { static_cast<std::uint8_t>(microseconds >> 16),
        static_cast<std::uint8_t>(microseconds >> 8), static_cast<std::uint8_t>(microseconds) };
    return AppendPlayIn(handle, track, CAnalysisEvent(CMidiEvent(0, kMetaTempo, 3, data)), delta);
}

SX_EXPORT bool SxiGetDescription(const IMPORTITEM* item, char* buffer, unsigned size)
{
    return CopyItemDescription(item, buffer, size);
}

} // extern "C"
