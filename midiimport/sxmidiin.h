// The import interface of the MIDI import plug-in sxmidiin.so.
//
// The host (the notation editor's import worker, and the MIDI library's
// play-in hand-over) loads the plug-in with dlopen and looks every function up
// by name with dlsym at the moment of the call. This header gives the host the
// record it exchanges with the plug-in and the signatures of the exports as
// function-pointer types, so the host never links against the plug-in.
//
// Conventions of the interface:
// - A document handle is an opaque pointer made by sxImportOpen,
//   sxImportOpenFromName or sxMidiImportNew and freed only by sxImportClose.
//   A null handle makes every function return its neutral value at once.
// - Booleans are one byte, non-zero for true.
// - The plug-in owns its documents, their item lists and the texts of text
//   items; a text pointer stays valid until the next list-building call
//   (start items, guide strand, first or next strand) or the close.
// - Progress records (IMPORTPROGRESS) go to the owner window given to
//   sxImportOpen / sxMidiImportNew as a synchronous message (SendMessage of
//   platform/core/message_target.h) with wParam 0 and lParam the record's
//   address; the reply is the cancel flag.
// - One analysis at a time: the progress target is module-wide.
#pragma once

#include "platform/core/message_target.h"

#include <cstdint>

// One item handed to the host. Ordinary items (type 0 to 4095) use p1..p3;
// text items (type 4096 and above) carry a text pointer instead.
//
// The record was 8 bytes with the text pointer overlaid on bytes 4 to 7. On a
// 64-bit build the record widens to hold a native pointer: bytes 0 to 7 keep
// their order and meaning (type, action, p1, p2, p3, two reserved bytes) and
// the text pointer follows at offset 8 (null for ordinary items; for text
// items p1..p3 and the reserved bytes are 0).
struct IMPORTITEM {
    std::uint16_t type; // item type (SXI_*)
    std::uint8_t action; // SXI_ACTION_*
    std::uint8_t p1;
    std::uint8_t p2;
    std::uint8_t p3;
    std::uint8_t reserved[2];
    const char* text; // text items only: zero-terminated text owned by the plug-in, or null
};

// Item types.
enum : std::uint16_t {
    SXI_UNKNOWN = 0,
    SXI_MIDINOTE = 1, // p1 key, p2 duration code, p3 note flags
    SXI_NOTE = 2, // as SXI_MIDINOTE (not produced by the MIDI importer)
    SXI_REST = 3, // p2 duration code, p3 tuplet bits
    SXI_BARLINE = 4,
    SXI_TIMESIG = 5, // p1 numerator, p2 power of two of the denominator
    SXI_KEYSIG = 6, // p1 sharps (>0) or flats (<0) as a signed byte, p2 1 = minor
    SXI_TEMPO = 7, // p1 beat code (3), p2/p3 beats per minute low/high byte
    SXI_CLEF = 8, // p1 1 treble, 2 bass
    SXI_PROGCHANGE = 9, // p1 channel (255 none), p2 program (255 none)
    SXI_SWING = 10, // start items only: p1 the swing offset
    SXI_TEXT = 4096, // meta type 1; meta type t maps to 4095 + t
    SXI_COPYRIGHT = 4097,
    SXI_TRACKNAME = 4098,
    SXI_INSTRUMENT = 4099,
    SXI_LYRIC = 4100,
    SXI_MARKER = 4101,
    SXI_CUEPOINT = 4102,
    SXI_TITLE = 4103, // start items only
};

// Actions.
enum : std::uint8_t {
    SXI_ACTION_IGNORE = 0,
    SXI_ACTION_APPEND = 1, // a new item in time order
    SXI_ACTION_CLUSTER = 2, // a further key of the preceding note item (a chord member)
};

// Duration code bits (p2 of notes and rests): bits 0-2 the value (0 breve ..
// 7 hemidemisemiquaver), 8 dotted, 24 double dotted, 32 whole-bar rest (33).
constexpr std::uint8_t SXI_DOTTED = 8;
constexpr std::uint8_t SXI_DOUBLE_DOTTED = 24;
constexpr std::uint8_t SXI_WHOLE_BAR = 32;
// Note flags (p3): 0x40 tied to the preceding note item, 0x10 triplet,
// 0x20 quintuplet, bits 0-3 the note-value code of the triplet group.
constexpr std::uint8_t SXI_TIED = 0x40;
constexpr std::uint8_t SXI_TRIPLET = 0x10;
constexpr std::uint8_t SXI_QUINTUPLET = 0x20;

// Error word bits (sxImportError).
constexpr std::uint32_t SXI_ERROR_UNREADABLE = 0x8000; // the file cannot be recognised or read
constexpr std::uint32_t SXI_ERROR_BUSY = 0x10000; // another analysis of this module was running
// The music would need far more bar lines or tied notes than the notes of the
// file justify (a note held for millions of bars): the analysis was refused.
constexpr std::uint32_t SXI_ERROR_TOO_LONG = 0x20000;
constexpr std::uint32_t SXI_ERROR_FATAL_MASK = 0x38000;

// The progress record sent with the progress message (five fields).
struct IMPORTPROGRESS {
    std::int32_t checkItem; // -1: the module never ticks the host's check list
    std::int32_t checkState; // 0
    std::int32_t level; // 1 the pass, 2 the track or strand
    std::int32_t percent; // 0 to 100
    const char* text; // zero-terminated text valid during the message, or null
};

using SXIMPORTDOC = void*;

// Function types of the exports, for dlsym.
extern "C" {
using SxImportFormatNameFn = const char* (*)();
using SxImportVersionFn = int (*)();
using SxImportOpenFn = SXIMPORTDOC (*)(MessageTarget* owner, UINT message);
using SxImportOpenFromNameFn = SXIMPORTDOC (*)(const char* path);
// Opens a named file without the file dialog; progress (and the module's
// own error messages) go to `owner` as sxImportOpen's do, nowhere when null.
using SxImportOpenPathFn = SXIMPORTDOC (*)(MessageTarget* owner, UINT message, const char* path);
using SxImportCloseFn = void (*)(SXIMPORTDOC* handle);
using SxImportInitialiseFn = int (*)(SXIMPORTDOC handle);
using SxImportConfigureFn = bool (*)(void* ownerWidget, int mode);
using SxImportErrorFn = std::uint32_t (*)(SXIMPORTDOC handle);
using SxImportStrandCountFn = int (*)(SXIMPORTDOC handle);
using SxImportListFn = bool (*)(SXIMPORTDOC handle); // First/NextStrand, StartItems, GuideStrand
using SxImportItemFn = bool (*)(SXIMPORTDOC handle, IMPORTITEM* item); // First/NextItem, StartVoicing
using SxMidiImportVersionFn = int (*)();
using SxMidiImportNewFn
    = SXIMPORTDOC (*)(MessageTarget* window, UINT message, int ticksPerQuarter, int trackCount);
using SxMidiImportAppendFn
    = bool (*)(SXIMPORTDOC handle, int track, std::uint32_t shortMessage, std::uint32_t delta);
using SxMidiImportMetaSetFn = bool (*)(SXIMPORTDOC handle, int track, std::uint32_t value,
    std::uint32_t delta); // KeySet, TimeSet, TempoSet
using SxiGetDescriptionFn = bool (*)(const IMPORTITEM* item, char* buffer, unsigned size);
}
