#pragma once

#include <QObject>

// The run's cancelled state. The user who closes the window during a step means "stop": the window
// cancels the run once, and from then on every wait returns at once, every place that would start
// work (a router request, a bus call, an echo, the privileged helper) refuses to start, and the
// handlers that were waiting unwind without showing anything. It is never cleared in a real run; only
// tests put it back.
//
// Read and set on the window's thread; other threads may read it.
class RunCancellation : public QObject {
    Q_OBJECT
public:
    // The state of this process.
    static RunCancellation& Instance();

    // Marks the run cancelled and tells every wait that runs now (Cancelled). A second call changes
    // nothing.
    void Cancel();
    bool IsCancelled() const;

    // Only for tests: a fresh, not cancelled run.
    void ResetForTests();

Q_SIGNALS:
    // The run has just been cancelled: waits that run the event loop end now.
    void Cancelled();

private:
    RunCancellation() = default;
};

// Shorthands for the places that only ask.
inline bool RunCancelled() {
    return RunCancellation::Instance().IsCancelled();
}
