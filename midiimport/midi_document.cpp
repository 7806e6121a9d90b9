// CMidiDocument: construction, the analysis pipeline and the stage
// operations with their redo rules.
#include "midiimport/midi_document.h"

#include "midiimport/midi_file_reader.h"
#include "midiimport/midi_import_app.h"
#include "midiimport/progress_notifier.h"

namespace midiimport {

// fileName_ is set only after a good read. On failure it stays empty, the reason is left in
// readFailure_, and a later Reread returns without touching the song.
CMidiDocument::CMidiDocument(const std::string& path)
{
    mode_ = 0;
    settings_ = CMidiImportApp::Instance().SettingsFor(mode_);
    song_.SetMode(mode_);
    song_.SetSettings(&settings_);
    if (ReadMidiFile(path, header_, song_, &readFailure_)) {
        fileName_ = path;
    } else {
        error_ |= SXI_ERROR_UNREADABLE;
    }
}

// The division goes into both the header and the song. playInTimes_ gets one clock at 0 for each
// track, and a negative trackCount gives neither tracks nor clocks.
CMidiDocument::CMidiDocument(int ticksPerQuarter, int trackCount)
{
    mode_ = 1;
    settings_ = CMidiImportApp::Instance().SettingsFor(mode_);
    header_.division = static_cast<std::uint16_t>(ticksPerQuarter);
    song_.SetDivision(ticksPerQuarter);
    song_.SetMode(mode_);
    song_.SetSettings(&settings_);
    for (int i = 0; i < trackCount; ++i) {
        song_.Tracks().emplace_back(ticksPerQuarter);
    }
    playInTimes_.assign(static_cast<std::size_t>(trackCount > 0 ? trackCount : 0), 0);
}

// Events store only deltas, so playInTimes_ keeps the absolute time of each track's last event: a
// clock at 480 and a delta of 120 give 600. The checks come before the clock or the track changes,
// so a refused event leaves both as they were.
bool CMidiDocument::AppendPlayIn(int track, CAnalysisEvent ev, std::uint32_t delta)
{
    CMidiTrack* t = track >= 0 ? song_.TrackAt(static_cast<std::size_t>(track)) : nullptr;
    if (!t) {
        return false;
    }
    // A document read from a file starts without clocks, and tracks can be added through Song(),
    // so the clocks are brought up to the track count before indexing.
    if (playInTimes_.size() < song_.Tracks().size()) {
        playInTimes_.resize(song_.Tracks().size(), 0);
    }
    std::int64_t& time = playInTimes_[static_cast<std::size_t>(track)];
    // The sum is made in 64 bits, so a large 32-bit delta cannot wrap past the limit.
    if (time + std::int64_t(delta) > kMaxTrackTicks || song_.EventCount() >= CMidiSong::kMaxEvents) {
        return false; // the recording would outgrow what the analysis takes
    }
    time += delta;
    ev.SetDelta(static_cast<std::int32_t>(delta));
    ev.ResetAnalysis();
    // Read before the move below, after which ev can no longer be relied on.
    const bool endOfTrack = ev.IsEndOfTrack();
    t->Events().push_back(std::move(ev));
    if (endOfTrack) {
        t->ChannelMaskCompute();
    }
    return true;
}

CMidiDocument::~CMidiDocument() = default;

bool CMidiDocument::Cancelled() const
{
    return Progress().Cancelled();
}

// --- stage operations

void CMidiDocument::RecomputeChannelMasks()
{
    song_.ChannelMasksCompute();
}

// The song and the table are given the same swing offset, so stages reading either one agree. It
// is 0 when swing is switched off.
void CMidiDocument::TableAndSwingSetup()
{
    table_.Build(song_.Division(), settings_.quantisationBeat, mode_, settings_.TupletMask(), &settings_);
    const std::uint8_t swing = settings_.swing ? song_.SwingDetect() : 0;
    song_.SetSwingOffset(swing);
    table_.SetSwingOffset(swing);
}

// Runs only while no stage at all has been recorded: any status bit skips it, not just
// STATUS_DELAY. A second Initialise therefore does not correct the delay again.
void CMidiDocument::DelayPass()
{
    if (status_ == 0) {
        song_.QuantiseFixDelay();
        status_ |= STATUS_DELAY;
    }
}

void CMidiDocument::LengthEqualisation()
{
    song_.TrackLengthsEqualise();
    status_ |= STATUS_LENGTHS;
}

// Strands found earlier describe the former set of tracks, so they are dropped once a track goes.
// The caller decides whether to assign them again.
int CMidiDocument::DuplicateRemoval()
{
    const int removed = song_.DuplicateTracksRemove();
    if (removed != 0 && (status_ & STATUS_STRANDS)) {
        ClearStrands();
    }
    return removed;
}

void CMidiDocument::FiducialPass()
{
    song_.FiducialEventsInsert();
    status_ |= STATUS_FIDUCIAL;
}

bool CMidiDocument::BarlinePass(bool withTies)
{
    const bool ok = song_.BarlinesInsert(withTies);
    if (ok) {
        status_ |= STATUS_BARLINES;
    }
    return ok;
}

// STATUS_MARKERS covers the fiducial, bar line and tie bits (0x4 + 0x8 + 0x10), so all three fall
// together: 0x3F becomes 0x23. QuantiseStrands then sees each of these stages as still to do.
void CMidiDocument::MarkerRemoval()
{
    song_.FiducialClear();
    status_ &= ~STATUS_MARKERS;
}

// Durations and strands go first because they were worked out on the old event sequence, and
// standing markers go so that no bar is marked twice. Bar lines are inserted with ties here, which
// is why the tie bit is set too and QuantiseStrands does not run TiePass afterwards.
void CMidiDocument::MarkerInsertion()
{
    if (status_ & (STATUS_DURATIONS | STATUS_STRANDS)) {
        ClearDurationsAndStrands();
    }
    if (status_ & STATUS_MARKERS) {
        MarkerRemoval();
    }
    song_.FiducialEventsInsert();
    song_.BarlinesInsert(true);
    status_ |= STATUS_MARKERS;
    Outgrown();
}

bool CMidiDocument::FirstQuantisation()
{
    if (!table_.IsBuilt()) {
        TableAndSwingSetup();
    }
    const bool moved = song_.QuantiseFirstStep(table_);
    status_ |= STATUS_QUANTISED;
    return moved;
}

int CMidiDocument::TiePass()
{
    const int r = song_.ProprietaryOnOffsInsert();
    status_ |= STATUS_TIES;
    Outgrown();
    return r;
}

// Strands rest on durations, so the list is emptied before the assessment. STATUS_STRANDS is left
// alone: Strands uses it to tell that the tracks still carry old strand data to clear.
bool CMidiDocument::Durations(const char* caption)
{
    strands_.clear();
    strandCursor_ = -1;
    const bool ok = song_.DurationsAssess(caption);
    if (ok) {
        status_ |= STATUS_DURATIONS;
    }
    return ok;
}

// Makes sure durations exist first and returns -1 when they cannot be assessed. The cursor ends at
// -1, before the first strand, so that GetNextStrand would step to strand 0.
int CMidiDocument::Strands(const char* caption)
{
    if (status_ & STATUS_DURATIONS) {
        if (status_ & STATUS_STRANDS) {
            for (CMidiTrack& t : song_.Tracks()) {
                t.ClearStrands();
            }
            strands_.clear();
            status_ &= ~STATUS_STRANDS;
        }
    } else if (!Durations("Reassessing MIDI note durations...")) {
        return -1;
    }
    strandCursor_ = -1;
    const int r = song_.StrandsAssign(strands_, caption);
    status_ |= STATUS_STRANDS;
    return r;
}

void CMidiDocument::ClearStrands()
{
    strands_.clear();
    strandCursor_ = -1;
    for (CMidiTrack& t : song_.Tracks()) {
        t.ClearStrands();
    }
    status_ &= ~STATUS_STRANDS;
}

void CMidiDocument::ClearDurationsAndStrands()
{
    strands_.clear();
    strandCursor_ = -1;
    for (CMidiTrack& t : song_.Tracks()) {
        t.ClearStrandsAndDurations();
    }
    status_ &= ~(STATUS_DURATIONS | STATUS_STRANDS);
}

// `previous` is the status word from before the stage cleared anything; it tells what to rebuild.
// With 0x30027 both bits are set, so durations are assessed and then strands, unless the durations
// fail. With strands alone, Strands assesses missing durations itself.
void CMidiDocument::Redo(std::uint32_t previous, const char* durationsCaption, const char* strandsCaption)
{
    const bool durations = (previous & STATUS_DURATIONS) != 0;
    const bool strands = (previous & STATUS_STRANDS) != 0;
    if (durations && strands) {
        if (Durations(durationsCaption)) {
            Strands(strandsCaption);
        }
    } else if (strands) {
        Strands(strandsCaption);
    } else if (durations) {
        Durations(durationsCaption);
    } else {
        ClearDurationsAndStrands();
    }
}

// The returned strand count becomes the result of Initialise. Without strands the status bit stays
// clear; with them it is set even when triplets and swing are both off.
int CMidiDocument::StrandAnalyses()
{
    if (strands_.empty()) {
        return 0;
    }
    if (settings_.triplets) {
        song_.TripletsAnalyse(strands_, table_);
    }
    if (settings_.swing) {
        song_.SwingAnalyse(strands_, table_);
    }
    status_ |= STATUS_STRAND_ANALYSES;
    return static_cast<int>(strands_.size());
}

void CMidiDocument::ChordConfirmation()
{
    song_.ChordsConfirm(strands_);
}

// --- the pipeline

bool CMidiDocument::Outgrown()
{
    // The clearing happens once, when the limit is first found exceeded. Later calls only report
    // the error bit, which stays set.
    if (song_.OutgrewLimit() && !(error_ & SXI_ERROR_TOO_LONG)) {
        error_ |= SXI_ERROR_TOO_LONG;
        // Nothing of the analysis is handed out.
        strands_.clear();
        strandCursor_ = -1;
        DropList();
    }
    return (error_ & SXI_ERROR_TOO_LONG) != 0;
}

// Every early exit leaves the status bits of the finished stages in place. Outgrown is asked after
// the passes that insert events, and Cancelled between the longer stages, so a stop takes effect
// only at a stage boundary.
int CMidiDocument::Initialise()
{
    if (Outgrown()) {
        return 0;
    }
    RecomputeChannelMasks();
    TableAndSwingSetup();
    song_.EndAtLastNote();
    song_.KillBaddies();
    // The delay is settled before markers go in. QuantiseFixDelayRedo, which comes later, has to
    // take them out and insert them again.
    DelayPass();
    LengthEqualisation();
    DuplicateRemoval();
    // The markers are placed once: a second analysis of the same document
    // keeps them rather than barring every bar twice.
    if (!(status_ & STATUS_FIDUCIAL)) {
        FiducialPass();
    }
    if (!(status_ & STATUS_BARLINES)) {
        // No ties yet: TiePass adds them below, once durations and strands are known.
        BarlinePass(false);
    }
    if (Outgrown()) {
        return 0;
    }
    if (Cancelled()) {
        return -1;
    }
    FirstQuantisation();
    if (Cancelled()) {
        return -1;
    }
    if (Durations("Assessing MIDI note durations...")) {
        Strands("Assigning strands...");
    }
    if (Outgrown()) {
        return 0;
    }
    if (Cancelled()) {
        return -1;
    }
    TiePass();
    if (Outgrown()) {
        return 0;
    }
    if (Cancelled()) {
        return -1;
    }
    const int result = StrandAnalyses();
    if (Cancelled()) {
        return -1;
    }
    ChordConfirmation();
    if (Cancelled()) {
        return -1;
    }
    // Counting builds the real lists, so it needs the finished strands, ties and chords and comes
    // last. On refusal the strands are dropped and 0 replaces the count in `result`.
    if (!ItemsWithinLimit()) {
        song_.ClearOutgrewLimit();
        error_ |= SXI_ERROR_TOO_LONG;
        strands_.clear();
        strandCursor_ = -1;
        DropList();
        return 0;
    }
    return result;
}

// --- single-stage exports

void CMidiDocument::Reread()
{
    // Played-in music has no file name and is left as it stands. A failed read below empties the
    // name, so further calls end here too.
    if (fileName_.empty()) {
        return;
    }
    song_.Tracks().clear();
    header_.trackCount = 0;
    status_ = 0;
    if (!ReadMidiFile(fileName_, header_, song_, &readFailure_)) {
        fileName_.clear();
    }
}

bool CMidiDocument::QuantiseFirstStepRedo()
{
    // Taken before the clearing below, which wipes the very bits Redo looks at. The other redo
    // stages keep the same order.
    const std::uint32_t previous = status_;
    if (status_ & (STATUS_DURATIONS | STATUS_STRANDS)) {
        ClearDurationsAndStrands();
    }
    const bool moved = FirstQuantisation();
    Redo(previous, "Reassessing MIDI note durations...", "Reassining strands...");
    return moved;
}

// Markers are taken out before the delay is corrected and inserted afresh afterwards, so bar
// positions follow the corrected events. Returns the delay the song reported.
std::int64_t CMidiDocument::QuantiseFixDelayRedo()
{
    const std::uint32_t previous = status_;
    const bool markers = (status_ & STATUS_BARLINES) != 0;
    if (markers) {
        MarkerRemoval();
    }
    const std::int64_t delay = song_.QuantiseFixDelay();
    status_ |= STATUS_DELAY;
    if (markers) {
        MarkerInsertion();
    }
    Redo(previous, "Assessing MIDI note durations...", "Reassining strands...");
    return delay;
}

int CMidiDocument::DuplicateTracksRemoveStage()
{
    // Must be read first, since DuplicateRemoval clears the bit when it removes a track.
    const bool hadStrands = (status_ & STATUS_STRANDS) != 0;
    const int removed = DuplicateRemoval();
    if (removed != 0 && hadStrands) {
        Strands(nullptr);
    }
    return removed;
}

void CMidiDocument::TrackLengthsEqualiseRedo()
{
    const std::uint32_t previous = status_;
    if (status_ & (STATUS_DURATIONS | STATUS_STRANDS)) {
        ClearDurationsAndStrands();
    }
    const bool markers = (status_ & STATUS_MARKERS) != 0;
    if (markers) {
        MarkerRemoval();
    }
    LengthEqualisation();
    if (markers) {
        MarkerInsertion();
    }
    Redo(previous, "Ressessing MIDI note durations...", "Reassigning strands...");
}

// Runs just the stages whose status bit is missing, in pipeline order. KillBaddies,
// DuplicateRemoval and StrandAnalyses keep no such test and run on each call.
void CMidiDocument::QuantiseStrands()
{
    if (!table_.IsBuilt()) {
        TableAndSwingSetup();
    }
    song_.KillBaddies();
    if (!(status_ & STATUS_DELAY)) {
        song_.QuantiseFixDelay();
        status_ |= STATUS_DELAY;
    }
    if (!(status_ & STATUS_LENGTHS)) {
        LengthEqualisation();
    }
    // May drop the strands, so the STATUS_STRANDS test has to come after it.
    DuplicateRemoval();
    if (!(status_ & STATUS_FIDUCIAL)) {
        FiducialPass();
    }
    if (!(status_ & STATUS_BARLINES)) {
        BarlinePass(false);
    }
    if (!(status_ & STATUS_QUANTISED)) {
        QuantiseFirstStepRedo();
    }
    if (!(status_ & STATUS_DURATIONS)) {
        Durations(nullptr);
    }
    if (!(status_ & STATUS_STRANDS)) {
        Strands(nullptr);
    }
    if (!(status_ & STATUS_TIES)) {
        TiePass();
    }
    StrandAnalyses();
}

int CMidiDocument::KillBaddiesRedo()
{
    const std::uint32_t previous = status_;
    if (status_ & (STATUS_DURATIONS | STATUS_STRANDS)) {
        ClearDurationsAndStrands();
    }
    const int killed = song_.KillBaddies();
    Redo(previous, nullptr, nullptr);
    return killed;
}

void CMidiDocument::FiducialEventsClearRedo()
{
    const std::uint32_t previous = status_;
    if (status_ & (STATUS_DURATIONS | STATUS_STRANDS)) {
        ClearDurationsAndStrands();
    }
    MarkerRemoval();
    Redo(previous, nullptr, nullptr);
}

void CMidiDocument::FiducialEventsInsertRedo()
{
    const std::uint32_t previous = status_;
    if (status_ & (STATUS_DURATIONS | STATUS_STRANDS)) {
        ClearDurationsAndStrands();
    }
    MarkerInsertion();
    Redo(previous, "Assessing MIDI note durations...", "Reassigning strands...");
}

// A single marker bit counts as present, so a document with only ties inserted is cleared by the
// first toggle and gets the full set on the second.
void CMidiDocument::FiducialEventsToggle()
{
    if (FiducialEventsArePresent()) {
        FiducialEventsClearRedo();
    } else {
        FiducialEventsInsertRedo();
    }
}

// Standing markers are cleared first so that bars are not marked twice. Ties are not put back:
// their bit stays clear until TiePass runs.
bool CMidiDocument::BarlinesInsertStage()
{
    if (FiducialEventsArePresent()) {
        FiducialEventsClearRedo();
    }
    FiducialPass();
    BarlinePass(false);
    return true;
}

int CMidiDocument::ProprietaryOnOffsInsertStage()
{
    return TiePass();
}

// Durations are assessed anew even when present. Strands then finds their bit set and does not
// assess them a second time. Failed durations give 0 here, not the -1 of Strands.
int CMidiDocument::Annotate()
{
    if (!Durations(nullptr)) {
        return 0;
    }
    return Strands(nullptr);
}

} // namespace midiimport
