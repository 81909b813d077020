/*
 * Blocks its caller inside a nested event loop until the wait is finished, the deadline passes or
 * the run is cancelled. Finish may come before Run: quit() does nothing to a loop that is not
 * running, so Run goes by finished_. A return of the loop is therefore just a reason to look at
 * the flag and the clock again.
 */
#include "platform/EventPumpingWait.h"

#include "platform/RunCancellation.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

bool WaitsRunEventLoop() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread() &&
           QAbstractEventDispatcher::instance() != nullptr;
}

void EventLoopWait::Finish() {
    finished_ = true;
    loop_.quit();
}

bool EventLoopWait::Run(std::chrono::steady_clock::time_point deadline) {
    if (RunCancelled()) {
        return false;
    }
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &loop_, &QEventLoop::quit);
    const QMetaObject::Connection cancelled = QObject::connect(
        &RunCancellation::Instance(), &RunCancellation::Cancelled, &loop_, &QEventLoop::quit);
    bool ranToTheEnd = true;
    while (!finished_) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            break;
        }
        // Rounded up, so 0.4 ms left starts a 1 ms timer; rounded down it would be 0 and spin
        // until the deadline.
        limit.start(std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        const int result = loop_.exec();
        // Cancelled: the wait ends here. Otherwise a loop that returns at once means the application
        // is quitting.
        if (RunCancelled() || result != 0) {
            ranToTheEnd = false;
            break;
        }
    }
    QObject::disconnect(cancelled);
    return ranToTheEnd;
}
