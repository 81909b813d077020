/*
 * Empties the calling thread's capability sets, blocks gaining privileges through exec, then reads
 * both back and succeeds only if the kernel confirms them. Jobs call it after the steps that need
 * privilege, since sockets already open stay usable.
 */
#include "netprobe/helper/PrivilegeDrop.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

bool DropPrivileges() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capset, &header, none) != 0 || ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return false;
    }
    __user_cap_data_struct held[_LINUX_CAPABILITY_U32S_3] = {};
    header = {_LINUX_CAPABILITY_VERSION_3, 0};
    if (::syscall(SYS_capget, &header, held) != 0) {
        return false;
    }
    for (const auto& set : held) {
        if (set.permitted != 0 || set.effective != 0 || set.inheritable != 0) {
            return false;
        }
    }
    return ::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) == 1;
}
