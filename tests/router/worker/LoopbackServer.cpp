/*
 * Plays a scripted TCP peer on a loopback port that the kernel picks. The constructor has the
 * socket listening before it returns, so a client may connect at once. One thread then serves
 * connections in turn: it reads a request, records it, sends the answer and closes or waits for
 * the peer. That thread shares the request list with the test under a mutex, and the flags and the
 * counter as atomics.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

LoopbackServer::LoopbackServer(std::string answer, AfterAnswer after, int backlog, bool accept)
    : answer_(std::move(answer)), after_(after) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // The port is left at zero, which makes the kernel choose a free one; getsockname below reads
    // it back.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, backlog) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (accept) {
        // Started last, when listener_ is set, because Serve() polls it at once. Without the
        // thread, connections stay in the kernel's queue.
        thread_ = std::thread([this] { Serve(); });
    }
}

LoopbackServer::~LoopbackServer() {
    // The flag comes before the join, or the join would not return. The listener is closed after
    // it, so the thread never polls a closed descriptor.
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    ::close(listener_);
}

// Returns a copy made under the lock, so the caller can go through it while the thread appends.
std::vector<std::string> LoopbackServer::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackServer::Serve() {
    // Polls with a short period so that the destructor can end the thread.
    const auto readable = [this](int socket) {
        while (!stopping_) {
            pollfd entry{socket, POLLIN, 0};
            if (::poll(&entry, 1, 20) > 0) {
                return true;
            }
        }
        return false;
    };
    while (readable(listener_)) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        // Counted before anything is read, so a connection that sends nothing counts too.
        ++connections_;
        std::string request;
        char buffer[1024];
        // Searches all bytes so far, since the empty line can be split between two receives.
        while (request.find("\r\n\r\n") == std::string::npos && readable(connection)) {
            const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0) {
                break;
            }
            request.append(buffer, static_cast<std::size_t>(count));
        }
        {
            // Recorded before the answer is sent, so a client that has its answer finds its
            // request here. A request cut short is recorded as well.
            const std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        std::size_t sent = 0;
        // send may take only part of the answer, so the loop goes on from what was sent.
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // test program.
        while (sent < answer_.size()) {
            const ssize_t count =
                ::send(connection, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) {
                break;
            }
            sent += static_cast<std::size_t>(count);
        }
        if (after_ == AfterAnswer::KeepOpen) {
            while (readable(connection)) {
                if (::recv(connection, buffer, sizeof buffer, 0) <= 0) {
                    peerClosed_ = true;
                    break;
                }
            }
        }
        ::close(connection);
    }
}
