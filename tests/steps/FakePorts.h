#pragma once

#include "steps/HostPort.h"
#include "steps/PcNetworkPort.h"
#include "steps/RouterPort.h"
#include "steps/StepOutcome.h"
#include "steps/WaitPort.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Fakes of the steps' ports on a fake clock. Every call to a port, every pause and every bar width the
// step shows is written into one timeline with the fake time at which it began; a call then takes the
// time that its live kind takes (the router's fixed waits, the probes' waits), so that a step's
// timings show in milliseconds of test time. The run can be cancelled while a chosen call runs: that
// call then ends at once with its failure, as the live ports do.
namespace stepfakes {

class Timeline {
public:
    // Writes "<time> <what>" and lets `durationMs` pass, unless the run is cancelled meanwhile.
    // False when the run is cancelled by the end of the call.
    bool Call(const std::string& what, std::uint32_t durationMs = 0);

    // The run is cancelled while the `occurrence`-th call whose text begins with `what` runs.
    void CancelDuring(std::string what, int occurrence = 1);
    bool Cancelled() const { return cancelled_; }
    std::uint32_t Now() const { return nowMs_; }

    // Everything, "<time> <what>", in order.
    const std::vector<std::string>& Entries() const { return entries_; }
    // Only the calls whose text begins with one of `kinds`, without their times.
    std::vector<std::string> Calls(const std::vector<std::string>& kinds) const;
    // The bar widths shown, in order.
    std::vector<int> BarWidths() const;
    // The handler that the steps draw their bar with.
    ShowBarWidth Bar();

private:
    std::uint32_t nowMs_ = 0;
    bool cancelled_ = false;
    std::string cancelDuring_;
    int cancelOccurrence_ = 0;
    std::vector<std::string> entries_;
};

class FakeWait final : public WaitPort {
public:
    explicit FakeWait(Timeline& timeline) : timeline_(timeline) {}
    void Pause(std::uint32_t milliseconds) override;
    bool RunCancelled() const override { return timeline_.Cancelled(); }

private:
    Timeline& timeline_;
};

class FakePcNetwork final : public PcNetworkPort {
public:
    explicit FakePcNetwork(Timeline& timeline) : timeline_(timeline) {}

    // The adapter that the read finds, at its first try; none: every try fails (1000 ms each).
    std::optional<AdapterReading> Adapter =
        AdapterReading{"eth0", {192, 168, 0, 100}, {192, 168, 0, 1}, 24, true};
    bool LinkUp = true;
    // The router's answer to the discovery; none: the second passes without one.
    std::optional<Ipv4Bytes> Router = Ipv4Bytes{192, 168, 0, 1};
    HelperOutcome DhcpProbe = HelperOutcome::NoAnswer;
    // The addresses that answer pings, at the first attempt.
    std::set<std::string> Answering;
    // Addresses that answer only from the n-th attempt of a ping on (after n - 1 unanswered ones).
    std::map<std::string, int> AnswersFromAttempt;

    std::optional<AdapterReading> WaitForAddress(std::uint16_t tries) override;
    bool FirstAdapterLinkUp() override;
    std::optional<Ipv4Bytes> DiscoverRouter(const std::string& adapterName,
                                            const DiscoverySubnet& subnet) override;
    HelperResult ProbeDhcpServer(const std::string& adapterName) override;
    PingResult Ping(const std::string& address, int attempts) override;

    // What the last discovery was asked with.
    DiscoverySubnet AskedSubnet;

private:
    Timeline& timeline_;
};

class FakeRouter final : public RouterPort {
public:
    explicit FakeRouter(Timeline& timeline) : timeline_(timeline) {}

    // The router's answers.
    std::string Password;
    StateRead State = StateRead::Up;
    // The state page that the connection type read gets; none: no answer.
    std::optional<std::string> StatePage = std::string("2,000");
    // The network page's addresses, read after read (the last one again when the list ends); a read
    // whose gateway is "-" is not answered.
    struct Addresses {
        std::string Gateway;
        std::string Dns;
        // The router's own WAN address on the page; empty: the page names none.
        std::string Address;
    };
    std::vector<Addresses> AddressReads{{"10.0.0.1", "10.0.0.53", ""}};
    // The channels on the system information page; none: the page is not answered.
    std::optional<std::vector<std::string>> Channels = std::vector<std::string>{"1", "6", "11"};
    bool TakesWan = true;
    bool TakesWireless = true;
    bool TakesReboot = true;

    bool ProbeLogin(std::string_view url, std::string_view password) override;
    StateRead ReadRouterState(std::string_view url, std::string_view password) override;
    std::optional<std::string> ReadConnectionTypePage(std::string_view url,
                                                      std::string_view password) override;
    StateRead ReadWanState(std::string_view url, std::string_view password) override;
    WanAddressRead ReadWanAddresses(std::string_view url, std::string_view password, std::string& gateway,
                                    std::string& dns, std::string& address) override;
    ChannelRead ReadSupportedChannels(std::vector<std::string>& channels) override;
    bool SendWanSettings(const WanSettingsForm& form) override;
    bool SendWirelessSettings(const WirelessSettingsForm& form) override;
    bool SendReboot() override;

private:
    Timeline& timeline_;
    std::size_t addressReads_ = 0;
};

class FakeHost final : public HostPort {
public:
    explicit FakeHost(Timeline& timeline) : timeline_(timeline) {}

    // The kinds of the VPN profiles (WanTypePptp, WanTypeL2tp); with none the phonebook is empty.
    std::set<int> VpnKinds;
    // The browser's proxy address ("http://host:port"); empty: none.
    std::string Proxy;
    bool ProxyReachable = true;

    bool LoadPhonebook() override;
    bool PhonebookHasVpnEntry(int kind) override;
    bool ReadBrowserProxy(const std::string& pageHost, std::string& proxyAddress) override;
    bool TestProxyReach(const std::string& proxyAddress) override;

private:
    Timeline& timeline_;
    bool loaded_ = false;
};

// One fake of each port on one timeline.
struct FakePorts {
    Timeline Time;
    FakeWait Wait{Time};
    FakePcNetwork Network{Time};
    FakeRouter Router{Time};
    FakeHost Host{Time};
};

} // namespace stepfakes
