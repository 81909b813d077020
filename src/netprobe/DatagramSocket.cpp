#include "netprobe/DatagramSocket.h"

#include "platform/RunCancellation.h"
#include "platform/SocketWait.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool IsPinnableInterfaceName(const std::string& interfaceName) {
    return interfaceName.size() < IFNAMSIZ && interfaceName.find('\0') == std::string::npos;
}

int OpenBroadcastSocket(const std::string& interfaceName) {
    if (!IsPinnableInterfaceName(interfaceName)) {
        return -1;
    }
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return -1;
    }
    // Both options are needed: without the first a broadcast is refused, without the second the
    // datagrams would go out on, and be taken from, whichever adapter the system picks. A socket
    // that lacks either is closed, and the caller goes on as without an answer.
    const int on = 1;
    bool ok = ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
    if (ok && !interfaceName.empty()) {
        ok = ::setsockopt(socket, SOL_SOCKET, SO_BINDTODEVICE, interfaceName.c_str(),
                          static_cast<socklen_t>(interfaceName.size() + 1)) == 0;
    }
    if (!ok) {
        ::close(socket);
        return -1;
    }
    return socket;
}

std::size_t ReceiveOneDatagram(int socket, std::chrono::milliseconds wait, std::span<std::uint8_t> buffer,
                               sockaddr_in& sender) {
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    QCoreApplication::processEvents();
    return ReceiveDatagramUntil(socket, std::chrono::steady_clock::now() + wait, buffer, sender).value_or(0);
}

std::optional<std::size_t> ReceiveDatagramUntil(int socket, std::chrono::steady_clock::time_point deadline,
                                                std::span<std::uint8_t> buffer, sockaddr_in& sender) {
    if (socket < 0) {
        return std::nullopt;
    }
    for (;;) {
        // A cancelled run ends the wait at once, and with it the read.
        if ((WaitForSocket(socket, POLLIN, deadline) & POLLIN) == 0 || RunCancelled()) {
            return std::nullopt;
        }
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t count = ::recvfrom(socket, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // Readable, yet nothing to read (a datagram the system dropped on a late check): wait on.
            continue;
        }
        if (count < 0 || from.sin_family != AF_INET) {
            return std::nullopt;
        }
        sender = from;
        return static_cast<std::size_t>(count);
    }
}
