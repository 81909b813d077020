#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// One NetworkManager connection profile as it travels on the bus (D-Bus type a{sa{sv}}): groups such
// as "connection", "ipv4", "pppoe" or "vpn", each a map of named values.
using ConnectionSettings = QMap<QString, QVariantMap>;
// A map of texts inside a group (D-Bus type a{ss}), such as the VPN plug-in's "data".
using SettingTextMap = QMap<QString, QString>;

// Makes the types that connection settings are built of known to Qt D-Bus. Safe to call often.
void RegisterConnectionSettingsTypes();

// The profile in a reply argument; nothing when the argument is not of type a{sa{sv}}.
std::optional<ConnectionSettings> DecodeConnectionSettings(const QVariant& argument);

// A text value of a group; nothing when it is missing or not a text.
std::optional<QString> SettingText(const ConnectionSettings& settings, const QString& group,
                                   const QString& key);
// A map of texts of a group; nothing when it is missing or not of type a{ss}.
std::optional<SettingTextMap> SettingTexts(const ConnectionSettings& settings, const QString& group,
                                           const QString& key);
