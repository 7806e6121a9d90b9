// CCmdUI: what an update handler says about one command at one moment:
// enabled or not, its check state, whether it shows as a radio choice, and
// its text. The command table runs update handlers on such a record when a
// menu is about to show, at idle for tool bars and status panes, and before
// a command is carried out (a disabled command is dropped).
//
// The record starts enabled, unchecked, with the item's current text (which
// a handler may read and replace). Texts are Windows-1252. A plain value;
// used on the user-interface thread.
#pragma once

#include "platform/core/geometry.h"

#include <string>
#include <string_view>

class CCmdUI {
public:
    // What kind of item the update is for.
    enum class Kind { Command, MenuItem, ToolButton, StatusPane };

    explicit CCmdUI(UINT id, Kind kind = Kind::Command, std::string currentText = {})
        : id_(id)
        , kind_(kind)
        , text_(std::move(currentText))
    {
    }

    UINT Id() const { return id_; }
    Kind ItemKind() const { return kind_; }
    bool IsMenuItem() const { return kind_ == Kind::MenuItem; }

    // Enables (true) or disables the command.
    void Enable(bool on = true)
    {
        enabled_ = on;
        enableSet_ = true;
    }
    // 0 unchecked, 1 checked, 2 indeterminate.
    void SetCheck(int state = 1)
    {
        check_ = state;
        checkSet_ = true;
    }
    // Shows the item as the chosen one of a group (a check in radio form).
    void SetRadio(bool on = true)
    {
        radio_ = on;
        check_ = on ? 1 : 0;
        checkSet_ = true;
    }
    // Replaces the item's text.
    void SetText(std::string_view text)
    {
        text_ = std::string(text);
        textSet_ = true;
    }

    bool IsEnabled() const { return enabled_; }
    int Check() const { return check_; }
    bool CheckWasSet() const { return checkSet_; }
    // The item's text: the current one, or what a handler set.
    const std::string& Text() const { return text_; }
    bool TextWasSet() const { return textSet_; }

private:
    UINT id_;
    Kind kind_;
    std::string text_;
    bool enabled_ = true;
    bool enableSet_ = false;
    int check_ = 0;
    bool checkSet_ = false;
    bool radio_ = false;
    bool textSet_ = false;
};
