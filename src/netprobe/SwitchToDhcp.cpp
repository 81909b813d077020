#include "netprobe/SwitchToDhcp.h"

#include "app/RouterText.h"
#include "app/SessionState.h"
#include "netprobe/MyIPConfig.h"
#include "platform/NetworkManager.h"

#include <QCoreApplication>
#include <QList>
#include <QVariantMap>

namespace {

constexpr std::uint16_t AddressWaitTries = 20;

std::optional<QString> FindDeviceByInterface(NetworkManager& networkManager,
                                             const std::string& interfaceName) {
    if (interfaceName.empty()) {
        return std::nullopt;
    }
    return networkManager.FindDeviceByInterface(FromSystemText(interfaceName));
}

// The profile active on the device, else the first one it may use.
std::optional<QString> FindDeviceConnection(NetworkManager& networkManager, const QString& device) {
    if (auto active = networkManager.ActiveConnectionProfile(device)) {
        return active;
    }
    const auto available = networkManager.AvailableConnections(device);
    if (!available || available->isEmpty()) {
        return std::nullopt;
    }
    return available->first();
}

// The profile with automatic IPv4 and no fixed addresses, gateway or name servers, so that all of
// them come from DHCP. Every other setting is kept. The values are emptied rather than left out, as
// some services merge an update into the stored profile; 0.0.0.0 is NetworkManager's "no gateway".
ConnectionSettings WithAutomaticIpv4(ConnectionSettings settings) {
    QVariantMap& ipv4 = settings[QStringLiteral("ipv4")];
    ipv4.insert(QStringLiteral("method"), QStringLiteral("auto"));
    ipv4.insert(QStringLiteral("address-data"), QVariant::fromValue(QList<QVariantMap>()));
    ipv4.insert(QStringLiteral("addresses"), QVariant::fromValue(QList<QList<uint>>()));
    ipv4.insert(QStringLiteral("dns"), QVariant::fromValue(QList<uint>()));
    if (ipv4.contains(QStringLiteral("dns-data"))) {
        ipv4.insert(QStringLiteral("dns-data"), QStringList());
    }
    if (ipv4.contains(QStringLiteral("gateway"))) {
        ipv4.insert(QStringLiteral("gateway"), QStringLiteral("0.0.0.0"));
    }
    // Name servers and the default route offered by DHCP are to be used.
    for (const QString& key : {QStringLiteral("ignore-auto-dns"), QStringLiteral("never-default")}) {
        if (ipv4.contains(key)) {
            ipv4.insert(key, false);
        }
    }
    return settings;
}

// Writes the whole profile back (the service replaces the stored profile with it), secrets aside:
// they are neither read nor sent, and the service keeps the ones it has.
bool EnableDhcpOnConnection(NetworkManager& networkManager, const QString& connection) {
    const auto settings = networkManager.GetSettings(connection);
    return settings && networkManager.Update(connection, WithAutomaticIpv4(*settings));
}

bool ReactivateConnection(NetworkManager& networkManager, const QString& connection, const QString& device) {
    return networkManager.ActivateConnection(connection, device);
}

// True when the adapter was set to DHCP and restarted; the bus connection ends before the wait.
bool ReconfigureForDhcp(const std::string& interfaceName) {
    NetworkManager networkManager;
    const auto device = FindDeviceByInterface(networkManager, interfaceName);
    if (!device) {
        return false;
    }
    const auto connection = FindDeviceConnection(networkManager, *device);
    return connection && EnableDhcpOnConnection(networkManager, *connection) &&
           ReactivateConnection(networkManager, *connection, *device);
}

// Lets the closed dialog's area be drawn before the long work.
void RepaintWindows() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents();
    }
}

} // namespace

void SwitchAdapterToDhcp() {
    if (!Session().IsNtFamily) {
        return;
    }
    RepaintWindows();
    if (!ReconfigureForDhcp(Session().AdapterName)) {
        return;
    }
    CMyIPConfig().WaitForAddress(AddressWaitTries);
}
