/*
 * Wraps NetworkManager's D-Bus objects in typed calls that go through one SystemBus member. Object
 * paths tie the methods together: a device path from FindDeviceByInterface feeds the device
 * queries, and a profile path from those or from ListConnections feeds GetSettings, Update and
 * ActivateConnection. Replies are checked for their exact D-Bus type before use, so an unexpected
 * type reads as no answer and not as a converted value. The two changes return the whole reply
 * instead, because callers need its error name for IsPermissionDenied.
 */
#include "platform/NetworkManager.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QList>

namespace {

const QString Service = QStringLiteral("org.freedesktop.NetworkManager");
const QString ManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString ManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString SettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString SettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString ConnectionInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString DeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString ActiveConnectionInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");

// "/" stands for "no object" in NetworkManager's properties.
std::optional<QString> ObjectPath(const QVariant& value) {
    // A plain string is turned away even if it looks like a path, since NetworkManager sends real
    // object paths for these values.
    if (value.metaType() != QMetaType::fromType<QDBusObjectPath>()) {
        return std::nullopt;
    }
    const QString path = value.value<QDBusObjectPath>().path();
    if (path.isEmpty() || path == QLatin1StringView("/")) {
        return std::nullopt;
    }
    return path;
}

// Qt leaves an array of object paths undecoded in a QDBusArgument. The signature must be "ao"
// before it is read out, because extracting another type would not give a usable list. An empty
// array gives an empty list, which differs from nothing.
std::optional<QStringList> ObjectPaths(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return std::nullopt;
    }
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1StringView("ao")) {
        return std::nullopt;
    }
    QList<QDBusObjectPath> objects;
    argument >> objects;
    QStringList paths;
    for (const QDBusObjectPath& object : objects) {
        paths.append(object.path());
    }
    return paths;
}

// Gives the first argument and ignores later ones. A failed call and a reply without arguments
// both give nothing, so readers need no error check of their own.
std::optional<QVariant> OnlyArgument(const BusReply& reply) {
    if (!reply.Arguments || reply.Arguments->isEmpty()) {
        return std::nullopt;
    }
    return reply.Arguments->at(0);
}

} // namespace

// Update sends a ConnectionSettings value, and Qt can put a custom type on the bus only once it is
// registered, so this happens before the first call.
NetworkManager::NetworkManager() {
    RegisterConnectionSettingsTypes();
}

void NetworkManager::SetReadDeadline(std::chrono::steady_clock::time_point deadline) {
    bus_.SetReadDeadline(deadline);
}

bool NetworkManager::Reachable() {
    // A name with an owner does not prove that the service responds, so one property must be
    // readable too. Without an owner that read is skipped.
    return bus_.HasOwner(Service) &&
           bus_.Property(Service, ManagerPath, ManagerInterface, QStringLiteral("Version"));
}

std::optional<QString> NetworkManager::FindDeviceByInterface(const QString& interfaceName) {
    const auto device = OnlyArgument(bus_.Call(Service, ManagerPath, ManagerInterface,
                                               QStringLiteral("GetDeviceByIpIface"), {interfaceName}));
    return device ? ObjectPath(*device) : std::nullopt;
}

std::optional<bool> NetworkManager::DeviceManaged(const QString& device) {
    const auto managed = DeviceProperty(device, QStringLiteral("Managed"));
    // Keeps "not managed" apart from "could not be read": toBool alone would turn an unsuitable
    // value into false.
    if (!managed || managed->metaType() != QMetaType::fromType<bool>()) {
        return std::nullopt;
    }
    return managed->toBool();
}

// Takes two steps: from the device to its active connection object, then from that to the profile
// behind it. Either may fail or be "/", for example when the connection goes down between the two
// reads, and the result is then empty.
std::optional<QString> NetworkManager::ActiveConnectionProfile(const QString& device) {
    const auto active = DeviceProperty(device, QStringLiteral("ActiveConnection"));
    const auto activePath = active ? ObjectPath(*active) : std::nullopt;
    if (!activePath) {
        return std::nullopt;
    }
    const auto profile =
        bus_.Property(Service, *activePath, ActiveConnectionInterface, QStringLiteral("Connection"));
    return profile ? ObjectPath(*profile) : std::nullopt;
}

