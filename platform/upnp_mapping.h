// UPnP port mapping over miniupnpc: the host's game port forwarded by the
// internet gateway, when there is one that offers it.
//
// Discovery sends SSDP queries and waits for a gateway's answer (a device may
// take up to the query's MX of at least a second to answer, and miniupnpc
// waits so long for each kind of device it asks for), so FindUpnpGateway
// blocks: the game runs it on a worker. An internet gateway is the machine's
// default gateway: without a default route in the routing table there is
// none to ask, and discovery ends at once. The gateway found is
// kept, so removing the mapping later asks it directly. Every failure (no
// gateway, a device that is no gateway, a refused mapping) ends in false and is
// shown nowhere: without a mapping the game still runs on the LAN. Only the one
// port asked for is mapped, to this machine's own address.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct TUpnpSettings {
  int32_t discovery_ms = 1000;     // the wait for a gateway's answer to each query (MX 1 s, the least)
  std::string multicast_interface; // the interface the queries leave by (empty: the system's)
  std::string route_table = "/proc/net/route";  // the kernel's IPv4 routes (tests name their own)
};

// Whether the routing table (the kernel's text form: a heading, then per route
// its interface, destination, gateway and flags in hexadecimal) holds a
// default route that is up and goes through a gateway; false for a table that
// cannot be read.
bool HasDefaultRoute(const std::string& route_table);
// The same for the table's text.
bool HasDefaultRouteIn(std::string_view table);

// A gateway's control address and service, and the address it was reached from.
struct TUpnpGateway {
  std::string control_url;
  std::string service_type;
  std::string lan_address;
};

// Discovers an internet gateway; false when none answered, at once when the
// machine has no default route.
bool FindUpnpGateway(const TUpnpSettings& settings, TUpnpGateway& gateway);
// Maps the external port to the same port of this machine for the protocol
// ("UDP"); address is the machine's address the mapping points to. True when
// the gateway took the mapping.
bool AddUpnpPortMapping(const TUpnpGateway& gateway, uint16_t port, const std::string& protocol,
                        const std::string& description, std::string& address);
// Removes that mapping again; true when the gateway did.
bool DeleteUpnpPortMapping(const TUpnpGateway& gateway, uint16_t port, const std::string& protocol);
// The dotted IPv4 address of this computer: of the host name's IPv4 addresses
// the last the system lists; empty when the host name does not resolve.
std::string LocalAddressText();

}  // namespace platform
