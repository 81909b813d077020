#pragma once

// Gives up every capability the helper holds (its permitted, effective and inheritable sets are
// emptied, and with them the ambient set) and sets no_new_privs, so that nothing it could still execute
// gains any. Called once its socket is set up and bound, before it reads a single byte from the
// network. The bounding set stays as it is: changing it needs a capability the helper does not hold.
// False when any step fails or a capability is still held afterwards; the job then ends unread.
bool DropPrivileges();
