// The edit command executor and the enable test of the score view.
//
// ExecuteEditCommand runs one undoable command: wait cursor, undo checkpoint,
// the command's callback, the report of its outcome, commit or drop of the
// undo step. CanExecute decides whether a command is available from a word of
// enable conditions. ReportEditResult is the one place where an edit's
// outcome reaches the user.
#pragma once

#include "notation/model/edit_result.h"

#include <cstdint>
#include <functional>

class EditView;

// The enable conditions; a command is enabled when every condition whose bit
// is set holds. The others bits (0x80, 0x800, 0x2000 and above) mean nothing.
namespace EnableFlag {
inline constexpr std::uint32_t kNotPlaying = 0x0001;
inline constexpr std::uint32_t kNoBlock = 0x0002;
inline constexpr std::uint32_t kBlock = 0x0004;
inline constexpr std::uint32_t kOneStrand = 0x0008;
inline constexpr std::uint32_t kTextEditorClosed = 0x0010;
inline constexpr std::uint32_t kTextEditorOpen = 0x0020;
inline constexpr std::uint32_t kBlockOrInsertionPoint = 0x0040;
inline constexpr std::uint32_t kNotPercussion = 0x0100;
inline constexpr std::uint32_t kChordStaveRule = 0x0200;
inline constexpr std::uint32_t kChordStave = 0x0400;
inline constexpr std::uint32_t kConcertPitch = 0x1000;
} // namespace EnableFlag

// Range flag of a BLOC: the range acts on the current strand only.
inline constexpr std::uint32_t kRangeCurrentStrandOnly = 0x2000;

using EditCallback = std::function<EditResult(EditView&)>;

// Runs the callback as one undoable command labelled `label` (a string id
// 40503..40546; 0 records nothing and forces a new step next time). Only the
// low byte of `waitCursor` is looked at. Returns the callback's result, with
// the update-all-views bit when the report added it.
EditResult ExecuteEditCommand(EditView& view, const EditCallback& callback, std::int32_t label,
    std::uint32_t waitCursor);

// The inline form for commands whose worker takes its own arguments: the
// undo step, the worker, the report and the commit, without wait cursor.
EditResult ExecuteInlineEdit(EditView& view, std::int32_t label, const std::function<EditResult()>& worker);

// The enable test; tests the bits in a fixed order and stops at the first
// condition that fails. A word of 0 is always true.
bool CanExecute(const EditView& view, std::uint32_t flags);

// The one-line tests behind the flags.
bool ScoreNotPlaying(const EditView& view);
bool BlockOrInsertionPoint(const EditView& view);
bool CaretOnPercussionStave(const EditView& view);
bool CaretOnChordStave(const EditView& view);
bool ActsOnOneStrand(std::uint32_t rangeFlags);

// Reports an outcome: marks the document modified on success, adds the
// update-all-views bit when an upbeat appeared or went, clears the undo store
// when asked, updates all views when asked, then beeps and shows the message
// (optional warnings through their dialog). Returns whether it succeeded.
bool ReportEditResult(EditView& view, EditResult& result);

// The first label with a block selected, else the second.
std::int32_t LabelByBlock(const EditView& view, std::int32_t withBlock, std::int32_t withoutBlock);

// Compares the score's upbeat length with the lead-in of both drawers; on a
// difference the score's drawer takes the new length and every view gets
// hint 7. True when an upbeat appeared or disappeared (one of the three is 0).
bool CheckUpbeat(EditView& view);
