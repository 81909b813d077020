#pragma once

#include <string>

// The DHCP probe of the device detection, pinned to the interface the adapter read chose (empty: not
// pinned, the routing table decides where the broadcast leaves).

// Listens on UDP port 68, then sends one DHCP discover to 255.255.255.255, UDP port 67. True when any
// datagram reaches port 68 within 2 s; nothing of it is read.
bool ProbeDhcpServer(const std::string& interfaceName);
