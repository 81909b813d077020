#include "UdpResponder.h"

#include "LogLine.h"

#include <QNetworkDatagram>

using namespace Qt::StringLiterals;

namespace routersim {

UdpResponder::UdpResponder(Hooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks)) {
    connect(&m_socket, &QUdpSocket::readyRead, this, &UdpResponder::readDatagrams);
}

bool UdpResponder::bind(const QHostAddress& address, quint16 port, QString* error) {
    if (!m_socket.bind(address, port)) {
        *error = u"cannot listen for datagrams on %1 port %2: %3"_s.arg(address.toString())
                     .arg(port)
                     .arg(m_socket.errorString());
        return false;
    }
    return true;
}

void UdpResponder::readDatagrams() {
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        if (!datagram.isValid()) {
            break;
        }
        const QByteArray payload = datagram.data();
        const bool mayAnswer = m_hooks.mayAnswer(); // asked for every datagram: it re-reads the scenario
        const bool answered = payload == "QD"_ba && mayAnswer;
        if (answered) {
            m_socket.writeDatagram("QR"_ba, datagram.senderAddress(),
                                   static_cast<quint16>(datagram.senderPort()));
        }
        m_hooks.log(peerText(datagram.senderAddress(), static_cast<quint16>(datagram.senderPort())), payload,
                    answered);
    }
}

} // namespace routersim
