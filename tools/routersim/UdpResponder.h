#pragma once

#include <QByteArrayView>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUdpSocket>
#include <functional>

// The discovery answer: a datagram "QD" gets "QR" back from the router's UDP port.

namespace routersim {

class UdpResponder : public QObject {
public:
    struct Hooks {
        // Asked for each datagram: false keeps the router silent (restarting, or the udp-silent fault).
        std::function<bool()> MayAnswer;
        // Asked for each datagram that is answered: how many milliseconds the answer waits (udp-delay).
        std::function<int()> AnswerDelayMs;
        std::function<void(const QString& peer, QByteArrayView payload, bool answered)> Log;
    };

    explicit UdpResponder(Hooks hooks, QObject* parent = nullptr);

    bool Bind(const QHostAddress& address, quint16 port, QString* error);
    quint16 Port() const { return socket_.localPort(); }

private:
    void ReadDatagrams();

    Hooks hooks_;
    QUdpSocket socket_;
};

} // namespace routersim
