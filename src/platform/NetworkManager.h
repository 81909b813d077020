#pragma once

#include "platform/ConnectionSettings.h"
#include "platform/SystemBus.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// NetworkManager's D-Bus interface on the system bus (platform/SystemBus.h); create one for an
// operation, then let it go. Every read has a short time-out, and anything that cannot be read is an
// empty result. The two changes (Update, ActivateConnection) may make the desktop ask the user for
// an administrator's password first, and wait for that; they answer with the bus's error name.
class NetworkManager {
public:
    NetworkManager();

    // Every read from now on ends by `deadline`; later reads fail at once.
    void SetReadDeadline(std::chrono::steady_clock::time_point deadline);

    // True when NetworkManager runs on the system bus and answers.
    bool Reachable();

    // The device object of a network interface ("eth0"); nothing when NetworkManager does not know it.
    std::optional<QString> FindDeviceByInterface(const QString& interfaceName);
    // Whether NetworkManager manages the device.
    std::optional<bool> DeviceManaged(const QString& device);
    // The connection profile active on the device; nothing when none is.
    std::optional<QString> ActiveConnectionProfile(const QString& device);
    // The state of an active connection (1 activating, 2 activated, 3 deactivating, 4 deactivated);
    // nothing once it is gone.
    std::optional<uint> ActiveConnectionState(const QString& activeConnection);
    // The connection profiles that may be activated on the device, in NetworkManager's order.
    std::optional<QStringList> AvailableConnections(const QString& device);
    // The settings applied to the device right now.
    std::optional<ConnectionSettings> AppliedConnection(const QString& device);

    // All connection profiles, in NetworkManager's order.
    std::optional<QStringList> ListConnections();
    // A profile's settings, without its secrets (which are never asked for).
    std::optional<ConnectionSettings> GetSettings(const QString& connection);
    // Replaces a profile's settings with `settings` (the complete profile) and saves them.
    BusReply Update(const QString& connection, const ConnectionSettings& settings);
    // Activates the profile on the device (again, if it is already active there). Succeeds only with
    // the active connection's object in the reply (its only argument).
    BusReply ActivateConnection(const QString& connection, const QString& device);

private:
    std::optional<QVariant> DeviceProperty(const QString& device, const QString& name);

    SystemBus bus_;
};

// Whether a change failed because the system did not allow it to this user: NetworkManager's
// "PermissionDenied" errors (of the manager, for an activation, and of its settings, for a change of a
// profile), the bus's own refusal, or a service that would have had to ask for a password but was not
// allowed to.
bool IsPermissionDenied(const QString& errorName);
