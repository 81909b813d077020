#include "StallProbe.h"

#include <algorithm>

StallProbe::StallProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &StallProbe::Tick);
    clock_.start();
    timer_.start();
}

void StallProbe::Restart() {
    lastTick_ = clock_.elapsed();
    longestGap_ = 0;
}

qint64 StallProbe::LongestStallMs() const {
    // A gap that is still open counts too.
    const qint64 gap = std::max(longestGap_, clock_.elapsed() - lastTick_);
    return std::max<qint64>(gap - IntervalMs, 0);
}

void StallProbe::Tick() {
    const qint64 now = clock_.elapsed();
    longestGap_ = std::max(longestGap_, now - lastTick_);
    lastTick_ = now;
}
