/*
 * Wraps the socket calls the jobs share: ownership, options and a wait bounded by a deadline.
 */
#include "netprobe/helper/HelperSocket.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

OwnedSocket::~OwnedSocket() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

bool SetIntOption(int socket, int level, int option, int value) {
    return ::setsockopt(socket, level, option, &value, sizeof value) == 0;
}

bool PinToAdapter(int socket, const std::string& adapter) {
    // The length includes the terminating null.
    return ::setsockopt(socket, SOL_SOCKET, SO_BINDTODEVICE, adapter.c_str(),
                        static_cast<socklen_t>(adapter.size() + 1)) == 0;
}

short WaitUntilReadable(int socket, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        // Checked before each poll, so waiting data is not reported once the deadline has passed.
        if (now >= deadline) {
            return 0;
        }
        // Rounded up: with 0.4 ms left, poll waits 1 ms instead of spinning with 0.
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        pollfd entry{socket, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(remaining, INT_MAX)));
        if (ready > 0) {
            return entry.revents;
        }
        // Any other poll error looks like the deadline to the caller.
        if (ready < 0 && errno != EINTR) {
            return 0;
        }
    }
}
