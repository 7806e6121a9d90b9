// CMidiDocument: the object behind every handle of the import interface.
//
// It holds one MIDI file (or one played-in recording) as a song of tracks,
// the state of the analysis (the status word), the strands the analysis found
// and the item list currently handed out, with the cursors over them.
// Initialise runs the analysis pipeline in its fixed order; the stage
// operations let other callers run single stages and redo what depended on
// them. The text listing of the song is also kept here.
//
// A document is used by one thread at a time; progress goes through the
// module's one notifier, so one analysis runs at a time in the module.
#pragma once

#include "midiimport/import_item_list.h"
#include "midiimport/import_settings.h"
#include "midiimport/midi_file_header.h"
#include "midiimport/midi_song.h"
#include "midiimport/quant_table.h"
#include "midiimport/strand_entry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace midiimport {

// Status word bits.
enum : std::uint32_t {
    STATUS_DELAY = 0x1,
    STATUS_LENGTHS = 0x2,
    STATUS_FIDUCIAL = 0x4,
    STATUS_BARLINES = 0x8,
    STATUS_TIES = 0x10,
    STATUS_QUANTISED = 0x20,
    STATUS_STRAND_ANALYSES = 0x40,
    STATUS_DURATIONS = 0x10000,
    STATUS_STRANDS = 0x20000,
    STATUS_MARKERS = 0x1C,
};

// The position of the text listing (see midi_listing.cpp).
struct CListingCursor {
    std::size_t track = 0;
    std::size_t event = 0;
    int kind = 65535; // 1 header, 2 track, 3 event, 5 end, 65535 invalid
};

class CMidiDocument {
public:
    // A document read from a file: error bit 0x8000 when it cannot be read.
    explicit CMidiDocument(const std::string& path);
    // A document for played-in music: mode 1, `trackCount` empty tracks.
    CMidiDocument(int ticksPerQuarter, int trackCount);
    virtual ~CMidiDocument();

    std::uint32_t Error() const { return error_; }
    void SetError(std::uint32_t bits) { error_ |= bits; }
    std::uint32_t Status() const { return status_; }
    int Mode() const { return mode_; }
    const std::string& FileName() const { return fileName_; }
    const std::string& ReadFailure() const { return readFailure_; }
    const CMidiFileHeader& Header() const { return header_; }
    CMidiSong& Song() { return song_; }
    const CMidiSong& Song() const { return song_; }
    const std::vector<CStrandEntry>& Strands() const { return strands_; }
    const CQuantTable& Table() const { return table_; }

    // The analysis settings this document uses (a copy of the module's
    // record for its mode, taken when the document is made).
    const ImportSettings& Settings() const { return settings_; }
    void SetSettings(const ImportSettings& s) { settings_ = s; }

    // Appends a played-in event `delta` ticks after the last one of `track`
    // (the play-in builders). False, appending nothing, for a track index
    // outside the document or when the track would run longer than the
    // analysis takes.
    bool AppendPlayIn(int track, CAnalysisEvent ev, std::uint32_t delta);

    // --- the pipeline: the strand count, or -1 when a progress reply asked to
    // cancel (the document keeps the state reached). 0, with the error
    // SXI_ERROR_TOO_LONG, when the music would outgrow what its notes justify.
    int Initialise();

    // --- single stages with their redo rules (the SxMidi* exports)
    void Reread();
    bool QuantiseFirstStepRedo();
    std::int64_t QuantiseFixDelayRedo();
    int DuplicateTracksRemoveStage();
    void TrackLengthsEqualiseRedo();
    void QuantiseStrands();
    int KillBaddiesRedo();
    void FiducialEventsToggle();
    bool FiducialEventsArePresent() const { return (status_ & STATUS_MARKERS) != 0; }
    void FiducialEventsClearRedo();
    void FiducialEventsInsertRedo();
    bool BarlinesInsertStage();
    int ProprietaryOnOffsInsertStage();
    int Annotate();

    // --- item lists and cursors (the sxImport* exports)
    int StrandCount() const { return static_cast<int>(strands_.size()); }
    bool GetStartItems();
    bool GetGuideStrand();
    bool GetFirstStrand();
    bool GetNextStrand();
    bool GetFirstItem(IMPORTITEM* out);
    bool GetNextItem(IMPORTITEM* out);
    bool GetStartVoicing(IMPORTITEM* out);
    // Steps back one strand (the item browser's "Up"): clears the emitted
    // marks and builds the previous strand's list; false at the first.
    bool GetPreviousStrand();
    // Steps the item cursor back one item; false at the first.
    bool GetPreviousItem(IMPORTITEM* out);
    int CurrentStrandIndex() const { return strandCursor_; }

    static constexpr std::size_t kBaseItems = 65'536;
    static constexpr std::size_t kItemsPerNote = 64;

    // --- the text listing (SxMidiTextLine* exports)
    bool ListingFirst();
    bool ListingNext();
    const char* ListingChunk(int column);
    int ListingType() const;
    int ListingLineCount() const;

private:
    // Stage operations.
    void RecomputeChannelMasks();
    void TableAndSwingSetup();
    void DelayPass();
    void LengthEqualisation();
    int DuplicateRemoval();
    void FiducialPass();
    bool BarlinePass(bool withTies);
    void MarkerRemoval();
    void MarkerInsertion();
    bool FirstQuantisation();
    int TiePass();
    bool Durations(const char* caption);
    int Strands(const char* caption);
    void ClearStrands();
    void ClearDurationsAndStrands();
    void Redo(std::uint32_t previous, const char* durationsCaption, const char* strandsCaption);
    int StrandAnalyses();
    void ChordConfirmation();
    bool Cancelled() const;
    // Sets SXI_ERROR_TOO_LONG once an insertion pass outgrew the song's
    // limit; true while that error stands.
    bool Outgrown();
    // Builds every list once, counting: false when the guide strand and the
    // strands would hold more than kBaseItems plus kItemsPerNote items for
    // every note (long notes and rests are written as many tied pieces, each
    // repeating its chord).
    bool ItemsWithinLimit();

    void DropList();
    bool BuildStrandList();

    CMidiFileHeader header_;
    CMidiSong song_;
    int mode_ = 0;
    std::string fileName_;
    std::string readFailure_;
    std::uint32_t error_ = 0;
    std::uint32_t status_ = 0;
    ImportSettings settings_;
    CQuantTable table_;
    std::vector<CStrandEntry> strands_;
    // The size of each strand's list as the count after the analysis found
    // it: the lists handed out later are made that large at once.
    std::vector<std::size_t> strandSizes_;
    std::unique_ptr<CImportItemList> list_;
    std::size_t itemCursor_ = 0;
    int strandCursor_ = -1;
    CImportItem voicing_;
    std::vector<std::int64_t> playInTimes_;
    std::string listingText_;
    std::int64_t listingLine_ = 0;
    CListingCursor listing_;
};

} // namespace midiimport
