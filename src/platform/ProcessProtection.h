#pragma once

// Makes this process undumpable (PR_SET_DUMPABLE 0): no core dump, and no other program of the same
// user may attach to it or read its memory, while it holds the router's password. False when the
// system refuses; the program goes on.
bool ProtectProcessMemory();
