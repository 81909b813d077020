#include "platform/SystemBus.h"

#include "platform/EventPumpingWait.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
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

// The reply of the call, waited for with the event loop running where the window lives.
QDBusMessage AwaitReply(QDBusPendingCall pending) {
    if (WaitsRunEventLoop()) {
        EventLoopWait wait;
        QDBusPendingCallWatcher watcher(pending);
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, wait.Context(),
                         [&wait] { wait.Finish(); });
        // The bus library ends the call itself at the time-out; the deadline is a margin beyond it.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(SystemBus::CallTimeoutMs + 1000);
        if (!watcher.isFinished()) {
            wait.Run(deadline);
        }
        if (!watcher.isFinished()) {
            // The event loop could not run (the program is quitting), or the answer is overdue.
            watcher.waitForFinished();
        }
        return watcher.reply();
    }
    pending.waitForFinished();
    return pending.reply();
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

bool SystemBus::HasOwner(const QString& service) {
    const auto reply =
        Call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"), {service});
    return reply && reply->size() == 1 && reply->at(0).metaType() == QMetaType::fromType<bool>() &&
           reply->at(0).toBool();
}

std::optional<QList<QVariant>> SystemBus::Call(const QString& service, const QString& path,
                                               const QString& interface, const QString& method,
                                               const QList<QVariant>& arguments) {
    if (!Connected()) {
        return std::nullopt;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // A service that is not running stays so: the wizard only talks to what is already there.
    message.setAutoStartService(false);
    QDBusMessage reply = AwaitReply(connection_.asyncCall(message, CallTimeoutMs));
    if (reply.type() == QDBusMessage::ErrorMessage && !connection_.isConnected()) {
        // The bus went away under the shared connection (it may have been replaced at the same
        // address): one more try on a connection made anew.
        connection_ = SharedConnection();
        if (!Connected()) {
            return std::nullopt;
        }
        reply = AwaitReply(connection_.asyncCall(message, CallTimeoutMs));
    }
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return std::nullopt;
    }
    return reply.arguments();
}

std::optional<QVariant> SystemBus::Property(const QString& service, const QString& path,
                                            const QString& interface, const QString& name) {
    const auto reply = Call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                            QStringLiteral("Get"), {interface, name});
    if (!reply || reply->size() != 1 || reply->at(0).metaType() != QMetaType::fromType<QDBusVariant>()) {
        return std::nullopt;
    }
    return reply->at(0).value<QDBusVariant>().variant();
}
