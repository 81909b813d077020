#pragma once

#include "platform/ConnectionSettings.h"
#include "platform/SystemBus.h"

#include <QString>
#include <QStringList>
#include <optional>

// NetworkManager's D-Bus interface, over one private system bus connection that lives as long as this
// object (create it for one operation, then let it go). Every call has a short time-out; anything that
// cannot be read is an empty result.
class NetworkManager {
public:
    NetworkManager();

    // True when NetworkManager runs on the system bus and answers.
    bool Reachable();

    // The device object of a network interface ("eth0"); nothing when NetworkManager does not know it.
    std::optional<QString> FindDeviceByInterface(const QString& interfaceName);
    // Whether NetworkManager manages the device.
    std::optional<bool> DeviceManaged(const QString& device);
    // The connection profile active on the device; nothing when none is.
    std::optional<QString> ActiveConnectionProfile(const QString& device);
    // The connection profiles that may be activated on the device, in NetworkManager's order.
    std::optional<QStringList> AvailableConnections(const QString& device);
    // The settings applied to the device right now.
    std::optional<ConnectionSettings> AppliedConnection(const QString& device);

    // All connection profiles, in NetworkManager's order.
    std::optional<QStringList> ListConnections();
    // A profile's settings, without its secrets (which are never asked for).
    std::optional<ConnectionSettings> GetSettings(const QString& connection);
    // Replaces a profile's settings with `settings` (the complete profile) and saves them.
    bool Update(const QString& connection, const ConnectionSettings& settings);
    // Activates the profile on the device (again, if it is already active there).
    bool ActivateConnection(const QString& connection, const QString& device);

private:
    std::optional<QVariant> DeviceProperty(const QString& device, const QString& name);

    SystemBus bus_;
};
