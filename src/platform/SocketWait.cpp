#include "platform/SocketWait.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>

short WaitForSocket(int socket, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return 0;
        }
        // Rounded up, so that the wait never ends before the time.
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        pollfd entry{socket, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(remaining, INT_MAX)));
        if (ready < 0 && errno != EINTR) {
            return 0;
        }
        if (ready > 0) {
            return entry.revents;
        }
    }
}
