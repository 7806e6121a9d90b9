// The notation program's two colour tables of 13 named entries each: table 0
// for the screen, table 1 for the printer (any value other than 0 selects
// table 1). The screen table is kept in the profile section
// "ScreenColourScheme" and edited with the colour scheme command; the
// printer table keeps its defaults. Entries 0 ("Null") and 1 ("Background")
// are never stored nor shown in the dialog; entries 2 to 12 are stored under
// the keys "Stave", "Music", "MusicTop", "Ghost", "Control", "Highlight",
// "HighlightHiddenItems", "PageBreak", "ScoreBreak", "HeaderBreak" and
// "WindowBackground".
//
// The tables and the entry names are process-wide (the start-up resets both
// tables and names the entries; the main frame then loads the screen
// scheme). The tables are guarded by a lock, so a reader on another thread
// sees whole entries; the profile and the dialog are used on the
// user-interface thread.
#pragma once

#include "notation/render/colour_ref.h"

#include <array>
#include <string>

inline constexpr int kColourEntryCount = 13;

// Entry indices.
enum ColourEntry : int {
    kColourNull = 0,
    kColourBackground = 1,
    kColourStave = 2,
    kColourMusic = 3,
    kColourMusicTop = 4,
    kColourGhost = 5,
    kColourControl = 6,
    kColourHighlight = 7,
    kColourHighlightHidden = 8,
    kColourPageBreak = 9,
    kColourScoreBreak = 10,
    kColourHeaderBreak = 11,
    kColourWindowBackground = 12,
};

using ColourTable = std::array<ColourRef, kColourEntryCount>;

// The command that edits the screen scheme ("&Colour scheme...").
inline constexpr unsigned kColourSchemeCommand = 32976;

// The present colour of entry i of a table (resolved now); 0 for an index
// outside 0..12.
COLORREF SchemeColour(int i, int table);
// Entry i of a table as stored; a default ColourRef outside 0..12.
ColourRef SchemeColourRef(int i, int table);
// Stores entry i of a table (nothing for an index outside 0..12).
void SetSchemeColourRef(int i, int table, const ColourRef& colour);
// The 13 defaults of table 0 (screen) or 1 (printer); any other table value
// gives 13 entries of value 0 and kind 0.
ColourTable DefaultColourTable(int table);
// Copies the defaults into table 0, or table 1 for any other value.
void ResetColourTable(int table);
// Names the 13 entries with the colour scheme dialog's names ("Null",
// "Background", "Stave", "Music", "Music: current part", ...).
void SetColourEntryNames();
// The name of entry i (empty before SetColourEntryNames or outside 0..12).
std::string ColourEntryName(int i);

// Reads entries 2 to 12 from the profile section of the table
// ("ScreenColourScheme" for 0, "PrinterColourScheme" otherwise) through the
// installed render services: a non-empty value is read as "%lx %ld" over the
// present entry (fields that do not parse keep the entry's); a missing or
// empty value keeps the entry. Returns 1.
int LoadColourScheme(int table);
// Writes entries 2 to 12 as "%lx %ld" into the table's section. Returns 1
// when every value was stored, 0 when a write failed.
int SaveColourScheme(int table);
// The colour scheme command: runs the dialog of the installed render
// services with the names, present colours and defaults of entries 2 to 12
// and the palette of 16 choices; on OK stores the 11 colours into the screen
// table and saves it. True on OK, false on Cancel (nothing changes).
bool EditColourScheme(void* frame);
// The 16 choices of the colour lists: automatic, 14 fixed colours, other.
std::array<ColourRef, 16> ColourPalette();
