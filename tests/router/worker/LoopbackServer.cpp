#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

LoopbackServer::LoopbackServer(std::string answer, AfterAnswer after, int backlog, bool accept)
    : m_answer(std::move(answer)), m_after(after) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, backlog) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    if (accept) {
        m_thread = std::thread([this] { Serve(); });
    }
}

LoopbackServer::~LoopbackServer() {
    m_stopping = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    ::close(m_listener);
}

std::vector<std::string> LoopbackServer::Requests() const {
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

void LoopbackServer::Serve() {
    // Polls with a short period so that the destructor can end the thread.
    const auto readable = [this](int socket) {
        while (!m_stopping) {
            pollfd entry{socket, POLLIN, 0};
            if (::poll(&entry, 1, 20) > 0) {
                return true;
            }
        }
        return false;
    };
    while (readable(m_listener)) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        ++m_connections;
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && readable(connection)) {
            const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0) {
                break;
            }
            request.append(buffer, static_cast<std::size_t>(count));
        }
        {
            const std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        std::size_t sent = 0;
        while (sent < m_answer.size()) {
            const ssize_t count =
                ::send(connection, m_answer.data() + sent, m_answer.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) {
                break;
            }
            sent += static_cast<std::size_t>(count);
        }
        if (m_after == AfterAnswer::KeepOpen) {
            while (readable(connection)) {
                if (::recv(connection, buffer, sizeof buffer, 0) <= 0) {
                    m_peerClosed = true;
                    break;
                }
            }
        }
        ::close(connection);
    }
}
