// The layout self-check: a laid-out score's pages drawn by its layout drawer
// onto a measuring device (nothing is drawn, every drawn thing is kept as a
// box, see layout_probe.h), then read for the faults a musician sees:
//   - the staves of a system whose bar lines stand at different x, or where
//     one stave has no bar lines while its neighbours have them;
//   - staves of one system that end at different x, and stave lines that run
//     on past the bar line closing the system;
//   - anything of a stave drawn past its right end;
//   - a drawn thing whose box overlaps a note (head, stem), an accidental, a
//     rest or a signature of another item;
//   - an accidental that touches another accidental (of its chord too), a
//     bar line or the note or rest of another cell, or overlaps its chord;
//   - two syllables of one lyric line that touch or overlap, and a bar line
//     joined to the next stave that crosses a syllable;
//   - anything drawn outside the page (a stave name above the first system);
//   - music over the page's texts (low notes of the last system over the
//     page number).
// Tests run it over every score they build; it reports nothing for a page a
// musician would accept.
#pragma once

#include "notation/render/layout_probe.h"

#include "platform/gdi/gdi_types.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CScoreDrawer;

struct LayoutFault {
    enum class Kind {
        kBarlinesApart, // a stave's bar lines not at the x of the other staves'
        kMissingBarlines, // a stave without bar lines where its neighbours have them
        kStaveEndsApart, // staves of a system ending at different x
        kStavePastFinalBar, // stave lines running on past the bar line that closes the system
        kPastStaveEnd, // something drawn right of its stave's end
        kOverlap, // a drawn thing over a note, rest or signature of another item
        kAccidentalTouches, // an accidental touching another, a bar line or another cell's note
        kLyricsTouch, // two syllables of one lyric line touching or overlapping
        kOutsidePage, // something drawn (partly) outside the page
        kOverPageText, // music over a title, header or footer (the page number)
    };
    Kind kind = Kind::kOverlap;
    int page = 0; // 0-based
    int line = -1; // score line (system)
    int stave = -1;
    DrawnKind what = DrawnKind::kOther; // the item at fault (kOverlap, kPastStaveEnd)
    DrawnKind other = DrawnKind::kOther; // what it overlaps (kOverlap)
    std::string description; // one readable line
};

struct LayoutCheckOptions {
    // Distances up to this many device pixels count as equal (0: one pixel
    // at 300 dpi on the drawer's device).
    int tolerance = 0;
    // The device's resolution (pixels per inch); the tolerance is measured
    // on it.
    int dpi = 300;
    // Which kinds of fault to look for (all by default).
    bool alignment = true; // bar lines apart, missing, stave ends apart, past the final bar
    bool pastStaveEnd = true;
    bool overlaps = true;
    bool lyrics = true; // syllables of one lyric line touching
    bool insidePage = true; // and clear of the page's texts
    // Measures a text in a logical font (device units; false: not
    // measured). Without it texts are measured with synthetic metrics (half
    // the cell height a character), which only roughly follow a real face:
    // the lyric check needs the faces the page is printed with.
    std::function<bool(const LOGFONT& font, std::string_view text, SIZE* size)> measureText;
};

// Draws pages [0, pageCount) with `layoutDrawer` (a score's layout drawer,
// laid out) on a measuring device of its page size and gives every fault, in
// page and line order. The drawer is left as it was.
std::vector<LayoutFault> CheckLayout(
    CScoreDrawer& layoutDrawer, int pageCount, const LayoutCheckOptions& options = {});

// What CheckLayout draws: the marks of pages [0, pageCount) drawn with
// `layoutDrawer` on a measuring device of `dpi` pixels per inch (tests read
// where the stave names and staves stand).
LayoutProbe ProbeLayout(CScoreDrawer& layoutDrawer, int pageCount, int dpi,
    const std::function<bool(const LOGFONT&, std::string_view, SIZE*)>& measureText = {});

// The faults of one probe's marks (what CheckLayout reads after drawing).
std::vector<LayoutFault> FindLayoutFaults(const LayoutProbe& probe, const LayoutCheckOptions& options);

// Only the faults of the given kinds.
std::vector<LayoutFault> FaultsOfKind(
    const std::vector<LayoutFault>& faults, std::initializer_list<LayoutFault::Kind> kinds);

// One line per fault (empty for none): for test messages and the gallery.
std::string DescribeFaults(const std::vector<LayoutFault>& faults);
