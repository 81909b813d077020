/*
 * Unpacks NetworkManager profiles from D-Bus replies and reads single values out of them.
 * DecodeConnectionSettings opens the outer two map levels; a map nested in a value stays a
 * QDBusArgument until SettingTexts opens it. Types are compared exactly before extraction, so a
 * mismatch gives nothing rather than a converted value.
 */
#include "platform/ConnectionSettings.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QList>
#include <mutex>

void RegisterConnectionSettingsTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<ConnectionSettings>();
        qDBusRegisterMetaType<SettingTextMap>();
        // ipv4 "addresses" (aau) and "address-data" (aa{sv}).
        qDBusRegisterMetaType<QList<QList<uint>>>();
        qDBusRegisterMetaType<QList<QVariantMap>>();
    });
}

std::optional<ConnectionSettings> DecodeConnectionSettings(const QVariant& argument) {
    if (argument.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return std::nullopt;
    }
    const auto dbusArgument = argument.value<QDBusArgument>();
    if (dbusArgument.currentSignature() != QLatin1StringView("a{sa{sv}}")) {
        return std::nullopt;
    }
    ConnectionSettings settings;
    dbusArgument >> settings;
    return settings;
}

std::optional<QString> SettingText(const ConnectionSettings& settings, const QString& group,
                                   const QString& key) {
    // A missing group or key yields an invalid QVariant, which fails the type check below. That
    // check also keeps toString from turning a number such as 5 into "5".
    const QVariant value = settings.value(group).value(key);
    if (value.metaType() != QMetaType::fromType<QString>()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<SettingTextMap> SettingTexts(const ConnectionSettings& settings, const QString& group,
                                           const QString& key) {
    const QVariant value = settings.value(group).value(key);
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return std::nullopt;
    }
    const auto dbusArgument = value.value<QDBusArgument>();
    // An empty a{ss} map passes and returns an empty map, which callers can tell apart from a
    // missing one.
    if (dbusArgument.currentSignature() != QLatin1StringView("a{ss}")) {
        return std::nullopt;
    }
    SettingTextMap texts;
    dbusArgument >> texts;
    return texts;
}
