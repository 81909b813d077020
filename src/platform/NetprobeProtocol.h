#pragma once

#include <string_view>

// What the wizard and its privileged helper orvane-netprobe agree on: the helper's command line, its
// exit statuses and the payload of its echo. Plain C++, shared by both programs.
//
//   orvane-netprobe dhcp ADAPTER
//       binds UDP port 68 on the adapter, broadcasts one DHCP discover and waits 2 s for an offer to it
//   orvane-netprobe echo ADDRESS TTL TOS TIMEOUT-MS
//       sends one ICMP echo request with EchoPayloadText and waits for its reply
//
// It prints at most one line to standard output:
//   offer | silence | reply MICROSECONDS | unreachable MICROSECONDS | not-sent ERRNO-NAME
//   | unavailable STEP ERRNO-NAME | failed STEP ERRNO-NAME
// and a usage text to standard error when it refuses its arguments.

inline constexpr std::string_view NetprobeProgramName = "orvane-netprobe";
inline constexpr std::string_view NetprobeDhcpJob = "dhcp";
inline constexpr std::string_view NetprobeEchoJob = "echo";

// The echo request's payload: the helper sends no other.
inline constexpr std::string_view EchoPayloadText = "#From Brevant App";

// The helper's exit statuses. 1 is left for what ends a program without its own word (a sanitizer's
// report, for one).
enum class NetprobeStatus : int {
    // The DHCP offer to its discover, or the echo reply from the target.
    Answered = 0,
    Failed = 1,
    // The arguments were refused (usage text on standard error).
    Refused = 2,
    // Its socket could not be opened, set up or bound: no capability, no such adapter, the port taken.
    Unavailable = 3,
    // Nothing that answers its request arrived in time.
    NoAnswer = 4,
    // A router on the way (or the target) reported the echo's target unreachable.
    Unreachable = 5,
    // The request could not be sent.
    NotSent = 6,
};
