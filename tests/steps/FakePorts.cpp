/*
 * The fakes hold preset answers and share one Timeline, which keeps the clock, the record of calls
 * and the cancellation. A typical method works out how long its answer takes, passes that to
 * Timeline::Call, and gives the preset answer only if Call returns true; otherwise it returns its
 * own kind of failure. Call comes first in these conditions, so a call is recorded even where the
 * preset answer is a refusal.
 */
#include "FakePorts.h"

#include "router/RouterCommands.h"

#include <algorithm>

namespace stepfakes {

namespace {

// The live kinds' waits.
constexpr std::uint32_t AddressTryMs = 1000;
constexpr std::uint32_t DiscoveryMs = 1000;
constexpr std::uint32_t DhcpProbeMs = 2000;
constexpr std::uint32_t EchoMs = 1000;
constexpr std::uint32_t AfterUnansweredEchoMs = 300;
constexpr std::uint32_t CommandMs = 2000;
constexpr std::uint32_t WpaCommandMs = 25000;

// A text shorter than the start does not match. An empty start matches everything, which is why
// Call tests cancelDuring_ for emptiness first.
bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

// The entry is written before the clock moves, and also after a cancellation, so a step that
// carries on too long shows up in the record. A call of 10000 ms begun at 200 is stamped 200, and
// the next one 10200.
bool Timeline::Call(const std::string& what, std::uint32_t durationMs) {
    entries_.push_back(std::to_string(nowMs_) + " " + what);
    // Only matching calls count down: with occurrence 2 the first match leaves 1, and the second
    // reaches 0 and cancels.
    if (!cancelled_ && !cancelDuring_.empty() && StartsWith(what, cancelDuring_) &&
        --cancelOccurrence_ == 0) {
        cancelled_ = true;
    }
    // A wait under way ends at once when the run is cancelled.
    if (!cancelled_) {
        nowMs_ += durationMs;
    }
    return !cancelled_;
}

void Timeline::CancelDuring(std::string what, int occurrence) {
    cancelDuring_ = std::move(what);
    cancelOccurrence_ = occurrence;
}

std::vector<std::string> Timeline::Calls(const std::vector<std::string>& kinds) const {
    std::vector<std::string> calls;
    for (const std::string& entry : entries_) {
        // The time holds no space, so cutting at the first one keeps the call's own arguments:
        // "600 DiscoverRouter eth0" gives "DiscoverRouter eth0".
        const std::string what = entry.substr(entry.find(' ') + 1);
        if (std::ranges::any_of(kinds, [&what](const std::string& kind) { return StartsWith(what, kind); })) {
            calls.push_back(what);
        }
    }
    return calls;
}

std::vector<int> Timeline::BarWidths() const {
    std::vector<int> widths;
    for (const std::string& call : Calls({"bar "})) {
        widths.push_back(std::stoi(call.substr(4)));
    }
    return widths;
}

ShowBarWidth Timeline::Bar() {
    // The handler keeps a pointer to this Timeline, which must outlive it and stay in place.
    return [this](int width) {
        Call("bar " + std::to_string(width));
    };
}

void FakeWait::Pause(std::uint32_t milliseconds) {
    timeline_.Call("Pause " + std::to_string(milliseconds), milliseconds);
}

std::optional<AdapterReading> FakePcNetwork::WaitForAddress(std::uint16_t tries) {
    const bool found = Adapter.has_value();
    // Ten failing tries take 10 * 1000 = 10000 ms; an adapter that is there costs no time.
    if (!timeline_.Call("WaitForAddress " + std::to_string(tries), found ? 0 : tries * AddressTryMs) ||
        !found) {
        return std::nullopt;
    }
    return Adapter;
}

bool FakePcNetwork::FirstAdapterLinkUp() {
    return timeline_.Call("FirstAdapterLinkUp") && LinkUp;
}

std::optional<Ipv4Bytes> FakePcNetwork::DiscoverRouter(const std::string& adapterName,
                                                       const DiscoverySubnet& subnet) {
    AskedSubnet = subnet;
    // The gateway's answer ends the wait at once.
    const bool gatewayAnswers = Router && *Router == subnet.Gateway;
    // A router other than the gateway is still returned, but only after the full 1000 ms.
    if (!timeline_.Call("DiscoverRouter " + adapterName, gatewayAnswers ? 0 : DiscoveryMs)) {
        return std::nullopt;
    }
    return Router;
}

HelperResult FakePcNetwork::ProbeDhcpServer(const std::string& adapterName) {
    if (!timeline_.Call("ProbeDhcpServer " + adapterName, DhcpProbeMs)) {
        return {HelperOutcome::Cancelled, ""};
    }
    return {DhcpProbe, DhcpProbe == HelperOutcome::Answered ? "offer 192.168.0.1" : ""};
}

PingResult FakePcNetwork::Ping(const std::string& address, int attempts) {
    const auto from = AnswersFromAttempt.find(address);
    // An entry in AnswersFromAttempt overrides Answering; 0 stands for an address that does not
    // answer.
    const int answeringAttempt =
        from != AnswersFromAttempt.end() ? from->second : (Answering.contains(address) ? 1 : 0);
    const bool answers = answeringAttempt >= 1 && answeringAttempt <= attempts;
    // Each unanswered attempt costs 1000 + 300 ms. An address answering from attempt 3 takes 2600
    // ms when given 4 attempts; given only 2, it also takes 2600 ms but fails.
    const auto waitMs = static_cast<std::uint32_t>(answers ? answeringAttempt - 1 : attempts) *
                        (EchoMs + AfterUnansweredEchoMs);
    if (!timeline_.Call("Ping " + address + " " + std::to_string(attempts), waitMs)) {
        return {false, true, EchoOutcome::NoReply};
    }
    return {answers, true, answers ? EchoOutcome::Reply : EchoOutcome::NoReply};
}

bool FakeRouter::ProbeLogin(std::string_view url, std::string_view password) {
    return timeline_.Call("ProbeLogin " + std::string(url), ProbeLoginWaitMs) && password == Password;
}

StateRead FakeRouter::ReadRouterState(std::string_view url, std::string_view /*password*/) {
    return timeline_.Call("ReadRouterState " + std::string(url), RouterStateWaitMs) ? State
                                                                                    : StateRead::Silent;
}

std::optional<std::string> FakeRouter::ReadConnectionTypePage(std::string_view url,
                                                              std::string_view /*password*/) {
    if (!timeline_.Call("ReadConnectionTypePage " + std::string(url), ConnectionTypeWaitMs)) {
        return std::nullopt;
    }
    return StatePage;
}

StateRead FakeRouter::ReadWanState(std::string_view url, std::string_view /*password*/) {
    return timeline_.Call("ReadWanState " + std::string(url), WanStateWaitMs) ? State : StateRead::Silent;
}

WanAddressRead FakeRouter::ReadWanAddresses(std::string_view url, std::string_view /*password*/,
                                            std::string& gateway, std::string& dns, std::string& address) {
    gateway.clear();
    dns.clear();
    address.clear();
    // The index moves on before the outcome is known, so silent and cancelled reads use up their
    // entry too. Two entries are read as 0, 1, 1 and so on; an empty list makes at() throw.
    const Addresses& answer = AddressReads.at(std::min(addressReads_++, AddressReads.size() - 1));
    if (!timeline_.Call("ReadWanAddresses " + std::string(url), PageReadWaitMs) || answer.Gateway == "-") {
        return WanAddressRead::Silent;
    }
    gateway = answer.Gateway;
    dns = answer.Dns;
    address = answer.Address;
    // The values stay with the caller even when NotValid is returned, and the address plays no
    // part in the verdict.
    return gateway.find("0.0.0.0") == std::string::npos && !dns.empty() ? WanAddressRead::Valid
                                                                        : WanAddressRead::NotValid;
}

ChannelRead FakeRouter::ReadSupportedChannels(std::vector<std::string>& channels) {
    channels.clear();
    // An absent list means silence, while a present but empty one means NoneOffered.
    if (!timeline_.Call("ReadSupportedChannels", PageReadWaitMs) || !Channels) {
        return ChannelRead::Silent;
    }
    channels = *Channels;
    return channels.empty() ? ChannelRead::NoneOffered : ChannelRead::Offered;
}

bool FakeRouter::SendWanSettings(const WanSettingsForm& /*form*/) {
    return timeline_.Call("SendWanSettings", CommandMs) && TakesWan;
}

bool FakeRouter::SendWirelessSettings(const WirelessSettingsForm& form) {
    return timeline_.Call("SendWirelessSettings " + form.WLANSSIDEB,
                          form.SecurityIndex == 2 ? WpaCommandMs : CommandMs) &&
           TakesWireless;
}

bool FakeRouter::SendReboot() {
    if (!timeline_.Call("SendReboot", CommandMs) || !TakesReboot) {
        return false;
    }
    // The router's time to go down, after it took the command.
    return timeline_.Call("(the router goes down)", RebootSettleMs);
}

bool FakeHost::LoadPhonebook() {
    // Set before the call, so even a cancelled or empty load counts as loaded; until then
    // PhonebookHasVpnEntry answers false.
    loaded_ = true;
    return timeline_.Call("LoadPhonebook") && !VpnKinds.empty();
}

bool FakeHost::PhonebookHasVpnEntry(int kind) {
    // The result is dropped, so a cancellation does not change this answer.
    timeline_.Call("PhonebookHasVpnEntry " + std::to_string(kind));
    return loaded_ && VpnKinds.contains(kind);
}

bool FakeHost::ReadBrowserProxy(const std::string& pageHost, std::string& proxyAddress) {
    proxyAddress.clear();
    if (!timeline_.Call("ReadBrowserProxy " + pageHost) || Proxy.empty()) {
        return false;
    }
    proxyAddress = Proxy;
    return true;
}

bool FakeHost::TestProxyReach(const std::string& proxyAddress) {
    return timeline_.Call("TestProxyReach " + proxyAddress) && ProxyReachable;
}

} // namespace stepfakes
