// What the wizard reads out of the router's pages.
#include "router/RouterPageParsing.h"
#include "router/WanAddressRange.h"

#include <gtest/gtest.h>

namespace {

using Channels = std::vector<std::string>;

// Feeds fragments of router pages to the parsers and pins down what they make of odd or damaged
// text. One group reads the channel mask, the marker for a WAN that is down, and the WAN addresses
// with a verdict on whether they are usable. The other sorts an address into private, shared or
// ordinary, first by itself and then together with the gateway, which may stand in for a missing
// address. The two groups meet in the address texts: what ParseWanAddresses returns as Address and
// Gateway has the form that RangeOfRouterPlace takes.
TEST(ParseChannelList, ReadsTheHexadecimalMask) {
    // Bit n of the mask stands for channel n + 1: A is binary 1010, so bits 1 and 3 give channels
    // 2 and 4, and 8000 has bit 15 alone, which gives 16. A digit that is not hexadecimal voids
    // the whole mask, so 1G gives no channels rather than channel 1. The mask counts only after
    // A-String; with the two swapped the list is empty.
    const std::pair<const char*, Channels> cases[] = {
        {"A-String V1;C=1FFF;", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}},
        {"A-String V1;C=7FF;", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
        {"A-String V1;C=7ff;", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
        {"A-String;C=A;", {"2", "4"}},
        {"A-String;C=8000;", {"16"}},
        {"A-String;C=F0001;", {"1"}}, // held in 16 bits: only the last four digits count
        {"A-String;C=0;", {}},
        {"A-String;C=;", {}},
        {"A-String;C=1G;", {}},
        {"C=1FFF; A-String", {}},
        {"", {}},
    };
    for (const auto& [page, channels] : cases) {
        EXPECT_EQ(ParseChannelList(page), channels) << page;
    }
}

TEST(HoldsWanDownMarker, FindsTheMarkerAnywhere) {
    EXPECT_TRUE(HoldsWanDownMarker("var wan=\"1,0000\";"));
    EXPECT_TRUE(HoldsWanDownMarker("all fine ... ,0000"));
    // Three zeros after the comma are not enough; the marker has four.
    EXPECT_FALSE(HoldsWanDownMarker("var wan=\"1,000\";"));
    // The search ends at a NUL, so the marker behind it is not found. The length 8 is given
    // because a string_view made from the bare literal would end at the NUL itself and the case
    // would prove nothing.
    EXPECT_FALSE(HoldsWanDownMarker(std::string_view("ok\0,0000", 8)));
}

struct AddressCase {
    const char* Page;
    const char* Gateway;
    const char* Dns;
    bool Valid;
    // The router's own Address ("IP Address="); it does not count for `Valid`.
    const char* Address = "";
};

class WanAddressTable : public testing::TestWithParam<AddressCase> {};

TEST_P(WanAddressTable, ReadsGatewayAndFirstServer) {
    const WanAddresses addresses = ParseWanAddresses(GetParam().Page);
    EXPECT_EQ(addresses.Gateway, GetParam().Gateway);
    EXPECT_EQ(addresses.Dns, GetParam().Dns);
    EXPECT_EQ(addresses.Valid, GetParam().Valid);
    EXPECT_EQ(addresses.Address, GetParam().Address);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WanAddressTable,
    testing::Values(
        AddressCase{"IP=10.0.0.2<BR>Gateway=10.0.0.1<BR>Domain Name Server=10.0.0.53<BR>", "10.0.0.1",
                    "10.0.0.53", true},
        AddressCase{"gateway=10.0.0.1<br>domain name server=10.0.0.53, 10.0.0.54<br>", "10.0.0.1",
                    "10.0.0.53", true},
        AddressCase{"Gateway=10.0.0.1<BR>Domain Name Server=bogus, x<BR>", "10.0.0.1", "bogus", true},
        AddressCase{"Gateway=0.0.0.0<BR>Domain Name Server=10.0.0.53<BR>", "0.0.0.0", "10.0.0.53", false},
        AddressCase{"Gateway=0.0.0.0<BR>Domain Name Server=10.0.0.53, 10.0.0.54<BR>", "0.0.0.0", "10.0.0.53",
                    false},
        AddressCase{"Domain Name Server=10.0.0.53<BR>", "", "10.0.0.53", true},
        AddressCase{"Gateway=10.0.0.1<BR>Domain Name Server=<BR>", "10.0.0.1", "", false},
        AddressCase{"Gateway=10.0.0.1<BR>Domain Name Server=10.0.0.999<BR>", "10.0.0.1", "10.0.0.999", false},
        // The address parser's reading: the all-ones address is the parser's "no address", the one
        // below it is an address.
        AddressCase{"Gateway=10.0.0.1<BR>Domain Name Server=255.255.255.255<BR>", "10.0.0.1",
                    "255.255.255.255", false},
        AddressCase{"Gateway=10.0.0.1<BR>Domain Name Server=255.255.255.254<BR>", "10.0.0.1",
                    "255.255.255.254", true},
        AddressCase{"Gateway=10.0.0.1<BR>Domain Name Server=10.0.0.53", "10.0.0.1", "", false},
        AddressCase{"IP Address=192.168.1.5<BR>\nGateway=192.168.1.1<BR>\nDomain Name Server=10.0.0.53<BR>",
                    "192.168.1.1", "10.0.0.53", true, "192.168.1.5"},
        AddressCase{"ip address=100.64.0.9<br>Gateway=0.0.0.0<BR>Domain Name Server=10.0.0.53<BR>", "0.0.0.0",
                    "10.0.0.53", false, "100.64.0.9"},
        AddressCase{
            "IP Address=100.64.0.100000000009<BR>Gateway=10.0.0.1<BR>Domain Name Server=10.0.0.53<BR>",
            "10.0.0.1", "10.0.0.53", true, ""},
        AddressCase{"Gateway=10.0.0.100000000001<BR>Domain Name Server=10.0.0.53<BR>", "", "10.0.0.53",
                    false}));

struct RangeCase {
    const char* Address;
    WanAddressRange Range;
};

class WanAddressRangeTable : public testing::TestWithParam<RangeCase> {};

TEST_P(WanAddressRangeTable, TellsPrivateAndSharedAddressesFromOrdinaryOnes) {
    EXPECT_EQ(RangeOfWanAddress(GetParam().Address), GetParam().Range) << GetParam().Address;
}

INSTANTIATE_TEST_SUITE_P(Table, WanAddressRangeTable,
                         testing::Values(RangeCase{"10.0.0.2", WanAddressRange::Private},
                                         RangeCase{"10.255.255.255", WanAddressRange::Private},
                                         RangeCase{"172.16.0.1", WanAddressRange::Private},
                                         RangeCase{"172.31.255.254", WanAddressRange::Private},
                                         RangeCase{"172.15.255.255", WanAddressRange::Ordinary},
                                         RangeCase{"172.32.0.1", WanAddressRange::Ordinary},
                                         RangeCase{"192.168.1.5", WanAddressRange::Private},
                                         RangeCase{"192.169.0.1", WanAddressRange::Ordinary},
                                         RangeCase{"100.64.0.7", WanAddressRange::Shared},
                                         RangeCase{"100.127.255.255", WanAddressRange::Shared},
                                         RangeCase{"100.63.255.255", WanAddressRange::Ordinary},
                                         RangeCase{"100.128.0.0", WanAddressRange::Ordinary},
                                         RangeCase{"203.0.113.2", WanAddressRange::Ordinary},
                                         RangeCase{"11.0.0.1", WanAddressRange::Ordinary},
                                         // Not a dotted address: nothing to tell.
                                         RangeCase{"", WanAddressRange::Ordinary},
                                         RangeCase{"0.0.0.0", WanAddressRange::Ordinary},
                                         RangeCase{"010.0.0.1", WanAddressRange::Ordinary},
                                         RangeCase{"10.0.0", WanAddressRange::Ordinary},
                                         RangeCase{"10.0.0.1 ", WanAddressRange::Ordinary},
                                         RangeCase{"192.168.1.256", WanAddressRange::Ordinary}));

struct PlaceCase {
    // Becomes the end of the test's name, so it has to be unique in the table and made of letters
    // and digits, without blanks or dashes.
    const char* Name;
    const char* Address;
    const char* Gateway;
    bool GatewayTells;
    WanAddressRange Range;
};

class RouterPlaceTable : public testing::TestWithParam<PlaceCase> {};

// The router's own address decides where the page names one; the gateway only stands in for it where
// it lies on the router's own WAN network.
TEST_P(RouterPlaceTable, TheOwnAddressFirstTheGatewayOnlyWhereItTells) {
    const PlaceCase& row = GetParam();
    EXPECT_EQ(RangeOfRouterPlace(row.Address, row.Gateway, row.GatewayTells), row.Range);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RouterPlaceTable,
    testing::Values(
        PlaceCase{"PrivateAddress", "192.168.1.2", "192.168.1.1", true, WanAddressRange::Private},
        PlaceCase{"SharedAddress", "100.64.0.9", "100.64.0.1", true, WanAddressRange::Shared},
        PlaceCase{"PublicAddressPrivatePeer", "198.51.100.7", "10.0.0.1", false, WanAddressRange::Ordinary},
        PlaceCase{"PublicAddressBeforePrivateGateway", "198.51.100.7", "10.0.0.1", true,
                  WanAddressRange::Ordinary},
        PlaceCase{"NoAddressGatewayTells", "", "192.168.1.1", true, WanAddressRange::Private},
        PlaceCase{"UnsetAddressGatewayTells", "0.0.0.0", "100.64.0.1", true, WanAddressRange::Shared},
        PlaceCase{"NoAddressPeerGateway", "", "10.0.0.1", false, WanAddressRange::Ordinary},
        PlaceCase{"NothingAtAll", "", "", true, WanAddressRange::Ordinary}),
    [](const auto& row) { return std::string(row.param.Name); });

} // namespace
