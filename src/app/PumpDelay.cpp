#include "app/PumpDelay.h"

#include "platform/RunCancellation.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

void PumpDelay(std::uint32_t milliseconds) {
    // A cancelled run waits for nothing: the step that asked is unwinding.
    if (RunCancelled()) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const auto wanted = static_cast<qint64>(milliseconds);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&RunCancellation::Instance(), &RunCancellation::Cancelled, &loop, &QEventLoop::quit);

    // The first pass always runs, so that even a wait of 0 processes what is pending.
    bool firstPass = true;
    while (firstPass || clock.elapsed() < wanted) {
        const qint64 remaining = std::max<qint64>(wanted - clock.elapsed(), 1);
        firstPass = false;
        timer.start(std::chrono::milliseconds(remaining));
        const int result = loop.exec();
        if (RunCancelled()) {
            return;
        }
        if (result != 0) {
            // The application is quitting (not by a cancelled run) and event loops return at once:
            // wait out the rest plainly.
            timer.stop();
            const qint64 rest = wanted - clock.elapsed();
            if (rest > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(rest));
            }
            return;
        }
    }
}
