// The score view's editing commands: for every command id that acts on the
// score through an editing callback, the conditions under which it is
// enabled (a word of condition flags, see below) and whether it shows the
// wait cursor; and the registry through which the editing-command layers
// give the view their callbacks.
//
// A command whose callback is not registered is disabled: the view never
// pretends to have done it. User-interface thread only.
#pragma once

#include "notation/model/edit_result.h"

#include <cstdint>
#include <functional>
#include <span>

class CSxwView;

// Condition flags of command enabling, tested in this order.
namespace enable {
inline constexpr std::uint32_t kNotPlaying = 0x1;
inline constexpr std::uint32_t kNoBlock = 0x2;
inline constexpr std::uint32_t kBlock = 0x4;
inline constexpr std::uint32_t kEditorClosed = 0x10;
inline constexpr std::uint32_t kEditorOpen = 0x20;
inline constexpr std::uint32_t kBlockOrPlainCaret = 0x40;
inline constexpr std::uint32_t kNotPercussion = 0x100;
inline constexpr std::uint32_t kOneStrand = 0x8;
inline constexpr std::uint32_t kConcertPitch = 0x1000;
inline constexpr std::uint32_t kChordStave = 0x400;
inline constexpr std::uint32_t kNoChordStave = 0x200;
} // namespace enable

// One editing command of the view.
struct ViewEditCommand {
    std::uint32_t id = 0;
    std::uint32_t flags = 0; // enable flags
    bool waitCursor = false;
};

// The view's editing commands with their enable flags.
std::span<const ViewEditCommand> ViewEditCommands();
// The entry of a command id; null when the id is not an editing command.
const ViewEditCommand* FindViewEditCommand(std::uint32_t id);

// A callback of the editing layers: runs the command on the view and gives
// its result. Its undo label is the registration's.
using ViewEditCallback = std::function<EditResult(CSxwView& view)>;

struct ViewEditHandler {
    ViewEditCallback run;
    std::int32_t undoLabel = 40504; // "typing"
    // An extra enable test beyond the flags (none: always).
    std::function<bool(const CSxwView& view)> enabled;
};

// The registry the editing layers fill at start-up.
class ViewEditRegistry {
public:
    // Registers (or replaces) the handler of a command id.
    static void Register(std::uint32_t id, ViewEditHandler handler);
    static void Unregister(std::uint32_t id);
    // The handler of an id; null when none is registered.
    static const ViewEditHandler* Find(std::uint32_t id);
    static void Clear();
};
