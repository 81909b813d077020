/*
 * Accepts TCP clients and gives each an HttpConnection, which collects bytes until ParseRequest
 * reports something other than Incomplete. The connection then asks the AnswerRequest hook what to
 * do and sends, delays or hangs. Its phase decides what a timeout, late data or a disconnect
 * means. Connections register themselves in the server's set, through which a restart or the
 * server's destructor reaches them. One connection serves one request.
 */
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
          peer_(PeerText(socket->peerAddress(), socket->peerPort())) {
        server_.connections_.insert(this);
        socket_->setParent(this);
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(socket_, &QTcpSocket::readyRead, this, &HttpConnection::ReadRequest);
        connect(socket_, &QTcpSocket::disconnected, this, &HttpConnection::Closed);
        connect(&timer_, &QTimer::timeout, this, &HttpConnection::TimerFired);
        timer_.start(RequestTimeoutMs);
        // Data may have arrived before readyRead was connected, and no further signal would
        // announce it.
        ReadRequest();
    }

    ~HttpConnection() override { server_.connections_.remove(this); }

    // The server is going away or restarting: nothing more will be sent.
    void Drop() {
        // Finish moves to Closed before abort(), because abort() can emit disconnected and run
        // Closed(), which then finds nothing left to log.
        Finish();
        socket_->abort();
        deleteLater();
    }

private:
    enum class Phase { Reading, Delaying, Hanging, Sending, Closed };

    void ReadRequest() {
        const QByteArray bytes = socket_->readAll();
        if (phase_ != Phase::Reading) {
            return; // whatever follows the request is not read
        }
        buffer_ += bytes;
        // The whole buffer is parsed again on each arrival. It stays small, as exceeding
        // MaxRequestBytes ends the reading phase.
        const HttpRequest request = ParseRequest(buffer_);
        if (request.State != ReadState::Incomplete) {
            Handle(request);
        }
    }

    // Runs once per connection, since each branch leaves the Reading phase. The timer is stopped
    // first because it now serves the answer's delay, and a hanging connection must not time out.
    void Handle(const HttpRequest& request) {
        timer_.stop();
        request_ = request;
        buffer_.clear();
        answer_ = server_.hooks_.AnswerRequest(request);
        if (answer_.Hang) {
            phase_ = Phase::Hanging;
            Log(0);
        } else if (answer_.DelayMs > 0) {
            phase_ = Phase::Delaying;
            timer_.start(answer_.DelayMs);
        } else {
            Send();
        }
    }

    void TimerFired() {
        if (phase_ == Phase::Reading) {
            Handle(ParseRequest(buffer_)); // still incomplete: 408
        } else if (phase_ == Phase::Delaying) {
            Send();
        }
    }

    void Send() {
        phase_ = Phase::Sending;
        if (answer_.Restart) {
            // Stop listening before the answer leaves, so that a client that has read it finds the
            // router already restarting.
            server_.StopListening(this);
            server_.hooks_.RestartBegun();
        }
        socket_->write(answer_.Bytes);
        Log(answer_.Status);
        // Qt sends the bytes still waiting before it closes; disconnected then leads to Closed().
        socket_->disconnectFromHost();
    }

    void Closed() {
        Finish();
        phase_ = Phase::Closed;
        timer_.stop();
        deleteLater();
    }

    // Logs a request that was read (even in part) but not answered.
    void Finish() {
        // The hook has not been asked yet, so there is no authentication result to log. A client
        // that sent nothing leaves no entry.
        if (phase_ == Phase::Reading && !buffer_.isEmpty()) {
            request_ = ParseRequest(buffer_);
            Log(0, std::nullopt);
        } else if (phase_ == Phase::Delaying) {
            Log(0);
        }
        phase_ = Phase::Closed;
    }

    void Log(int status) { Log(status, answer_.Auth); }
    void Log(int status, std::optional<AuthResult> auth) {
        // A hanging request is logged at once, and this flag keeps its later close from logging it
        // again.
        if (!logged_) {
            logged_ = true;
            server_.hooks_.Log(request_, peer_, auth, status);
        }
    }

    HttpServer& server_;
    QTcpSocket* socket_;
    // Stored at the start because Qt clears a socket's peer address on disconnect, when Finish may
    // still need it.
    const QString peer_;
    QTimer timer_;
    Phase phase_ = Phase::Reading;
    QByteArray buffer_;
    HttpRequest request_;
    Answer answer_;
    bool logged_ = false;
};

HttpServer::HttpServer(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
    connect(&server_, &QTcpServer::newConnection, this, &HttpServer::AcceptConnections);
}

HttpServer::~HttpServer() {
    server_.close();
    // Connections must go before the members do: their destructors use connections_, while QObject
    // would delete them as children only after it is gone. The copy is needed because each
    // deletion changes the set.
    const QSet<HttpConnection*> connections = connections_;
    for (HttpConnection* connection : connections) {
        delete connection;
    }
}

bool HttpServer::Listen(const QHostAddress& address, quint16 port, QString* error) {
    if (!server_.listen(address, port)) {
        *error =
            u"cannot listen on %1 port %2: %3"_s.arg(address.toString()).arg(port).arg(server_.errorString());
        return false;
    }
    address_ = address;
    // Given port 0 the system picks one; storing the real port lets Resume return to it.
    port_ = server_.serverPort();
    return true;
}

void HttpServer::StopListening(HttpConnection* keep) {
    server_.close();
    const QSet<HttpConnection*> connections = connections_;
    // Drop deletes later, so dropped connections stay in the set until the event loop runs; a
    // second Drop logs nothing.
    for (HttpConnection* connection : connections) {
        if (connection != keep) {
            connection->Drop();
        }
    }
}

bool HttpServer::Resume(QString* error) {
    return server_.isListening() || Listen(address_, port_, error);
}

void HttpServer::AcceptConnections() {
    // Takes every waiting connection. Each belongs to the server but deletes itself once its
    // socket closes.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        new HttpConnection(socket, *this);
    }
}

} // namespace routersim
