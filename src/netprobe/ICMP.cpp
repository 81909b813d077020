/*
 * Pings an IPv4 address over an echo socket that comes from a replaceable source. Ping takes one
 * CICMP through Open, SetAddress, repeated Echo and Close, and gathers what PingResultText later
 * puts into words. A failed Open does not stop it: each Echo then reports Unavailable, and the
 * pauses between attempts still run.
 */
#include "netprobe/ICMP.h"

#include "app/PumpDelay.h"
#include "platform/RunCancellation.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

constexpr std::uint32_t PauseAfterFailureMs = 300;

// One source is shared by every CICMP, created on first use; it starts as an empty function, which
// Open takes as the system's socket.
EchoSocketSource& Source() {
    static EchoSocketSource source;
    return source;
}

// The address as inet_addr reads it: INADDR_NONE for a text it does not accept, and for a text too
// long to be an address (it is never cut to a shorter one).
std::uint32_t TargetOf(const std::string& text) {
    if (text.size() > CICMP::AddressCapacity || text.find('\0') != std::string::npos) {
        return INADDR_NONE;
    }
    return ::inet_addr(text.c_str());
}

} // namespace

void SetEchoSocketSource(EchoSocketSource source) {
    Source() = std::move(source);
}

CICMP::CICMP() : payload_(PayloadText.begin(), PayloadText.end()) {}

bool CICMP::Open() {
    socket_ = Source() ? Source()() : OpenEchoSocket();
    return socket_ != nullptr;
}

void CICMP::SetAddress(std::string_view address) {
    address_.assign(address);
}

bool CICMP::Echo() {
    // Tested before the socket, so a cancelled run reports Cancelled even when no socket was had.
    if (RunCancelled()) {
        lastOutcome_ = EchoOutcome::Cancelled;
        return false;
    }
    // Holds before Open, after a failed one and after Close.
    if (socket_ == nullptr) {
        lastOutcome_ = EchoOutcome::Unavailable;
        return false;
    }
    lastOutcome_ = socket_->Echo(TargetOf(address_), payload_, TimeToLive, TypeOfService, Timeout);
    return lastOutcome_ == EchoOutcome::Reply;
}

void CICMP::Close() {
    socket_.reset();
}

PingResult Ping(std::string_view address, int attempts) {
    CICMP icmp;
    PingResult result;
    result.HadSocket = icmp.Open();
    icmp.SetAddress(address);
    // With zero or fewer attempts nothing is sent, and the result keeps its defaults apart from
    // HadSocket.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        result.Answered = icmp.Echo();
        result.Last = icmp.LastOutcome();
        if (result.Answered || result.Last == EchoOutcome::Cancelled) {
            break;
        }
        // Three unanswered attempts can thus take about 3.9 s: three waits of up to 1000 ms and
        // three pauses of 300 ms.
        PumpDelay(PauseAfterFailureMs);
    }
    icmp.Close();
    return result;
}

bool PingWithRetries(std::string_view address, int attempts) {
    return Ping(address, attempts).Answered;
}

std::string PingResultText(const PingResult& result) {
    if (result.Answered) {
        return "answered";
    }
    // Must come before the switch: without a socket Last is Unavailable, which the switch would
    // blame on a helper that could not open its own socket.
    if (!result.HadSocket) {
        return "no answer: no echo socket, since ICMP datagram sockets are not allowed for this user's "
               "groups (net.ipv4.ping_group_range) and the helper " +
               std::string(NetprobeProgramName) + " was not found";
    }
    switch (result.Last) {
    case EchoOutcome::Unreachable:
        return "no answer: reported unreachable";
    case EchoOutcome::NotSent:
        return "no answer: the request could not be sent";
    case EchoOutcome::Unavailable:
        return "no answer: the helper " + std::string(NetprobeProgramName) +
               " could not open its ICMP socket (it lacks cap_net_raw), or could not be run";
    case EchoOutcome::Cancelled:
        return "cancelled";
    case EchoOutcome::Reply:
    case EchoOutcome::NoReply:
        break;
    }
    return "no answer";
}
