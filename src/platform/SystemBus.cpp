#include "platform/SystemBus.h"

#include "platform/EventPumpingWait.h"
#include "platform/RunCancellation.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

namespace {

QString NextConnectionName() {
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("orvane-system-bus-%1").arg(counter.fetch_add(1));
}

// The shared connection for the current address; made anew when the address changed or the
// connection was lost. A connection object still held elsewhere stays valid until it is dropped.
QDBusConnection SharedConnection() {
    static std::mutex guard;
    static QString address;
    static QString name;
    const std::lock_guard<std::mutex> lock(guard);
    const QString wanted = SystemBus::Address();
    if (!name.isEmpty() && (wanted != address || !QDBusConnection(name).isConnected())) {
        QDBusConnection::disconnectFromBus(name);
        name.clear();
    }
    if (name.isEmpty()) {
        name = NextConnectionName();
        address = wanted;
        return QDBusConnection::connectToBus(wanted, name);
    }
    return QDBusConnection(name);
}

// A failed call's reply, made here: Qt's error names for the causes it knows.
BusReply Failure(const QString& errorName) {
    return {std::nullopt, errorName};
}

BusReply NoReply() {
    return Failure(QDBusError::errorString(QDBusError::NoReply));
}

BusReply Disconnected() {
    return Failure(QDBusError::errorString(QDBusError::Disconnected));
}

BusReply Cancelled() {
    return Failure(SystemBus::CancelledError);
}

BusReply FromMessage(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return {reply.arguments(), QString()};
    }
    const QString name = reply.errorName();
    return Failure(name.isEmpty() ? QDBusError::errorString(QDBusError::Failed) : name);
}

// The reply of the call, waited for with the event loop running where the window lives. A cancelled
// run ends the wait at once; the call itself is left to end on its own and its answer goes unread.
BusReply AwaitReply(QDBusPendingCall pending, int timeoutMs, BusCall kind) {
    if (!WaitsRunEventLoop()) {
        pending.waitForFinished();
        return FromMessage(pending.reply());
    }
    QDBusPendingCallWatcher watcher(pending);
    if (!watcher.isFinished()) {
        EventLoopWait wait;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, wait.Context(),
                         [&wait] { wait.Finish(); });
        QObject::connect(&RunCancellation::Instance(), &RunCancellation::Cancelled, wait.Context(),
                         [&wait] { wait.Finish(); });
        // The bus library ends the call itself at the time-out; the deadline is a margin beyond it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs + 1000);
        const bool ran = wait.Run(deadline);
        if (RunCancelled()) {
            return Cancelled();
        }
        if (!watcher.isFinished()) {
            // The event loop could not run (the program is quitting), or the answer is overdue. A
            // read is short enough to wait for the plain way; a change, which may wait for a person,
            // is given up.
            if (!ran && kind == BusCall::Change) {
                return NoReply();
            }
            watcher.waitForFinished();
        }
    }
    return FromMessage(watcher.reply());
}

} // namespace

SystemBus::SystemBus() : connection_(SharedConnection()) {}

QString SystemBus::Address() {
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    return address.isEmpty() ? QStringLiteral("unix:path=/run/dbus/system_bus_socket") : address;
}

bool SystemBus::Connected() const {
    return connection_.isConnected();
}

void SystemBus::SetReadDeadline(std::chrono::steady_clock::time_point deadline) {
    readDeadline_ = deadline;
}

std::optional<int> SystemBus::ReadTimeoutMs() const {
    if (!readDeadline_) {
        return CallTimeoutMs;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*readDeadline_ - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) {
        return std::nullopt;
    }
    return static_cast<int>(std::min<long long>(left, CallTimeoutMs));
}

bool SystemBus::HasOwner(const QString& service) {
    const BusReply reply =
        Call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"), {service});
    return reply.Arguments && reply.Arguments->size() == 1 &&
           reply.Arguments->at(0).metaType() == QMetaType::fromType<bool>() &&
           reply.Arguments->at(0).toBool();
}

BusReply SystemBus::Call(const QString& service, const QString& path, const QString& interface,
                         const QString& method, const QList<QVariant>& arguments, BusCall kind) {
    if (RunCancelled()) {
        return Cancelled();
    }
    if (!Connected()) {
        return Disconnected();
    }
    const std::optional<int> timeoutMs = kind == BusCall::Change ? ChangeTimeoutMs : ReadTimeoutMs();
    if (!timeoutMs) {
        return NoReply();
    }
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // A service that is not running stays so: the wizard only talks to what is already there.
    message.setAutoStartService(false);
    message.setInteractiveAuthorizationAllowed(kind == BusCall::Change);
    BusReply reply = AwaitReply(connection_.asyncCall(message, *timeoutMs), *timeoutMs, kind);
    if (kind == BusCall::Read && !reply.Succeeded() && reply.ErrorName != CancelledError &&
        !connection_.isConnected()) {
        // The bus went away under the shared connection (it may have been replaced at the same
        // address): one more try on a connection made anew. A change is not sent twice: the service
        // may have received it, and may even have asked the user for a password.
        connection_ = SharedConnection();
        const std::optional<int> retryTimeoutMs = ReadTimeoutMs();
        if (!Connected() || !retryTimeoutMs) {
            return reply;
        }
        reply = AwaitReply(connection_.asyncCall(message, *retryTimeoutMs), *retryTimeoutMs, kind);
    }
    return reply;
}

std::optional<QVariant> SystemBus::Property(const QString& service, const QString& path,
                                            const QString& interface, const QString& name) {
    const BusReply reply = Call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                QStringLiteral("Get"), {interface, name});
    if (!reply.Arguments || reply.Arguments->size() != 1 ||
        reply.Arguments->at(0).metaType() != QMetaType::fromType<QDBusVariant>()) {
        return std::nullopt;
    }
    return reply.Arguments->at(0).value<QDBusVariant>().variant();
}
