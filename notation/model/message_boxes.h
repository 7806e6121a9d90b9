// Message boxes of the string table for code outside the editing commands
// (commands report through EditResult). Each formats a string-table entry
// (%1 and %2 replaced by the inserts) and shows it through the installed
// application services with the given buttons, no icon unless the style
// asks for one, and help context 0. Without installed services nothing is
// shown and the answer is Yes for a Yes/No box, OK otherwise.
// User-interface thread.
#pragma once

#include "notation/model/app_services.h"

inline constexpr unsigned kMbOkCancel = 0x0001;

// The entry alone, OK button.
void MessageBoxId(unsigned id);
// %1 replaced by the insert.
void MessageBoxFormat1(unsigned id, const char* insert);
// %1 = the decimal text of n.
void MessageBoxNumber(unsigned id, long n);
// Both inserts: %1 and %2; only insert2: %1 = insert2; only insert1: %1 =
// insert1; none: the plain entry. Shown with the style; the button pressed.
int MessageBoxAsk(unsigned id, unsigned style, const char* insert1, const char* insert2);
// kIdOk or kIdCancel.
int MessageBoxOkCancel(unsigned id, const char* insert1, const char* insert2);
// kIdYes or kIdNo.
int MessageBoxYesNo(unsigned id, const char* insert1, const char* insert2);
// The text MessageBoxAsk shows.
std::string MessageBoxText(unsigned id, const char* insert1, const char* insert2);
