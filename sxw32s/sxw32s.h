// libsxw32s.so: the string and message library of the notation program.
//
// Numbered warnings shown to the user, General MIDI program names, shortening
// a text with an ellipsis and %1/%2 formatting. The library draws nothing
// itself: a warning goes to the handler the application installs
// (SxwsSetWarningHandler, typically a message box on the user-interface
// thread); with none installed it is written to standard error. Texts are
// single-byte (Windows-1252) like the rest of the program's texts.
//
// Thread-safety: every function may be called from any thread; installing
// the handler is atomic. The handler itself runs on the caller's thread.
#pragma once

#include "platform/core/export.h"

#include <string>

// Receives the text of a warning that is to be shown to the user.
using SxwsWarningHandler = void (*)(const char* text);

// Installs the warning handler (null: standard error) and returns the previous one.
SX_EXTERN_C SX_EXPORT SxwsWarningHandler SxwsSetWarningHandler(SxwsWarningHandler handler);

// The text of warning `number` without inserts ("%1" stays); a general text naming the number for
// numbers the library does not know.
SX_EXTERN_C SX_EXPORT std::string SxwsWarningText(int number);

// Shows warning `number`.
SX_EXTERN_C SX_EXPORT void Warning0(int number);

// Shows warning `number` with `text` as its insert %1 (null counts as empty).
SX_EXTERN_C SX_EXPORT void Warning1(int number, const char* text);

// Shortens `text` in place to at most `length` characters; when anything is cut the last three
// characters kept are "...". A length below 4 keeps at most that many characters without an
// ellipsis; a length below 1 empties the text. A text that fits is left as it is.
SX_EXTERN_C SX_EXPORT void StringEllipsisAdd(std::string& text, int length);

// The name of General MIDI program `program` (0..127); "(none)" for 128, the value that stands for
// no program change; "Program n" for any other value.
SX_EXTERN_C SX_EXPORT std::string MidiPatchName(int program);

// `format` with every "%1" replaced by `insert1` (and "%2" by `insert2`); null inserts count as
// empty, a null format gives an empty text. "%%" gives one "%".
SX_EXTERN_C SX_EXPORT std::string SxwsFormatString1(const char* format, const char* insert1);
SX_EXTERN_C SX_EXPORT std::string SxwsFormatString2(
    const char* format, const char* insert1, const char* insert2);
