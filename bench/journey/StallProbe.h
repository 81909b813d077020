#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

// Watches the event loop of the thread it lives on: a timer of its own ticks every few milliseconds,
// and the longest gap between two ticks, less the interval, is the longest time the loop did not run
// (a stall). The window cannot repaint or answer the mouse during a stall. Time in which the system
// kept the thread waiting for a processor (its run delay, /proc/thread-self/schedstat) is taken off
// each gap: on a busy machine that is the system's scheduling, not the program holding its loop.
class StallProbe : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 10;

    StallProbe();

    // Starts a new measurement: forgets the gaps seen so far.
    void Restart();
    // The longest stall since the last Restart, in milliseconds.
    qint64 LongestStallMs() const;

    // Tells, for a gap between ticks from `startNs` to `endNs` (CLOCK_MONOTONIC), that the program did
    // not hold its loop then (see StallSampler::Waited); such gaps are left out of LongestStallMs.
    void SetExcuse(std::function<bool(qint64 startNs, qint64 endNs)> excuse) { excuse_ = std::move(excuse); }

private:
    void Tick();

    // The gap from the last tick to now, less the run delay in it.
    qint64 GapSinceLastTick() const;

    struct Gap {
        qint64 StartNs;
        qint64 EndNs;
        qint64 Ms;
    };

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastTick_ = 0;
    qint64 lastTickNs_ = 0;
    qint64 lastRunDelayMs_ = 0;
    // The gaps longer than two intervals since Restart.
    std::vector<Gap> gaps_;
    std::function<bool(qint64, qint64)> excuse_;
};
