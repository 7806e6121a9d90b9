// View repair (32783, Ctrl+F5) and Layout > Reformat (32902,
// Ctrl+Shift+Alt+F5): one operation that checks and repairs the bars of the
// whole score, lays every line out again, re-lays the phrase marks of the
// caret's strand, tells every view to take the new layout and puts the caret
// back at its time; the corrected bars are listed in a message box.
// User-interface thread (the view's score).
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/model/edit_result.h"

#include <string>

class EditView;

inline constexpr int kCmdViewRepair = 32783;
inline constexpr int kCmdLayoutReformat = 32902;
// Room for the list of corrected bars.
inline constexpr int kReformatReportRoom = 200;

// The text the repair shows for a non-empty list of corrected bars:
// "SCORIX has corrected bar", "s" when the list holds a comma, ": ", the list.
std::string ReformatReportText(const std::string& bars);

// The operation behind both commands (run through the executor, one undo
// step labelled "reformat"). `report`, when given, receives the list of the
// corrected bars instead of it being shown.
EditResult ReformatScore(EditView& view, std::string* report = nullptr);

// The callback for 32783 and 32902; null for every other id.
EditCallback ReformatCommandCallback(int id);
