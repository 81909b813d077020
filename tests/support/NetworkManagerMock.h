#pragma once

#include "platform/ConnectionSettings.h"

#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <optional>

namespace testsupport {

// A stand-in for NetworkManager for one test: a private dbus-daemon on a socket in a temporary folder
// and python3-dbusmock's "networkmanager" template on it. While the object lives,
// DBUS_SYSTEM_BUS_ADDRESS names that bus, so every system-bus call of the program reaches the
// stand-in; Stop() (or the destructor) ends both processes and restores the variable. The bus is a
// socket file, so it is reachable from inside the test network namespaces too.
//
// The template keeps its own rules: Update merges the given keys into the stored profile (the real
// service replaces the whole profile), ActivateConnection always succeeds and adds an active
// connection, GetDeviceByIpIface fails for an unknown interface.
class NetworkManagerMock {
public:
    enum class Start {
        BusAndNetworkManager,
        // Only the bus: NetworkManager is not running on it.
        BusOnly,
    };

    explicit NetworkManagerMock(Start start = Start::BusAndNetworkManager);
    ~NetworkManagerMock();
    NetworkManagerMock(const NetworkManagerMock&) = delete;
    NetworkManagerMock& operator=(const NetworkManagerMock&) = delete;

    // Whether the bus (and, unless BusOnly, NetworkManager on it) came up.
    bool Started() const { return started_; }
    // Why it did not start, and what the processes wrote.
    QString Errors() const;
    QString BusAddress() const { return address_; }

    // A wired device for the interface name ("eth0"), activated and managed; its object path, or an
    // empty text when the stand-in refused.
    QString AddEthernetDevice(const QString& interfaceName);
    // Adds a profile (Settings.AddConnection); its object path, or an empty text. Profiles are listed
    // in the order they were added.
    QString AddConnection(const ConnectionSettings& settings);
    // Deletes a profile as a user would (Settings.Connection.Delete).
    bool DeleteConnection(const QString& connection);
    // Sets the device's AvailableConnections.
    bool SetAvailableConnections(const QString& device, const QStringList& connections);
    // Makes the profile the device's active connection, without counting as an activation request.
    bool ActivateOnDevice(const QString& connection, const QString& device);
    // Runs `command` (inside the stand-in's network namespace, to its end) each time a connection is
    // activated, before the activation is answered: as the real service deconfigures the device at
    // once when it re-activates it.
    bool RunOnActivation(const QStringList& command);
    // Replaces a method of an object with python code that the stand-in runs (python3-dbusmock's
    // AddMethod): `args` holds the arguments, `ret` takes the answer, `self` is the object, and the
    // modules dbus, os, signal and time may be imported; raising dbus.exceptions.DBusException with a
    // name answers with that error. The call is still recorded.
    bool ReplaceMethod(const QString& path, const QString& interface, const QString& method,
                       const QString& inSignature, const QString& outSignature, const QString& code);
    // Sets any property of the device's org.freedesktop.NetworkManager.Device interface ("Managed").
    bool SetDeviceProperty(const QString& device, const QString& name, const QVariant& value);

    // The profile as the stand-in holds it now (secrets left out).
    std::optional<ConnectionSettings> Settings(const QString& connection);
    // The ActivateConnection requests received so far, each as [connection, device, specific object].
    QList<QStringList> Activations();
    // How often `method` was called on the object `path` (for example "Update" on a profile).
    int CallCount(const QString& path, const QString& method);
    // GetSecrets calls over all profiles.
    int SecretRequests();
    // The arguments of each call of `method` on the object `path`, in order. A profile argument
    // (a{sa{sv}}) decodes with DecodeConnectionSettings.
    QList<QVariantList> MethodCalls(const QString& path, const QString& method);

    // Ends NetworkManager but keeps the bus: the name then has no owner.
    void StopNetworkManager();
    // Stops (SIGSTOP) or continues NetworkManager: while frozen it keeps its name but answers nothing.
    bool FreezeNetworkManager(bool frozen);
    // Continues NetworkManager however it was stopped (also by a method of its own that stopped it).
    bool ContinueNetworkManager();
    void Stop();

    // Profiles as NetworkManager stores them.
    static ConnectionSettings PppoeProfile(const QString& id, const QString& userName,
                                           const QString& service);
    static ConnectionSettings VpnProfile(const QString& id, const QString& serviceType,
                                         const QString& gateway, const QString& userName);
    static ConnectionSettings PptpProfile(const QString& id, const QString& gateway, const QString& userName);
    static ConnectionSettings L2tpProfile(const QString& id, const QString& gateway, const QString& userName);
    // A wired profile with a fixed address, gateway and name servers (addresses in dotted form).
    static ConnectionSettings StaticEthernetProfile(const QString& id, const QString& address, uint prefix,
                                                    const QString& gateway, const QStringList& dnsServers);

    static inline const QString PptpService = QStringLiteral("org.freedesktop.NetworkManager.pptp");
    static inline const QString L2tpService = QStringLiteral("org.freedesktop.NetworkManager.l2tp");

private:
    bool StartBus();
    bool StartNetworkManager();
    std::optional<QList<QVariant>> CallMock(const QString& path, const QString& interface,
                                            const QString& method, const QList<QVariant>& arguments);
    QString ReadFile(const QString& name) const;

    QTemporaryDir dir_;
    QProcess bus_;
    QProcess networkManager_;
    QString address_;
    QString connectionName_;
    std::optional<QDBusConnection> connection_;
    QString problem_;
    bool started_ = false;
    bool stopped_ = false;
    bool frozen_ = false;
    QByteArray previousAddress_;
    bool hadPreviousAddress_ = false;
    int activeConnectionNumber_ = 0;
};

} // namespace testsupport
