// The markers of the router's state page that decide the connection type preselected on Internet
// Setting step 1, in the order they are looked for.
#include "router/RouterPageParsing.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(StateMarkerOrder, TheFirstMarkerInTheSearchOrderDecides) {
    using namespace std::string_literals;
    const struct {
        std::string Page;
        StateMarker Marker;
    } cases[] = {
        {"var wan_state=\"-1,000\";", StateMarker::Unrecognised},
        {"var wan_state=\"2,000\"; -1,000", StateMarker::Unrecognised},
        {"var wan_state=\"1,000\"; 2,000", StateMarker::Pppoe},
        {"var wan_state=\"1,000\";", StateMarker::DynamicIp},
        {"var wan_state=\",0000\";", StateMarker::None},
        {"", StateMarker::None},
        {"1,00", StateMarker::None},
        // The answer is the router's text up to its first NUL byte.
        {"status\0-1,000"s, StateMarker::None},
        {"1,000\0-1,000"s, StateMarker::DynamicIp},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindStateMarker(c.Page), c.Marker) << c.Page;
    }
}

} // namespace
