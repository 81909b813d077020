// The phonebook read from NetworkManager's connection profiles on a private bus.
#include "NoSystemBus.h"
#include "hostsettings/MyRas.h"
#include "support/NetworkManagerMock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::NetworkManagerMock;

namespace {

// What every look-up of the phonebook gives after one load.
struct LookUps {
    // The defaults describe a phonebook with nothing loaded. Several tests compare against a plain
    // LookUps{}, so changing a default changes what they demand.
    bool Loaded = false;
    bool PppoeFound = false;
    std::string PppoeUser;
    std::string PppoeService;
    bool HasPptp = false;
    bool HasL2tp = false;
    bool PptpFound = false;
    std::string PptpUser;
    bool L2tpFound = false;
    std::string L2tpUser;
    std::string L2tpServer;

    // Compares every member, including the texts of look-ups that found nothing, so a leftover
    // "stale" makes the comparison fail.
    bool operator==(const LookUps&) const = default;
};

// GoogleTest calls this when a comparison fails; the values appear in the order of the members,
// which is also the order of the braced expectations below.
void PrintTo(const LookUps& l, std::ostream* out) {
    *out << "{loaded " << l.Loaded << ", pppoe " << l.PppoeFound << " '" << l.PppoeUser << "' '"
         << l.PppoeService << "', hasPptp " << l.HasPptp << ", hasL2tp " << l.HasL2tp << ", pptp "
         << l.PptpFound << " '" << l.PptpUser << "', l2tp " << l.L2tpFound << " '" << l.L2tpUser << "' '"
         << l.L2tpServer << "'}";
}

// Runs every look-up with outputs that hold text beforehand, so that a look-up that fails must have
// cleared them.
LookUps LookUpAll(CMyRas& phonebook, bool loaded) {
    // The caller does the load and passes its result in, so the same look-ups can also run on a
    // phonebook that was never loaded.
    LookUps result;
    result.Loaded = loaded;
    result.PppoeUser = result.PppoeService = result.PptpUser = result.L2tpUser = result.L2tpServer = "stale";
    result.PppoeFound = phonebook.FindPppoeEntry(result.PppoeUser, result.PppoeService);
    // Kind 4 is expected to agree with the PPTP look-up and kind 5 with the L2TP one.
    result.HasPptp = phonebook.HasVpnEntry(4);
    result.HasL2tp = phonebook.HasVpnEntry(5);
    result.PptpFound = phonebook.FindPptpEntry(result.PptpUser);
    result.L2tpFound = phonebook.FindL2tpEntry(result.L2tpUser, result.L2tpServer);
    return result;
}

ConnectionSettings Wired(const QString& id) {
    return NetworkManagerMock::StaticEthernetProfile(id, QStringLiteral("192.168.7.2"), 24,
                                                     QStringLiteral("192.168.7.1"), {});
}

// Takes the settings by value, so the caller's profile keeps its type; insert replaces the value
// that is already there.
ConnectionSettings WithType(ConnectionSettings settings, const QString& type) {
    settings[QStringLiteral("connection")].insert(QStringLiteral("type"), type);
    return settings;
}

struct PhonebookCase {
    const char* Name;
    // The order counts: the profiles are added to the mock in this order, and several cases depend
    // on which one comes first.
    std::vector<ConnectionSettings> Profiles;
    LookUps Expected;
};

std::vector<PhonebookCase> PhonebookCases() {
    // The argument orders differ: pppoe takes id, user, service, while pptp and l2tp take id,
    // server, user. Swapped texts would still compile.
    const auto pppoe = NetworkManagerMock::PppoeProfile;
    const auto pptp = NetworkManagerMock::PptpProfile;
    const auto l2tp = NetworkManagerMock::L2tpProfile;
    const auto s = [](const char* text) {
        return QString::fromUtf8(text);
    };
    // The longest texts that are accepted: 256 characters for a user and 128 for a service or
    // server. The cases below use them as they are and with one character more.
    const QString user256(256, u'u');
    const QString server128(128, u's');

    std::vector<PhonebookCase> cases;

    // Ten PPTP entries fill the limit, so the L2TP entry in place 11 and the PPPoE entry in place
    // 12 must stay unseen. The PPTP look-up gives "p1", the user of the first entry.
    PhonebookCase twelve{"TwelveEntriesOnlyTheFirstTenAreLookedAt", {}, {}};
    for (int i = 1; i <= 10; ++i) {
        twelve.Profiles.push_back(
            pptp(QStringLiteral("vpn%1").arg(i), s("10.1.0.1"), QStringLiteral("p%1").arg(i)));
    }
    twelve.Profiles.push_back(l2tp(s("eleventh"), s("10.2.0.1"), s("late")));
    twelve.Profiles.push_back(pppoe(s("twelfth"), s("late"), s("isp")));
    twelve.Expected = {true, false, "", "", true, false, true, "p1", false, "", ""};
    cases.push_back(twelve);

    // Ten wired profiles and an OpenVPN one stand before the PPPoE profile, which is twelfth in
    // the list yet must be found: the limit of ten counts usable entries, not profiles.
    PhonebookCase others{"OtherProfilesAreNoEntries", {}, {}};
    for (int i = 1; i <= 10; ++i) {
        others.Profiles.push_back(Wired(QStringLiteral("wired%1").arg(i)));
    }
    others.Profiles.push_back(NetworkManagerMock::VpnProfile(
        s("tunnel"), s("org.freedesktop.NetworkManager.openvpn"), s("vpn.example"), s("ovpn")));
    others.Profiles.push_back(pppoe(s("dsl"), s("alice@isp"), s("ISP-A")));
    others.Expected = {true, true, "alice@isp", "ISP-A", false, false, false, "", false, "", ""};
    cases.push_back(others);

    // A VPN entry in first place must not end the search for PPPoE, nor lend it its user name.
    cases.push_back(
        {"PppoeListedAfterVpn",
         {pptp(s("work"), s("vpn.work.example"), s("bob")), pppoe(s("dsl"), s("alice@isp"), s("ISP-A"))},
         {true, true, "alice@isp", "ISP-A", true, false, true, "bob", false, "", ""}});
    // L2TP is listed first, so the PPTP look-up has to step over it to reach "dave". Only the L2TP
    // look-up gives back a server as well.
    cases.push_back(
        {"PptpAndL2tpByStrategy",
         {l2tp(s("l2"), s("203.0.113.5"), s("carol")), pptp(s("pp"), s("198.51.100.7"), s("dave"))},
         {true, false, "", "", true, true, true, "dave", true, "carol", "203.0.113.5"}});
    cases.push_back(
        {"TwoL2tpTheFirstCounts",
         {l2tp(s("first"), s("l2tp1.example"), s("erin")), l2tp(s("second"), s("l2tp2.example"), s("frank"))},
         {true, false, "", "", false, true, false, "", true, "erin", "l2tp1.example"}});
    // The type is written "PPPoE" here; an exact comparison with one spelling would lose the
    // entry.
    cases.push_back({"TypeInOtherLetterCase",
                     {WithType(pppoe(s("dsl"), s("grace"), s("SVC")), s("PPPoE"))},
                     {true, true, "grace", "SVC", false, false, false, "", false, "", ""}});
    // An absent service name is no fault: the entry is found, and the service comes back empty
    // instead of "stale".
    cases.push_back({"PppoeWithoutServiceName",
                     {pppoe(s("dsl"), s("heidi"), QString())},
                     {true, true, "heidi", "", false, false, false, "", false, "", ""}});
    // Both limits are met exactly, and the texts must come back whole, with no character cut off
    // for a terminator. In the L2TP profile the 128 characters are the server and the 256 the
    // user.
    cases.push_back({"LongestTextsAreTakenWhole",
                     {pppoe(s("dsl"), user256, server128), l2tp(s("l2"), server128, user256)},
                     {true, true, user256.toStdString(), server128.toStdString(), false, true, false, "",
                      true, user256.toStdString(), server128.toStdString()}});
    // A user of 257 characters or a service of 129 drops the entry instead of shortening it, and
    // the search goes on to "judy". The only L2TP entry has a server of 129, so there is no L2TP
    // entry at all, not one with an empty server.
    cases.push_back(
        {"OverlongTextsMakeAnEntryUnreadable",
         {pppoe(s("long user"), user256 + u'u', s("ISP")),
          pppoe(s("long service"), s("ivan"), server128 + u's'), pppoe(s("fits"), s("judy"), s("ISP-J")),
          l2tp(s("long server"), server128 + u's', s("ken"))},
         {true, true, "judy", "ISP-J", false, false, false, "", false, "", ""}});
    // The first user has characters above U+00FF and cannot be held in one byte each, so that
    // entry is passed over. In the second, U+00EB becomes the single byte 0xEB, not the two bytes
    // of UTF-8.
    cases.push_back(
        {"TextsOutsideEightBitMakeAnEntryUnreadable",
         {pppoe(s("wide"), s("\u7528\u6237"), s("ISP")), pppoe(s("latin"), s("zo\u00eb"), s("ISP-Z"))},
         {true, true, "zo\xeb", "ISP-Z", false, false, false, "", false, "", ""}});
    // NetworkManager answers here and has profiles, yet the load counts as failed, because none of
    // them is a usable entry.
    cases.push_back({"NoEntries",
                     {Wired(s("wired")),
                      NetworkManagerMock::VpnProfile(s("tunnel"), s("org.freedesktop.NetworkManager.openvpn"),
                                                     s("vpn.example"), s("ovpn"))},
                     {false, false, "", "", false, false, false, "", false, "", ""}});
    return cases;
}

void PrintTo(const PhonebookCase& row, std::ostream* out) {
    *out << row.Name;
}

class PhonebookTest : public testing::TestWithParam<PhonebookCase> {};

TEST_P(PhonebookTest, LooksUpTheLoadedEntriesInOrder) {
    NetworkManagerMock networkManager;
    ASSERT_TRUE(networkManager.Started()) << networkManager.Errors().toStdString();
    for (const ConnectionSettings& profile : GetParam().Profiles) {
        // An empty path means the mock refused the profile; going on would shift the places that
        // the expectations count on.
        ASSERT_FALSE(networkManager.AddConnection(profile).isEmpty())
            << networkManager.Errors().toStdString();
    }

    CMyRas phonebook;
    // Loads first: the look-ups do not read the profiles themselves but answer from what this call
    // stored.
    const bool loaded = phonebook.LoadEntryNames();

    EXPECT_EQ(LookUpAll(phonebook, loaded), GetParam().Expected);
    // Finding user names must not ask for stored passwords, since such a request could bring up a
    // prompt for the user.
    EXPECT_EQ(networkManager.SecretRequests(), 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, PhonebookTest, testing::ValuesIn(PhonebookCases()),
                         [](const auto& row) { return std::string(row.param.Name); });

class LoadedPhonebookTest : public testing::Test {
protected:
    // The PPPoE profile has to be added first: LookUpsAnswerFromTheLastLoad deletes it by the path
    // ending in /0. A failed ASSERT in here makes GoogleTest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(networkManager_.Started()) << networkManager_.Errors().toStdString();
        ASSERT_FALSE(networkManager_
                         .AddConnection(NetworkManagerMock::PppoeProfile(
                             QStringLiteral("dsl"), QStringLiteral("alice"), QStringLiteral("ISP-A")))
                         .isEmpty());
        ASSERT_FALSE(networkManager_
                         .AddConnection(NetworkManagerMock::PptpProfile(
                             QStringLiteral("pp"), QStringLiteral("10.9.9.9"), QStringLiteral("bob")))
                         .isEmpty());
        ASSERT_FALSE(networkManager_
                         .AddConnection(NetworkManagerMock::L2tpProfile(
                             QStringLiteral("l2"), QStringLiteral("10.8.8.8"), QStringLiteral("carol")))
                         .isEmpty());
    }

    NetworkManagerMock networkManager_;
};

TEST_F(LoadedPhonebookTest, NothingIsFoundBeforeTheFirstLoad) {
    CMyRas phonebook;
    // All three entries exist on the bus, so anything found here would mean that a look-up had
    // read them on its own.
    EXPECT_EQ(LookUpAll(phonebook, false), LookUps{});
}

TEST_F(LoadedPhonebookTest, HasVpnEntryKnowsOnlyKindsFourAndFive) {
    CMyRas phonebook;
    ASSERT_TRUE(phonebook.LoadEntryNames());
    // The neighbours of 4 and 5, zero and a negative number, asked while entries of both known
    // kinds are loaded.
    for (const int kind : {-1, 0, 1, 2, 3, 6, 7}) {
        EXPECT_FALSE(phonebook.HasVpnEntry(kind)) << "kind " << kind;
    }
    EXPECT_TRUE(phonebook.HasVpnEntry(4));
    EXPECT_TRUE(phonebook.HasVpnEntry(5));
}

TEST_F(LoadedPhonebookTest, LookUpsFailOnceNetworkManagerHasGone) {
    CMyRas phonebook;
    ASSERT_TRUE(phonebook.LoadEntryNames());
    networkManager_.StopNetworkManager();

    // The argument is evaluated first, so the failed load runs before the look-ups. It has to
    // empty what the first load stored, or "alice" would still be found.
    EXPECT_EQ(LookUpAll(phonebook, phonebook.LoadEntryNames()), LookUps{});
}

// A step reads the profiles once: its look-ups answer from that reading, and a profile deleted
// meanwhile is passed over from the next reading on.
TEST_F(LoadedPhonebookTest, LookUpsAnswerFromTheLastLoad) {
    const QString later = networkManager_.AddConnection(NetworkManagerMock::PppoeProfile(
        QStringLiteral("later"), QStringLiteral("dave"), QStringLiteral("ISP-D")));
    CMyRas phonebook;
    ASSERT_TRUE(phonebook.LoadEntryNames());
    // Path 0 belongs to "dsl", the first profile added in SetUp. "later" stays behind as the only
    // PPPoE profile for the second load to find.
    ASSERT_TRUE(
        networkManager_.DeleteConnection(QStringLiteral("/org/freedesktop/NetworkManager/Settings/0")));

    std::string user = "stale";
    std::string service = "stale";
    EXPECT_TRUE(phonebook.FindPppoeEntry(user, service));
    EXPECT_EQ(user, "alice");
    EXPECT_EQ(service, "ISP-A");

    ASSERT_TRUE(phonebook.LoadEntryNames());
    // The strings still hold the first answer, so "dave" can only come from the new reading.
    EXPECT_TRUE(phonebook.FindPppoeEntry(user, service));
    EXPECT_EQ(user, "dave");
    EXPECT_EQ(service, "ISP-D");
}

// A NetworkManager that takes a second for each profile: the read ends at its one deadline (2.5 s)
// with the profiles read so far, instead of giving each profile a time of its own.
TEST(SlowPhonebookTest, TheWholeReadHasOneDeadline) {
    NetworkManagerMock networkManager;
    ASSERT_TRUE(networkManager.Started()) << networkManager.Errors().toStdString();
    QStringList profiles;
    for (int i = 1; i <= 8; ++i) {
        profiles << networkManager.AddConnection(NetworkManagerMock::PppoeProfile(
            QStringLiteral("dsl%1").arg(i), QStringLiteral("user%1").arg(i), QStringLiteral("ISP")));
        ASSERT_FALSE(profiles.back().isEmpty()) << networkManager.Errors().toStdString();
        // The replacement sleeps for a second and then hands on to the mock's own GetSettings, so
        // each answer is right but late. Eight in a row would take 8 s.
        ASSERT_TRUE(networkManager.ReplaceMethod(
            profiles.back(), QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
            QStringLiteral("GetSettings"), QString(), QStringLiteral("a{sa{sv}}"),
            QStringLiteral("import time\ntime.sleep(1)\nret = self.ConnectionGetSettings(self)")));
    }

    CMyRas phonebook;
    // Running into the deadline is no failure as long as one entry was read; the first answer
    // comes after about 1 s, well inside 2.5 s.
    EXPECT_TRUE(phonebook.LoadEntryNames());
    std::string user;
    std::string service;
    EXPECT_TRUE(phonebook.FindPppoeEntry(user, service));
    EXPECT_EQ(user, "user1");

    // Reads that would begin after the deadline are never sent: about the first three profiles were
    // asked for (a fourth when a time-out ends a moment early), not all eight.
    int reads = 0;
    // Adds up the calls that reached the mock. Reads made one after another begin at about 0, 1
    // and 2 s; the next would begin at 3 s, past the deadline.
    for (const QString& profile : profiles) {
        reads += networkManager.CallCount(profile, QStringLiteral("GetSettings"));
    }
    EXPECT_LE(reads, 4);
}

// Without NetworkManager on the bus, or without a bus at all.
TEST(PhonebookWithoutNetworkManagerTest, LoadsNothingAndFindsNothing) {
    {
        NetworkManagerMock busOnly(NetworkManagerMock::Start::BusOnly);
        ASSERT_TRUE(busOnly.Started()) << busOnly.Errors().toStdString();
        CMyRas phonebook;
        EXPECT_EQ(LookUpAll(phonebook, phonebook.LoadEntryNames()), LookUps{});
    }
    NoSystemBus noBus;
    // A new object, so nothing can carry over from the phonebook in the block above.
    CMyRas phonebook;
    EXPECT_EQ(LookUpAll(phonebook, phonebook.LoadEntryNames()), LookUps{});
}

} // namespace
