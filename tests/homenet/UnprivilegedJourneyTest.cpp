// The wizard as an ordinary user runs it, through the real window in the simulated home network: for
// the journey the test program gives up root (user and group nobody, no supplementary group, no
// capability in any set), while the helper orvane-netprobe built beside it holds its two file
// capabilities, which the launcher gave it (run-case.sh --netprobe-capabilities). The DHCP probe
// and the pings can then only work through the helper. Only the saved user id stays root, so that
// the test can read the router's log and put the network back afterwards.
#include "WizardJourney.h"
#include "app/SessionState.h"
#include "platform/NetprobeHelper.h"
#include "ui/MessageBox.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QFile>
#include <QJsonObject>
#include <arpa/inet.h>
#include <cerrno>
#include <grp.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using homenet::Namespace;
using testsupport::FrontPage;

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

// A line of /proc/self/status, e.g. "CapEff".
QByteArray StatusLine(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return {};
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(name) + ':')) {
            return line.mid(qsizetype(std::strlen(name)) + 1).trimmed();
        }
    }
    return {};
}

// What this process can do itself on the network: a raw ICMP socket, and UDP port 68.
bool CanOpenRawSocket() {
    const int socket = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (socket >= 0) {
        ::close(socket);
    }
    return socket >= 0;
}

bool CanBindPort68() {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(68);
    const bool bound = socket >= 0 && ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
                       ::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    if (socket >= 0) {
        ::close(socket);
    }
    return bound;
}

class UnprivilegedJourney : public homenet::WizardJourney {
protected:
    void SetUp() override {
        // A case gives up the process's capabilities for good: the next one needs a process of its own,
        // as CTest gives every case.
        if (::geteuid() == 0 && StatusLine("CapPrm") == QByteArray("0000000000000000")) {
            GTEST_SKIP() << "an earlier case of this process gave up its capabilities: run each case alone "
                            "(--gtest_filter), as CTest does";
        }
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
            qunsetenv(name);
        }
        homenet::WizardJourney::SetUp();
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        helper_ = FindNetprobeHelper();
        ASSERT_FALSE(helper_.empty()) << "orvane-netprobe is not beside the test program";
        ASSERT_GT(::getxattr(helper_.c_str(), "security.capability", nullptr, 0), 0)
            << helper_
            << " has no file capabilities: the launcher gives them (run-case.sh --netprobe-capabilities)";
        // The system allows no group ICMP datagram sockets: the pings need the helper.
        ASSERT_TRUE(net_.SetSysctl(Namespace::Pc, QStringLiteral("net.ipv4.ping_group_range"),
                                   QStringLiteral("1 0")));
    }

    void TearDown() override {
        TakeRootBack();
        homenet::WizardJourney::TearDown();
    }

    // From here on the process is the user nobody without any capability.
    void DropRoot() {
        ASSERT_EQ(::setgroups(0, nullptr), 0);
        ASSERT_EQ(::setresgid(NoGroup, NoGroup, 0), 0);
        ASSERT_EQ(::setresuid(Nobody, Nobody, 0), 0);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
        ASSERT_EQ(::syscall(SYS_capset, &header, none), 0);
        dropped_ = true;
        ASSERT_EQ(StatusLine("CapEff"), QByteArray("0000000000000000"));
        ASSERT_EQ(StatusLine("CapPrm"), QByteArray("0000000000000000"));
        ASSERT_FALSE(CanOpenRawSocket()) << "the wizard's process could open a raw socket itself";
        ASSERT_FALSE(CanBindPort68()) << "the wizard's process could bind port 68 itself";
        // Nobody reaches and may execute the helper (every folder on its way lets others through).
        ASSERT_EQ(::access(helper_.c_str(), X_OK), 0) << "the user nobody cannot execute " << helper_
                                                      << ": every folder above it must be searchable by all";
    }

    // Root again, through the saved user id, for the checks and the network's clean-up (its commands
    // get their capabilities back when they are executed as root).
    void TakeRootBack() {
        if (dropped_) {
            EXPECT_EQ(::setresuid(0, 0, 0), 0);
            EXPECT_EQ(::setresgid(0, 0, 0), 0);
            dropped_ = false;
        }
    }

    // How many DHCP discovers dnsmasq in rtr has seen.
    int DhcpDiscovers() const {
        QFile log(net_.DhcpLog());
        return log.open(QIODevice::ReadOnly) ? static_cast<int>(log.readAll().count("DHCPDISCOVER")) : 0;
    }

    std::string helper_;
    bool dropped_ = false;
};

// A fixed address behind another gateway: the DHCP probe, through the helper, finds dnsmasq in rtr,
// and the wizard's own message asks the user to let the adapter take its address from DHCP
// (NetworkManager is out of reach, so the wizard cannot switch it itself). Without the helper's capabilities
// the probe would find nothing and the message would be ERRIDLOGIN.
TEST_F(UnprivilegedJourney, TheDhcpProbeFindsTheServerThroughTheHelper) {
    ASSERT_TRUE(net_.StartDhcpServer());
    ASSERT_TRUE(net_.SetDefaultRoute(Namespace::Pc, net_.PcInterface(), QStringLiteral("192.168.0.254")));
    const int discoversBefore = DhcpDiscovers();
    ASSERT_NO_FATAL_FAILURE(DropRoot());

    RunDetection();

    TakeRootBack();
    EXPECT_EQ(Session().ErrorCode, ErrorId::DhcpServerFound);
    EXPECT_TRUE(MessageShown("ERRIDDHCPMANUAL"));
    EXPECT_TRUE(MessageBox::TakeRecorded().empty()) << "a system message box came";
    EXPECT_TRUE(RequestedPaths().isEmpty()) << "the wizard tried to log in";
    EXPECT_GT(DhcpDiscovers(), discoversBefore);
}

// The whole way to the closing page: the restarted router is pinged until it answers, then the
// status check pings the internet's probe address and the router, each through the helper.
TEST_F(UnprivilegedJourney, TheStatusCheckPingsThroughTheHelper) {
    ASSERT_NO_FATAL_FAILURE(DropRoot());

    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(DynamicIpWithoutSecurity()));
    const std::optional<qint64> statusShown = ClickSend();

    TakeRootBack();
    ASSERT_TRUE(statusShown.has_value())
        << "Network Status was not reached; error code " << Session().ErrorCode;
    TMainForm& form = Form();
    EXPECT_TRUE(NoMessageShown()) << "error code " << Session().ErrorCode;
    EXPECT_EQ(FrontPage(form), form.NetworkStatusPL);
    EXPECT_EQ(Session().NetworkStatusStep, 2);
    EXPECT_FALSE(Session().NetworkStatusErrorPending);
    EXPECT_EQ(Session().WanGateway, "203.0.113.1");
    EXPECT_TRUE(form.NetworkStatusStep2ImgIB->isVisible());
    EXPECT_FALSE(form.NetworkStatusLANErrIB->isVisible());
    EXPECT_FALSE(form.NetworkStatusWANErrIB->isVisible());
    EXPECT_FALSE(form.NetworkStatusISPErrIB->isVisible());
}

} // namespace
