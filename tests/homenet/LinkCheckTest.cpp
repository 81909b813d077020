// The link check in pc: the driver's adapter list, opening the first adapter and its link state as
// the peer and the interface itself change.
#include "HomeNetworkTest.h"
#include "netprobe/PacketDriver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <functional>

namespace homenet {
namespace {

const QString Extra = QStringLiteral("hnxlink0");

// pc's interfaces in index order, loopback left out, as ip reports them.
std::vector<std::string> InterfacesByIndex(const HomeNetwork& n) {
    const CommandResult links =
        RunCommand({QStringLiteral("ip"), QStringLiteral("-n"), n.NamespaceName(Namespace::Pc),
                    QStringLiteral("-j"), QStringLiteral("link"), QStringLiteral("show")});
    std::vector<std::pair<int, std::string>> found;
    for (const QJsonValue& value : QJsonDocument::fromJson(links.Output).array()) {
        const QJsonObject link = value.toObject();
        if (!link.value(QStringLiteral("flags")).toArray().contains(QStringLiteral("LOOPBACK"))) {
            found.emplace_back(link.value(QStringLiteral("ifindex")).toInt(),
                               link.value(QStringLiteral("ifname")).toString().toStdString());
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (const auto& entry : found) {
        names.push_back(entry.second);
    }
    return names;
}

std::vector<std::string> ListedAdapters() {
    std::vector<std::string> names;
    for (int i = 0; i < static_cast<int>(PacketAdapterCount) && !PacketAdapterName(i).empty(); ++i) {
        names.push_back(PacketAdapterName(i));
    }
    return names;
}

int ListedIndex(const QString& name) {
    const std::vector<std::string> names = ListedAdapters();
    const auto found = std::find(names.begin(), names.end(), name.toStdString());
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

class LinkCheckTest : public HomeNetworkTest {
protected:
    void TearDown() override {
        for (int i = 0; i < static_cast<int>(PacketAdapterCount); ++i) {
            ClosePacketAdapter(i);
        }
        HomeNetworkTest::TearDown();
    }
};

struct LinkCase {
    const char* Name;
    std::function<bool(HomeNetwork&)> SetUp;
    bool LinkUp;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.Name;
}

class LinkStateTest : public LinkCheckTest, public ::testing::WithParamInterface<LinkCase> {};

// The detection's calling order: list, open 0, query 0, close 0. The first listed adapter is pc's
// own interface, and it alone decides, whatever the later ones say.
TEST_P(LinkStateTest, FirstAdapterDecides) {
    const LinkCase& c = GetParam();
    ASSERT_TRUE(c.SetUp(net_));

    ASSERT_TRUE(ListPacketAdapters());
    EXPECT_EQ(ListedAdapters(), InterfacesByIndex(net_));
    EXPECT_EQ(PacketAdapterName(0), net_.PcInterface().toStdString());
    ASSERT_TRUE(OpenPacketAdapter(0));
    bool linkUp = !c.LinkUp;
    EXPECT_TRUE(QueryLinkUp(0, linkUp));
    EXPECT_EQ(linkUp, c.LinkUp);
    ClosePacketAdapter(0);
    EXPECT_FALSE(QueryLinkUp(0, linkUp));
    EXPECT_FALSE(linkUp);
}

INSTANTIATE_TEST_SUITE_P(
    Home, LinkStateTest,
    ::testing::Values(
        LinkCase{"Up", [](HomeNetwork&) { return true; }, true},
        LinkCase{"PeerSideDown",
                 [](HomeNetwork& n) { return n.SetLinkUp(Namespace::Router, n.RouterLanInterface(), false); },
                 false},
        LinkCase{"OwnSideDown",
                 [](HomeNetwork& n) { return n.SetLinkUp(Namespace::Pc, n.PcInterface(), false); }, false},
        LinkCase{"LaterAdapterWithLinkDoesNotCount",
                 [](HomeNetwork& n) {
                     return n.AddExtraInterface(Namespace::Pc, Extra) &&
                            n.SetLinkUp(Namespace::Router, n.RouterLanInterface(), false);
                 },
                 false},
        LinkCase{"LaterAdapterWithoutLinkDoesNotCount",
                 [](HomeNetwork& n) {
                     return n.AddExtraInterface(Namespace::Pc, Extra) &&
                            n.SetLinkUp(Namespace::Pc, Extra + u'p', false);
                 },
                 true}),
    [](const ::testing::TestParamInfo<LinkCase>& row) { return std::string(row.param.Name); });

// The link comes back when the peer does: the state is read anew at every query.
TEST_F(LinkCheckTest, FollowsThePeerWhileOpen) {
    ASSERT_TRUE(ListPacketAdapters());
    ASSERT_TRUE(OpenPacketAdapter(0));
    bool linkUp = false;
    ASSERT_TRUE(QueryLinkUp(0, linkUp));
    EXPECT_TRUE(linkUp);
    ASSERT_TRUE(net_.SetLinkUp(Namespace::Router, net_.RouterLanInterface(), false));
    ASSERT_TRUE(QueryLinkUp(0, linkUp));
    EXPECT_FALSE(linkUp);
    ASSERT_TRUE(net_.Restore());
    ASSERT_TRUE(QueryLinkUp(0, linkUp));
    EXPECT_TRUE(linkUp);
}

TEST_F(LinkCheckTest, AnInterfaceThatVanishedCannotBeOpened) {
    ASSERT_TRUE(net_.AddExtraInterface(Namespace::Pc, Extra));
    ASSERT_TRUE(ListPacketAdapters());
    const int index = ListedIndex(Extra);
    ASSERT_GT(index, 0);
    ASSERT_TRUE(net_.DeleteInterface(Namespace::Pc, Extra));
    EXPECT_FALSE(OpenPacketAdapter(index));
    bool linkUp = true;
    EXPECT_FALSE(QueryLinkUp(index, linkUp));
    EXPECT_FALSE(linkUp);
}

// An open adapter stays bound to its device: once it is gone, another interface taking its name
// does not answer for it.
TEST_F(LinkCheckTest, AnOpenAdapterWhoseInterfaceVanishedFails) {
    ASSERT_TRUE(net_.AddExtraInterface(Namespace::Pc, Extra));
    ASSERT_TRUE(ListPacketAdapters());
    const int index = ListedIndex(Extra);
    ASSERT_GT(index, 0);
    ASSERT_TRUE(OpenPacketAdapter(index));
    ASSERT_TRUE(net_.DeleteInterface(Namespace::Pc, Extra));
    ASSERT_TRUE(net_.AddExtraInterface(Namespace::Pc, Extra));
    bool linkUp = true;
    EXPECT_FALSE(QueryLinkUp(index, linkUp));
    EXPECT_FALSE(linkUp);
}

TEST_F(LinkCheckTest, IndexesOutsideTheTableAreRefused) {
    ASSERT_TRUE(ListPacketAdapters());
    for (const int index : {-1, static_cast<int>(PacketAdapterCount), 100000}) {
        EXPECT_FALSE(OpenPacketAdapter(index)) << index;
        bool linkUp = true;
        EXPECT_FALSE(QueryLinkUp(index, linkUp)) << index;
        EXPECT_FALSE(linkUp) << index;
        ClosePacketAdapter(index);
        EXPECT_EQ(PacketAdapterName(index), "") << index;
    }
    // An entry past the listed adapters is empty and cannot be opened either.
    EXPECT_FALSE(OpenPacketAdapter(static_cast<int>(ListedAdapters().size())));
}

} // namespace
} // namespace homenet
