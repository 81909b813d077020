/*
 * Reads interface facts from small text files below /sys/class/net, by way of directory
 * descriptors. The listing opens each entry's folder, reads its index and flags through that one
 * descriptor and sorts what is left by index. InterfaceLink keeps such a descriptor for its
 * lifetime and reads attributes relative to it, so a later read cannot land on another interface
 * that took the name. Failures become empty results, except where the error number itself tells
 * the state.
 */
#include "platform/LinkState.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr const char* NetClassPath = "/sys/class/net";

// An interface name that can be a single folder name below /sys/class/net.
bool ValidInterfaceName(const std::string& name) {
    // IFNAMSIZ counts the terminating null, so with its value of 16 a name has at most 15
    // characters. An embedded null is refused because c_str() would end the path there and open a
    // different name.
    return !name.empty() && name.size() < IFNAMSIZ && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// Reads at most 64 bytes in one go and strips trailing newlines and spaces, so "1\n" becomes "1".
// On failure *error holds the errno of the open or the read, on success 0.
std::optional<std::string> ReadSmallFile(int directory, const char* name, int* error) {
    const int fd = openat(directory, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return std::nullopt;
    }
    char buffer[64];
    const ssize_t length = read(fd, buffer, sizeof buffer);
    *error = length < 0 ? errno : 0;
    // Comes after errno was saved, since close may overwrite it.
    close(fd);
    if (length < 0) {
        return std::nullopt;
    }
    std::string text(buffer, static_cast<std::size_t>(length));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// The whole text must be a number: "12a" and "" give nothing. from_chars does not take a "0x"
// prefix, so it is cut off first: "0x1003" in base 16 gives 4099.
std::optional<unsigned long> ParseNumber(const std::string& text, int base) {
    std::string_view digits = text;
    if (base == 16 && digits.starts_with("0x")) {
        digits.remove_prefix(2);
    }
    unsigned long value = 0;
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (problem != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::vector<std::string> ListLinkInterfaces() {
    DIR* folder = opendir(NetClassPath);
    if (folder == nullptr) {
        return {};
    }
    // Belongs to the DIR stream: closedir ends it, so it must not be closed on its own.
    const int root = dirfd(folder);
    std::vector<std::pair<unsigned long, std::string>> found;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        // Also drops the "." and ".." entries that readdir returns.
        if (!ValidInterfaceName(name)) {
            continue;
        }
        // An entry that is no folder, or whose interface vanished since readdir, fails here and is
        // skipped.
        const int directory = openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory < 0) {
            continue;
        }
        int error = 0;
        const std::optional<std::string> index = ReadSmallFile(directory, "ifindex", &error);
        const std::optional<std::string> flags = ReadSmallFile(directory, "flags", &error);
        close(directory);
        const std::optional<unsigned long> indexValue = index ? ParseNumber(*index, 10) : std::nullopt;
        const std::optional<unsigned long> flagValue = flags ? ParseNumber(*flags, 16) : std::nullopt;
        // Flags of "0x9" contain the loopback bit 0x8, so that interface is left out.
        if (!indexValue || !flagValue || (*flagValue & IFF_LOOPBACK) != 0) {
            continue;
        }
        found.emplace_back(*indexValue, name);
    }
    closedir(folder);
    // Pairs compare by number first, so index 2 comes before 10, which a comparison as text would
    // reverse.
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    names.reserve(found.size());
    for (auto& [index, name] : found) {
        names.push_back(std::move(name));
    }
    return names;
}

std::optional<InterfaceLink> InterfaceLink::Open(const std::string& name) {
    if (!ValidInterfaceName(name)) {
        return std::nullopt;
    }
    const std::string path = std::string(NetClassPath) + '/' + name;
    const int directory = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        return std::nullopt;
    }
    return InterfaceLink(directory);
}

InterfaceLink::InterfaceLink(InterfaceLink&& other) noexcept
    : directory_(std::exchange(other.directory_, -1)) {}

InterfaceLink& InterfaceLink::operator=(InterfaceLink&& other) noexcept {
    // Without this check a self-move would close the descriptor and then keep its stale number.
    if (this != &other) {
        if (directory_ >= 0) {
            close(directory_);
        }
        directory_ = std::exchange(other.directory_, -1);
    }
    return *this;
}

InterfaceLink::~InterfaceLink() {
    if (directory_ >= 0) {
        close(directory_);
    }
}

std::optional<std::string> InterfaceLink::ReadAttribute(const char* name, int* error) const {
    return ReadSmallFile(directory_, name, error);
}

bool InterfaceLink::Present() const {
    int error = 0;
    return ReadAttribute("ifindex", &error).has_value();
}

std::optional<bool> InterfaceLink::CarrierUp() const {
    int error = 0;
    const std::optional<std::string> carrier = ReadAttribute("carrier", &error);
    // EINVAL alone does not settle it: the index must still be readable, which tells an interface
    // that is down from one that is gone.
    if (!carrier) {
        // An interface that is administratively down has no carrier to report.
        if (error == EINVAL && Present()) {
            return false;
        }
        return std::nullopt;
    }
    if (*carrier == "1") {
        return true;
    }
    if (*carrier == "0") {
        return false;
    }
    return std::nullopt;
}
