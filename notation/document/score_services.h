// ScoreServices: what the score document needs from the layers above it and
// from the application: the application's score defaults (MIDI channel and
// volume, chord style, default fonts), the program-name text of a MIDI patch,
// the strand-start builder, the line-table and chord-index rebuilds that
// walk the score with the score cursor, the printer-side page layout, and
// text measuring for the stave-label column.
//
// The application installs one object at start-up (InstallScoreServices);
// tests install their own. With nothing installed the built-in defaults
// below answer. Scores are built on the user-interface thread and on import
// worker threads, so an installed object must be safe to call from both.
#pragma once

#include "notation/model/clef.h"
#include "notation/model/key.h"
#include "platform/core/geometry.h"
#include "platform/gdi/gdi_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ChordObjectIndex;
class ScoreLayout;
class ScoreMusic;
class ScorePageLayout;
class Strand;
struct TIMESIG;

class ScoreServices {
public:
    virtual ~ScoreServices() = default;

    // The application's default MIDI channel (0-based, 0..15) and volume.
    virtual int DefaultMidiChannel() const { return 0; }
    virtual int DefaultMidiVolume() const { return 127; }
    // The application's chord-symbol style word.
    virtual std::uint32_t DefaultChordStyle() const { return 0; }
    // The default text font: height -10, weight 400, draft quality; with the
    // face flag a serif TrueType face.
    virtual LOGFONT DefaultLogFont(bool withFace) const;
    // The default font of a text kind (kind 1, the title: weight 700, height 17).
    virtual LOGFONT DefaultTextLogFont(int kind) const;
    // The program name of a General MIDI patch 0..127. Built in: "Program n"
    // with n = patch + 1 (the application installs the message library's names).
    virtual std::string MidiPatchName(int patch) const;

    // Replaces the strand's cells by the start of a part's music: the clef,
    // key and time signature and, when asked, a hidden tempo marking,
    // followed by an empty bar. False when a cell cannot be added. Built in: a
    // stand-in start (a clef cell, a whole-bar rest and a main bar line whose
    // information carries the clef, key and time) until the editing commands
    // install theirs.
    virtual bool BuildStrandStart(
        Strand& strand, CLEF clef, KEY key, const TIMESIG& time, bool showTempo) const;
    // Rebuilds the score's line table from its music. Built in: one entry per
    // line break of strand 0 with bar and time positions counted on that
    // strand (no signature margins) until the score cursor installs its own.
    virtual bool RebuildLineTable(ScoreMusic& score) const;
    // Fills the chord object index from the chord symbols of all strands with
    // the key in force at each. Built in: leaves the index empty until the
    // range context installs its walk.
    virtual void CollectChordObjects(const ScoreMusic& score, ChordObjectIndex& index) const;
    // The score's printer capabilities, page metrics and drawer. Built in: none.
    virtual std::unique_ptr<ScorePageLayout> CreatePageLayout(ScoreLayout& score) const;
    // (width, height) of a text drawn in the font. Built in: (0, 0).
    virtual CSize MeasureText(const LOGFONT& font, std::string_view text) const;
};

// Installs the services (null restores the built-in defaults); returns the
// previous ones. The caller keeps the object alive while it is installed.
ScoreServices* InstallScoreServices(ScoreServices* services);
// The installed services, or the built-in defaults.
const ScoreServices& CurrentScoreServices();
