#include "support/NetworkManagerMock.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <cstdint>
#include <sys/prctl.h>

namespace testsupport {

namespace {

// Generous: python starts slowly on a busy machine with sanitizers.
constexpr int StartTimeoutMs = 30000;
// EndProcess can wait this long twice, after the polite request and after the kill, so one
// stubborn process may hold up a test for 20 s.
constexpr int StopTimeoutMs = 10000;
constexpr int CallTimeoutMs = 10000;

const QString Service = QStringLiteral("org.freedesktop.NetworkManager");
const QString MockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString MockPath = QStringLiteral("/org/freedesktop");
const QString ManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString DeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
constexpr int DeviceActivated = 100;
constexpr uint ActiveConnectionActivated = 2;

// The modifier runs in the child before the program is loaded, so it has to be set before start().
// The kernel then kills the child when the thread that started it ends, so a crashed test leaves
// no daemon behind.
void DieWithParent(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Asks with SIGTERM first and kills only after the wait has run out. A process that never started
// or has already ended is left alone.
void EndProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(StopTimeoutMs)) {
        process.kill();
        process.waitForFinished(StopTimeoutMs);
    }
}

// An IPv4 address as NetworkManager carries it in a uint32: the bytes in network order in memory.
uint NetworkOrderAddress(const QString& dotted) {
    std::uint32_t address = 0;
    ::inet_pton(AF_INET, dotted.toLatin1().constData(), &address);
    return address;
}

} // namespace

// An early return leaves the reason in problem_ and skips the assignment of started_. The variable
// is changed only once the bus has given its address and accepted a connection, so a failed bus
// start leaves the environment as it was.
NetworkManagerMock::NetworkManagerMock(Start start) {
    RegisterConnectionSettingsTypes();
    // qgetenv gives an empty value both for an unset variable and for an empty one. This flag lets
    // Stop tell them apart and unset the variable or write the old value back.
    hadPreviousAddress_ = qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS");
    previousAddress_ = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (!dir_.isValid()) {
        problem_ = QStringLiteral("no temporary folder");
        return;
    }
    if (!StartBus()) {
        return;
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8());
    started_ = start == Start::BusOnly || StartNetworkManager();
}

NetworkManagerMock::~NetworkManagerMock() {
    Stop();
}

bool NetworkManagerMock::StartBus() {
    const QString socket = dir_.filePath(QStringLiteral("bus"));
    QFile config(dir_.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly)) {
        problem_ = QStringLiteral("cannot write the bus configuration");
        return false;
    }
    config.write(
        QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
            .arg(socket)
            .toUtf8());
    config.close();

    DieWithParent(bus_);
    bus_.setStandardErrorFile(dir_.filePath(QStringLiteral("bus.log")));
    // Without forking, the daemon stays the direct child that bus_ watches and EndProcess ends.
    // The address goes to standard output, which is why only standard error is sent to a file.
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    QElapsedTimer clock;
    clock.start();
    // Waits for a whole line, so that half an address is never read. The loop also ends when the
    // daemon exits or after 30 s, and the short waits let it notice an exit soon.
    while (!bus_.canReadLine() && bus_.state() != QProcess::NotRunning && clock.elapsed() < StartTimeoutMs) {
        bus_.waitForReadyRead(100);
    }
    if (!bus_.canReadLine()) {
        problem_ = QStringLiteral("dbus-daemon gave no address: ") + bus_.errorString();
        return false;
    }
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();

    // Qt keeps connections by name and hands back the existing one for a name in use. The
    // temporary folder's path makes the name unique to this mock.
    connectionName_ = QStringLiteral("orvane-nm-mock-") + dir_.path();
    connection_ = QDBusConnection::connectToBus(address_, connectionName_);
    if (!connection_->isConnected()) {
        problem_ = QStringLiteral("cannot connect to the mock bus: ") + connection_->lastError().message();
        return false;
    }
    return true;
}

