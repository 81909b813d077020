#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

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

private:
    void Tick();

    // The gap from the last tick to now, less the run delay in it.
    qint64 GapSinceLastTick() const;

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastTick_ = 0;
    qint64 lastRunDelayMs_ = 0;
    qint64 longestGap_ = 0;
};
