#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the wizard reads out of the router's pages: pure functions of the answer's text.

// The router's state page says that its internet side is down (",0000" anywhere).
bool HoldsWanDownMarker(std::string_view answer);

// What the router's state page says about the connection on its WAN port: the first of the markers
// "-1,000" (the router cannot tell), "2,000" (PPPoE) and "1,000" (dynamic address) found, in that
// order and without regard to case. "-1,000" is looked for first because it holds "1,000".
enum class StateMarker { None, Unrecognised, Pppoe, DynamicIp };

// The answer is read as the router's text: up to its first NUL byte.
StateMarker FindStateMarker(std::string_view answer);

// The network page: "IP Address=", "Gateway=" and "Domain Name Server=" values up to their "<BR>".
struct WanAddresses {
    // The router's own internet address; empty when the page names none. It does not count for Valid.
    std::string Address;
    std::string Gateway;
    // Only the first server when the router lists several, separated by ", ".
    std::string Dns;
    // The gateway is not "0.0.0.0" and the DNS value is an address that inet_addr reads (not the
    // all-ones address, its answer for unreadable text), or a list of servers.
    bool Valid = false;
};
// A value longer than a dotted address (16 characters) is not taken: it is left empty and the
// addresses are not valid.
WanAddresses ParseWanAddresses(std::string_view answer);

// The channels that the system information page offers ("C=<hexadecimal mask>;" after "A-String"),
// as decimal texts in ascending order; empty when the page names none. Upper- and lower-case
// hexadecimal digits are read; a mask with any other character offers nothing.
std::vector<std::string> ParseChannelList(std::string_view answer);
