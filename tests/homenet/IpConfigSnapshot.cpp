/*
 * Reads the interfaces, IPv4 addresses and main-table routes of a namespace from the JSON output
 * of ip, and later brings the namespace back to them. Take() fills a snapshot; Restore() takes a
 * second one, compares the two through SameAs() and runs ip commands for the difference. The order
 * of its steps matters: surplus routes go before surplus addresses, and addresses return before
 * the routes that need them. A failed command makes the result false but does not stop the steps
 * after it.
 */
#include "IpConfigSnapshot.h"

#include "Command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace homenet {
namespace {

// The lifetime ip reports for an address that does not expire, 4294967295 in decimal.
constexpr quint32 ForeverLifetime = 0xFFFFFFFFu;

// Empty when ip fails or prints something other than a JSON array. An empty array is a valid
// answer: a namespace may have no routes at all.
std::optional<QJsonArray> ReadJson(const QString& ns, const QStringList& what) {
    const CommandResult result =
        RunCommand(QStringList{QStringLiteral("ip"), QStringLiteral("-n"), ns, QStringLiteral("-j")} + what);
    if (!result.Succeeded()) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(result.Output);
    if (!document.isArray()) {
        return std::nullopt;
    }
    return document.array();
}

QStringList AddressArguments(const IpConfigSnapshot::Address& address) {
    QStringList arguments{address.Cidr, QStringLiteral("dev"), address.Interface};
    // `ip addr add` sets no broadcast address unless told to, so one that was there has to be
    // named or it would be lost.
    if (!address.Broadcast.isEmpty()) {
        arguments << QStringLiteral("broadcast") << address.Broadcast;
    }
    return arguments;
}

QStringList RouteArguments(const IpConfigSnapshot::Route& route) {
    QStringList arguments{route.Destination};
    if (!route.Gateway.isEmpty()) {
        arguments << QStringLiteral("via") << route.Gateway;
    }
    arguments << QStringLiteral("dev") << route.Device;
    if (!route.Scope.isEmpty()) {
        arguments << QStringLiteral("scope") << route.Scope;
    }
    // -1 stands for a route printed without a metric; 0 is a value of its own and is passed on.
    if (route.Metric >= 0) {
        arguments << QStringLiteral("metric") << QString::number(route.Metric);
    }
    return arguments;
}

bool Ip(const QString& ns, const QStringList& arguments) {
    return RunCommand(QStringList{QStringLiteral("ip"), QStringLiteral("-n"), ns} + arguments).Succeeded();
}

} // namespace

bool IpConfigSnapshot::Address::Permanent() const {
    return ValidLifetime == ForeverLifetime;
}

bool IpConfigSnapshot::Address::SameAs(const Address& other) const {
    // Finite lifetimes run down, so only whether an address is permanent is compared.
    return Interface == other.Interface && Cidr == other.Cidr && Permanent() == other.Permanent();
}

bool IpConfigSnapshot::Route::SameAs(const Route& other) const {
    return Destination == other.Destination && Gateway == other.Gateway && Device == other.Device &&
           Metric == other.Metric;
}

