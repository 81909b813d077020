#pragma once

#include "app/SessionState.h"

#include <string>

// The router discovery's broadcast, pinned to the interface the adapter read chose (empty: not
// pinned, the routing table decides where a broadcast leaves).

// Sends "QD" once to 255.255.255.255, UDP port 9, and takes the IPv4 source of the first datagram
// that comes back within 1 s as the router's address. False after 1 s of silence (or at once when no
// socket could be opened); `routerAddress` is then left as it was.
bool DiscoverRouter(const std::string& interfaceName, Ipv4Bytes& routerAddress);
