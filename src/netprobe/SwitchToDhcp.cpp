#include "netprobe/SwitchToDhcp.h"

#include "app/PumpDelay.h"
#include "app/RouterText.h"
#include "app/RunLog.h"
#include "app/SessionState.h"
#include "netprobe/MyIPConfig.h"
#include "platform/NetworkManager.h"
#include "platform/RunCancellation.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QList>
#include <QVariantMap>
#include <algorithm>

namespace {

// The wait after the activation, for NetworkManager to finish it and for the adapter's address.
constexpr std::uint16_t AddressWaitTries = 20;
constexpr std::uint32_t ActivationPollMs = 500;
constexpr uint ActiveConnectionActivated = 2;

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

DhcpSwitchResult Result(DhcpSwitchOutcome outcome, std::string detail) {
    return {outcome, std::move(detail)};
}

// A change that NetworkManager did not make: refused to this user, given up for the cancelled run,
// or failed.
DhcpSwitchResult ChangeNotMade(const std::string& what, const BusReply& reply) {
    const std::string error = PrintableText(reply.ErrorName.toStdString());
    if (reply.ErrorName == SystemBus::CancelledError) {
        return Result(DhcpSwitchOutcome::Cancelled, what + ": the run was cancelled");
    }
    if (IsPermissionDenied(reply.ErrorName)) {
        return Result(DhcpSwitchOutcome::Denied, what + " was not allowed (" + error + ")");
    }
    return Result(DhcpSwitchOutcome::Failed, what + " failed (" + error + ")");
}

// Sets the adapter's profile to DHCP and activates it again; on success `activeConnection` is the
// new activation. Writes the whole profile back (the service replaces the stored profile with it),
// secrets aside: they are neither read nor sent, and the service keeps the ones it has.
DhcpSwitchResult ReconfigureForDhcp(const std::string& interfaceName, QString& activeConnection) {
    NetworkManager networkManager;
    const auto device = FindDeviceByInterface(networkManager, interfaceName);
    if (!device) {
        return Result(DhcpSwitchOutcome::Failed, "NetworkManager does not know the adapter");
    }
    const auto connection = FindDeviceConnection(networkManager, *device);
    if (!connection) {
        return Result(DhcpSwitchOutcome::Failed, "the adapter has no profile");
    }
    const auto settings = networkManager.GetSettings(*connection);
    if (!settings) {
        return Result(DhcpSwitchOutcome::Failed, "the adapter's profile could not be read");
    }
    const BusReply update = networkManager.Update(*connection, WithAutomaticIpv4(*settings));
    if (!update.Succeeded()) {
        return ChangeNotMade("the change of the profile to DHCP", update);
    }
    const BusReply activation = networkManager.ActivateConnection(*connection, *device);
    if (!activation.Succeeded()) {
        return ChangeNotMade("the activation of the changed profile", activation);
    }
    activeConnection = activation.Arguments->at(0).value<QDBusObjectPath>().path();
    return Result(DhcpSwitchOutcome::Switched, "the profile was set to DHCP and activated again");
}

// Waits until NetworkManager has finished the activation (or given it up), then for the adapter's
// address; 20 s at most for both.
void WaitForActivationAndAddress(const QString& activeConnection) {
    QElapsedTimer clock;
    clock.start();
    const qint64 limitMs = qint64{AddressWaitTries} * 1000;
    NetworkManager networkManager;
    while (!RunCancelled() && clock.elapsed() < limitMs) {
        const auto state = networkManager.ActiveConnectionState(activeConnection);
        if (!state || *state >= ActiveConnectionActivated) {
            break;
        }
        PumpDelay(ActivationPollMs);
    }
    if (RunCancelled()) {
        return;
    }
    const qint64 leftMs = std::max<qint64>(limitMs - clock.elapsed(), 1000);
    CMyIPConfig().WaitForAddress(static_cast<std::uint16_t>((leftMs + 999) / 1000));
}

// Lets the closed dialog's area be drawn before the long work.
void RepaintWindows() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents();
    }
}

} // namespace

DhcpSwitchResult SwitchAdapterToDhcp() {
    if (!Session().IsNtFamily) {
        return Result(DhcpSwitchOutcome::Failed, "not on this system");
    }
    RepaintWindows();
    QString activeConnection;
    DhcpSwitchResult result = ReconfigureForDhcp(Session().AdapterName, activeConnection);
    if (RunCancelled()) {
        return Result(DhcpSwitchOutcome::Cancelled, result.Detail + "; the run was cancelled");
    }
    if (result.Outcome != DhcpSwitchOutcome::Switched) {
        return result;
    }
    WaitForActivationAndAddress(activeConnection);
    if (RunCancelled()) {
        return Result(DhcpSwitchOutcome::Cancelled,
                      result.Detail + "; the run was cancelled during the wait");
    }
    return result;
}
