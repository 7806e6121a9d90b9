// The documents the plug-in has handed out, and the module-wide analysis
// guard.
//
// Every export looks its handle up here first: a null handle, or one that
// was never handed out or is already closed, is treated as null (the neutral
// value is returned and nothing is touched). Only one analysis runs in the
// module at a time, because the progress target is module-wide; the guard
// says whether one is running. Thread-safe.
#pragma once

#include "midiimport/midi_document.h"

#include <memory>

namespace midiimport {

// Takes ownership of `doc` and returns its handle.
void* RegisterDocument(std::unique_ptr<CMidiDocument> doc);
// The live document of `handle`, or null.
CMidiDocument* LookupDocument(void* handle);
// Forgets and destroys the document of `handle` (nothing for an unknown one).
void CloseDocument(void* handle);

// Holds the module's analysis slot while it lives; Acquired() is false when
// another analysis was running.
class AnalysisGuard {
public:
    AnalysisGuard();
    ~AnalysisGuard();
    AnalysisGuard(const AnalysisGuard&) = delete;
    AnalysisGuard& operator=(const AnalysisGuard&) = delete;
    bool Acquired() const { return acquired_; }

private:
    bool acquired_;
};

// True while an analysis runs.
bool AnalysisRunning();

} // namespace midiimport
