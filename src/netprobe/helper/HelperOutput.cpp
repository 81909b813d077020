/*
 * Turns a job's outcome into one line of text and an exit status. SystemFailure composes the line
 * for a failed system call, and Report prints it and returns the status as a number.
 */
#include "netprobe/helper/HelperOutput.h"

#include "netprobe/helper/HelperArguments.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

std::string_view StatusWord(NetprobeStatus status) {
    switch (status) {
    case NetprobeStatus::Unavailable:
        return "unavailable";
    case NetprobeStatus::NotSent:
        return "not-sent";
    // Any other status passed in reads as a failure.
    default:
        return "failed";
    }
}

void WriteAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // An output error is dropped, and the caller still returns its exit status.
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

JobResult SystemFailure(NetprobeStatus status, std::string_view step, int error) {
    const char* name = ::strerrorname_np(error);
    std::string line(StatusWord(status));
    // Both jobs report NotSent from their send step alone, so naming the step would add nothing.
    if (status != NetprobeStatus::NotSent) {
        line.append(" ").append(step);
    }
    // The name is null for an error number the C library does not know.
    line.append(" ").append(name != nullptr ? name : "E?");
    return {status, std::move(line)};
}

int Report(const JobResult& result) {
    if (!result.Line.empty()) {
        WriteAll(STDOUT_FILENO, result.Line + "\n");
    }
    return static_cast<int>(result.Status);
}

int RefuseArguments() {
    WriteAll(STDERR_FILENO, HelperUsage());
    return static_cast<int>(NetprobeStatus::Refused);
}