std::optional<uint> NetworkManager::ActiveConnectionState(const QString& activeConnection) {
    const auto state =
        bus_.Property(Service, activeConnection, ActiveConnectionInterface, QStringLiteral("State"));
    // D-Bus type "u" arrives as uint. Another type gives nothing, so a caller never takes a
    // converted 0 for a state.
    if (!state || state->metaType() != QMetaType::fromType<uint>()) {
        return std::nullopt;
    }
    return state->toUInt();
}

std::optional<QStringList> NetworkManager::AvailableConnections(const QString& device) {
    const auto connections = DeviceProperty(device, QStringLiteral("AvailableConnections"));
    return connections ? ObjectPaths(*connections) : std::nullopt;
}

std::optional<ConnectionSettings> NetworkManager::AppliedConnection(const QString& device) {
    // The argument is unsigned on purpose: the method takes a "u", and a plain 0 would be sent as
    // the signed type "i". Of the reply only the first argument, the settings, is used.
    const auto reply =
        bus_.Call(Service, device, DeviceInterface, QStringLiteral("GetAppliedConnection"), {0U});
    const auto settings = OnlyArgument(reply);
    return settings ? DecodeConnectionSettings(*settings) : std::nullopt;
}

std::optional<QStringList> NetworkManager::ListConnections() {
    const auto connections =
        OnlyArgument(bus_.Call(Service, SettingsPath, SettingsInterface, QStringLiteral("ListConnections")));
    return connections ? ObjectPaths(*connections) : std::nullopt;
}

std::optional<ConnectionSettings> NetworkManager::GetSettings(const QString& connection) {
    // The path must be a profile's, as ActiveConnectionProfile or ListConnections give it; an
    // active connection's path has no such interface.
    const auto settings =
        OnlyArgument(bus_.Call(Service, connection, ConnectionInterface, QStringLiteral("GetSettings")));
    return settings ? DecodeConnectionSettings(*settings) : std::nullopt;
}

// Sent as a change and not as a read. The reply goes back untouched, so a refusal keeps its error
// name.
BusReply NetworkManager::Update(const QString& connection, const ConnectionSettings& settings) {
    return bus_.Call(Service, connection, ConnectionInterface, QStringLiteral("Update"),
                     {QVariant::fromValue(settings)}, BusCall::Change);
}

BusReply NetworkManager::ActivateConnection(const QString& connection, const QString& device) {
    // Each path is wrapped in QDBusObjectPath, because a bare QString would go out as type "s" and
    // not match the method's "ooo". The third one, "/", names no specific object and leaves that
    // choice to NetworkManager.
    BusReply reply = bus_.Call(Service, ManagerPath, ManagerInterface, QStringLiteral("ActivateConnection"),
                               {QVariant::fromValue(QDBusObjectPath(connection)),
                                QVariant::fromValue(QDBusObjectPath(device)),
                                QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))},
                               BusCall::Change);
    const auto active = OnlyArgument(reply);
    // A success without a usable active connection becomes an error, as the caller would have
    // nothing to follow with ActiveConnectionState. Calls that failed already skip this and keep
    // their own error name.
    if (reply.Succeeded() && !(active && ObjectPath(*active))) {
        return {std::nullopt, QDBusError::errorString(QDBusError::InvalidSignature)};
    }
    return reply;
}

std::optional<QVariant> NetworkManager::DeviceProperty(const QString& device, const QString& name) {
    return bus_.Property(Service, device, DeviceInterface, name);
}

// Start and end are tested separately and may share a dot, so both
// "org.freedesktop.NetworkManager.PermissionDenied" and
// "org.freedesktop.NetworkManager.Settings.PermissionDenied" match. An empty name, or an error
// such as a time-out, gives false.
bool IsPermissionDenied(const QString& errorName) {
    return (errorName.startsWith(QLatin1StringView("org.freedesktop.NetworkManager.")) &&
            errorName.endsWith(QLatin1StringView(".PermissionDenied"))) ||
           errorName == QDBusError::errorString(QDBusError::AccessDenied) ||
           errorName == QLatin1StringView("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired");
}
