#include "netprobe/ICMP.h"

#include "app/PumpDelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

constexpr std::uint32_t PauseAfterFailureMs = 300;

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
    if (socket_ == nullptr) {
        return false;
    }
    return socket_->Echo(TargetOf(address_), payload_, TimeToLive, TypeOfService, Timeout) ==
           EchoOutcome::Reply;
}

void CICMP::Close() {
    socket_.reset();
}

bool PingWithRetries(std::string_view address, int attempts) {
    CICMP icmp;
    icmp.Open();
    icmp.SetAddress(address);
    bool answered = false;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        answered = icmp.Echo();
        if (answered) {
            break;
        }
        PumpDelay(PauseAfterFailureMs);
    }
    icmp.Close();
    return answered;
}
