#pragma once

#include <string_view>

// What the router's state page says about the connection on its WAN port: the first of the markers
// "-1,000" (the router cannot tell), "2,000" (PPPoE) and "1,000" (dynamic address) found, in that
// order and without regard to case. "-1,000" is looked for first because it holds "1,000".
enum class StateMarker { None, Unrecognised, Pppoe, DynamicIp };

// The answer is read as the router's text: up to its first NUL byte.
StateMarker FindStateMarker(std::string_view answer);
