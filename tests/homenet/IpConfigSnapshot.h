#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace homenet {

// The IPv4 addresses and main-table routes of one network namespace at one moment, so that a test
// that changes them can put them back. Kernel-made routes (an address's own subnet) come back with
// their address.
class IpConfigSnapshot {
public:
    // Empty when the namespace could not be read.
    static std::optional<IpConfigSnapshot> Take(const QString& ns);

    // Removes the addresses and routes added since, and adds again those that went; interfaces that
    // are gone are passed over. True when every step succeeded.
    bool Restore() const;

    struct Address {
        QString Interface;
        QString Cidr;
        QString Broadcast;
        quint32 ValidLifetime = 0;
        quint32 PreferredLifetime = 0;
        bool Permanent() const;
        bool SameAs(const Address& other) const;
    };
    struct Route {
        QString Destination;
        QString Gateway;
        QString Device;
        QString Scope;
        int Metric = -1;
        bool SameAs(const Route& other) const;
    };

    const std::vector<Address>& Addresses() const { return addresses_; }
    const std::vector<Route>& Routes() const { return routes_; }

private:
    QString ns_;
    std::vector<QString> interfaces_;
    std::vector<Address> addresses_;
    std::vector<Route> routes_;
};

} // namespace homenet
