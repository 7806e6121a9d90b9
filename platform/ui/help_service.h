// The help service: opens the help file a help request names, at the
// request's context. A file path may end in ">window" (the help window to
// show it in); the part before it is the file. A help book (an .html
// contents page, see help_window.h) opens in the program's help window; any
// other file is handed to the system's viewer for its kind. When the file is
// not there a message box says so; nothing else happens. User-interface
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

// The help commands a request may carry.
inline constexpr unsigned kHelpContext = 0x0001;
inline constexpr unsigned kHelpIndex = 0x0003;
inline constexpr unsigned kHelpHelpOnHelp = 0x0004;
inline constexpr unsigned kHelpContextPopup = 0x0008;
inline constexpr unsigned kHelpFinder = 0x000B;
inline constexpr unsigned kHelpPartialKey = 0x0105;

struct HelpRequest {
    std::string file; // without the ">window" suffix
    std::string window; // the help window's name ("" for the main one)
    std::uint32_t context = 0;
    unsigned command = 0;
};

// Splits "file>window" into the request's file and window.
HelpRequest ParseHelpRequest(const std::string& helpFile, std::uint32_t context, unsigned command);

// Shows help for the request; true when the help file was handed to a
// viewer. A missing file or a viewer that cannot be started gets a message
// box (owned by `parent`) and false.
bool ShowHelpFile(const std::string& helpFile, std::uint32_t context, unsigned command, QWidget* parent);

// Replaces the hand-over to the system's viewer (tests); an empty function
// restores it. Returns the previous replacement.
using HelpViewerHook = std::function<bool(const HelpRequest& request)>;
HelpViewerHook SetHelpViewerHook(HelpViewerHook hook);

// Context-help mode: the cursor becomes the help cursor until the next
// click or key. A click on a menu item, a tool-bar button or a control of a
// tool bar whose control id is a command id (0x8000 to 0xDFFF) calls `pick`
// with that command id; a click elsewhere calls it with 0; Esc (or any other
// key) leaves the mode without a call. The click itself does nothing else.
// A mode already active is left first.
void EnterContextHelpMode(std::function<void(unsigned commandId)> pick);
// Leaves context-help mode without a call (nothing when it is not active).
void LeaveContextHelpMode();
// Whether context-help mode is active.
bool InContextHelpMode();
