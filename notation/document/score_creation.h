// Score creation: every score a document shows is made by CreateScore, from
// the New Score dialog (from nothing or from a template), from a score file,
// from the clipboard, as a copy of a given score, or by adopting a score the
// import built. The application fills the request from its creation mode and
// data pointer. User-interface thread.
#pragma once

#include "notation/score/score.h"

#include <memory>
#include <string>

class ClipboardPort;

// The application's creation modes.
enum ScoreCreationMode : int {
    kCreateNewScore = 0, // the New Score dialog
    kCreateFromClipboard = 1, // "Open clipboard"
    kCreateCopy = 2, // the duplicate command: a copy of the source score
    kCreateOpenFile = 3, // open a score file
    kCreateNewAfterEmptyFile = 5, // the New Score dialog after an empty file
    kCreateAdopt = 6, // the score the import built
};

struct ScoreCreationRequest {
    int mode = kCreateNewScore;
    // Mode 2: the score to copy.
    const Score* copySource = nullptr;
    // Mode 6: the score to hand over (taken by CreateScore).
    std::unique_ptr<Score> adopted;
    // Mode 3: the file to open, and where the stamp of the bytes read goes
    // (when given).
    std::string path;
    FileStamp* readStamp = nullptr;
    // Mode 1: the clipboard to read.
    const ClipboardPort* clipboard = nullptr;
    // Set by CreateScore when the New Score dialog's score was built from a
    // template (it holds nothing a file would not: the document starts
    // unchanged).
    bool builtFromTemplate = false;
};

// Builds the score the request asks for; null when nothing was made (dialog
// cancelled, no source or score to adopt). Mode 3: a file that cannot be
// opened or read gives a score with status 0x8000 (the opener discards it);
// an empty file runs the New Score dialog instead (mode 5). Mode 1: a
// clipboard without music gives a score with status 0x8000. The caller owns
// the result.
std::unique_ptr<Score> CreateScore(ScoreCreationRequest& request);
