#include "HttpServer.h"

#include "LogLine.h"

#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace routersim {

// One client: reads its request, answers (maybe late, maybe never) and closes.
class HttpConnection : public QObject {
public:
    HttpConnection(QTcpSocket* socket, HttpServer& server)
        : QObject(&server), server_(server), socket_(socket),
          peer_(peerText(socket->peerAddress(), socket->peerPort())) {
        server_.connections_.insert(this);
        socket_->setParent(this);
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(socket_, &QTcpSocket::readyRead, this, &HttpConnection::readRequest);
        connect(socket_, &QTcpSocket::disconnected, this, &HttpConnection::closed);
        connect(&timer_, &QTimer::timeout, this, &HttpConnection::timerFired);
        timer_.start(kRequestTimeoutMs);
        readRequest();
    }

    ~HttpConnection() override { server_.connections_.remove(this); }

    // The server is going away or restarting: nothing more will be sent.
    void drop() {
        finish();
        socket_->abort();
        deleteLater();
    }

private:
    enum class Phase { Reading, Delaying, Hanging, Sending, Closed };

    void readRequest() {
        const QByteArray bytes = socket_->readAll();
        if (phase_ != Phase::Reading) {
            return; // whatever follows the request is not read
        }
        buffer_ += bytes;
        const HttpRequest request = parseRequest(buffer_);
        if (request.state != ReadState::Incomplete) {
            handle(request);
        }
    }

    void handle(const HttpRequest& request) {
        timer_.stop();
        request_ = request;
        buffer_.clear();
        answer_ = server_.hooks_.answer(request);
        if (answer_.hang) {
            phase_ = Phase::Hanging;
            log(0);
        } else if (answer_.delayMs > 0) {
            phase_ = Phase::Delaying;
            timer_.start(answer_.delayMs);
        } else {
            send();
        }
    }

    void timerFired() {
        if (phase_ == Phase::Reading) {
            handle(parseRequest(buffer_)); // still incomplete: 408
        } else if (phase_ == Phase::Delaying) {
            send();
        }
    }

    void send() {
        phase_ = Phase::Sending;
        if (answer_.restart) {
            // Stop listening before the answer leaves, so that a client that has read it finds the
            // router already restarting.
            server_.stopListening(this);
            server_.hooks_.restartBegun();
        }
        socket_->write(answer_.bytes);
        log(answer_.status);
        socket_->disconnectFromHost();
    }

    void closed() {
        finish();
        phase_ = Phase::Closed;
        timer_.stop();
        deleteLater();
    }

    // Logs a request that was read (even in part) but not answered.
    void finish() {
        if (phase_ == Phase::Reading && !buffer_.isEmpty()) {
            request_ = parseRequest(buffer_);
            log(0, std::nullopt);
        } else if (phase_ == Phase::Delaying) {
            log(0);
        }
        phase_ = Phase::Closed;
    }

    void log(int status) { log(status, answer_.auth); }
    void log(int status, std::optional<AuthResult> auth) {
        if (!logged_) {
            logged_ = true;
            server_.hooks_.log(request_, peer_, auth, status);
        }
    }

    HttpServer& server_;
    QTcpSocket* socket_;
    const QString peer_;
    QTimer timer_;
    Phase phase_ = Phase::Reading;
    QByteArray buffer_;
    HttpRequest request_;
    Answer answer_;
    bool logged_ = false;
};

HttpServer::HttpServer(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
    connect(&server_, &QTcpServer::newConnection, this, &HttpServer::acceptConnections);
}

HttpServer::~HttpServer() {
    server_.close();
    const QSet<HttpConnection*> connections = connections_;
    for (HttpConnection* connection : connections) {
        delete connection;
    }
}

bool HttpServer::listen(const QHostAddress& address, quint16 port, QString* error) {
    if (!server_.listen(address, port)) {
        *error =
            u"cannot listen on %1 port %2: %3"_s.arg(address.toString()).arg(port).arg(server_.errorString());
        return false;
    }
    address_ = address;
    port_ = server_.serverPort();
    return true;
}

void HttpServer::stopListening(HttpConnection* keep) {
    server_.close();
    const QSet<HttpConnection*> connections = connections_;
    for (HttpConnection* connection : connections) {
        if (connection != keep) {
            connection->drop();
        }
    }
}

bool HttpServer::resume(QString* error) {
    return server_.isListening() || listen(address_, port_, error);
}

void HttpServer::acceptConnections() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        new HttpConnection(socket, *this);
    }
}

} // namespace routersim
