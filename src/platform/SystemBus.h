#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// The program's connection to the system bus, one for the run. The bus address is read at each use
// (DBUS_SYSTEM_BUS_ADDRESS, else the standard socket): when it differs from the connection's, or the
// connection has been lost, a new one is made, so a bus that went away or was replaced is never
// reused. Every call has a short time-out and never starts a service that is not running: a missing or
// stuck peer is a plain failure, not a hang. On the window's thread a call waits with the event loop
// running (platform/EventPumpingWait.h), so the window keeps painting while NetworkManager answers.
class SystemBus {
public:
    static constexpr int CallTimeoutMs = 2500;

    SystemBus();
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;

    // The address the connection is made to.
    static QString Address();

    bool Connected() const;
    // Whether `service` currently has an owner on the bus.
    bool HasOwner(const QString& service);
    // The reply's arguments; nothing on an error reply, a time-out or without a bus.
    std::optional<QList<QVariant>> Call(const QString& service, const QString& path, const QString& interface,
                                        const QString& method, const QList<QVariant>& arguments = {});
    // One property's value (unwrapped from its variant); nothing when it cannot be read.
    std::optional<QVariant> Property(const QString& service, const QString& path, const QString& interface,
                                     const QString& name);

private:
    QDBusConnection connection_;
};
