#pragma once

#include <QEventLoop>
#include <chrono>

// Waits that keep the window alive. On the application's own thread, while its event loop can run, a
// wait runs the event loop until what it waits for has happened or its deadline has passed: the
// window repaints, the progress bar grows and the mouse is answered meanwhile (the page's buttons are
// disabled by the step that waits, as during PumpDelay). Elsewhere (worker threads, tests without an
// application, an application that is quitting) the caller waits the plain blocking way. A cancelled
// run (RunCancellation) waits for nothing: each wait ends at once, and its caller gives up rather than
// waiting on the blocking way.

// True when a wait on the calling thread should run the event loop.
bool WaitsRunEventLoop();

// One such wait. The caller connects the signals that end it to Finish, with Context() as the
// receiver's context:
//     EventLoopWait wait;
//     QObject::connect(notifier, &QSocketNotifier::activated, wait.Context(), [&wait] { wait.Finish(); });
//     wait.Run(deadline);
class EventLoopWait {
public:
    QObject* Context() { return &loop_; }
    void Finish();
    bool Finished() const { return finished_; }
    // Runs the event loop until Finish, the deadline (never earlier: the time is rounded up), or the
    // run being cancelled, also before the wait began. False when the wait was cut short: by the
    // cancelled run (RunCancelled() tells: the caller gives up at once and never waits on), or because
    // the event loop cannot run while the application quits for another reason (the caller then waits
    // the blocking way for whatever time is left).
    bool Run(std::chrono::steady_clock::time_point deadline);

private:
    QEventLoop loop_;
    bool finished_ = false;
};
