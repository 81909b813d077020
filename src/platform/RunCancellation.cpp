/*
 * Keeps the cancelled state in one process-wide atomic, which the singleton's methods set, read
 * and reset.
 */
#include "platform/RunCancellation.h"

#include <atomic>

namespace {

std::atomic<bool> gCancelled{false};

} // namespace

RunCancellation& RunCancellation::Instance() {
    static RunCancellation instance;
    return instance;
}

void RunCancellation::Cancel() {
    // The flag is set before the signal goes out, so handlers of Cancelled already see
    // IsCancelled() return true.
    if (gCancelled.exchange(true)) {
        return;
    }
    Q_EMIT Cancelled();
}

bool RunCancellation::IsCancelled() const {
    return gCancelled.load();
}

void RunCancellation::ResetForTests() {
    gCancelled.store(false);
}
