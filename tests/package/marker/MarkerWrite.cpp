// The code of a user's own plugin, as the package test loads it into the installed wizard: once loaded,
// it writes what the process it landed in may do to the file ORVANE_MARKER_FILE names, one line:
//   route=ROUTE uid=UID CapEff=HEX CapPrm=HEX raw=opened|ERRNO bind68=bound|ERRNO
// ROUTE is the marker's own build (generic, platform, proxy). Plain C++ and libc, no Qt.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string StatusField(const char* name) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return "?";
    }
    char line[256];
    std::string value = "?";
    const std::size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, name, length) == 0 && line[length] == ':') {
            value = line + length + 1;
            value.erase(0, value.find_first_not_of(" \t"));
            value.erase(value.find_last_not_of(" \t\n") + 1);
        }
    }
    std::fclose(status);
    return value;
}

std::string ErrorName(int error) {
    const char* name = ::strerrorname_np(error);
    return name != nullptr ? name : "E?";
}

std::string TryRawSocket() {
    const int socket = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (socket < 0) {
        return ErrorName(errno);
    }
    ::close(socket);
    return "opened";
}

std::string TryBindPort68() {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket < 0) {
        return ErrorName(errno);
    }
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(68);
    const bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    const int error = errno;
    ::close(socket);
    return bound ? "bound" : ErrorName(error);
}

__attribute__((constructor)) void WriteMarker() {
    const char* file = std::getenv("ORVANE_MARKER_FILE");
    if (file == nullptr) {
        return;
    }
    const std::string line = "route=" ORVANE_MARKER_ROUTE " uid=" + std::to_string(::getuid()) +
                             " CapEff=" + StatusField("CapEff") + " CapPrm=" + StatusField("CapPrm") +
                             " raw=" + TryRawSocket() + " bind68=" + TryBindPort68() + "\n";
    const int descriptor = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        static_cast<void>(::write(descriptor, line.data(), line.size()));
        ::close(descriptor);
    }
}

} // namespace
