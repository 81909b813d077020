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
        std::function<bool()> mayAnswer;
        std::function<void(const QString& peer, QByteArrayView payload, bool answered)> log;
    };

    explicit UdpResponder(Hooks hooks, QObject* parent = nullptr);

    bool bind(const QHostAddress& address, quint16 port, QString* error);
    quint16 port() const { return socket_.localPort(); }

private:
    void readDatagrams();

    Hooks hooks_;
    QUdpSocket socket_;
};

} // namespace routersim
