// The system's echo socket on loopback: a real echo and reply, and the targets it refuses to send to.
// The two socket kinds one by one, the wire bytes and the error reports are tried in the simulated
// home network, where the tests may change the namespace's settings.
//
// Where net.ipv4.ping_group_range does not let this group open an ICMP datagram socket (Debian's
// default lets no group), the echo goes through the helper orvane-netprobe built beside the tests,
// which needs root (or its file capabilities) for its raw socket: the tests carry the label root and,
// when no working echo socket can be had, are skipped with the reason (failed when CI is set).
#include "netprobe/ICMP.h"
#include "platform/EchoSocket.h"
#include "support/NeedsRoot.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

const std::string Payload = "#From Brevant App";

std::span<const std::uint8_t> PayloadBytes() {
    return {reinterpret_cast<const std::uint8_t*>(Payload.data()), Payload.size()};
}

constexpr const char* NoEchoSocket =
    "no echo socket: the helper's raw ICMP socket needs root (or its file capability cap_net_raw), and "
    "net.ipv4.ping_group_range does not let this group open an ICMP datagram socket";

class EchoSocketLoopback : public testing::Test {
protected:
    void SetUp() override {
        socket_ = OpenEchoSocket();
        if (!testsupport::IsRoot() &&
            (socket_ == nullptr || (socket_->Kind() == EchoSocketKind::Helper &&
                                    socket_->Echo(::inet_addr("127.0.0.1"), PayloadBytes(), 128, 0, 1000ms) ==
                                        EchoOutcome::Unavailable))) {
            ORVANE_NEEDS_ROOT(NoEchoSocket);
        }
        ASSERT_NE(socket_, nullptr) << "root may always run the helper, which is built beside the tests";
    }

    std::unique_ptr<EchoSocket> socket_;
};

// The ping above the socket, with the system's echo socket.
class PingLoopback : public EchoSocketLoopback {};

TEST_F(EchoSocketLoopback, TheLoopbackAddressAnswers) {
    for (const char* address : {"127.0.0.1", "127.0.0.2"}) {
        EXPECT_EQ(socket_->Echo(::inet_addr(address), PayloadBytes(), 128, 0, 1000ms), EchoOutcome::Reply)
            << address;
    }
}

TEST_F(EchoSocketLoopback, RepeatedEchoesOnOneSocketEachGetTheirReply) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(socket_->Echo(::inet_addr("127.0.0.1"), PayloadBytes(), 128, 0, 1000ms), EchoOutcome::Reply)
            << i;
    }
}

// Addresses that can never answer an echo themselves: nothing is sent to them, never a broadcast ping.
TEST_F(EchoSocketLoopback, RefusesTargetsThatCannotAnswer) {
    for (const char* address : {"255.255.255.255", "0.0.0.0", "224.0.0.1", "239.255.255.250", "240.0.0.1"}) {
        in_addr target{};
        ASSERT_NE(::inet_aton(address, &target), 0);
        EXPECT_EQ(socket_->Echo(target.s_addr, PayloadBytes(), 128, 0, 1000ms), EchoOutcome::NotSent)
            << address;
    }
}

TEST_F(PingLoopback, TheLoopbackAddressAnswersAndAnUnreadableTextFails) {
    EXPECT_TRUE(PingWithRetries("127.0.0.1", 1));
    EXPECT_FALSE(PingWithRetries("not an address", 1));
    EXPECT_FALSE(PingWithRetries("255.255.255.255", 1));
}

} // namespace
