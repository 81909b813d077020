#pragma once

#include <chrono>
#include <string>
#include <vector>

// The wizard holds no privilege. The two probes that need one (binding the DHCP client port, sending
// ICMP echo over a raw socket) run in the small helper orvane-netprobe, which alone holds the file
// capabilities cap_net_raw and cap_net_bind_service, loads nothing it is told to and gives both up
// before it reads the network (NetprobeProtocol.h). This is the wizard's side: finding it and running
// it, one job per run.

// How one run of the helper ended.
enum class HelperOutcome {
    // The DHCP offer to its discover, or the echo reply.
    Answered,
    // Nothing answered within its time.
    NoAnswer,
    // The echo's target was reported unreachable.
    Unreachable,
    // Its request could not be sent.
    NotSent,
    // It could not open, set up or bind its socket: it lacks its capabilities, the adapter is gone or
    // the port is taken.
    Unavailable,
    // It refused its arguments.
    Refused,
    // It failed otherwise, or ended without its word (a crash, a sanitizer's report).
    Failed,
    // No helper was found beside the program, or it could not be started.
    Missing,
    // It did not end within its time and a grace, and was ended.
    TimedOut,
    // The run was cancelled: the helper was not started, or was ended.
    Cancelled,
};

struct HelperResult {
    HelperOutcome Outcome = HelperOutcome::Missing;
    // Its line of output ("reply 412", "unavailable bind EACCES"), printable ASCII only; empty when
    // it printed none.
    std::string Line;
};

// The helper's path: in the installed layout beside the program (from <bindir> to
// <libexecdir>/orvane-wizard/), else in the program's own folder (a build tree). Empty when neither
// holds a file the user may execute.
std::string FindNetprobeHelper();

// Only for tests: the program to run as the helper instead; empty puts the search back.
void SetNetprobeHelperForTests(std::string path);

// Runs the helper with these arguments: no shell, an explicitly empty environment, standard input
// on /dev/null, its standard error passed through. Waits with the window kept alive
// (EventPumpingWait.h) for `helperTime`, the time its job takes at most, and a grace for its start and
// end; a helper still running then is ended (TimedOut). Refuses to start when the run is cancelled,
// and ends a running helper and returns at once when the run is cancelled meanwhile (Cancelled).
HelperResult RunNetprobeHelper(const std::vector<std::string>& arguments,
                               std::chrono::milliseconds helperTime);

// The outcome in words, for the log and the run report: "could not open or bind its socket
// (unavailable bind EACCES)".
std::string HelperResultText(const HelperResult& result);
