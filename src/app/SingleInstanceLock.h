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

    // Unavailable means the lock file could not be opened; the wizard then runs unguarded, as a copy
    // that cannot tell whether another runs.
    Result Acquire(const std::string& path);
    void Release();

    // "$XDG_RUNTIME_DIR/orvane-wizard.lock", or a per-user file in /tmp when that is not set.
    static std::string DefaultPath();

private:
    int fd_ = -1;
};
