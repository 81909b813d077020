#include "platform/SocketWait.h"

#include "platform/EventPumpingWait.h"
#include "platform/RunCancellation.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <poll.h>
#include <vector>

namespace {

// What the socket reports within `timeoutMs` (0: only what it reports now); -1 when poll fails.
int PollOnce(int socket, short events, int timeoutMs, short& reported) {
    pollfd entry{socket, events, 0};
    const int ready = ::poll(&entry, 1, timeoutMs);
    reported = ready > 0 ? entry.revents : 0;
    return ready;
}

short BlockingWait(int socket, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return 0;
        }
        // Rounded up, so that the wait never ends before the time.
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        short reported = 0;
        const int ready =
            PollOnce(socket, events, static_cast<int>(std::min<long long>(remaining, INT_MAX)), reported);
        if (ready < 0 && errno != EINTR) {
            return 0;
        }
        if (ready > 0) {
            return reported;
        }
    }
}

// The same wait with the event loop running: a notifier for each kind of event asked for wakes the
// loop, and poll then tells what the socket reports (errors included), exactly as the blocking wait.
short WaitRunningEventLoop(int socket, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        short reported = 0;
        const int ready = PollOnce(socket, events, 0, reported);
        if (ready < 0 && errno != EINTR) {
            return 0;
        }
        if (ready > 0) {
            return reported;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return 0;
        }
        EventLoopWait wait;
        std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
        if ((events & (POLLIN | POLLPRI)) != 0) {
            notifiers.push_back(std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read));
        }
        if ((events & POLLOUT) != 0) {
            notifiers.push_back(std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write));
        }
        for (const auto& notifier : notifiers) {
            QObject::connect(notifier.get(), &QSocketNotifier::activated, wait.Context(),
                             [&wait] { wait.Finish(); });
        }
        if (!wait.Run(deadline)) {
            // A cancelled run waits no more; an application that quits otherwise waits the plain way.
            return RunCancelled() ? 0 : BlockingWait(socket, events, deadline);
        }
    }
}

} // namespace

short WaitForSocket(int socket, short events, std::chrono::steady_clock::time_point deadline) {
    if (RunCancelled()) {
        return 0;
    }
    return WaitsRunEventLoop() ? WaitRunningEventLoop(socket, events, deadline)
                               : BlockingWait(socket, events, deadline);
}
