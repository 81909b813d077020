#include "platform/EventPumpingWait.h"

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
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &loop_, &QEventLoop::quit);
    while (!finished_) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            break;
        }
        limit.start(std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        if (loop_.exec() != 0) {
            // The application is quitting: event loops return at once.
            return false;
        }
    }
    return true;
}
