// The diagnostic exports of sxmidiin.so: single stages, the text listing, the
// statistics and the item browser.
#include "document_registry.h"
#include "gui_thread.h"
#include "import_list_dialog.h"
#include "midi_statistics_dialog.h"
#include "midiimport/sxmidiin_stages.h"
#include "platform/core/export.h"

#include <algorithm>
#include <cstring>

using namespace midiimport;

namespace {

// Runs `stage` on the live document of `handle` while no other analysis runs;
// `neutral` otherwise.
template<class R, class F> R Stage(SXIMPORTDOC handle, R neutral, F stage)
{
    // An unknown handle and a busy module both give `neutral`, so a caller cannot tell either from
    // a stage that really returned that value.
    CMidiDocument* doc = LookupDocument(handle);
    if (!doc) {
        return neutral;
    }
    // The guard lives until the function returns, so it is still held while the stage runs.
    AnalysisGuard guard;
    if (!guard.Acquired()) {
        return neutral;
    }
    return stage(*doc);
}

} // namespace

extern "C" {

SX_EXPORT void SxMidiReread(SXIMPORTDOC h)
{
    // The stage yields nothing itself. The comma expression runs it and then gives 0, so the one
    // template, which must return a value, serves these calls too.
    Stage(h, 0, [](CMidiDocument& d) { return d.Reread(), 0; });
}

SX_EXPORT std::uint8_t SxMidiQuantiseFirstStep(SXIMPORTDOC h)
{
    // The return type is named here because a plain 0 as the neutral value would make the template
    // deduce int.
    return Stage<std::uint8_t>(
        h, 0, [](CMidiDocument& d) { return std::uint8_t(d.QuantiseFirstStepRedo()); });
}

SX_EXPORT std::int32_t SxMidiQuantiseFixDelay(SXIMPORTDOC h)
{
    return Stage<std::int32_t>(
        h, 0, [](CMidiDocument& d) { return static_cast<std::int32_t>(d.QuantiseFixDelayRedo()); });
}

SX_EXPORT int SxMidiDuplicateTracksRemove(SXIMPORTDOC h)
{
    return Stage(h, 0, [](CMidiDocument& d) { return d.DuplicateTracksRemoveStage(); });
}

SX_EXPORT void SxMidiTrackLengthsEqualise(SXIMPORTDOC h)
{
    Stage(h, 0, [](CMidiDocument& d) { return d.TrackLengthsEqualiseRedo(), 0; });
}

SX_EXPORT void SxMidiQuantiseStrands(SXIMPORTDOC h)
{
    Stage(h, 0, [](CMidiDocument& d) { return d.QuantiseStrands(), 0; });
}

SX_EXPORT int SxMidiKillBaddies(SXIMPORTDOC h)
{
    return Stage(h, 0, [](CMidiDocument& d) { return d.KillBaddiesRedo(); });
}

SX_EXPORT void SxMidiFiducialEventsToggle(SXIMPORTDOC h)
{
    Stage(h, 0, [](CMidiDocument& d) { return d.FiducialEventsToggle(), 0; });
}

SX_EXPORT bool SxMidiFiducialEventsArePresent(SXIMPORTDOC h)
{
    // This query takes no AnalysisGuard, so unlike the toggle it is not turned away while an
    // analysis runs.
    CMidiDocument* doc = LookupDocument(h);
    return doc && doc->FiducialEventsArePresent();
}

SX_EXPORT void SxMidiFiducialEventsClear(SXIMPORTDOC h)
{
    Stage(h, 0, [](CMidiDocument& d) { return d.FiducialEventsClearRedo(), 0; });
}

SX_EXPORT void SxMidiFiducialEventsInsert(SXIMPORTDOC h)
{
    Stage(h, 0, [](CMidiDocument& d) { return d.FiducialEventsInsertRedo(), 0; });
}

SX_EXPORT bool SxMidiBarlinesInsert(SXIMPORTDOC h)
{
    // False covers an unknown handle and a busy module as well as a false result from the stage.
    return Stage(h, false, [](CMidiDocument& d) { return d.BarlinesInsertStage(); });
}

SX_EXPORT int SxMidiProprietaryOnOffsInsert(SXIMPORTDOC h)
{
    return Stage(h, 0, [](CMidiDocument& d) { return d.ProprietaryOnOffsInsertStage(); });
}

SX_EXPORT int SxMidiAnnotate(SXIMPORTDOC h)
{
    return Stage(h, 0, [](CMidiDocument& d) { return d.Annotate(); });
}

SX_EXPORT bool SxMidiStatisticsCompute(SXIMPORTDOC h, std::int32_t* record)
{
    CMidiDocument* doc = LookupDocument(h);
    if (!doc || !record) {
        return false;
    }
    // The statistics go into a local first, so the caller's record stays untouched when the
    // computation fails.
    RhythmStatistics stats;
    if (!doc->Song().StatisticsCompute(stats)) {
        return false;
    }
    // The whole word array is copied without a length from the caller, so `record` must have room
    // for sizeof stats.words bytes.
    std::memcpy(record, stats.words, sizeof stats.words);
    return true;
}

SX_EXPORT bool SxMidiStatisticsShow(SXIMPORTDOC h)
{
    CMidiDocument* doc = LookupDocument(h);
    RhythmStatistics stats;
    // The computation runs on the calling thread, and only the dialog moves to the user-interface
    // thread. The && order keeps a null document from being used.
    if (!doc || !doc->Song().StatisticsCompute(stats)) {
        return false;
    }
    // The result is that of RunOnGuiThread; what the dialog's exec returns is dropped.
    return RunOnGuiThread([&] {
        CMidiStatisticsDialog dialog(stats);
        dialog.exec();
    });
}

SX_EXPORT void SxMidiImportListShow(SXIMPORTDOC h, void* parentWidget)
{
    CMidiDocument* doc = LookupDocument(h);
    if (!doc) {
        return;
    }
    RunOnGuiThread([&] {
        // The dialog browses the live document by reference, so the handle must stay open until
        // exec returns. The parent arrives as void* and is cast unchecked: the caller must have
        // converted it to QWidget* before passing it.
        CImportListDialog dialog(*doc, static_cast<QWidget*>(parentWidget));
        dialog.exec();
    });
}

SX_EXPORT bool SxMidiTextLineSetFirst(SXIMPORTDOC h)
{
    CMidiDocument* doc = LookupDocument(h);
    return doc && doc->ListingFirst();
}

SX_EXPORT bool SxMidiTextLineSetNext(SXIMPORTDOC h)
{
    CMidiDocument* doc = LookupDocument(h);
    return doc && doc->ListingNext();
}

SX_EXPORT const char* SxMidiTextLineTextChunk(SXIMPORTDOC h, std::uint16_t column)
{
    CMidiDocument* doc = LookupDocument(h);
    // Only a column is passed, so the line comes from the document's own listing position, which
    // the first and next calls above move.
    return doc ? doc->ListingChunk(column) : nullptr;
}

SX_EXPORT std::int16_t SxMidiTextLineType(SXIMPORTDOC h)
{
    CMidiDocument* doc = LookupDocument(h);
    // -1 marks an unknown handle.
    return static_cast<std::int16_t>(doc ? doc->ListingType() : -1);
}

SX_EXPORT std::uint16_t SxMidiTextLineCount(SXIMPORTDOC h)
{
    CMidiDocument* doc = LookupDocument(h);
    // The count is capped so that it cannot wrap in 16 bits: 70000 lines are reported as 65535,
    // not 4464. An unknown handle gives 65535 too.
    return static_cast<std::uint16_t>(doc ? std::min(doc->ListingLineCount(), 65535) : 65535);
}

} // extern "C"
