// CSxwStatusBar: the main frame's status bar. Pane 0 shows command prompts
// and messages; the five indicator panes (59142 bar, 59143 part, 59144
// stave, 59145 line, 59146 page) show the caret's position, each as wide as
// its string-table text ("Bar_0000", ...). While a menu is browsed the
// message pane is widened over the whole bar so that long prompts fit.
// User-interface thread only.
#pragma once

#include "platform/core/geometry.h"

#include <QStatusBar>

#include <string>
#include <string_view>
#include <vector>

class CommandRouter;
class QLabel;

class CSxwStatusBar : public QStatusBar {
public:
    explicit CSxwStatusBar(QWidget* parent = nullptr);

    // Creates the indicator panes for `ids` (0 is the message pane, which
    // always exists). False when an id repeats.
    bool SetIndicators(const std::vector<UINT>& ids);
    // The indicator label of a pane id, or null.
    QLabel* Pane(UINT id) const;
    // Runs the update rule on every indicator pane (their texts).
    void UpdatePanes(const CommandRouter& router);

    // Sets pane 0's text and repaints the bar at once. Always true.
    bool SetMessageText(std::string_view text);
    std::string MessageText() const;

    // Saves pane 0's layout (once) and stretches it over the whole bar.
    void WidenMessagePane();
    // Gives back the saved layout; nothing when none is saved.
    void RestoreMessagePane();
    bool IsWidened() const { return savedWidth_ != -1; }

private:
    std::vector<std::pair<UINT, QLabel*>> panes_;
    int savedWidth_ = -1; // the bar's width when the layout was saved; -1 none saved
};

// The main frame's status bar; null without a main frame.
CSxwStatusBar* MainStatusBar();
// Shows `text` in pane 0. With `wait`: repaints the active score view first
// when asked, then takes the frame's key presses one by one: F1 shows the
// debugging help and goes on, F5 repaints the active view and goes on, any
// other key ends the wait. Pane 0 is then emptied. True.
bool StatusDebugStep(std::string_view text, bool wait, bool redrawFirst);
// Repaints the active score view, then (unless there is neither a text nor
// `wait`) StatusDebugStep. Returns whether an active score view existed.
bool StatusTrace(const char* text, bool wait);
