#pragma once

#include <string_view>

// Where the router's internet address lies, for the closing page's note. An address in a private
// range (10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16) means that another router stands in front of
// this one, so that two routers translate addresses one after the other; one in 100.64.0.0/10 means
// that the provider shares its public address among many customers. Anything else, and a text that
// is not a dotted IPv4 address, is an ordinary address: nothing to tell.
enum class WanAddressRange { Ordinary, Private, Shared };

WanAddressRange RangeOfWanAddress(std::string_view dottedAddress);

// Where the router stands, from the network page's values: its own WAN address where the page names
// one (neither empty nor "0.0.0.0"); else its WAN gateway, but only where `gatewayTells`: for Dynamic
// IP and Static IP the gateway lies on the router's own WAN network, while the peers of PPPoE, PPTP
// and L2TP often hold private addresses though the router's own address is public.
WanAddressRange RangeOfRouterPlace(std::string_view wanAddress, std::string_view wanGateway,
                                   bool gatewayTells);