// A started interpreter is not yet a usable service: the template has to load and claim
// NetworkManager's bus name first. So this returns true only once the name is registered on the
// bus.
bool NetworkManagerMock::StartNetworkManager() {
    DieWithParent(networkManager_);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
    networkManager_.setProcessEnvironment(environment);
    networkManager_.setStandardOutputFile(dir_.filePath(QStringLiteral("networkmanager.log")));
    networkManager_.setStandardErrorFile(dir_.filePath(QStringLiteral("networkmanager.err")));
    // Debian's interpreter: another python3 earlier on the PATH may lack the dbus module.
    networkManager_.start(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                           QStringLiteral("networkmanager")});
    if (!networkManager_.waitForStarted(StartTimeoutMs)) {
        problem_ = QStringLiteral("cannot start python3-dbusmock: ") + networkManager_.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Asks every 50 ms for up to 30 s, and gives up at once when the interpreter has exited, for
    // example because the dbusmock module is missing.
    while (clock.elapsed() < StartTimeoutMs && networkManager_.state() == QProcess::Running) {
        if (connection_->interface()->isServiceRegistered(Service).value()) {
            return true;
        }
        QThread::msleep(50);
    }
    problem_ = QStringLiteral("NetworkManager stand-in did not appear on the bus");
    return false;
}

