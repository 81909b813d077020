// The echo request's bytes and the reading of what a raw or datagram ICMP socket hands back.
#include "platform/EchoPacket.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The two bytes differ, so an identifier read in the wrong byte order (0x3412) cannot pass for
// ours.
constexpr std::uint16_t OurId = 0x1234;
// Must stay above 0 and below 0xffff: the cases for earlier requests use OurSeq - 1 and OurSeq +
// 1, which would otherwise wrap around.
constexpr std::uint16_t OurSeq = 7;

// The result is in network byte order, as Ip() copies it into the header and as the readers under
// test take it. Text that is no address gives 0xffffffff without any error, so a mistyped literal
// would pass unnoticed here.
std::uint32_t Addr(const char* text) {
    return ::inet_addr(text);
}

// Writes the high byte first, as the wire wants it: 0x1234 at 0 becomes 12 34. It overwrites in
// place and does not grow the vector, so bytes at + 1 must already exist.
void Put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value & 0xff);
}

// An ICMP message with a correct checksum.
Bytes Icmp(std::uint8_t type, std::uint8_t code, const Bytes& rest) {
    // The checksum field has to be 0 while the sum is taken. Once the result stands in bytes 2 and
    // 3, InternetChecksum over the whole message gives 0, which is how a receiver verifies it.
    Bytes message{type, code, 0, 0};
    message.insert(message.end(), rest.begin(), rest.end());
    Put16(message, 2, InternetChecksum(message));
    return message;
}

