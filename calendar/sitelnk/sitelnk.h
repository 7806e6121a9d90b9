// The web launcher: opens the maker's web page or a new mail to the maker.
#pragma once

#include "platform/core/export.h"

// Result codes of the two functions, as the shell reports them: above 32 when
// the desktop's opener was started, 0 when it could not be.
inline constexpr int kSitelnkStarted = 33;
inline constexpr int kSitelnkFailed = 0;

// Asks the desktop to open the maker's web page (kMakerWebAddress) in the
// default browser. Returns kSitelnkStarted or kSitelnkFailed; nothing is
// shown on failure. Thread-safe.
SX_EXTERN_C SX_EXPORT int VisitaSite();

// Asks the desktop to open a new mail message to the maker
// ("mailto:" + kMakerMailAddress) in the default mail program. Same result
// and thread-safety as VisitaSite.
SX_EXTERN_C SX_EXPORT int EnviaEMail();
