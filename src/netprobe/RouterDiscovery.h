#pragma once

#include "app/SessionState.h"
#include "netprobe/DiscoveryAnswers.h"

#include <string>

// The router discovery's broadcast, pinned to the interface the adapter read chose (empty: not
// pinned, the routing table decides where a broadcast leaves).

// Sends "QD" once to 255.255.255.255, UDP port 9, and waits 1 s for the answers that count
// (DiscoveryAnswers): the gateway's ends the wait at once; otherwise, at the end of the second, the
// first other host of the subnet that answered is the router. Other datagrams are ignored and the wait
// goes on. False when no answer counted within 1 s (at once when no socket could be opened, or the run
// was cancelled); `routerAddress` is then left as it was.
bool DiscoverRouter(const std::string& interfaceName, const DiscoverySubnet& subnet,
                    Ipv4Bytes& routerAddress);

