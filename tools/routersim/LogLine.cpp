/*
 * Builds the log's records, one JSON object per line, for web requests and datagrams.
 * OrderedObject assembles the text member by member, because QJsonObject would sort the keys. Line
 * breaks inside values are escaped by the JSON encoder, so a record never spans two lines. Nothing
 * is written here; the caller gets the finished bytes.
 */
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
    // The first call opens the object and Line() closes it, so at least one member must be added
    // before Line().
    OrderedObject& Add(const char* name, const QJsonValue& value) {
        text_ += text_.isEmpty() ? "{"_ba : ","_ba;
        text_ += Encode(QJsonValue(QString::fromLatin1(name)));
        text_ += ':';
        text_ += Encode(value);
        return *this;
    }
    QByteArray Line() const { return text_ + "}\n"_ba; }

private:
    static QByteArray Encode(const QJsonValue& value) {
        // QJsonDocument writes only arrays and objects: write the value inside an array and take it
        // out again.
        const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // The text "a" is written as ["a"], 5 bytes; dropping the first and last leaves the 3
        // bytes of the quoted string.
        return array.sliced(1, array.size() - 2);
    }
    QByteArray text_;
};

QString TimeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

QString PeerText(const QHostAddress& address, quint16 port) {
    const QString ip = address.toString();
    // An IPv6 address contains colons itself, so brackets keep the port apart.
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        return u"[%1]:%2"_s.arg(ip).arg(port);
    }
    return u"%1:%2"_s.arg(ip).arg(port);
}

QString AuthText(AuthResult auth) {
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

QByteArray RequestLogLine(const QDateTime& time, const QString& peer, const HttpRequest& request,
                          AuthResult auth, int status) {
    // Pairs in an array keep order and repeated names: "a=1&a=2" becomes [["a","1"],["a","2"]].
    QJsonArray query;
    for (const auto& [name, value] : request.Query) {
        query.append(QJsonArray{name, value});
    }
    return OrderedObject()
        .Add("time", TimeText(time))
        .Add("peer", peer)
        .Add("request", TextOf(MaskCredentials(request.Raw)))
        .Add("method", request.Method)
        .Add("path", request.Path)
        .Add("query", query)
        .Add("auth", AuthText(auth))
        .Add("status", status)
        .Line();
}

QByteArray DatagramLogLine(const QDateTime& time, const QString& peer, QByteArrayView payload,
                           bool answered) {
    return OrderedObject()
        .Add("time", TimeText(time))
        .Add("udp", true)
        .Add("peer", peer)
        .Add("payload", TextOf(payload))
        .Add("answered", answered)
        .Line();
}

} // namespace routersim
