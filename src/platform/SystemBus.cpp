#include "platform/SystemBus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <atomic>

namespace {

QString NextConnectionName() {
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("orvane-system-bus-%1").arg(counter.fetch_add(1));
}

} // namespace

SystemBus::SystemBus()
    : name_(NextConnectionName()), connection_(QDBusConnection::connectToBus(Address(), name_)) {}

SystemBus::~SystemBus() {
    QDBusConnection::disconnectFromBus(name_);
}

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
    const QDBusMessage reply = connection_.call(message, QDBus::Block, CallTimeoutMs);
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
