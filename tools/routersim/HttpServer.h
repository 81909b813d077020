#pragma once

#include "HttpRequest.h"
#include "Router.h"

#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <optional>

// The router's web server: accepts connections, reads one request on each, sends the answer that
// the hooks decide, and closes. The hooks are called on the event loop's thread.

namespace routersim {

class HttpConnection;

// A client that has not finished its request after this long gets 408 and the connection closes.
inline constexpr int RequestTimeoutMs = 20000;

class HttpServer : public QObject {
public:
    struct Hooks {
        std::function<Answer(const HttpRequest&)> AnswerRequest;
        // Once per request: `status` is the code answered, 0 when nothing was (hang, client gone);
        // `auth` is what the answer found, none when the request was not answered.
        std::function<void(const HttpRequest&, const QString& peer, std::optional<AuthResult> auth,
                           int status)>
            Log;
        // An answer asked for a restart: the server no longer listens, the answer is being sent.
        std::function<void()> RestartBegun;
    };

    explicit HttpServer(Hooks hooks, QObject* parent = nullptr);
    ~HttpServer() override;

    bool Listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 Port() const { return port_; }
    bool IsListening() const { return server_.isListening(); }

    // Stops listening (new connections are refused) and drops every open connection but `keep`.
    void StopListening(HttpConnection* keep = nullptr);
    // Listens again on the address and port it listened on first.
    bool Resume(QString* error);

private:
    friend class HttpConnection;

    void AcceptConnections();

    Hooks hooks_;
    QTcpServer server_;
    QHostAddress address_;
    quint16 port_ = 0;
    QSet<HttpConnection*> connections_;
};

} // namespace routersim
