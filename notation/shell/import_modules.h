// The import modules the program found in its plug-in folder. The list and
// the scan are the MIDI host's (notation/midi/import_formats.h): every shared
// library there that exports "sxImportFormatName" is offered under
// File > Import, the first six with the command ids 33043 to 33048.
#pragma once

#include "notation/midi/import_formats.h"

using ImportModuleRecord = ImportFormat;
using ImportModuleList = ImportFormatList;
