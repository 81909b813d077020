#include "Clients.h"

#include <QElapsedTimer>
#include <QProcess>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

sockaddr_in Loopback(quint16 port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Owns one descriptor and closes it on every return path; copying is off because two owners would
// close it twice. A failed socket call leaves -1, which callers check through Fd().
class Socket {
public:
    explicit Socket(int type) : fd_(::socket(AF_INET, type | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

// Never negative, because poll takes a negative timeout as waiting for ever: with a limit of 1000
// and 1200 ms gone the result is 0.
int RemainingMs(const QElapsedTimer& clock, int timeoutMs) {
    return std::max(0, timeoutMs - static_cast<int>(clock.elapsed()));
}

} // namespace

CurlResult RunCurl(const QStringList& arguments, int timeoutMs) {
    QProcess curl;
    // Runs in the child before curl starts and survives the exec, so the kernel kills curl if the
    // test program dies first.
    curl.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    QElapsedTimer clock;
    clock.start();
    // -g stops curl from expanding brackets and braces in a URL, and -sS hides the progress meter
    // but keeps error messages.
    curl.start(QStringLiteral(ORVANE_CURL), QStringList{u"-sS"_s, u"-g"_s} + arguments);
    CurlResult result;
    if (!curl.waitForFinished(timeoutMs)) {
        curl.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed. ExitCode stays
        // -1 on this path.
        curl.waitForFinished();
        result.ErrorOutput = "curl did not finish in time";
        return result;
    }
    result.ElapsedMs = clock.elapsed();
    // The exit code means nothing after a crash, so -1 stands for it.
    result.ExitCode = curl.exitStatus() == QProcess::NormalExit ? curl.exitCode() : -1;
    result.Output = curl.readAllStandardOutput();
    result.ErrorOutput = curl.readAllStandardError();
    return result;
}

// The path goes in last, because arg would take an escape in it, such as %26, for a place marker.
QString LocalUrl(quint16 port, const QString& pathAndQuery) {
    return u"http://127.0.0.1:%1%2"_s.arg(port).arg(pathAndQuery);
}

RawExchange Exchange(quint16 port, const QByteArray& request, int timeoutMs) {
    RawExchange result;
    QElapsedTimer clock;
    clock.start();
    Socket socket(SOCK_STREAM);
    const sockaddr_in address = Loopback(port);
    if (socket.Fd() < 0 ||
        ::connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return result;
    }
    result.Connected = true;
    qsizetype sent = 0;
    while (sent < request.size()) {
        const ssize_t n =
            ::send(socket.Fd(), request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) {
            // A failed send does not end the exchange: the server may have answered and closed
            // before reading everything, and that answer is still read below.
            break;
        }
        sent += n;
    }
    char buffer[65536];
    while (true) {
        pollfd waiting{socket.Fd(), POLLIN, 0};
        // The time left is worked out anew each round, so a server that sends a few bytes at a
        // time cannot stretch the limit.
        const int ready = ::poll(&waiting, 1, RemainingMs(clock, timeoutMs));
        if (ready == 0) {
            break; // the client gives up
        }
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        const ssize_t n = ready < 0 ? -1 : ::recv(socket.Fd(), buffer, sizeof buffer, 0);
        // A reset connection or a failed poll counts as closed by the server, just like an orderly
        // end.
        if (n <= 0) {
            result.ClosedByServer = true;
            break;
        }
        result.Received.append(buffer, n);
    }
    result.ElapsedMs = clock.elapsed();
    return result;
}

QByteArray WizardRequest(const QByteArray& pathAndQuery, const QByteArray& password) {
    return "GET "_ba + pathAndQuery + " HTTP/1.0\r\nAuthorization: Basic "_ba +
           ("admin:"_ba + password).toBase64() + "\r\nConnection:Close\r\n\r\n"_ba;
}

// Head keeps the CR LF of its last line but not the empty line. For "HTTP/1.0 200 OK\r\n\r\nhi"
// the empty line is found at 15: Head is the first 17 bytes, Body starts at 19 and StatusLine is
// the first 15. Without an empty line everything is head.
SplitAnswer SplitOf(const QByteArray& answer) {
    SplitAnswer split;
    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    split.Head = headEnd < 0 ? answer : answer.first(headEnd + 2);
    split.Body = headEnd < 0 ? QByteArray() : answer.sliced(headEnd + 4);
    const qsizetype lineEnd = answer.indexOf("\r\n");
    split.StatusLine = lineEnd < 0 ? answer : answer.first(lineEnd);
    return split;
}

// An empty reply gives an empty array, which differs from nullopt for no reply or an error.
std::optional<QByteArray> SendDatagram(quint16 port, const QByteArray& payload, int waitMs) {
    Socket socket(SOCK_DGRAM);
    const sockaddr_in address = Loopback(port);
    if (socket.Fd() < 0 || ::sendto(socket.Fd(), payload.constData(), size_t(payload.size()), 0,
                                    reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
        return std::nullopt;
    }
    pollfd waiting{socket.Fd(), POLLIN, 0};
    if (::poll(&waiting, 1, waitMs) <= 0) {
        return std::nullopt;
    }
    char buffer[2048];
    // One receive takes one whole datagram; bytes beyond the buffer would be cut off.
    const ssize_t n = ::recv(socket.Fd(), buffer, sizeof buffer, 0);
    if (n < 0) {
        return std::nullopt;
    }
    return QByteArray(buffer, n);
}
