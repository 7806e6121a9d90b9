// Symbol visibility for the suite's shared libraries.
//
// Deliverable libraries (the music font and MIDI libraries, the import plug-in,
// the web launcher, the codec shims) are built with hidden visibility; what
// they offer to their callers is marked SX_EXPORT. Exported C functions are
// also declared extern "C" so that they keep their plain names.
#pragma once

#define SX_EXPORT __attribute__((visibility("default")))
#define SX_EXTERN_C extern "C"
