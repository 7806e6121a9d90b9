// A stand-in import module for the plug-in scan: it exports the format name
// and, in its MIDI variant, the MIDI importer's version function.
#include "platform/core/export.h"

SX_EXTERN_C SX_EXPORT const char* sxImportFormatName()
{
    return FAKE_FORMAT_NAME;
}

#ifdef FAKE_MIDI_IMPORTER
SX_EXTERN_C SX_EXPORT int sxMidiImportVersion()
{
    return 1;
}
#endif
