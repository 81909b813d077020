#pragma once

#include "platform/NetprobeProtocol.h"

#include <string>
#include <string_view>

// How a job of the helper ended: its exit status and the one line it prints (platform/NetprobeProtocol.h).
struct JobResult {
    NetprobeStatus Status = NetprobeStatus::Failed;
    std::string Line;
};

// "STEP ERRNO-NAME" after the word of the status: "unavailable bind EACCES", "not-sent ENETUNREACH".
JobResult SystemFailure(NetprobeStatus status, std::string_view step, int error);

// Writes the line to standard output and gives the exit status.
int Report(const JobResult& result);
// Writes the usage text to standard error and gives the status of refused arguments.
int RefuseArguments();
