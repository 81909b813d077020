#include "hostsettings/MyRas.h"

#include "app/RouterText.h"
#include "platform/NetworkManager.h"

#include <chrono>
#include <optional>

namespace {

// The whole read of the profiles (the list and each profile's settings) ends by this time.
constexpr std::chrono::milliseconds ReadLimit{2500};

// The most characters each text of a profile may have; a longer one is refused, never cut.
constexpr qsizetype UserNameLimit = 256;
constexpr qsizetype ServerLimit = 128;

constexpr int PptpKind = 4;
constexpr int L2tpKind = 5;

using EntryKind = CMyRas::EntryKind;
using Entry = CMyRas::Entry;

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

// The first loaded entry of the kind.
const Entry* FirstEntry(const std::vector<Entry>& entries, EntryKind kind) {
    for (const Entry& entry : entries) {
        if (entry.Kind == kind) {
            return &entry;
        }
    }
    return nullptr;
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
bool FindEntry(const std::vector<Entry>& entries, EntryKind kind, std::string& userName,
               std::string* serviceOrServer) {
    userName.clear();
    if (serviceOrServer != nullptr) {
        serviceOrServer->clear();
    }
    const Entry* entry = FirstEntry(entries, kind);
    if (entry == nullptr) {
        return false;
    }
    userName = entry->UserName;
    if (serviceOrServer != nullptr) {
        *serviceOrServer = entry->ServiceOrServer;
    }
    return true;
}

} // namespace

bool CMyRas::LoadEntryNames() {
    NetworkManager networkManager;
    networkManager.SetReadDeadline(std::chrono::steady_clock::now() + ReadLimit);
    const auto connections = networkManager.ListConnections();
    if (!connections) {
        // Nothing loaded this time: the look-ups find nothing, as before the first load.
        entries_.clear();
        return false;
    }
    std::vector<Entry> entries;
    std::size_t profiles = 0;
    for (const QString& connection : *connections) {
        if (profiles == MaxEntries) {
            break;
        }
        const auto settings = networkManager.GetSettings(connection);
        if (!settings || !KindOf(*settings)) {
            continue;
        }
        ++profiles;
        if (auto entry = ReadEntry(*settings)) {
            entries.push_back(std::move(*entry));
        }
    }
    entries_ = std::move(entries);
    return profiles > 0;
}

bool CMyRas::FindPppoeEntry(std::string& userName, std::string& serviceName) {
    return FindEntry(entries_, EntryKind::Pppoe, userName, &serviceName);
}

bool CMyRas::HasVpnEntry(int kind) {
    const auto entryKind = VpnKind(kind);
    return entryKind && FirstEntry(entries_, *entryKind) != nullptr;
}

bool CMyRas::FindPptpEntry(std::string& userName) {
    return FindEntry(entries_, EntryKind::Pptp, userName, nullptr);
}

bool CMyRas::FindL2tpEntry(std::string& userName, std::string& server) {
    return FindEntry(entries_, EntryKind::L2tp, userName, &server);
}

CMyRas& Phonebook() {
    static CMyRas phonebook;
    return phonebook;
}
