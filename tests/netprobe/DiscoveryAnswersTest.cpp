// Which answer to the discovery names the router, without any socket.
#include "netprobe/DiscoveryAnswers.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

constexpr Ipv4Bytes Pc{192, 168, 0, 100};
constexpr Ipv4Bytes Gateway{192, 168, 0, 1};
constexpr Ipv4Bytes OtherHost{192, 168, 0, 50};
constexpr Ipv4Bytes ThirdHost{192, 168, 0, 60};

struct SourceCase {
    const char* Why;
    // In order: the adapter's own address, the prefix length, the gateway.
    DiscoverySubnet Subnet;
    Ipv4Bytes Source;
    bool Counts;
};

TEST(DiscoveryAnswers, OnlyAnotherHostOfTheAdaptersSubnetCounts) {
    const SourceCase cases[] = {
        {"the gateway", {Pc, 24, Gateway}, Gateway, true},
        {"another host", {Pc, 24, Gateway}, OtherHost, true},
        {"the PC itself", {Pc, 24, Gateway}, Pc, false},
        {"the network address", {Pc, 24, Gateway}, {192, 168, 0, 0}, false},
        {"the broadcast address", {Pc, 24, Gateway}, {192, 168, 0, 255}, false},
        {"the limited broadcast", {Pc, 24, Gateway}, {255, 255, 255, 255}, false},
        {"the next subnet", {Pc, 24, Gateway}, {192, 168, 1, 1}, false},
        {"far away", {Pc, 24, Gateway}, {8, 8, 8, 8}, false},
        {"a wider subnet", {Pc, 16, Gateway}, {192, 168, 7, 1}, true},
        {"a wider subnet's broadcast", {Pc, 16, Gateway}, {192, 168, 255, 255}, false},
        {"a .255 inside a wider subnet", {Pc, 16, Gateway}, {192, 168, 0, 255}, true},
        {"outside a narrower subnet", {Pc, 27, Gateway}, OtherHost, false},
        {"inside a narrower subnet", {Pc, 27, Gateway}, {192, 168, 0, 97}, true},
        {"a narrower subnet's broadcast", {Pc, 27, Gateway}, {192, 168, 0, 127}, false},
        {"the peer on a /31 link", {{10, 0, 0, 0}, 31, {10, 0, 0, 1}}, {10, 0, 0, 1}, true},
        {"nobody else on a /32", {Pc, 32, Gateway}, Gateway, false},
    };
    for (const SourceCase& c : cases) {
        // A fresh object for each row, so no row depends on the sources tried before it.
        EXPECT_EQ(DiscoveryAnswers(c.Subnet).Counts(c.Source), c.Counts) << c.Why;
    }
}

struct OrderCase {
    const char* Why;
    Ipv4Bytes Gateway;
    // The sources in the order their datagrams arrived.
    std::vector<Ipv4Bytes> Arrivals;
    // After how many arrivals the choice is made at once; none: only when the wait is over.
    std::optional<std::size_t> DecidedAfter;
    // Empty when none of the arrivals counts, or when there are none.
    std::optional<Ipv4Bytes> Chosen;
};

TEST(DiscoveryAnswers, TheGatewayWinsAtOnceElseTheFirstHostWhenTheWaitIsOver) {
    const OrderCase cases[] = {
        {"the gateway alone", Gateway, {Gateway}, 1, Gateway},
        {"the gateway after another host", Gateway, {OtherHost, ThirdHost, Gateway}, 3, Gateway},
        {"another host only", Gateway, {OtherHost}, std::nullopt, OtherHost},
        {"the first of two hosts", Gateway, {ThirdHost, OtherHost}, std::nullopt, ThirdHost},
        {"no gateway known", {0, 0, 0, 0}, {OtherHost, Gateway}, std::nullopt, OtherHost},
        {"datagrams that do not count",
         Gateway,
         {Pc, {192, 168, 1, 1}, {192, 168, 0, 255}},
         std::nullopt,
         std::nullopt},
        {"one that does not count, then the gateway", Gateway, {{10, 9, 9, 9}, Gateway}, 2, Gateway},
        {"silence", Gateway, {}, std::nullopt, std::nullopt},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Address and prefix stay the same in all rows, only the gateway varies. The object
        // remembers earlier arrivals, so each row needs its own.
        DiscoveryAnswers answers({Pc, 24, c.Gateway});
        std::optional<std::size_t> decidedAfter;
        // Stops at the first Offer that returns true, as a caller would stop waiting; arrivals
        // after it are not offered.
        for (std::size_t i = 0; i < c.Arrivals.size() && !decidedAfter; ++i) {
            if (answers.Offer(c.Arrivals[i])) {
                decidedAfter = i + 1;
            }
        }
        EXPECT_EQ(decidedAfter, c.DecidedAfter);
        // Running out of arrivals stands for the end of the wait: ThirdHost, then OtherHost leaves
        // decidedAfter empty and ThirdHost chosen.
        EXPECT_EQ(answers.Chosen(), c.Chosen);
    }
}

} // namespace
