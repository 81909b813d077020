#pragma once

#include "platform/EchoSocket.h"
#include "platform/NetprobeProtocol.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One ICMP echo at a time to one address, over the system's echo socket. A short-lived object of the
// operation that pings: Open, SetAddress, any number of Echo, Close.
class CICMP {
public:
    static constexpr std::string_view PayloadText = EchoPayloadText;
    static constexpr std::uint8_t TimeToLive = 128;
    static constexpr std::uint8_t TypeOfService = 0;
    static constexpr std::chrono::milliseconds Timeout{1000};
    // The longest address text that is taken as it is; a longer one is not an address.
    static constexpr std::size_t AddressCapacity = 16;

    CICMP();

    // Gets an echo socket. False when the system gives none; Echo then sends nothing and fails.
    bool Open();
    // The target, a dotted IPv4 address read as inet_addr reads it (an unreadable text stands for the
    // all-ones address, to which nothing is ever sent). "127.0.0.1" in a new object.
    void SetAddress(std::string_view address);
    // One echo request with the payload text to the target, waiting at most Timeout. True only for the
    // echo reply from the target. Sends nothing once the run is cancelled.
    bool Echo();
    // How the last Echo ended; NotSent before the first.
    EchoOutcome LastOutcome() const { return lastOutcome_; }
    // Lets go of the echo socket.
    void Close();

private:
    std::string address_{"127.0.0.1"};
    std::vector<std::uint8_t> payload_;
    std::unique_ptr<EchoSocket> socket_;
    EchoOutcome lastOutcome_ = EchoOutcome::NotSent;
};

// Pings the address up to `attempts` times, pausing 300 ms (with the window kept alive) after every
// failed echo, the last one included, and not after a success. The result of the last echo. Stops
// at once when the run is cancelled.
bool PingWithRetries(std::string_view address, int attempts);

// The same ping, with what the log and the run report tell of it.
struct PingResult {
    bool Answered = false;
    // Whether an echo socket could be had at all (an ICMP datagram socket, or the helper).
    bool HadSocket = false;
    // How the last echo ended.
    EchoOutcome Last = EchoOutcome::NotSent;
};
PingResult Ping(std::string_view address, int attempts);

// "answered", "no answer", or why there was none: "no answer: the helper ... could not open its
// socket (it lacks cap_net_raw)".
std::string PingResultText(const PingResult& result);

// Where CICMP::Open gets its echo socket. The system's echo socket unless a test has put another
// source in place; an empty function puts the system's back.
using EchoSocketSource = std::function<std::unique_ptr<EchoSocket>()>;
void SetEchoSocketSource(EchoSocketSource source);
