#include "hostsettings/MyRas.h"

#include "app/RouterText.h"
#include "platform/NetworkManager.h"

#include <optional>

namespace {

// The most characters each text of a profile may have; a longer one is refused, never cut.
constexpr qsizetype UserNameLimit = 256;
constexpr qsizetype ServerLimit = 128;

constexpr int PptpKind = 4;
constexpr int L2tpKind = 5;

enum class EntryKind { Pppoe, Pptp, L2tp };

// What the wizard takes from one dial-up or VPN profile.
struct Entry {
    EntryKind Kind = EntryKind::Pppoe;
    std::string UserName;
    // The PPPoE service name, or the VPN server.
    std::string ServiceOrServer;
};

bool SameText(const QString& text, QLatin1StringView expected) {
    return text.compare(expected, Qt::CaseInsensitive) == 0;
}

// PPPoE profiles and VPN profiles of the PPTP or L2TP plug-in are the phonebook's entries.
std::optional<EntryKind> KindOf(const ConnectionSettings& settings) {
    const QString type =
        SettingText(settings, QStringLiteral("connection"), QStringLiteral("type")).value_or(QString());
    if (SameText(type, QLatin1StringView("pppoe"))) {
        return EntryKind::Pppoe;
    }
    if (!SameText(type, QLatin1StringView("vpn"))) {
        return std::nullopt;
    }
    const QString service =
        SettingText(settings, QStringLiteral("vpn"), QStringLiteral("service-type")).value_or(QString());
    if (SameText(service, QLatin1StringView("org.freedesktop.NetworkManager.pptp"))) {
        return EntryKind::Pptp;
    }
    if (SameText(service, QLatin1StringView("org.freedesktop.NetworkManager.l2tp"))) {
        return EntryKind::L2tp;
    }
    return std::nullopt;
}

// The text as router text; nothing when it is too long or has a character without an 8-bit form, so
// that a value is taken whole or not at all.
std::optional<std::string> EightBitText(const QString& text, qsizetype limit) {
    if (text.size() > limit) {
        return std::nullopt;
    }
    return ToRouterText(text);
}

// The entry a profile describes; nothing when it is no entry or one of its texts cannot be taken.
std::optional<Entry> ReadEntry(const ConnectionSettings& settings) {
    const auto kind = KindOf(settings);
    if (!kind) {
        return std::nullopt;
    }
    QString userName;
    QString serviceOrServer;
    if (*kind == EntryKind::Pppoe) {
        const QString group = QStringLiteral("pppoe");
        userName = SettingText(settings, group, QStringLiteral("username")).value_or(QString());
        serviceOrServer = SettingText(settings, group, QStringLiteral("service")).value_or(QString());
    } else {
        const SettingTextMap data =
            SettingTexts(settings, QStringLiteral("vpn"), QStringLiteral("data")).value_or(SettingTextMap());
        userName = data.value(QStringLiteral("user"));
        serviceOrServer = data.value(QStringLiteral("gateway"));
    }
    auto user = EightBitText(userName, UserNameLimit);
    auto server = EightBitText(serviceOrServer, ServerLimit);
    if (!user || !server) {
        return std::nullopt;
    }
    return Entry{*kind, std::move(*user), std::move(*server)};
}

// The first loaded entry of the kind, read afresh; an entry that cannot be read is passed over.
std::optional<Entry> FirstEntry(const std::vector<std::string>& paths, EntryKind kind) {
    if (paths.empty()) {
        return std::nullopt;
    }
    NetworkManager networkManager;
    for (const std::string& path : paths) {
        const auto settings = networkManager.GetSettings(FromSystemText(path));
        const auto entry = settings ? ReadEntry(*settings) : std::nullopt;
        if (entry && entry->Kind == kind) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<EntryKind> VpnKind(int kind) {
    switch (kind) {
    case PptpKind:
        return EntryKind::Pptp;
    case L2tpKind:
        return EntryKind::L2tp;
    default:
        return std::nullopt;
    }
}

// The one look-up of the phonebook: the user name and, when asked for, the service name or server of
// the first entry of the kind. Both are emptied first.
bool FindEntry(const std::vector<std::string>& paths, EntryKind kind, std::string& userName,
               std::string* serviceOrServer) {
    userName.clear();
    if (serviceOrServer != nullptr) {
        serviceOrServer->clear();
    }
    auto entry = FirstEntry(paths, kind);
    if (!entry) {
        return false;
    }
    userName = std::move(entry->UserName);
    if (serviceOrServer != nullptr) {
        *serviceOrServer = std::move(entry->ServiceOrServer);
    }
    return true;
}

} // namespace

bool CMyRas::LoadEntryNames() {
    NetworkManager networkManager;
    const auto connections = networkManager.ListConnections();
    if (!connections) {
        return false;
    }
    std::vector<std::string> paths;
    for (const QString& connection : *connections) {
        if (paths.size() == MaxEntries) {
            break;
        }
        const auto settings = networkManager.GetSettings(connection);
        if (settings && KindOf(*settings)) {
            paths.push_back(ToSystemText(connection));
        }
    }
    entryPaths_ = std::move(paths);
    return !entryPaths_.empty();
}

bool CMyRas::FindPppoeEntry(std::string& userName, std::string& serviceName) {
    return FindEntry(entryPaths_, EntryKind::Pppoe, userName, &serviceName);
}

bool CMyRas::HasVpnEntry(int kind) {
    const auto entryKind = VpnKind(kind);
    return entryKind && FirstEntry(entryPaths_, *entryKind).has_value();
}

bool CMyRas::FindPptpEntry(std::string& userName) {
    return FindEntry(entryPaths_, EntryKind::Pptp, userName, nullptr);
}

bool CMyRas::FindL2tpEntry(std::string& userName, std::string& server) {
    return FindEntry(entryPaths_, EntryKind::L2tp, userName, &server);
}

CMyRas& Phonebook() {
    static CMyRas phonebook;
    return phonebook;
}
