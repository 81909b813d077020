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
        : QObject(&server), m_server(server), m_socket(socket),
          m_peer(peerText(socket->peerAddress(), socket->peerPort())) {
        m_server.m_connections.insert(this);
        m_socket->setParent(this);
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readRequest);
        connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::closed);
        connect(&m_timer, &QTimer::timeout, this, &HttpConnection::timerFired);
        m_timer.start(kRequestTimeoutMs);
        readRequest();
    }

    ~HttpConnection() override { m_server.m_connections.remove(this); }

    // The server is going away or restarting: nothing more will be sent.
    void drop() {
        finish();
        m_socket->abort();
        deleteLater();
    }

private:
    enum class Phase { Reading, Delaying, Hanging, Sending, Closed };

    void readRequest() {
        const QByteArray bytes = m_socket->readAll();
        if (m_phase != Phase::Reading) {
            return; // whatever follows the request is not read
        }
        m_buffer += bytes;
        const HttpRequest request = parseRequest(m_buffer);
        if (request.state != ReadState::Incomplete) {
            handle(request);
        }
    }

    void handle(const HttpRequest& request) {
        m_timer.stop();
        m_request = request;
        m_buffer.clear();
        m_answer = m_server.m_hooks.answer(request);
        if (m_answer.hang) {
            m_phase = Phase::Hanging;
            log(0);
        } else if (m_answer.delayMs > 0) {
            m_phase = Phase::Delaying;
            m_timer.start(m_answer.delayMs);
        } else {
            send();
        }
    }

    void timerFired() {
        if (m_phase == Phase::Reading) {
            handle(parseRequest(m_buffer)); // still incomplete: 408
        } else if (m_phase == Phase::Delaying) {
            send();
        }
    }

    void send() {
        m_phase = Phase::Sending;
        if (m_answer.restart) {
            // Stop listening before the answer leaves, so that a client that has read it finds the
            // router already restarting.
            m_server.stopListening(this);
            m_server.m_hooks.restartBegun();
        }
        m_socket->write(m_answer.bytes);
        log(m_answer.status);
        m_socket->disconnectFromHost();
    }

    void closed() {
        finish();
        m_phase = Phase::Closed;
        m_timer.stop();
        deleteLater();
    }

    // Logs a request that was read (even in part) but not answered.
    void finish() {
        if (m_phase == Phase::Reading && !m_buffer.isEmpty()) {
            m_request = parseRequest(m_buffer);
            log(0, std::nullopt);
        } else if (m_phase == Phase::Delaying) {
            log(0);
        }
        m_phase = Phase::Closed;
    }

    void log(int status) { log(status, m_answer.auth); }
    void log(int status, std::optional<AuthResult> auth) {
        if (!m_logged) {
            m_logged = true;
            m_server.m_hooks.log(m_request, m_peer, auth, status);
        }
    }

    HttpServer& m_server;
    QTcpSocket* m_socket;
    const QString m_peer;
    QTimer m_timer;
    Phase m_phase = Phase::Reading;
    QByteArray m_buffer;
    HttpRequest m_request;
    Answer m_answer;
    bool m_logged = false;
};

HttpServer::HttpServer(Hooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks)) {
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::acceptConnections);
}

HttpServer::~HttpServer() {
    m_server.close();
    const QSet<HttpConnection*> connections = m_connections;
    for (HttpConnection* connection : connections) {
        delete connection;
    }
}

bool HttpServer::listen(const QHostAddress& address, quint16 port, QString* error) {
    if (!m_server.listen(address, port)) {
        *error = u"cannot listen on %1 port %2: %3"_s.arg(address.toString())
                     .arg(port)
                     .arg(m_server.errorString());
        return false;
    }
    m_address = address;
    m_port = m_server.serverPort();
    return true;
}

void HttpServer::stopListening(HttpConnection* keep) {
    m_server.close();
    const QSet<HttpConnection*> connections = m_connections;
    for (HttpConnection* connection : connections) {
        if (connection != keep) {
            connection->drop();
        }
    }
}

bool HttpServer::resume(QString* error) {
    return m_server.isListening() || listen(m_address, m_port, error);
}

void HttpServer::acceptConnections() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        new HttpConnection(socket, *this);
    }
}

} // namespace routersim
