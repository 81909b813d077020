#include "StallProbe.h"

#include <QFile>
#include <algorithm>

namespace {

// The calling thread's time spent waiting for a processor so far, in milliseconds; 0 where the system
// does not tell.
qint64 RunDelayMs() {
    QFile schedstat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!schedstat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // "<time on a processor> <time waiting for one> <time slices>", in nanoseconds.
    const QList<QByteArray> fields = schedstat.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields.at(1).toLongLong() / 1000000 : 0;
}

} // namespace

StallProbe::StallProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &StallProbe::Tick);
    clock_.start();
    lastRunDelayMs_ = RunDelayMs();
    timer_.start();
}

void StallProbe::Restart() {
    lastTick_ = clock_.elapsed();
    lastRunDelayMs_ = RunDelayMs();
    longestGap_ = 0;
}

qint64 StallProbe::GapSinceLastTick() const {
    return clock_.elapsed() - lastTick_ - std::max<qint64>(RunDelayMs() - lastRunDelayMs_, 0);
}

qint64 StallProbe::LongestStallMs() const {
    // A gap that is still open counts too.
    const qint64 gap = std::max(longestGap_, GapSinceLastTick());
    return std::max<qint64>(gap - IntervalMs, 0);
}

void StallProbe::Tick() {
    longestGap_ = std::max(longestGap_, GapSinceLastTick());
    lastTick_ = clock_.elapsed();
    lastRunDelayMs_ = RunDelayMs();
}
