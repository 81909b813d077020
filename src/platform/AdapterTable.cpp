/*
 * Takes one snapshot of links, addresses and routes from the kernel through libnl and joins them
 * by interface index into one row per interface that is not loopback. ReadAdapterTable fills three
 * caches over one netlink socket, and the helpers then only search those caches. The cache owners
 * outlive the raw object pointers the helpers return, so an rtnl_addr from FirstAddress may be
 * used only while its cache exists. A failed dump discards the whole result, whereas an interface
 * without an address or route keeps the defaults.
 */
#include "platform/AdapterTable.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <memory>
#include <net/if.h>
#include <netlink/addr.h>
#include <netlink/cache.h>
#include <netlink/netlink.h>
#include <netlink/route/addr.h>
#include <netlink/route/link.h>
#include <netlink/route/route.h>
#include <netlink/socket.h>

namespace {

// libnl's lifetime value for an address that never expires.
constexpr uint32_t ForeverLifetime = 0xFFFFFFFFu;

struct SocketFree {
    void operator()(nl_sock* socket) const { nl_socket_free(socket); }
};
struct CacheFree {
    void operator()(nl_cache* cache) const { nl_cache_free(cache); }
};
using Socket = std::unique_ptr<nl_sock, SocketFree>;
using Cache = std::unique_ptr<nl_cache, CacheFree>;

// Dotted-quad text of an IPv4 libnl address; empty for anything else.
std::string Ipv4Text(const nl_addr* address) {
    // The length check matters because inet_ntop reads exactly four bytes for AF_INET.
    if (address == nullptr || nl_addr_get_family(address) != AF_INET || nl_addr_get_len(address) != 4) {
        return {};
    }
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, nl_addr_get_binary_addr(address), text, sizeof text) == nullptr) {
        return {};
    }
    return text;
}

struct Link {
    int Index = 0;
    std::string Name;
};

std::vector<Link> NonLoopbackLinks(nl_cache* links) {
    std::vector<Link> result;
    for (nl_object* object = nl_cache_get_first(links); object != nullptr;
         object = nl_cache_get_next(object)) {
        auto* link = reinterpret_cast<rtnl_link*>(object);
        const char* name = rtnl_link_get_name(link);
        // The name is tested for null before it is copied into a std::string, which cannot be
        // built from a null pointer.
        if ((rtnl_link_get_flags(link) & IFF_LOOPBACK) != 0 || name == nullptr) {
            continue;
        }
        result.push_back({rtnl_link_get_ifindex(link), name});
    }
    // Callers get rows by ascending index whatever order the cache holds: indexes 3, 1, 2 come out
    // as 1, 2, 3.
    std::sort(result.begin(), result.end(), [](const Link& a, const Link& b) { return a.Index < b.Index; });
    return result;
}

// The interface's first IPv4 address in the kernel's order (the primary address comes first).
rtnl_addr* FirstAddress(nl_cache* addresses, int index) {
    for (nl_object* object = nl_cache_get_first(addresses); object != nullptr;
         object = nl_cache_get_next(object)) {
        auto* address = reinterpret_cast<rtnl_addr*>(object);
        if (rtnl_addr_get_ifindex(address) == index && rtnl_addr_get_family(address) == AF_INET &&
            !Ipv4Text(rtnl_addr_get_local(address)).empty()) {
            return address;
        }
    }
    return nullptr;
}

// The gateway of the interface's default route of the main table with the lowest metric.
std::string DefaultGateway(nl_cache* routes, int index) {
    std::string gateway = "0.0.0.0";
    uint32_t bestPriority = 0;
    // Zero is a valid metric, so bestPriority alone cannot tell "none yet" from "best is 0";
    // without this flag every route would lose to the initial 0.
    bool found = false;
    for (nl_object* object = nl_cache_get_first(routes); object != nullptr;
         object = nl_cache_get_next(object)) {
        auto* route = reinterpret_cast<rtnl_route*>(object);
        nl_addr* destination = rtnl_route_get_dst(route);
        if (rtnl_route_get_family(route) != AF_INET || rtnl_route_get_table(route) != RT_TABLE_MAIN ||
            rtnl_route_get_type(route) != RTN_UNICAST ||
            (destination != nullptr && nl_addr_get_prefixlen(destination) != 0)) {
            continue;
        }
        const uint32_t priority = rtnl_route_get_priority(route);
        // Equal metrics keep the earlier route. With metrics 600, 100, 100 on this interface, the
        // first 100 replaces 600 and the second is skipped.
        if (found && priority >= bestPriority) {
            continue;
        }
        const int hops = rtnl_route_get_nnexthops(route);
        // A multipath route counts if one of its hops leaves through this interface. A route with
        // no such hop leaves bestPriority untouched, so a better metric elsewhere does not hide
        // this interface's own route.
        for (int hop = 0; hop < hops; ++hop) {
            rtnl_nexthop* nexthop = rtnl_route_nexthop_n(route, hop);
            if (nexthop == nullptr || rtnl_route_nh_get_ifindex(nexthop) != index) {
                continue;
            }
            const std::string text = Ipv4Text(rtnl_route_nh_get_gateway(nexthop));
            // A default route without an IPv4 gateway still wins by metric, and a gateway from a
            // higher metric does not replace it.
            gateway = text.empty() ? "0.0.0.0" : text;
            bestPriority = priority;
            found = true;
            break;
        }
    }
    return gateway;
}

} // namespace

std::optional<std::vector<AdapterEntry>> ReadAdapterTable() {
    Socket socket(nl_socket_alloc());
    if (!socket || nl_connect(socket.get(), NETLINK_ROUTE) < 0) {
        return std::nullopt;
    }
    nl_cache* rawLinks = nullptr;
    nl_cache* rawAddresses = nullptr;
    nl_cache* rawRoutes = nullptr;
    const int linkResult = rtnl_link_alloc_cache(socket.get(), AF_UNSPEC, &rawLinks);
    Cache links(rawLinks);
    // An earlier error code is carried forward and skips the later dumps, so checking routeResult
    // covers all three.
    const int addressResult =
        linkResult < 0 ? linkResult : rtnl_addr_alloc_cache(socket.get(), &rawAddresses);
    Cache addresses(rawAddresses);
    const int routeResult =
        addressResult < 0 ? addressResult : rtnl_route_alloc_cache(socket.get(), AF_INET, 0, &rawRoutes);
    Cache routes(rawRoutes);
    if (routeResult < 0 || !links || !addresses || !routes) {
        return std::nullopt;
    }

    std::vector<AdapterEntry> table;
    for (const Link& link : NonLoopbackLinks(links.get())) {
        AdapterEntry entry;
        entry.Name = link.Name;
        rtnl_addr* address = FirstAddress(addresses.get(), link.Index);
        if (address != nullptr) {
            // FirstAddress returns only addresses whose text is not empty, so this never replaces
            // the default with an empty string.
            entry.Address = Ipv4Text(rtnl_addr_get_local(address));
            entry.PrefixLength = rtnl_addr_get_prefixlen(address);
        }
        entry.Gateway = DefaultGateway(routes.get(), link.Index);
        entry.DynamicAddress = address != nullptr && rtnl_addr_get_valid_lifetime(address) != ForeverLifetime;
        table.push_back(std::move(entry));
    }
    return table;
}
