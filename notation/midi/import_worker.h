// The import worker: reads an import module's document item by item on a
// thread of its own, turns the IMPORTITEM records into the program's cells and
// strands (repairing bars that do not add up and recording them as rhythmic
// uncertainties), and builds one new score for every group of at most 64
// strands, which it hands to the user-interface thread.
//
// Everything shown on screen goes by synchronous SendMessage to the module's
// owner (the main frame): WM_SX_PROGRESS (the reply is the cancel flag),
// WM_SX_UNCERTAINTIES, WM_SX_OPENSCORE; the end is the posted
// WM_SX_IMPORTDONE. The worker touches only its module, its ImportedMusic and
// the scores it builds. Scores are built through an ImportScoreFactory; the
// built-in one (ImportScoreBuilder) makes the structure, text blocks, bar
// structure from the guide strand, runs the checks and the full formatting
// pipeline. The application may install its own.
#pragma once

#include "notation/score/tune_settings.h"
#include "notation/model/strand.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CImportModule;
class Score;

// The music one import read.
struct ImportedMusic {
    std::vector<Strand> strands; // one per module strand, in order
    std::vector<int> partChannels; // the flag byte (MIDI channel) of each strand's part
    std::vector<std::string> staveNames; // each strand's stave name (a track name), may be empty
    std::vector<std::uint32_t> staveFlags; // each strand's stave flags (braces, joins); empty: the defaults
    // Each strand's stave kind ('5', 'P', 'C', ...; 0 or missing: a standard
    // stave); a 'C' stave with the flag 0x200 in staveFlags shows rhythm.
    std::vector<char> staveKinds;
    std::vector<int> programs; // each strand's start program (0-127), -1 or missing: none given
    Strand guide;
    bool hasGuide = false;
    TuneSettings tune { 0, 4, 4, 4, 120 };
    std::string title;
    std::string copyright;
};

// Builds one score from strands [first, first + count) of the imported music
// (on the worker thread). The score's status carries 0x8000 (failed) or
// 0x10000 (cancelled); null means failed.
class ImportScoreFactory {
public:
    virtual ~ImportScoreFactory() = default;
    virtual std::unique_ptr<Score> Build(const ImportedMusic& music, int first, int count, CImportModule& module) = 0;
};

// Installs the factory (null: the built-in ImportScoreBuilder, import_score_builder.h);
// returns the one installed before.
ImportScoreFactory* InstallImportScoreFactory(ImportScoreFactory* factory);

inline constexpr unsigned kCreateModeImport = 6;

// The worker procedures: ImportWorkerOpen opens the document through the
// module first, ImportWorkerPlayIn uses the document handed over already.
// Both end by posting WM_SX_IMPORTDONE (lParam = the module) to its owner.
void ImportWorkerOpen(CImportModule* module);
void ImportWorkerPlayIn(CImportModule* module);

// Reads everything and builds and hands over the scores. A score goes to the
// owner with WM_SX_OPENSCORE; the handler adopts it and answers non-zero, an
// answer of 0 (no owner, or refused) leaves it to the worker, which deletes it.
void ImportScoresBuild(CImportModule& module);

// Reads the module's start items, guide strand and strands into `music`;
// the number of strands read, 0 on failure or cancel.
int ImportReadAll(CImportModule& module, ImportedMusic& music);

// Lays the strands out as staves the way a musician would, before the
// scores are built: a strand without a note (a track that only holds rests,
// names or program changes) makes no stave, unless no strand has a note;
// a keyboard pair (two neighbouring strands of one piano, one in the treble
// clef and one in the bass clef: on the same channel, or both with a piano
// program) stands treble above bass and is braced. Keeps every per-strand
// list of `music` in step; the strands kept.
int ArrangeImportedStaves(ImportedMusic& music);

// Pieces of at most 64 strands: (first, count) of each, sizes as even as
// possible (65 strands: 33 and 32).
std::vector<std::pair<int, int>> ImportPieces(int strands);
