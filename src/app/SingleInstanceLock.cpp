#include "app/SingleInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* LockFileName = "orvane-wizard.lock";

// The value of an environment variable that names an absolute path; none otherwise.
std::optional<std::string> AbsolutePathVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return std::string(value);
}

// The folder part of a path ("/" for a file at the top).
std::string Parent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// No other user can change what the folder holds: it is a real folder (not a link) of this user whose
// mode lets no one else write, and it lies in a folder where no other user can remove or rename it
// (one that only its owner, this user or root, can write, or a shared one with the sticky bit, as /tmp).
bool IsPrivateFolder(const std::string& path) {
    struct stat folder {};
    struct stat parent {};
    if (::lstat(path.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != ::geteuid() ||
        (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 || ::stat(Parent(path).c_str(), &parent) != 0) {
        return false;
    }
    const bool parentShared = (parent.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    const bool parentOwned = parent.st_uid == ::geteuid() || parent.st_uid == 0;
    return parentOwned && (!parentShared || (parent.st_mode & S_ISVTX) != 0);
}

// Makes the folder, private (0700), when it is missing; narrows a folder of this user to 0700. True
// when the folder is private afterwards; a folder that another user made is left alone, and false.
bool MakePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat folder {};
    if (::lstat(path.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != ::geteuid()) {
        return false;
    }
    if ((folder.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0) {
        return false;
    }
    return IsPrivateFolder(path);
}

std::string UserName() {
    // getpwuid_r: the lock is taken before anything else runs, but the libraries may not share.
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && found->pw_name[0] != '\0' &&
        std::string(found->pw_name).find('/') == std::string::npos) {
        return found->pw_name;
    }
    return std::to_string(::geteuid());
}

} // namespace

SingleInstanceLock::~SingleInstanceLock() {
    Release();
}

SingleInstanceLock::Result SingleInstanceLock::Acquire(const std::string& path) {
    Release();
    if (path.empty()) {
        return Result::Unavailable;
    }
    // O_NOFOLLOW: a planted link must not redirect the open.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return Result::Unavailable;
    }
    // Only a lock file of this user's own counts: one that another user made, whatever it holds, is no
    // sign of another copy of this user's.
    struct stat file {};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != ::geteuid()) {
        ::close(fd);
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Result::HeldByAnotherCopy : Result::Unavailable;
    }
    fd_ = fd;
    return Result::Acquired;
}

void SingleInstanceLock::Release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

std::string SingleInstanceLock::DefaultPath() {
    const auto inFolder = [](const std::string& folder) {
        return folder + "/" + LockFileName;
    };
    if (const std::optional<std::string> runtime = AbsolutePathVariable("XDG_RUNTIME_DIR");
        runtime && IsPrivateFolder(*runtime)) {
        return inFolder(*runtime);
    }
    // Without a runtime folder of its own: the user's private folder in the temporary folder, as Qt
    // names it. Another user may have made that name first; the user's cache folder is then used.
    const std::string temporary = AbsolutePathVariable("TMPDIR").value_or("/tmp");
    if (const std::string folder = temporary + "/runtime-" + UserName(); MakePrivateFolder(folder)) {
        return inFolder(folder);
    }
    std::optional<std::string> cache = AbsolutePathVariable("XDG_CACHE_HOME");
    if (!cache) {
        if (const std::optional<std::string> home = AbsolutePathVariable("HOME")) {
            cache = *home + "/.cache";
        }
    }
    // The cache folder itself keeps its mode (0755 as a rule); only the wizard's folder in it is 0700.
    if (cache && (::mkdir(cache->c_str(), 0700) == 0 || errno == EEXIST) && IsPrivateFolder(*cache)) {
        if (const std::string folder = *cache + "/orvane-wizard"; MakePrivateFolder(folder)) {
            return inFolder(folder);
        }
    }
    return {};
}