// A file that cannot be opened reads as empty text, so Errors can be called before either log
// exists.
QString NetworkManagerMock::ReadFile(const QString& name) const {
    QFile file(dir_.filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString NetworkManagerMock::Errors() const {
    return problem_ + QStringLiteral("\n--- dbus-daemon:\n") + ReadFile(QStringLiteral("bus.log")) +
           QStringLiteral("\n--- dbusmock:\n") + ReadFile(QStringLiteral("networkmanager.err"));
}

std::optional<QList<QVariant>> NetworkManagerMock::CallMock(const QString& path, const QString& interface,
                                                            const QString& method,
                                                            const QList<QVariant>& arguments) {
    if (!connection_ || !connection_->isConnected()) {
        return std::nullopt;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(Service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = connection_->call(message, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        problem_ = method + QStringLiteral(": ") + reply.errorMessage();
        return std::nullopt;
    }
    return reply.arguments();
}

// For eth0 the device is named mock_eth0 and starts out activated. The path comes back as plain
// text, unlike the object path that AddConnection gets; it is empty when the call failed.
QString NetworkManagerMock::AddEthernetDevice(const QString& interfaceName) {
    const auto reply = CallMock(MockPath, MockInterface, QStringLiteral("AddEthernetDevice"),
                                {QStringLiteral("mock_") + interfaceName, interfaceName, DeviceActivated});
    return reply && !reply->isEmpty() ? reply->at(0).toString() : QString();
}

// Uses NetworkManager's own settings interface and not the mock's. Returns the object path of the
// new profile, which the other methods take as `connection`, or an empty text on failure.
QString NetworkManagerMock::AddConnection(const ConnectionSettings& settings) {
    const auto reply = CallMock(QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
                                QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                                QStringLiteral("AddConnection"), {QVariant::fromValue(settings)});
    if (!reply || reply->isEmpty()) {
        return {};
    }
    return reply->at(0).value<QDBusObjectPath>().path();
}

bool NetworkManagerMock::DeleteConnection(const QString& connection) {
    return CallMock(connection, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
                    QStringLiteral("Delete"), {})
        .has_value();
}

// Sets the whole property, so the given list takes the place of the earlier one. The paths are
// sent as object paths, since a list of plain texts would have another D-Bus type.
bool NetworkManagerMock::SetAvailableConnections(const QString& device, const QStringList& connections) {
    QList<QDBusObjectPath> paths;
    for (const QString& connection : connections) {
        paths.append(QDBusObjectPath(connection));
    }
    return SetDeviceProperty(device, QStringLiteral("AvailableConnections"), QVariant::fromValue(paths));
}

bool NetworkManagerMock::RunOnActivation(const QStringList& command) {
    // The stand-in's own activation stays as it is; the command runs before it. The command's words
    // travel as a JSON list of texts, which is also a list of texts to the stand-in's interpreter.
    const QString words =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(command)).toJson(QJsonDocument::Compact));
    const QString code =
        QStringLiteral("import subprocess\n"
                       "subprocess.run(%1, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, "
                       "stderr=subprocess.DEVNULL, timeout=20)\n"
                       "ret = self.activate_connection(self, args[0], args[1], args[2])\n")
            .arg(words);
    // Service stands in the interface's place because the manager's interface has the same name as
    // its bus service. The signatures say that three object paths go in and one comes out.
    return CallMock(ManagerPath, MockInterface, QStringLiteral("AddMethod"),
                    {Service, QStringLiteral("ActivateConnection"), QStringLiteral("ooo"),
                     QStringLiteral("o"), code})
        .has_value();
}

// `code` is Python under the same rules as in RunOnActivation: arguments in args, answer in ret.
// True means that the method was installed; errors inside the code show only when it is called.
bool NetworkManagerMock::ReplaceMethod(const QString& path, const QString& interface, const QString& method,
                                       const QString& inSignature, const QString& outSignature,
                                       const QString& code) {
    return CallMock(path, MockInterface, QStringLiteral("AddMethod"),
                    {interface, method, inSignature, outSignature, code})
        .has_value();
}

// Puts an active connection in place without calling ActivateConnection, so it does not show up in
// Activations. The names run seeded0, seeded1 and so on, and a number is used up even when the
// call fails.
bool NetworkManagerMock::ActivateOnDevice(const QString& connection, const QString& device) {
    const QString name = QStringLiteral("seeded%1").arg(activeConnectionNumber_++);
    return CallMock(MockPath, MockInterface, QStringLiteral("AddActiveConnection"),
                    {QStringList{device}, connection, QStringLiteral("/"), name, ActiveConnectionActivated})
        .has_value();
}

// SetProperty expects a D-Bus variant as the value. Without the QDBusVariant wrapper the bare type
// would be sent and the signature would not match.
bool NetworkManagerMock::SetDeviceProperty(const QString& device, const QString& name,
                                           const QVariant& value) {
    return CallMock(MockPath, MockInterface, QStringLiteral("SetProperty"),
                    {device, DeviceInterface, name, QVariant::fromValue(QDBusVariant(value))})
        .has_value();
}

std::optional<ConnectionSettings> NetworkManagerMock::Settings(const QString& connection) {
    const auto reply =
        CallMock(connection, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
                 QStringLiteral("GetSettings"), {});
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return DecodeConnectionSettings(reply->at(0));
}

// The answer is an array of pairs, a time and the list of arguments; the time is read to get past
// it and then dropped. Qt hands over such a nested type undecoded, hence the check for
// QDBusArgument. An empty result can mean no calls or a failed request.
QList<QVariantList> NetworkManagerMock::MethodCalls(const QString& path, const QString& method) {
    QList<QVariantList> calls;
    const auto reply = CallMock(path, MockInterface, QStringLiteral("GetMethodCalls"), {method});
    if (!reply || reply->isEmpty() || reply->at(0).metaType() != QMetaType::fromType<QDBusArgument>()) {
        return calls;
    }
    const auto argument = reply->at(0).value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        qulonglong time = 0;
        QVariantList arguments;
        argument.beginStructure();
        argument >> time >> arguments;
        argument.endStructure();
        calls.append(arguments);
    }
    argument.endArray();
    return calls;
}

// Each entry holds the paths of one call in the order of its arguments: the profile, the device
// and the specific object.
QList<QStringList> NetworkManagerMock::Activations() {
    QList<QStringList> activations;
    for (const QVariantList& call : MethodCalls(ManagerPath, QStringLiteral("ActivateConnection"))) {
        QStringList paths;
        for (const QVariant& argument : call) {
            paths.append(argument.value<QDBusObjectPath>().path());
        }
        activations.append(paths);
    }
    return activations;
}

int NetworkManagerMock::CallCount(const QString& path, const QString& method) {
    return static_cast<int>(MethodCalls(path, method).size());
}

// Adds up the GetSecrets calls of the profiles listed now: two profiles asked once and twice give
// 3. Calls on a profile that has since been deleted are not counted.
int NetworkManagerMock::SecretRequests() {
    const auto reply = CallMock(QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
                                QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                                QStringLiteral("ListConnections"), {});
    if (!reply || reply->isEmpty()) {
        return 0;
    }
    QList<QDBusObjectPath> connections;
    reply->at(0).value<QDBusArgument>() >> connections;
    int requests = 0;
    for (const QDBusObjectPath& connection : connections) {
        requests += CallCount(connection.path(), QStringLiteral("GetSecrets"));
    }
    return requests;
}

// A stopped process does not act on SIGTERM until it is continued. Without the thaw, EndProcess
// would wait its full 10 s and then have to kill it.
void NetworkManagerMock::StopNetworkManager() {
    FreezeNetworkManager(false);
    EndProcess(networkManager_);
}

bool NetworkManagerMock::FreezeNetworkManager(bool frozen) {
    if (networkManager_.state() != QProcess::Running || frozen == frozen_) {
        return frozen == frozen_;
    }
    if (::kill(static_cast<pid_t>(networkManager_.processId()), frozen ? SIGSTOP : SIGCONT) != 0) {
        return false;
    }
    frozen_ = frozen;
    return true;
}

bool NetworkManagerMock::ContinueNetworkManager() {
    if (networkManager_.state() != QProcess::Running) {
        return false;
    }
    frozen_ = false;
    return ::kill(static_cast<pid_t>(networkManager_.processId()), SIGCONT) == 0;
}

void NetworkManagerMock::Stop() {
    if (stopped_) {
        return;
    }
    // Set first, so that the destructor does nothing after an explicit Stop and cannot overwrite a
    // value the variable was given since.
    stopped_ = true;
    StopNetworkManager();
    if (connection_) {
        // Our own handle is dropped before the name is released, because Qt closes a connection
        // only when its last reference is gone. The daemon ends after that, so neither client
        // loses its bus while still in use.
        connection_.reset();
        QDBusConnection::disconnectFromBus(connectionName_);
    }
    EndProcess(bus_);
    if (hadPreviousAddress_) {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", previousAddress_);
    } else {
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
}

// The service key is left out when no service is given, so the profile has no such key rather than
// an empty one. No password is put in.
ConnectionSettings NetworkManagerMock::PppoeProfile(const QString& id, const QString& userName,
                                                    const QString& service) {
    QVariantMap pppoe{{QStringLiteral("username"), userName}};
    if (!service.isEmpty()) {
        pppoe.insert(QStringLiteral("service"), service);
    }
    return {
        {QStringLiteral("connection"),
         {{QStringLiteral("id"), id}, {QStringLiteral("type"), QStringLiteral("pppoe")}}},
        {QStringLiteral("pppoe"), pppoe},
        {QStringLiteral("ppp"), QVariantMap{}},
        {QStringLiteral("ipv4"), {{QStringLiteral("method"), QStringLiteral("auto")}}},
    };
}

// The VPN's own options form a nested map of texts to texts. It is wrapped with its exact type so
// that it is sent as such and not as a map of variants.
ConnectionSettings NetworkManagerMock::VpnProfile(const QString& id, const QString& serviceType,
                                                  const QString& gateway, const QString& userName) {
    const SettingTextMap data{{QStringLiteral("gateway"), gateway}, {QStringLiteral("user"), userName}};
    return {
        {QStringLiteral("connection"),
         {{QStringLiteral("id"), id}, {QStringLiteral("type"), QStringLiteral("vpn")}}},
        {QStringLiteral("vpn"),
         {{QStringLiteral("service-type"), serviceType},
          {QStringLiteral("data"), QVariant::fromValue(data)}}},
        {QStringLiteral("ipv4"), {{QStringLiteral("method"), QStringLiteral("auto")}}},
    };
}

ConnectionSettings NetworkManagerMock::PptpProfile(const QString& id, const QString& gateway,
                                                   const QString& userName) {
    return VpnProfile(id, PptpService, gateway, userName);
}

ConnectionSettings NetworkManagerMock::L2tpProfile(const QString& id, const QString& gateway,
                                                   const QString& userName) {
    return VpnProfile(id, L2tpService, gateway, userName);
}

// The address is given in two forms, as readable text in address-data and as numbers in addresses,
// so a reader of either form finds it.
ConnectionSettings NetworkManagerMock::StaticEthernetProfile(const QString& id, const QString& address,
                                                             uint prefix, const QString& gateway,
                                                             const QStringList& dnsServers) {
    QList<uint> dns;
    for (const QString& server : dnsServers) {
        dns.append(NetworkOrderAddress(server));
    }
    const QList<QVariantMap> addressData{
        {{QStringLiteral("address"), address}, {QStringLiteral("prefix"), prefix}}};
    const QList<QList<uint>> addresses{{NetworkOrderAddress(address), prefix, NetworkOrderAddress(gateway)}};
    return {
        {QStringLiteral("connection"),
         {{QStringLiteral("id"), id}, {QStringLiteral("type"), QStringLiteral("802-3-ethernet")}}},
        {QStringLiteral("802-3-ethernet"),
         {{QStringLiteral("mac-address"), QByteArray::fromHex("0200c0a80064")}}},
        {QStringLiteral("ipv4"),
         {{QStringLiteral("method"), QStringLiteral("manual")},
          {QStringLiteral("address-data"), QVariant::fromValue(addressData)},
          {QStringLiteral("addresses"), QVariant::fromValue(addresses)},
          {QStringLiteral("gateway"), gateway},
          {QStringLiteral("dns"), QVariant::fromValue(dns)},
          {QStringLiteral("dns-search"), QStringList{QStringLiteral("home.arpa")}},
          {QStringLiteral("may-fail"), false}}},
        {QStringLiteral("ipv6"), {{QStringLiteral("method"), QStringLiteral("ignore")}}},
    };
}

} // namespace testsupport
