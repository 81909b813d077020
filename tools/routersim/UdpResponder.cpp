/*
 * Answers discovery datagrams: each one read is put to the MayAnswer hook, gets a reply if its
 * payload matches, and is logged either way. The hooks supply the decision and the delay, so no
 * settings are kept here.
 */
#include "UdpResponder.h"

#include "LogLine.h"

#include <QNetworkDatagram>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace routersim {

UdpResponder::UdpResponder(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
    connect(&socket_, &QUdpSocket::readyRead, this, &UdpResponder::ReadDatagrams);
}

bool UdpResponder::Bind(const QHostAddress& address, quint16 port, QString* error) {
    if (!socket_.bind(address, port)) {
        *error = u"cannot listen for datagrams on %1 port %2: %3"_s.arg(address.toString())
                     .arg(port)
                     .arg(socket_.errorString());
        return false;
    }
    return true;
}

void UdpResponder::ReadDatagrams() {
    // Drains the socket, because QUdpSocket does not signal readyRead again while earlier
    // datagrams lie unread.
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_.receiveDatagram();
        if (!datagram.isValid()) {
            break;
        }
        const QByteArray payload = datagram.data();
        const bool mayAnswer = hooks_.MayAnswer(); // asked for every datagram: it re-reads the scenario
        // The payload must match exactly: "QD" followed by a newline is logged but gets no answer.
        const bool answered = payload == "QD"_ba && mayAnswer;
        if (answered) {
            const QHostAddress sender = datagram.senderAddress();
            const auto port = static_cast<quint16>(datagram.senderPort());
            const int delayMs = hooks_.AnswerDelayMs ? hooks_.AnswerDelayMs() : 0;
            if (delayMs > 0) {
                // The lambda copies the sender because the datagram is gone by then, and with this
                // as context a destroyed responder sends nothing. The log line below is written
                // without waiting for the delay.
                QTimer::singleShot(delayMs, this,
                                   [this, sender, port] { socket_.writeDatagram("QR"_ba, sender, port); });
            } else {
                socket_.writeDatagram("QR"_ba, sender, port);
            }
        }
        hooks_.Log(PeerText(datagram.senderAddress(), static_cast<quint16>(datagram.senderPort())), payload,
                   answered);
    }
}

} // namespace routersim
