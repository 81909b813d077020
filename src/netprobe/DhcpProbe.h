#pragma once

#include "platform/NetprobeHelper.h"

#include <string>

// The DHCP probe of the device detection, run by the privileged helper orvane-netprobe on the adapter
// that the adapter read chose: it binds UDP port 68 there, broadcasts one DHCP discover with a
// transaction id of its own to UDP port 67 and waits 2 s for a server's offer to it; any other
// datagram on port 68 is passed over. Answered when a server offered; every other outcome
// (NetprobeHelper.h) means that no server was found.
HelperResult ProbeDhcpServer(const std::string& interfaceName);

// The probe's outcome for the log and the run report: "a DHCP server answered", "no answer", or why
// there was none.
std::string DhcpProbeResultText(const HelperResult& result);
