// Walking an import document the way the editor's import worker does: the
// analysis, then the start items, the guide strand and every strand to their
// ends. Shared by the file and play-in harnesses.
#pragma once

#include "midiimport/sxmidiin.h"

extern "C" {
SXIMPORTDOC sxImportOpenFromName(const char* path);
void sxImportClose(SXIMPORTDOC* handle);
int sxImportInitialise(SXIMPORTDOC handle);
std::uint32_t sxImportError(SXIMPORTDOC handle);
bool sxImportGetStartItems(SXIMPORTDOC handle);
bool sxImportGetGuideStrand(SXIMPORTDOC handle);
bool sxImportGetFirstStrand(SXIMPORTDOC handle);
bool sxImportGetNextStrand(SXIMPORTDOC handle);
bool sxImportGetFirstItem(SXIMPORTDOC handle, IMPORTITEM* item);
bool sxImportGetNextItem(SXIMPORTDOC handle, IMPORTITEM* item);
bool sxImportGetStartVoicing(SXIMPORTDOC handle, IMPORTITEM* item);
bool SxiGetDescription(const IMPORTITEM* item, char* buffer, unsigned size);
}

namespace fuzzsupport {

inline void WalkImportList(SXIMPORTDOC doc)
{
    IMPORTITEM item {};
    char text[256];
    for (bool more = sxImportGetFirstItem(doc, &item); more; more = sxImportGetNextItem(doc, &item)) {
        SxiGetDescription(&item, text, sizeof text);
    }
}

// Analyses `doc` and reads every list; closes it.
inline void AnalyseAndRead(SXIMPORTDOC doc)
{
    if (sxImportInitialise(doc) > 0 && sxImportError(doc) == 0) {
        if (sxImportGetStartItems(doc)) {
            WalkImportList(doc);
        }
        if (sxImportGetGuideStrand(doc)) {
            WalkImportList(doc);
        }
        for (bool more = sxImportGetFirstStrand(doc); more; more = sxImportGetNextStrand(doc)) {
            IMPORTITEM voicing {};
            sxImportGetStartVoicing(doc, &voicing);
            WalkImportList(doc);
        }
    }
    sxImportClose(&doc);
}

} // namespace fuzzsupport
