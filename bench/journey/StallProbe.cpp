#include "StallProbe.h"

#include <QFile>
#include <algorithm>
#include <chrono>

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

qint64 MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

StallProbe::StallProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &StallProbe::Tick);
    clock_.start();
    lastTickNs_ = MonotonicNs();
    lastRunDelayMs_ = RunDelayMs();
    timer_.start();
}

void StallProbe::Restart() {
    lastTick_ = clock_.elapsed();
    lastTickNs_ = MonotonicNs();
    lastRunDelayMs_ = RunDelayMs();
    gaps_.clear();
}

qint64 StallProbe::GapSinceLastTick() const {
    return clock_.elapsed() - lastTick_ - std::max<qint64>(RunDelayMs() - lastRunDelayMs_, 0);
}

qint64 StallProbe::LongestStallMs() const {
    // A gap that is still open counts too.
    qint64 longest = GapSinceLastTick();
    for (const Gap& gap : gaps_) {
        if (!excuse_ || !excuse_(gap.StartNs, gap.EndNs)) {
            longest = std::max(longest, gap.Ms);
        }
    }
    return std::max<qint64>(longest - IntervalMs, 0);
}

void StallProbe::Tick() {
    const qint64 gap = GapSinceLastTick();
    const qint64 nowNs = MonotonicNs();
    if (gap > 2 * IntervalMs) {
        gaps_.push_back({lastTickNs_, nowNs, gap});
    }
    lastTick_ = clock_.elapsed();
    lastTickNs_ = nowNs;
    lastRunDelayMs_ = RunDelayMs();
}
