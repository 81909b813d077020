#pragma once

#include "platform/EchoSocket.h"

#include <string>

// ICMP echo through the privileged helper orvane-netprobe (NetprobeHelper.h), where the system gives
// this user no ICMP datagram socket: one run of the helper per echo, which opens a raw socket, drops
// its capabilities and sends the request. Only the wizard's own payload text (NetprobeProtocol.h) is
// sent; the helper carries no other.
class HelperEchoSocket final : public EchoSocket {
public:
    EchoSocketKind Kind() const override { return EchoSocketKind::Helper; }
    EchoOutcome Echo(std::uint32_t target, std::span<const std::uint8_t> payload, std::uint8_t timeToLive,
                     std::uint8_t typeOfService, std::chrono::milliseconds timeout) override;
};