std::optional<IpConfigSnapshot> IpConfigSnapshot::Take(const QString& ns) {
    // "ip -4 addr" leaves out interfaces without an IPv4 address: the interfaces come from "ip link".
    const std::optional<QJsonArray> links = ReadJson(ns, {QStringLiteral("link"), QStringLiteral("show")});
    const std::optional<QJsonArray> addresses =
        ReadJson(ns, {QStringLiteral("-4"), QStringLiteral("addr"), QStringLiteral("show")});
    const std::optional<QJsonArray> routes =
        ReadJson(ns, {QStringLiteral("-4"), QStringLiteral("route"), QStringLiteral("show"),
                      QStringLiteral("table"), QStringLiteral("main")});
    if (!links || !addresses || !routes) {
        return std::nullopt;
    }
    IpConfigSnapshot snapshot;
    snapshot.ns_ = ns;
    for (const QJsonValue& link : *links) {
        snapshot.interfaces_.push_back(link.toObject().value(QStringLiteral("ifname")).toString());
    }
    for (const QJsonValue& linkValue : *addresses) {
        const QJsonObject link = linkValue.toObject();
        const QString name = link.value(QStringLiteral("ifname")).toString();
        for (const QJsonValue& infoValue : link.value(QStringLiteral("addr_info")).toArray()) {
            const QJsonObject info = infoValue.toObject();
            Address address;
            address.Interface = name;
            address.Cidr = info.value(QStringLiteral("local")).toString() + u'/' +
                           QString::number(info.value(QStringLiteral("prefixlen")).toInt());
            address.Broadcast = info.value(QStringLiteral("broadcast")).toString();
            // Read as a double because 4294967295 does not fit an int; a double holds every 32-bit
            // value exactly.
            address.ValidLifetime =
                static_cast<quint32>(info.value(QStringLiteral("valid_life_time")).toDouble());
            address.PreferredLifetime =
                static_cast<quint32>(info.value(QStringLiteral("preferred_life_time")).toDouble());
            snapshot.addresses_.push_back(address);
        }
    }
    for (const QJsonValue& routeValue : *routes) {
        const QJsonObject object = routeValue.toObject();
        // Leaving these out also keeps Restore() from deleting routes that the kernel made for
        // addresses that stay.
        if (object.value(QStringLiteral("protocol")).toString() == QStringLiteral("kernel")) {
            continue;
        }
        Route route;
        route.Destination = object.value(QStringLiteral("dst")).toString();
        route.Gateway = object.value(QStringLiteral("gateway")).toString();
        route.Device = object.value(QStringLiteral("dev")).toString();
        route.Scope = object.value(QStringLiteral("scope")).toString();
        if (object.contains(QStringLiteral("metric"))) {
            route.Metric = object.value(QStringLiteral("metric")).toInt();
        }
        snapshot.routes_.push_back(route);
    }
    return snapshot;
}

bool IpConfigSnapshot::Restore() const {
    const std::optional<IpConfigSnapshot> now = Take(ns_);
    if (!now) {
        return false;
    }
    const auto exists = [&](const QString& name) {
        return std::find(now->interfaces_.begin(), now->interfaces_.end(), name) != now->interfaces_.end();
    };
    bool ok = true;
    // Routes go first: deleting an address can make the kernel drop routes that depend on it, and
    // a later "route del" for one of them would fail and turn the result false.
    for (const Route& route : now->routes_) {
        const bool kept =
            std::any_of(routes_.begin(), routes_.end(), [&](const Route& old) { return old.SameAs(route); });
        if (!kept) {
            // The command stands to the left of &&, so it runs even when an earlier step has
            // failed.
            ok = Ip(ns_,
                    QStringList{QStringLiteral("route"), QStringLiteral("del")} + RouteArguments(route)) &&
                 ok;
        }
    }
    for (const Address& address : now->addresses_) {
        const bool kept = std::any_of(addresses_.begin(), addresses_.end(),
                                      [&](const Address& old) { return old.SameAs(address); });
        if (!kept) {
            ok = Ip(ns_,
                    QStringList{QStringLiteral("addr"), QStringLiteral("del")} + AddressArguments(address)) &&
                 ok;
        }
    }
    // `now` still describes the state before the deletions above. An address that was permanent
    // and has become finite matches neither way round, so it is deleted there and added here with
    // its old lifetime.
    for (const Address& address : addresses_) {
        const bool present = std::any_of(now->addresses_.begin(), now->addresses_.end(),
                                         [&](const Address& current) { return current.SameAs(address); });
        if (present || !exists(address.Interface)) {
            continue;
        }
        QStringList arguments =
            QStringList{QStringLiteral("addr"), QStringLiteral("add")} + AddressArguments(address);
        // A finite address gets the lifetimes it had when the snapshot was taken, not what would
        // be left of them by now: 300 seconds then are 300 seconds again.
        if (!address.Permanent()) {
            arguments << QStringLiteral("valid_lft") << QString::number(address.ValidLifetime)
                      << QStringLiteral("preferred_lft") << QString::number(address.PreferredLifetime);
        }
        ok = Ip(ns_, arguments) && ok;
    }
    // Every saved route is written, even one that `now` still lists, because the address deletions
    // may have taken it along. "replace" creates a missing route and overwrites an existing one,
    // so repeating it does no harm.
    for (const Route& route : routes_) {
        if (exists(route.Device)) {
            ok = Ip(ns_, QStringList{QStringLiteral("route"), QStringLiteral("replace")} +
                             RouteArguments(route)) &&
                 ok;
        }
    }
    return ok;
}

} // namespace homenet
