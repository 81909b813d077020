// The DHCP discover of the probe, byte for byte.
#include "netprobe/UDPClient.h"

#include <gtest/gtest.h>
#include <map>

namespace {

TEST(DhcpDiscover, IsThreeHundredBytesWithTheseFieldsAndZeroElsewhere) {
    const std::map<std::size_t, std::uint8_t> fields{
        {0, 1},                                             // op: request
        {1, 1},                                             // htype: Ethernet
        {2, 6},                                             // hlen
        {4, 0x02},   {5, 0x93},   {6, 0x02},   {7, 0x93},   // xid
        {10, 0x80},                                         // flags: broadcast
        {236, 0x63}, {237, 0x82}, {238, 0x53}, {239, 0x63}, // magic cookie
        {240, 53},   {241, 1},    {242, 1},                 // DHCP message type: DHCPDISCOVER
        {243, 255},                                         // end
    };
    const auto message = CUDPClient::DhcpDiscoverMessage();
    ASSERT_EQ(message.size(), 300u);
    for (std::size_t offset = 0; offset < message.size(); ++offset) {
        const auto field = fields.find(offset);
        const std::uint8_t expected = field == fields.end() ? 0 : field->second;
        EXPECT_EQ(message[offset], expected) << "offset " << offset;
    }
}

} // namespace
