#pragma once

#include <string>

// Keeps one copy of the wizard per user: an advisory lock on a file, held for the whole run. The kernel
// frees it when the process ends, however it ends.
class SingleInstanceLock {
public:
    enum class Result { Acquired, HeldByAnotherCopy, Unavailable };

    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Unavailable means the lock file could not be opened (or the path is empty), or it is not a file
    // of this user's own; the wizard then runs unguarded, as a copy that cannot tell whether another
    // runs. Another user's file never makes it HeldByAnotherCopy.
    Result Acquire(const std::string& path);
    void Release();

    // "orvane-wizard.lock" in a folder that no other user can write: $XDG_RUNTIME_DIR when it is a
    // folder of this user's that no one else can write; else this user's "runtime-<user name>" in the
    // temporary folder ($TMPDIR, else /tmp), as Qt names it, made 0700 when missing and narrowed to
    // 0700; else, when another user made that name first, "orvane-wizard" (0700) in the user's cache
    // folder ($XDG_CACHE_HOME, else $HOME/.cache). Folders are made as needed. Empty when none of
    // them can be used: the wizard then runs unguarded rather than trust a folder others can write.
    static std::string DefaultPath();

private:
    int fd_ = -1;
};
