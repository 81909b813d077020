#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <atomic>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Where the event loop stood while it stalled. A timer on the watched thread beats every few
// milliseconds; a watchdog thread notices when the beat stops for longer than a threshold and then
// samples the watched thread's call stack every few milliseconds (a signal whose handler takes the
// backtrace) until the beat comes back. The samples of the longest stall since the last Restart are
// kept, to be printed with the figures: a stall over its goal then says what held the loop.
//
// A stall in which every sample found the thread inside the event loop's own wait for events (poll)
// was not the program holding its loop: its timers were due and it was ready to run them, but the
// system did not run the thread (a virtual machine whose processor the host takes away for a while,
// unseen by the guest's scheduler statistics). So was a stall during which the watchdog, a thread
// that only sleeps a few milliseconds at a time, was not run either. Both are told apart (Waited).
class StallSampler : public QObject {
    Q_OBJECT
public:
    static constexpr int BeatMs = 5;
    static constexpr int ThresholdMs = 30;

    // Watches the calling thread.
    StallSampler();
    ~StallSampler() override;

    StallSampler(const StallSampler&) = delete;
    StallSampler& operator=(const StallSampler&) = delete;

    void Restart();

    // The call stack the longest stall since Restart spent most of its samples in (the frames from
    // the innermost outwards, as "function (library)"), and how many samples it had; empty when no
    // beat stopped for longer than the threshold.
    struct Stack {
        std::vector<std::string> Frames;
        int Samples = 0;
        long long StallMs = 0;
    };
    Stack LongestStallStack() const;

    // True when [startNs, endNs] (CLOCK_MONOTONIC) lies mostly within a stall since Restart in which
    // the thread was found waiting for events every time it was sampled, or within a time in which
    // the watchdog was not run.
    bool Waited(long long startNs, long long endNs) const;
    // The longest such stall since Restart, in milliseconds.
    long long LongestWaitMs() const;

    // The processor time the watchdog thread has taken so far, to be left out of the program's.
    double WatchdogCpuSeconds();

    static constexpr int MaxFrames = 40;
    static constexpr int MaxSamples = 64;
    struct Sample {
        std::array<void*, MaxFrames> Frames{};
        int Count = 0;
    };

private:
    void Beat();
    void Watch();
    void TakeSample();
    // Files the stall that began with the beat at `beganNs` and has just ended.
    void EndStall(long long beganNs);

    QTimer timer_;
    pthread_t watched_;
    std::atomic<long long> lastBeatNs_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> restartRequested_{false};

    // Written by the watchdog thread only (the signal handler writes into `current_`'s next slot,
    // which the watchdog then counts in); `longest_` is read under the mutex.
    std::vector<Sample> current_;
    long long currentStallMs_ = 0;
    mutable std::mutex mutex_;
    std::vector<Sample> longest_;
    long long longestStallMs_ = 0;
    std::vector<std::pair<long long, long long>> waits_;

    std::thread watchdog_;
};
