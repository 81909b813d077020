#pragma once

#include "netprobe/helper/HelperArguments.h"
#include "netprobe/helper/HelperOutput.h"

// The DHCP probe: a listener bound to UDP port 68 and a sender, both pinned to the adapter; then the
// capabilities are dropped, one discover with a random transaction id goes to 255.255.255.255, UDP
// port 67, and for 2 s every datagram on port 68 is read until an offer to that discover comes.
// Other datagrams (another client's traffic, stray or forged ones) are passed over within the same
// 2 s. Answered ("offer") or NoAnswer ("silence"); Unavailable when a socket could not be opened,
// pinned or bound, NotSent when the discover could not leave.
JobResult RunDhcpJob(const DhcpProbeArguments& arguments);