// The part of an echo message after type, code and checksum: identifier and sequence land at bytes
// 4 to 7 of the message that Icmp() makes, the data from byte 8. The default text has 17 bytes, so
// such a message has 25, an odd length that also exercises the checksum's last byte.
Bytes EchoBody(std::uint16_t id, std::uint16_t seq, const std::string& data = "#From Brevant App") {
    Bytes body(4, 0);
    Put16(body, 0, id);
    Put16(body, 2, seq);
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

// An IPv4 packet (20-byte header, or longer with options) around the payload.
Bytes Ip(const char* source, const char* destination, std::uint8_t protocol, const Bytes& payload,
         std::size_t headerLength = 20) {
    // Bytes not set below stay 0, options included. The header checksum (bytes 10 and 11) stays 0
    // too, so the cases that expect Reply hold only as long as the reader does not insist on it.
    Bytes packet(headerLength, 0);
    // Version 4 in the high half, the header length in 4-byte words in the low half: 20 gives
    // 0x45, 24 gives 0x46. headerLength must therefore be a multiple of 4 from 20 to 60.
    packet[0] = static_cast<std::uint8_t>(0x40 | (headerLength / 4));
    // The total length counts header and payload: 20 + 25 = 45 for a reply with the default text.
    // The reader's length cases all turn on this field.
    Put16(packet, 2, static_cast<std::uint16_t>(headerLength + payload.size()));
    packet[8] = 64;
    packet[9] = protocol;
    const std::uint32_t from = Addr(source);
    const std::uint32_t to = Addr(destination);
    std::memcpy(packet.data() + 12, &from, 4);
    std::memcpy(packet.data() + 16, &to, 4);
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

// What a router sends back about a request of ours to `destination`: the request's IP header and the
// first 8 bytes of its ICMP message.
Bytes ErrorReport(std::uint8_t type, const char* router, const char* destination, std::uint16_t id,
                  std::uint16_t seq, std::uint8_t quotedProtocol = 1) {
    Bytes request = Ip("192.168.0.100", destination, quotedProtocol, Icmp(8, 0, EchoBody(id, seq)));
    // 20 bytes of IP header and 8 of ICMP remain. The quoted total length still says 45 and the
    // quoted checksum still covers the dropped text, so neither can be checked against the quote
    // itself.
    request.resize(28);
    // These 4 bytes fill the error message's header up to 8, so the quoted request starts at byte
    // 28 of the packet, which is 20 + 8 + 28 = 56 bytes long.
    Bytes body(4, 0);
    body.insert(body.end(), request.begin(), request.end());
    return Ip(router, "192.168.0.100", 1, Icmp(type, 1, body));
}

TEST(EchoRequest, CarriesTypeIdentifierSequencePayloadAndAValidChecksum) {
    const std::string text = "#From Brevant App";
    const Bytes payload(text.begin(), text.end());
    const Bytes request = BuildEchoRequest(0xabcd, 0x0102, payload);
    ASSERT_EQ(request.size(), 8 + text.size());
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    // Values with four different bytes show both the order of the two fields and the byte order
    // within each.
    EXPECT_EQ(Bytes(request.begin() + 4, request.begin() + 8), (Bytes{0xab, 0xcd, 0x01, 0x02}));
    EXPECT_EQ(Bytes(request.begin() + 8, request.end()), payload);
    // Summing a message that holds its own correct checksum gives 0, so the stored value is proved
    // without being written out here.
    EXPECT_EQ(InternetChecksum(request), 0);
}

// The words add up to 0x2ddf0; the carry 2 is added back to the low half, which gives 0xddf2, and
// its complement is 0x220d.
TEST(EchoRequest, ChecksumMatchesTheWorkedExampleOfTheInternetChecksum) {
    // RFC 1071, section 3: the sum of these words is ddf2, so the checksum is its complement.
    EXPECT_EQ(InternetChecksum(Bytes{0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7}), 0x220d);
    // An odd length counts the last byte as the high half of a word.
    EXPECT_EQ(InternetChecksum(Bytes{0x01}), 0xfeff);
    // Nothing to add up leaves the sum 0, whose complement is 0xffff.
    EXPECT_EQ(InternetChecksum(Bytes{}), 0xffff);
}

// Name becomes part of the test's name, so it must be unique within the suite and hold only
// letters, digits and underscores.
struct RawCase {
    const char* Name;
    Bytes Packet;
    EchoAnswer Expected;

    // Without this, GoogleTest would print the row's raw bytes in the test listing and in
    // failures.
    friend void PrintTo(const RawCase& row, std::ostream* out) { *out << row.Name; }
};

// These tests run under the suite name Packets/RawAnswer; the plain TEST(RawAnswer, ...) further
// down form a suite of their own, so a filter for RawAnswer.* selects only those.
class RawAnswer : public testing::TestWithParam<RawCase> {};

TEST_P(RawAnswer, IsReadAsExpected) {
    EXPECT_EQ(ReadRawAnswer(GetParam().Packet, Addr("192.168.0.1"), OurId, OurSeq), GetParam().Expected);
}

Bytes Reply(const char* from, std::uint16_t id = OurId, std::uint16_t seq = OurSeq) {
    return Ip(from, "192.168.0.100", 1, Icmp(0, 0, EchoBody(id, seq)));
}

// Flips a bit in the echoed text after the checksum was stored. Addresses, identifier and sequence
// still match, so the checksum alone must turn the packet down.
Bytes WithBrokenChecksum(Bytes packet) {
    packet.back() ^= 0x01;
    return packet;
}

// The total length field still says 45 while 49 bytes arrive. The ICMP message has to end where
// the field says: with the four extra bytes in the sum the checksum would fail.
Bytes WithPadding(Bytes packet) {
    packet.insert(packet.end(), {0xee, 0xee, 0xee, 0xee});
    return packet;
}

// The ICMP checksum does not cover the IP header, so a byte changed there leaves the message valid
// and the header is the only reason to refuse it.
Bytes WithHeaderByte(Bytes packet, std::size_t at, std::uint8_t value) {
    packet[at] = value;
    return packet;
}

// Most rows differ from an accepted packet in one respect. In the header rows 0x44 claims 16
// bytes, below the minimum of 20, and 0x4f claims 60 of a 45-byte packet; a total length of 24
// leaves 4 bytes for ICMP where 8 are needed. For error reports the sender does not matter, since
// any router may send one: the quoted destination, protocol, identifier and sequence decide, and
// only types 3 and 11 count.
INSTANTIATE_TEST_SUITE_P(
    Packets, RawAnswer,
    testing::Values(
        RawCase{"ReplyFromTheTarget", Reply("192.168.0.1"), EchoAnswer::Reply},
        RawCase{"ReplyWithIpOptions",
                Ip("192.168.0.1", "192.168.0.100", 1, Icmp(0, 0, EchoBody(OurId, OurSeq)), 24),
                EchoAnswer::Reply},
        RawCase{"ReplyWithPaddingAfterThePacket", WithPadding(Reply("192.168.0.1")), EchoAnswer::Reply},
        RawCase{"ReplyFromAnotherHost", Reply("192.168.0.2"), EchoAnswer::Unrelated},
        RawCase{"ReplyToAnotherProgram", Reply("192.168.0.1", OurId + 1), EchoAnswer::Unrelated},
        RawCase{"ReplyToAnEarlierRequest", Reply("192.168.0.1", OurId, OurSeq - 1), EchoAnswer::Unrelated},
        RawCase{"OurOwnRequestSeenOnLoopback",
                Ip("192.168.0.1", "192.168.0.1", 1, Icmp(8, 0, EchoBody(OurId, OurSeq))),
                EchoAnswer::Unrelated},
        RawCase{"ReplyWithABrokenChecksum", WithBrokenChecksum(Reply("192.168.0.1")), EchoAnswer::Unrelated},
        RawCase{"ReplyWithANonzeroCode",
                Ip("192.168.0.1", "192.168.0.100", 1, Icmp(0, 3, EchoBody(OurId, OurSeq))),
                EchoAnswer::Unrelated},
        RawCase{"NotIcmp", WithHeaderByte(Reply("192.168.0.1"), 9, 17), EchoAnswer::Unrelated},
        RawCase{"NotIpv4", WithHeaderByte(Reply("192.168.0.1"), 0, 0x65), EchoAnswer::Unrelated},
        RawCase{"HeaderLengthBelowTheMinimum", WithHeaderByte(Reply("192.168.0.1"), 0, 0x44),
                EchoAnswer::Unrelated},
        RawCase{"HeaderLengthBeyondThePacket", WithHeaderByte(Reply("192.168.0.1"), 0, 0x4f),
                EchoAnswer::Unrelated},
        RawCase{"TotalLengthBeyondThePacket", WithHeaderByte(Reply("192.168.0.1"), 3, 0xff),
                EchoAnswer::Unrelated},
        RawCase{"TotalLengthShorterThanAnIcmpHeader", WithHeaderByte(Reply("192.168.0.1"), 3, 24),
                EchoAnswer::Unrelated},
        RawCase{"HostUnreachableAboutOurRequest", ErrorReport(3, "192.168.0.1", "192.168.0.1", OurId, OurSeq),
                EchoAnswer::Unreachable},
        RawCase{"UnreachableFromARouterOnThePath", ErrorReport(3, "10.0.0.2", "192.168.0.1", OurId, OurSeq),
                EchoAnswer::Unreachable},
        RawCase{"TimeExceededAboutOurRequest", ErrorReport(11, "10.0.0.2", "192.168.0.1", OurId, OurSeq),
                EchoAnswer::Unreachable},
        RawCase{"RedirectAboutOurRequest", ErrorReport(5, "10.0.0.2", "192.168.0.1", OurId, OurSeq),
                EchoAnswer::Unrelated},
        RawCase{"UnreachableAboutAnotherDestination",
                ErrorReport(3, "10.0.0.2", "192.168.0.77", OurId, OurSeq), EchoAnswer::Unrelated},
        RawCase{"UnreachableAboutAnotherProgramsRequest",
                ErrorReport(3, "10.0.0.2", "192.168.0.1", OurId + 1, OurSeq), EchoAnswer::Unrelated},
        RawCase{"UnreachableAboutAnEarlierRequest",
                ErrorReport(3, "10.0.0.2", "192.168.0.1", OurId, OurSeq + 1), EchoAnswer::Unrelated},
        RawCase{"UnreachableAboutAUdpDatagram", ErrorReport(3, "10.0.0.2", "192.168.0.1", OurId, OurSeq, 17),
                EchoAnswer::Unrelated}),
    [](const testing::TestParamInfo<RawCase>& row) { return std::string(row.param.Name); });

TEST(RawAnswer, EveryCutOfAnAnswerIsUnrelatedAndReadWithinItsBytes) {
    // Cut packets are read through exactly-sized copies, so that a read past the end shows under the
    // address sanitizer.
    for (const Bytes& whole :
         {Reply("192.168.0.1"), ErrorReport(3, "10.0.0.2", "192.168.0.1", OurId, OurSeq)}) {
        // Stops one byte short of the whole packet, which would be a valid answer. The total
        // length field keeps its full value, 45 or 56, so each cut holds fewer bytes than it
        // announces.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_EQ(ReadRawAnswer(cut, Addr("192.168.0.1"), OurId, OurSeq), EchoAnswer::Unrelated)
                << length << " of " << whole.size() << " bytes";
        }
    }
}

TEST(RawAnswer, AnErrorReportThatQuotesTooLittleOfTheRequestIsUnrelated) {
    Bytes report = ErrorReport(3, "10.0.0.2", "192.168.0.1", OurId, OurSeq);
    // Drop the quoted ICMP header's last 4 bytes (identifier and sequence), keeping the lengths right.
    Bytes icmp(report.begin() + 20, report.end() - 4);
    // The old checksum must be cleared before the new sum is taken, or it would be counted in it.
    icmp[2] = 0;
    icmp[3] = 0;
    Put16(icmp, 2, InternetChecksum(icmp));
    // Ip() writes a fresh total length, 20 + 32 = 52. With that and the checksum right, the
    // missing identifier and sequence are all that is left to refuse.
    const Bytes shortened = Ip("10.0.0.2", "192.168.0.100", 1, icmp);
    EXPECT_EQ(ReadRawAnswer(shortened, Addr("192.168.0.1"), OurId, OurSeq), EchoAnswer::Unrelated);
}

// A datagram socket's message starts at the ICMP type, without an IP header, so the sender's
// address comes beside it in Source.
struct DatagramCase {
    const char* Name;
    Bytes Message;
    const char* Source;
    EchoAnswer Expected;

    friend void PrintTo(const DatagramCase& row, std::ostream* out) { *out << row.Name; }
};

class DatagramAnswer : public testing::TestWithParam<DatagramCase> {};

TEST_P(DatagramAnswer, IsReadAsExpected) {
    const auto& c = GetParam();
    // No identifier is passed, unlike for the raw reader: source, type, sequence and length must
    // settle it. The shortest reply accepted is 8 bytes; with 7, the low byte of the sequence is
    // missing.
    EXPECT_EQ(ReadDatagramAnswer(c.Message, Addr(c.Source), Addr("10.0.0.99"), OurSeq), c.Expected);
}

// A datagram socket's own identifier stands in the reply; the system has matched it already.
INSTANTIATE_TEST_SUITE_P(
    Messages, DatagramAnswer,
    testing::Values(DatagramCase{"ReplyFromTheTarget", Icmp(0, 0, EchoBody(0x4321, OurSeq)), "10.0.0.99",
                                 EchoAnswer::Reply},
                    DatagramCase{"ReplyWithoutData", Icmp(0, 0, EchoBody(0x4321, OurSeq, "")), "10.0.0.99",
                                 EchoAnswer::Reply},
                    DatagramCase{"ReplyFromAnotherHost", Icmp(0, 0, EchoBody(0x4321, OurSeq)), "10.0.0.1",
                                 EchoAnswer::Unrelated},
                    DatagramCase{"ReplyToAnEarlierRequest", Icmp(0, 0, EchoBody(0x4321, OurSeq - 1)),
                                 "10.0.0.99", EchoAnswer::Unrelated},
                    DatagramCase{"NotAReply", Icmp(8, 0, EchoBody(0x4321, OurSeq)), "10.0.0.99",
                                 EchoAnswer::Unrelated},
                    DatagramCase{"ShorterThanAHeader", Bytes{0, 0, 0, 0, 0x43, 0x21, 0}, "10.0.0.99",
                                 EchoAnswer::Unrelated},
                    DatagramCase{"Empty", Bytes{}, "10.0.0.99", EchoAnswer::Unrelated}),
    [](const testing::TestParamInfo<DatagramCase>& row) { return std::string(row.param.Name); });

// Here the report arrives already taken apart: its type, the address the request went to, and in
// Quoted the request's ICMP message without an IP header.
struct DatagramErrorCase {
    const char* Name;
    std::uint8_t Type;
    const char* RequestDestination;
    Bytes Quoted;
    EchoAnswer Expected;

    friend void PrintTo(const DatagramErrorCase& row, std::ostream* out) { *out << row.Name; }
};

class DatagramError : public testing::TestWithParam<DatagramErrorCase> {};

TEST_P(DatagramError, IsReadAsExpected) {
    const auto& c = GetParam();
    EXPECT_EQ(ReadDatagramError(c.Type, Addr(c.RequestDestination), c.Quoted, Addr("10.0.0.99"), OurSeq),
              c.Expected);
}

// Types 3 and 11 about our destination and sequence mean Unreachable; type 12 is ignored even when
// everything else matches. The 7-byte quote ends before the low byte of the sequence, so it cannot
// be tied to our request.
INSTANTIATE_TEST_SUITE_P(
    Reports, DatagramError,
    testing::Values(DatagramErrorCase{"UnreachableAboutOurRequest", 3, "10.0.0.99",
                                      Icmp(8, 0, EchoBody(0x4321, OurSeq)), EchoAnswer::Unreachable},
                    DatagramErrorCase{"TimeExceededAboutOurRequest", 11, "10.0.0.99",
                                      Icmp(8, 0, EchoBody(0x4321, OurSeq)), EchoAnswer::Unreachable},
                    DatagramErrorCase{"AnotherKindOfReport", 12, "10.0.0.99",
                                      Icmp(8, 0, EchoBody(0x4321, OurSeq)), EchoAnswer::Unrelated},
                    DatagramErrorCase{"AboutAnotherDestination", 3, "10.0.0.250",
                                      Icmp(8, 0, EchoBody(0x4321, OurSeq)), EchoAnswer::Unrelated},
                    DatagramErrorCase{"AboutAnEarlierRequest", 3, "10.0.0.99",
                                      Icmp(8, 0, EchoBody(0x4321, OurSeq - 1)), EchoAnswer::Unrelated},
                    DatagramErrorCase{"QuoteTooShort", 3, "10.0.0.99", Bytes{8, 0, 0, 0, 0x43, 0x21, 0},
                                      EchoAnswer::Unrelated}),
    [](const testing::TestParamInfo<DatagramErrorCase>& row) { return std::string(row.param.Name); });

} // namespace
