#include "netprobe/UDPListener.h"

#include "netprobe/DatagramSocket.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds ReceiveWait{2000};

} // namespace

CUDPListener::~CUDPListener() {
    Close();
}

void CUDPListener::SetInterface(std::string_view interfaceName) {
    interfaceName_.assign(interfaceName);
}

bool CUDPListener::Open(std::uint16_t port) {
    Close();
    const int socket = OpenBroadcastSocket(interfaceName_);
    if (socket < 0) {
        return false;
    }
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // The port is shared with the system's own DHCP client, which may hold it with the same option: a
    // listener without the option could hold the port alone and keep that client from binding it, so
    // it is not opened (the probe then finds no server, as without an answer).
    if (::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(socket);
        return false;
    }
    socket_ = socket;
    return true;
}

bool CUDPListener::Receive() {
    sockaddr_in sender{};
    return ReceiveOneDatagram(socket_, ReceiveWait, receiveBuffer_, sender) > 0;
}

void CUDPListener::Close() {
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
}
