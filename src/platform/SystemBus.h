#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QVariant>
#include <chrono>
#include <optional>

// What one call on the bus came to: the reply's arguments, or why there are none.
struct BusReply {
    // The reply's arguments; nothing when the call failed.
    std::optional<QList<QVariant>> Arguments;
    // The name of the error: the one the peer or the bus answered with
    // ("org.freedesktop.NetworkManager.PermissionDenied", ...), Qt's own for a call that got no answer
    // ("org.freedesktop.DBus.Error.NoReply" when its time ran out, "...Disconnected" without a bus),
    // or SystemBus::CancelledError. Empty when the call succeeded.
    QString ErrorName;

    bool Succeeded() const { return Arguments.has_value(); }
};

// The kind of a call, which decides how it is made.
enum class BusCall {
    // Reads: a short time-out, and made once more on a new connection when the bus went away
    // meanwhile.
    Read,
    // Changes to the system: the service may ask the user for a password first (the message allows
    // interactive authorization, as a desktop's polkit agent needs), so the call waits
    // SystemBus::ChangeTimeoutMs; never made twice, so that the user is never asked twice.
    Change,
};

// The program's connection to the system bus, one for the run. The bus address is read at each use
// (DBUS_SYSTEM_BUS_ADDRESS, else the standard socket): when it differs from the connection's, or the
// connection has been lost, a new one is made, so a bus that went away or was replaced is never
// reused. Calls never start a service that is not running: a missing or stuck peer is a plain
// failure, not a hang. On the window's thread a call waits with the event loop running
// (platform/EventPumpingWait.h), so the window keeps painting while the service answers. Once the run
// is cancelled (platform/RunCancellation.h) no call starts, and a call that waits ends at once.
class SystemBus {
public:
    static constexpr int CallTimeoutMs = 2500;
    // A password prompt of the desktop stays open until it is answered; five minutes leave ample
    // time to type the password or to fetch the person who knows it. A prompt that is cancelled or
    // that no agent can show is answered at once, and closing the window ends the wait sooner.
    static constexpr int ChangeTimeoutMs = 300000;
    // The error name of a call that did not start or was given up because the run was cancelled.
    static inline const QString CancelledError = QStringLiteral("org.orvane.Wizard.Error.Cancelled");

    SystemBus();
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;

    // The address the connection is made to.
    static QString Address();

    bool Connected() const;
    // From now on every read ends by `deadline` (or its own time-out, if sooner); a read that would
    // begin after it fails at once (NoReply). Changes keep their own time.
    void SetReadDeadline(std::chrono::steady_clock::time_point deadline);

    // Whether `service` currently has an owner on the bus.
    bool HasOwner(const QString& service);
    BusReply Call(const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QList<QVariant>& arguments = {}, BusCall kind = BusCall::Read);
    // One property's value (unwrapped from its variant); nothing when it cannot be read.
    std::optional<QVariant> Property(const QString& service, const QString& path, const QString& interface,
                                     const QString& name);

private:
    // The time a read may take now; nothing once the deadline has passed.
    std::optional<int> ReadTimeoutMs() const;

    QDBusConnection connection_;
    std::optional<std::chrono::steady_clock::time_point> readDeadline_;
};
