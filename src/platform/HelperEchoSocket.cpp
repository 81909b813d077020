/*
 * Turns one echo request into one run of the helper program and translates how that run ended into
 * an EchoOutcome, after checking that the helper can send what the caller asks for.
 */
#include "platform/HelperEchoSocket.h"

#include "platform/EchoPacket.h"
#include "platform/NetprobeHelper.h"
#include "platform/NetprobeProtocol.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

std::string DottedAddress(std::uint32_t target) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = target;
    return ::inet_ntop(AF_INET, &address, text, sizeof text) != nullptr ? text : "";
}

// A helper that had to be ended counts as no reply. One that is missing, failed or got no socket
// leaves the switch and reports this way of sending as unavailable.
EchoOutcome OutcomeOf(HelperOutcome outcome) {
    switch (outcome) {
    case HelperOutcome::Answered:
        return EchoOutcome::Reply;
    case HelperOutcome::Unreachable:
        return EchoOutcome::Unreachable;
    case HelperOutcome::NoAnswer:
    case HelperOutcome::TimedOut:
        return EchoOutcome::NoReply;
    case HelperOutcome::NotSent:
    case HelperOutcome::Refused:
        return EchoOutcome::NotSent;
    case HelperOutcome::Cancelled:
        return EchoOutcome::Cancelled;
    case HelperOutcome::Unavailable:
    case HelperOutcome::Failed:
    case HelperOutcome::Missing:
        break;
    }
    return EchoOutcome::Unavailable;
}

} // namespace

EchoOutcome HelperEchoSocket::Echo(std::uint32_t target, std::span<const std::uint8_t> payload,
                                   std::uint8_t timeToLive, std::uint8_t typeOfService,
                                   std::chrono::milliseconds timeout) {
    const std::span<const std::uint8_t> helperPayload(
        reinterpret_cast<const std::uint8_t*>(EchoPayloadText.data()), EchoPayloadText.size());
    // The payload is not among the helper's arguments, so a difference in length or bytes has to
    // stop here; otherwise another packet would go out than the caller asked for.
    if (!CanAnswerEcho(target) ||
        !std::equal(payload.begin(), payload.end(), helperPayload.begin(), helperPayload.end())) {
        return EchoOutcome::NotSent;
    }
    const HelperResult result =
        RunNetprobeHelper({std::string(NetprobeEchoJob), DottedAddress(target), std::to_string(timeToLive),
                           std::to_string(typeOfService), std::to_string(timeout.count())},
                          timeout);
    return OutcomeOf(result.Outcome);
}
