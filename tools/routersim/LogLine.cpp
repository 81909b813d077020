#include "LogLine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <utility>

using namespace Qt::StringLiterals;

namespace routersim {

namespace {

// A JSON object whose members keep the order they were added in.
class OrderedObject {
public:
    OrderedObject& add(const char* name, const QJsonValue& value) {
        text_ += text_.isEmpty() ? "{"_ba : ","_ba;
        text_ += encode(QJsonValue(QString::fromLatin1(name)));
        text_ += ':';
        text_ += encode(value);
        return *this;
    }
    QByteArray line() const { return text_ + "}\n"_ba; }

private:
    static QByteArray encode(const QJsonValue& value) {
        // QJsonDocument writes only arrays and objects: write the value inside an array and take it
        // out again.
        const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return array.sliced(1, array.size() - 2);
    }
    QByteArray text_;
};

QString timeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

QString peerText(const QHostAddress& address, quint16 port) {
    const QString ip = address.toString();
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        return u"[%1]:%2"_s.arg(ip).arg(port);
    }
    return u"%1:%2"_s.arg(ip).arg(port);
}

QString authText(AuthResult auth) {
    switch (auth) {
    case AuthResult::Accepted:
        return u"accepted"_s;
    case AuthResult::Rejected:
        return u"rejected"_s;
    case AuthResult::Missing:
        return u"missing"_s;
    }
    return {};
}

QByteArray requestLogLine(const QDateTime& time, const QString& peer, const HttpRequest& request,
                          AuthResult auth, int status) {
    QJsonArray query;
    for (const auto& [name, value] : request.query) {
        query.append(QJsonArray{name, value});
    }
    return OrderedObject()
        .add("time", timeText(time))
        .add("peer", peer)
        .add("request", textOf(maskCredentials(request.raw)))
        .add("method", request.method)
        .add("path", request.path)
        .add("query", query)
        .add("auth", authText(auth))
        .add("status", status)
        .line();
}

QByteArray datagramLogLine(const QDateTime& time, const QString& peer, QByteArrayView payload,
                           bool answered) {
    return OrderedObject()
        .add("time", timeText(time))
        .add("udp", true)
        .add("peer", peer)
        .add("payload", textOf(payload))
        .add("answered", answered)
        .line();
}

} // namespace routersim
