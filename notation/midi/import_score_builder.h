// The built-in ImportScoreFactory: makes a formatted score from strands of
// the imported music on the import worker thread.
//
// Building one score: the structure (one stave and one part per strand, the
// stave named from the track name, the part on the strand's MIDI channel),
// the strands, the page plan, the tune settings, the bar structure from the
// guide strand, the title and copyright blocks and the page footers, the
// swing flag; then the strand index and the score check, the full formatting
// pipeline, the stave-spacing check, the label style bit, and the lines and
// pages. The import dialog's check list is marked on the way (1368 and 1369
// here, 1370 to 1377 by the formatting pipeline). A cancel reply sets the
// score's status 0x10000; a range without strands or a failure sets 0x8000.
#pragma once

#include "notation/midi/import_worker.h"

class ImportScoreBuilder : public ImportScoreFactory {
public:
    std::unique_ptr<Score> Build(const ImportedMusic& music, int first, int count, CImportModule& module) override;
    // The same without a module (no progress, never cancelled): scores made
    // by the program itself from plain music go through the same pipeline.
    std::unique_ptr<Score> BuildScore(const ImportedMusic& music, int first, int count, CImportModule* module);

protected:
    // Widens the room kept around every stave by the amount the notes reach
    // beyond it: the pitch extent of all but the farthest
    // kFarNotesPerThousand of the notes on each side (stave steps from the
    // middle line, all strands) against the stave margin + 4. Nothing
    // without a page plan or a pitched note.
    virtual void WidenStaveSpacing(Score& score);
    static constexpr int kFarNotesPerThousand = 20;
};

// The builder an import uses when no other factory is installed.
ImportScoreFactory& BuiltInImportScoreFactory();
