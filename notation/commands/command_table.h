// The table of the score view's editing commands: for each command id its
// menu and status texts, its undo label, whether the executor shows the wait
// cursor, its enable rule and the area of the editor its callback belongs to;
// and the view commands that call editing operations directly without the
// executor. The shell builds its command handlers from it.
#pragma once

#include <cstdint>
#include <span>

class EditView;

enum class EnableRule : std::uint8_t {
    kFlags, // CanExecute with the entry's flag word
    kFlagsAndBarLine, // the same, and a bar line next to the caret
    kOwnTest, // the command's update handler decides by itself
    kAlways, // no update handler: always enabled
};

enum class CommandArea : std::uint8_t {
    kViewLayout,
    kNoteEntry,
    kChordEntry,
    kViewCommands,
    kRhythm,
    kMultiplets,
    kBars,
    kAccidentals,
    kPitch,
    kNoteAttributes,
    kClipboard,
    kTiesAndCurves,
    kSpacing,
    kSignatures,
    kStavesAndParts,
    kItemProperties,
    kText,
};

struct EditCommandEntry {
    int id;
    const char* menuText; // without its accelerator part; "" when none
    const char* statusText; // the status string's first part; "" when none
    std::int32_t undoLabel; // string id 40503..40546
    bool waitCursor;
    EnableRule rule;
    std::uint32_t enableFlags; // for kFlags and kFlagsAndBarLine
    CommandArea area;
};

enum class DirectCommand : std::uint8_t {
    kAccidentalStep,
    kArticulation,
    kDynamic,
    kHairpin,
    kSymbol,
    kBlockScope,
    kSelectWholePiece,
    kGoToBar,
    kEndBlock,
    kJustification,
    kPrintEmptyStaves,
    kContextMenu,
    kCompressEnd,
    kCopy,
    kScreenMusicFont,
    kZoom,
    kPrint,
    kCopyPrintImage,
    kWrittenPitch,
    kDuplicateParts,
    kPrintSetup,
    kChordSymbolChooser,
};

struct DirectCommandEntry {
    int id;
    DirectCommand kind;
};

// The view message of a chord played on the MIDI keyboard, handled like a
// command with the inline executor and label 40504 "typing".
inline constexpr unsigned kMidiChordMessage = 0x8005;

std::span<const EditCommandEntry> EditCommandTable();
std::span<const DirectCommandEntry> DirectCommandTable();

// The entry of an undoable command, or null.
const EditCommandEntry* FindEditCommand(int id);
// The entry of a direct view command, or null.
const DirectCommandEntry* FindDirectCommand(int id);
// The status text of a command of either table ("" when it has none): the
// prompt the status bar shows while the command's menu item is browsed.
const char* CommandStatusText(int id);

// The common update of an undoable command: its flag rule through
// CanExecute (with `barLineNextToCaret` for the bar-line rule), true for a
// command without update handler, false for an unknown id. Commands with
// their own test answer `ownTest`.
bool IsEditCommandEnabled(const EditView& view, int id, bool barLineNextToCaret, bool ownTest);
