/*
 * Sets the calling process's nice value, where lower means higher priority.
 */
#include "mpegedit/app/process_priority.h"

#include <sys/resource.h>

namespace vantrim {

bool SetHighPriority(bool high)
{
    return setpriority(PRIO_PROCESS, 0, high ? -5 : 0) == 0;
}

} // namespace vantrim
