// The system's echo socket on loopback: a real echo and reply, and the targets it refuses to send to.
// The two socket kinds one by one, the wire bytes and the error reports are tried in the simulated
// home network, where the tests may change the namespace's settings.
#include "netprobe/ICMP.h"
#include "platform/EchoSocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::chrono_literals;

const std::string Payload = "#From Brevant App";

std::span<const std::uint8_t> PayloadBytes() {
    return {reinterpret_cast<const std::uint8_t*>(Payload.data()), Payload.size()};
}

TEST(EchoSocketLoopback, TheLoopbackAddressAnswers) {
    const auto socket = OpenEchoSocket();
    ASSERT_NE(socket, nullptr) << "the tests run as root, which may always open a raw ICMP socket";
    for (const char* address : {"127.0.0.1", "127.0.0.2"}) {
        EXPECT_EQ(socket->Echo(::inet_addr(address), PayloadBytes(), 128, 0, 1000ms), EchoOutcome::Reply)
            << address;
    }
}

TEST(EchoSocketLoopback, RepeatedEchoesOnOneSocketEachGetTheirReply) {
    const auto socket = OpenEchoSocket();
    ASSERT_NE(socket, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(socket->Echo(::inet_addr("127.0.0.1"), PayloadBytes(), 128, 0, 1000ms), EchoOutcome::Reply)
            << i;
    }
}

// Addresses that can never answer an echo themselves: nothing is sent to them, never a broadcast ping.
TEST(EchoSocketLoopback, RefusesTargetsThatCannotAnswer) {
    const auto socket = OpenEchoSocket();
    ASSERT_NE(socket, nullptr);
    for (const char* address : {"255.255.255.255", "0.0.0.0", "224.0.0.1", "239.255.255.250", "240.0.0.1"}) {
        in_addr target{};
        ASSERT_NE(::inet_aton(address, &target), 0);
        EXPECT_EQ(socket->Echo(target.s_addr, PayloadBytes(), 128, 0, 1000ms), EchoOutcome::NotSent)
            << address;
    }
}

TEST(PingLoopback, TheLoopbackAddressAnswersAndAnUnreadableTextFails) {
    EXPECT_TRUE(PingWithRetries("127.0.0.1", 1));
    EXPECT_FALSE(PingWithRetries("not an address", 1));
    EXPECT_FALSE(PingWithRetries("255.255.255.255", 1));
}

} // namespace
