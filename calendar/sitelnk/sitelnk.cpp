/*
 * Hands the maker's fixed addresses to the desktop's opener and turns its success or failure into
 * a result code.
 */
#include "calendar/sitelnk/sitelnk.h"

#include "calendar/sitelnk/maker_addresses.h"
#include "platform/shell/shell.h"

#include <string>

int VisitaSite()
{
    return OpenUrl(kMakerWebAddress) ? kSitelnkStarted : kSitelnkFailed;
}

int EnviaEMail()
{
    return OpenMail(std::string("mailto:") + kMakerMailAddress) ? kSitelnkStarted : kSitelnkFailed;
}
