// The DHCP probe's messages as bytes: the discover it broadcasts, and which datagrams on the client
// port count as a server's offer to it.
#include "netprobe/helper/DhcpMessage.h"

#include "DhcpReplyBytes.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t Transaction = 0x8badf00d;

TEST(DhcpDiscover, IsThreeHundredBytesWithTheseFieldsAndZeroElsewhere) {
    const std::map<std::size_t, std::uint8_t> fields{
        {0, 1},                                             // op: request
        {1, 1},                                             // htype: Ethernet
        {2, 6},                                             // hlen
        {4, 0x8b},   {5, 0xad},   {6, 0xf0},   {7, 0x0d},   // xid, first byte first
        {10, 0x80},                                         // flags: broadcast
        {236, 0x63}, {237, 0x82}, {238, 0x53}, {239, 0x63}, // magic cookie
        {240, 53},   {241, 1},    {242, 1},                 // DHCP message type: DHCPDISCOVER
        {243, 255},                                         // end
    };
    const auto message = BuildDhcpDiscover(Transaction);
    ASSERT_EQ(message.size(), 300u);
    for (std::size_t offset = 0; offset < message.size(); ++offset) {
        const auto field = fields.find(offset);
        const std::uint8_t expected = field == fields.end() ? 0 : field->second;
        EXPECT_EQ(message[offset], expected) << "offset " << offset;
    }
}

// An offer as a server sends it to the discover of `Transaction`: a BOOTREPLY with the offered
// address, the cookie, then the options given (message type OFFER, server id, lease time, end unless
// the test gives others), padded to `length` bytes when that is longer.
Bytes Offer(const Bytes& options = dhcptest::OfferOptions, std::size_t length = 300,
            std::uint32_t transaction = Transaction) {
    return dhcptest::DhcpReply(transaction, options, 2, length);
}

Bytes Cut(Bytes message, std::size_t length) {
    message.resize(length);
    return message;
}

Bytes With(Bytes message, std::size_t at, std::uint8_t value) {
    message[at] = value;
    return message;
}

struct AnswerCase {
    const char* Name;
    Bytes Datagram;
    std::uint16_t SourcePort;
    DhcpAnswer Expected;

    friend void PrintTo(const AnswerCase& row, std::ostream* out) { *out << row.Name; }
};

class DhcpAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(DhcpAnswers, CountOnlyAnOfferToThisDiscover) {
    EXPECT_EQ(ReadDhcpAnswer(GetParam().Datagram, GetParam().SourcePort, Transaction), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Datagrams, DhcpAnswers,
    testing::Values(
        AnswerCase{"ServerOffer", Offer(), 67, DhcpAnswer::Offer},
        AnswerCase{"OfferWithoutPadding", Offer({53, 1, 2, 255}, 0), 67, DhcpAnswer::Offer},
        AnswerCase{"OfferAfterPadOptions", Offer({0, 0, 0, 53, 1, 2, 255}), 67, DhcpAnswer::Offer},
        AnswerCase{"OfferWithTypeLast", Offer({54, 4, 192, 168, 0, 1, 53, 1, 2, 255}), 67, DhcpAnswer::Offer},
        // Stray or forged datagrams.
        AnswerCase{"OfferFromAnotherPort", Offer(), 68, DhcpAnswer::WrongPort},
        AnswerCase{"OfferFromPortZero", Offer(), 0, DhcpAnswer::WrongPort},
        AnswerCase{"Empty", {}, 67, DhcpAnswer::NotDhcpReply},
        AnswerCase{"OneByte", {2}, 67, DhcpAnswer::NotDhcpReply},
        AnswerCase{"CutBeforeTheCookieEnds", Cut(Offer(), 239), 67, DhcpAnswer::NotDhcpReply},
        AnswerCase{"Request", With(Offer(), 0, 1), 67, DhcpAnswer::NotDhcpReply},
        AnswerCase{"OtherOp", With(Offer(), 0, 3), 67, DhcpAnswer::NotDhcpReply},
        AnswerCase{"WrongCookie", With(Offer(), 239, 0x64), 67, DhcpAnswer::NotDhcpReply},
        AnswerCase{"BootpReplyWithoutCookie",
                   With(With(With(With(Offer({}), 236, 0), 237, 0), 238, 0), 239, 0), 67,
                   DhcpAnswer::NotDhcpReply},
        AnswerCase{"OtherTransaction", Offer({53, 1, 2, 255}, 300, Transaction ^ 1), 67,
                   DhcpAnswer::OtherTransaction},
        AnswerCase{"TheOldFixedTransaction", Offer({53, 1, 2, 255}, 300, 0x02930293), 67,
                   DhcpAnswer::OtherTransaction},
        // Whole replies of other kinds.
        AnswerCase{"Ack", Offer({53, 1, 5, 255}), 67, DhcpAnswer::NotAnOffer},
        AnswerCase{"Nak", Offer({53, 1, 6, 255}), 67, DhcpAnswer::NotAnOffer},
        AnswerCase{"DiscoverTurnedReply", Offer({53, 1, 1, 255}), 67, DhcpAnswer::NotAnOffer},
        AnswerCase{"NoMessageType", Offer({54, 4, 192, 168, 0, 1, 255}), 67, DhcpAnswer::NotAnOffer},
        AnswerCase{"MessageTypeOfTwoBytes", Offer({53, 2, 2, 2, 255}), 67, DhcpAnswer::NotAnOffer},
        AnswerCase{"MessageTypeOfNoBytes", Offer({53, 0, 255}), 67, DhcpAnswer::NotAnOffer},
        AnswerCase{"TwoMessageTypes", Offer({53, 1, 2, 53, 1, 5, 255}), 67, DhcpAnswer::NotAnOffer},
        AnswerCase{"TypeOnlyAfterTheEnd", Offer({255, 53, 1, 2}), 67, DhcpAnswer::NotAnOffer},
        // Options that do not hold together.
        AnswerCase{"NoEndOption", Offer({53, 1, 2}, 0), 67, DhcpAnswer::DamagedOptions},
        AnswerCase{"OnlyPadding", Offer({0, 0, 0}, 0), 67, DhcpAnswer::DamagedOptions},
        AnswerCase{"NoOptionsAtAll", Offer({}, 0), 67, DhcpAnswer::DamagedOptions},
        AnswerCase{"LengthPastTheEnd", Offer({53, 1, 2, 54, 200, 1, 2}, 0), 67, DhcpAnswer::DamagedOptions},
        AnswerCase{"CodeWithoutLength", Offer({53, 1, 2, 54}, 0), 67, DhcpAnswer::DamagedOptions},
        AnswerCase{"TypeCutShort", Offer({53, 1}, 0), 67, DhcpAnswer::DamagedOptions}),
    [](const testing::TestParamInfo<AnswerCase>& row) { return std::string(row.param.Name); });

// The probe's own discover, looped back to it, is not an offer.
TEST(DhcpAnswer, TheProbesOwnDiscoverIsNoOffer) {
    const auto discover = BuildDhcpDiscover(Transaction);
    EXPECT_EQ(ReadDhcpAnswer(discover, 67, Transaction), DhcpAnswer::NotDhcpReply);
}

} // namespace
