/*
 * Runs a blocking HTTP GET on a detached thread. PostRequest() stores the URL and the encoded
 * credentials and then publishes the command; Execute() picks it up, splits the URL, connects,
 * sends, reads until the peer closes, and publishes the result before it sets the command back to
 * Idle. The open descriptor is swapped in ReplaceSocket() under a mutex, and Stop() takes the same
 * mutex to shut the descriptor down, which breaks off a blocking call.
 */
#include "router/HTTPCThread.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The IPv4 address of the URL's host: a dotted address as it stands, otherwise the first address
// that the name resolves to.
std::optional<in_addr> HostAddress(const UrlParts& parts) {
    in_addr address{};
    if (parts.NumericHost) {
        // NumericHost says only that the host begins with a digit, so a name such as "1host" fails
        // here and is not looked up.
        if (inet_aton(parts.Host.c_str(), &address) == 0) {
            return std::nullopt;
        }
        return address;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(parts.Host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    std::optional<in_addr> result;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
            sockaddr_in ipv4{};
            // Copied out of the generic sockaddr, so the result no longer depends on the list when
            // it is freed below.
            std::memcpy(&ipv4, entry->ai_addr, sizeof ipv4);
            result = ipv4.sin_addr;
            break;
        }
    }
    freeaddrinfo(found);
    return result;
}

} // namespace

std::shared_ptr<THTTPCThread> THTTPCThread::Create() {
    // The constructor is private, out of reach of std::make_shared, hence the plain new.
    return std::shared_ptr<THTTPCThread>(new THTTPCThread);
}

THTTPCThread::~THTTPCThread() {
    // The last share is gone, so no other thread can use the descriptor any more.
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

void THTTPCThread::Resume() {
    // shared_from_this() needs an object that a shared_ptr already owns, which Create() ensures.
    // The captured share is what keeps the members alive for the detached thread.
    std::thread([self = shared_from_this()] { self->Execute(); }).detach();
}

void THTTPCThread::PostRequest(std::string_view url, std::string_view user, std::string_view password) {
    url_.assign(url);
    const std::optional<std::string> credentials = EncodeCredentials(user, password);
    // Credentials that do not fit are still posted as a request; Execute() then ends it as failed
    // without opening a connection.
    credentialsFit_ = credentials.has_value();
    credentials_ = credentials.value_or(std::string());
    // Cleared before the command is released: done afterwards, it could wipe out the success of a
    // worker that had already finished.
    succeeded_.store(false, std::memory_order_release);
    command_.store(Perform, std::memory_order_release);
    command_.notify_all();
}

bool THTTPCThread::Succeeded() const {
    return succeeded_.load(std::memory_order_acquire);
}

std::string THTTPCThread::CopyResponse() const {
    return std::string(response_.data(), receivedLength_);
}

void THTTPCThread::Stop() {
    {
        const std::lock_guard lock(socketMutex_);
        // Set under the mutex that ReplaceSocket() holds while it tests the flag. Either the new
        // descriptor is already stored and gets shut down here, or ReplaceSocket() sees the stop
        // and refuses it; no connection slips through between the two.
        stopRequested_.store(true);
        if (socket_ >= 0) {
            ::shutdown(socket_, SHUT_RDWR);
        }
    }
    // Wake an idle worker; a busy one sees the stop when it comes back from its request.
    int idle = Idle;
    command_.compare_exchange_strong(idle, End);
    command_.notify_all();
}

bool THTTPCThread::ReplaceSocket(int socket) {
    const std::lock_guard lock(socketMutex_);
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
    if (socket >= 0 && stopRequested_.load()) {
        ::close(socket);
        return false;
    }
    socket_ = socket;
    return true;
}

int THTTPCThread::OpenConnection(const UrlParts& parts) {
    const std::optional<in_addr> address = HostAddress(parts);
    if (!address) {
        return -1;
    }
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The descriptor is stored before connect, so that Stop() can reach it while connect blocks.
    // On refusal ReplaceSocket() has already closed it, so it must not be closed again here.
    if (socket < 0 || !ReplaceSocket(socket)) {
        return -1;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(parts.Port);
    peer.sin_addr = *address;
    int result = 0;
    do {
        result = ::connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
    } while (result != 0 && errno == EINTR && !stopRequested_.load());
    // The descriptor stays with the object until the next request or the end of the worker.
    return result == 0 ? socket : -1;
}

bool THTTPCThread::Fetch(int socket, const std::string& path) {
    const std::string request = BuildRequest(path, credentials_);
    std::size_t sent = 0;
    while (sent < request.size()) {
        // One send may take only part of the request, so the loop goes on from `sent`.
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return; otherwise
        // SIGPIPE would by default end the whole program.
        const ssize_t count = ::send(socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            if (count < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }

    // Receive until the router closes the connection. What does not fit the answer buffer is read
    // and dropped, so that the request still ends when the router closes.
    std::size_t received = 0;
    std::array<char, 2048> surplus{};
    for (;;) {
        // For an answer of 10000 bytes, the first 8760 fill response_; the other 1240 go to
        // `surplus`, and `received` stays at 8760.
        char* into = received < response_.size() ? response_.data() + received : surplus.data();
        const std::size_t room = received < response_.size() ? response_.size() - received : surplus.size();
        const ssize_t count = ::recv(socket, into, room, 0);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        if (received < response_.size()) {
            received += static_cast<std::size_t>(count);
        }
    }
    // The cast loses nothing: `received` cannot exceed ResponseCapacity, 8760, which fits 16 bits.
    receivedLength_ = static_cast<std::uint16_t>(received);
    return PassesStatusTest(std::string_view(response_.data(), received), 200);
}

void THTTPCThread::Execute() {
    while (!stopRequested_.load()) {
        const int command = command_.load(std::memory_order_acquire);
        if (command == Idle) {
            // Sleeps until the command differs from Idle. The loop then starts over, so the stop
            // flag is tested before the new command is read.
            command_.wait(Idle, std::memory_order_acquire);
            continue;
        }
        if (command != Perform) {
            break;
        }
        // Closes the connection of the previous request, which Fetch() leaves open.
        ReplaceSocket(-1);
        const std::optional<UrlParts> parts = SplitUrl(url_);
        bool ok = false;
        if (parts && credentialsFit_) {
            const int socket = OpenConnection(*parts);
            ok = socket >= 0 && Fetch(socket, parts->Path);
        }
        succeeded_.store(ok, std::memory_order_release);
        command_.store(Idle);
    }
    // From here on Stop() finds -1 and has nothing to shut down.
    ReplaceSocket(-1);
}
