/*
 * Clears the process's dumpable flag through prctl, which returns 0 on success.
 */
#include "platform/ProcessProtection.h"

#include <sys/prctl.h>

bool ProtectProcessMemory() {
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}
