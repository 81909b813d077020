#pragma once

#include "app/SessionState.h"

#include <optional>

// The PC's side of the network that the router discovery asks on: the adapter's address, its subnet
// and its gateway (0.0.0.0 when it has none).
struct DiscoverySubnet {
    Ipv4Bytes PcAddress{};
    int PrefixLength = 24;
    Ipv4Bytes Gateway{};
};

// Which answer to the discovery names the router. Only a datagram from another host of the adapter's
// own subnet counts (not from the PC itself, nor from the subnet's network or broadcast address); its
// source port and payload stay unexamined, as routers answer from any port with any payload. The
// gateway's answer is taken at once; an answer from another host is kept while the wait goes on, and
// when the wait is over the gateway's answer wins if it came, else the first that counted. Datagrams
// that do not count are ignored. No I/O here.
class DiscoveryAnswers {
public:
    explicit DiscoveryAnswers(const DiscoverySubnet& subnet);

    // Whether a datagram from `source` counts as an answer.
    bool Counts(const Ipv4Bytes& source) const;

    // Takes note of a datagram from `source`. True when the choice is made (the gateway answered) and
    // the wait can end.
    bool Offer(const Ipv4Bytes& source);

    // The router: the gateway when it answered, else the first answer that counted; none without one.
    std::optional<Ipv4Bytes> Chosen() const;

private:
    DiscoverySubnet subnet_;
    bool gatewayAnswered_ = false;
    std::optional<Ipv4Bytes> firstAnswer_;
};
