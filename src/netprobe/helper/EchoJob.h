#pragma once

#include "netprobe/helper/HelperArguments.h"
#include "netprobe/helper/HelperOutput.h"

// One ICMP echo over a raw socket: the socket is opened and given its time to live and type of
// service, the capabilities are dropped, then one echo request with the wizard's payload text goes to
// the target and the answers are read until the time-out. Answered ("reply MICROSECONDS") only for the
// echo reply from the target to this request; Unreachable when a router on the way (or the target)
// reports that the request cannot arrive; NoAnswer ("silence") otherwise. Unavailable when the socket
// could not be opened or set up (no cap_net_raw), NotSent when the request could not leave.
JobResult RunEchoJob(const EchoArguments& arguments);
