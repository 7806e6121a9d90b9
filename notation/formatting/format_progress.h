// The progress and cancel protocol shared by the formatting passes.
//
// A range carries two progress lines (levels of the progress dialog): the
// cell line, on which a pass reports "Strand %d of %d" and how far its
// working cursor has come through the current strand, and the strand line,
// on which it reports its title and how many strands are done. Both are 0
// for a range built by an editing command, which then sends nothing. Each
// pass marks its line of the dialog's check list running (2) at its start
// and done (1) at its end; a non-zero answer of the dialog is a cancel,
// which stops the pass and sets the range's abort bit (0x80000000), after
// which the formatting pipeline skips every later pass.
//
// Reports go through ProgressShowText / ProgressMarkStep (a synchronous
// message to the progress window; nothing is sent without one). The last
// percentage reported is kept per thread, shared by every range of that
// thread (the import worker formats while the user edits).
#pragma once

#include "notation/cursor/bloc.h"

class ItemCursor;

// The check-list lines of the import progress dialog, one per pass.
inline constexpr int kChecklistChords = 1370;
inline constexpr int kChecklistKeyAndTime = 1371;
inline constexpr int kChecklistBeams = 1372;
inline constexpr int kChecklistStems = 1373;
inline constexpr int kChecklistAccidentals = 1374;
inline constexpr int kChecklistTies = 1375;
inline constexpr int kChecklistSpacing = 1376;

// Check-list states.
inline constexpr int kChecklistRunning = 2;
inline constexpr int kChecklistDone = 1;

// The two progress lines of a range.
void SetCellProgressLine(BLOC& range, int level);
void SetStrandProgressLine(BLOC& range, int level);
int CellProgressLine(const BLOC& range);
int StrandProgressLine(const BLOC& range);

// Forwards to ProgressShowText; the cancel answer.
long SendProgress(int level, int percent, const char* text);

// Reports the working cursor's advance through the current strand between
// the start and end cursors' cell indices on the level (the cell line when
// level is 0 or less; nothing when that is 0 too). At the start cell it
// always reports; elsewhere only at a percentage above 0, above the last one
// reported and a multiple of 5. The cancel answer, 0 when nothing was sent.
long ReportCellProgress(BLOC& range, const char* text, int level = 0);

// Reports the current strand: "Strand %d of %d" on the cell line (when
// set), and the title with i x 100 / (n - 1) on the strand line (when set
// and the score has more than one strand). The sum of the answers.
long ShowStrandProgress(BLOC& range, const char* title);

// The item cursor's index between two indices as a percentage on the level
// (0 % when last is not above first); the cancel answer.
long ReportItemCursorProgress(const ItemCursor& cursor, int level, int first, int last);

// The bookkeeping of one pass: marks its check-list line running when the
// range shows progress, and Finish marks it done and sets the range's abort
// bit when the pass stopped on a cancel.
class PassProgress {
public:
    PassProgress(BLOC& range, int checklistLine);
    bool Shown() const { return shown_; }
    bool Cancelled() const { return cancelled_; }
    // Records a cancel answer; whether the pass must stop.
    bool Note(long answer)
    {
        if (answer != 0)
            cancelled_ = true;
        return cancelled_;
    }
    // ShowStrandProgress when shown; whether the pass must stop.
    bool StartStrand(const char* title);
    // ReportCellProgress when shown; whether the pass must stop.
    bool Cells(const char* text = nullptr, int level = 0);
    // Marks the line done (when shown) and sets the abort bit on a cancel.
    void Finish();

private:
    BLOC& range_;
    int line_;
    bool shown_;
    bool cancelled_ = false;
};
