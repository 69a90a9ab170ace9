/*
 * Finds the internet gateway and asks it to forward a port to this machine, or to drop that
 * forwarding. FindUpnpGateway checks the route table first, then runs miniupnpc's discovery and
 * copies the result into a TUpnpGateway. Adding and deleting work from that record and refuse one
 * whose control address is empty, so the caller has to keep it for as long as the mapping is
 * wanted.
 */
#include "platform/upnp_mapping.h"

#include <arpa/inet.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

bool HasDefaultRoute(const std::string& route_table) {
  std::ifstream file(route_table);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  return HasDefaultRouteIn(text.str());
}

// A row starting "eth0 00000000 0101A8C0 0003" counts: flags 3 hold both the up and the gateway
// bit. With flags 0001 it would be passed over, as are rows with fewer than four fields or with
// flags that are not wholly hexadecimal.
bool HasDefaultRouteIn(std::string_view table) {
  std::istringstream in{std::string(table)};
  std::string line;
  if (!std::getline(in, line)) return false;  // the heading
  constexpr unsigned long kRouteUp = 0x1, kRouteGateway = 0x2;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string interface, destination, via, flags;
    if (!(fields >> interface >> destination >> via >> flags)) continue;
    if (interface == "lo" || destination != "00000000") continue;
    char* end = nullptr;
    const unsigned long f = std::strtoul(flags.c_str(), &end, 16);
    if (end == flags.c_str() || *end != '\0') continue;
    if ((f & kRouteUp) != 0 && (f & kRouteGateway) != 0) return true;
  }
  return false;
}

bool FindUpnpGateway(const TUpnpSettings& s, TUpnpGateway& gateway) {
  // No default route: no gateway could answer, and nothing waits for one.
  if (!HasDefaultRoute(s.route_table)) return false;
  int error = 0;
  UPNPDev* devices = upnpDiscover(s.discovery_ms, s.multicast_interface.empty() ? nullptr : s.multicast_interface.c_str(),
                                  nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
  if (devices == nullptr) return false;
  UPNPUrls urls{};
  IGDdatas data{};
  char lan[64] = {};
  const int found = UPNP_GetValidIGD(devices, &urls, &data, lan, sizeof lan);
  // The list can go already: urls and data hold their own copies.
  freeUPNPDevlist(devices);
  if (found == 0) return false;
  // A gateway, connected or not, whose control address is known.
  const bool usable = (found == 1 || found == 2) && urls.controlURL != nullptr && urls.controlURL[0] != '\0';
  // The caller's record is written only on success, and the strings are copied before FreeUPNPUrls
  // releases them.
  if (usable) {
    gateway.control_url = urls.controlURL;
    gateway.service_type = data.first.servicetype;
    gateway.lan_address = lan;
  }
  FreeUPNPUrls(&urls);
  return usable;
}

std::string LocalAddressText() {
  char name[64] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  addrinfo hints{};
  // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) return {};
  std::string last;
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text);
    last = text;
  }
  freeaddrinfo(found);
  return last;
}

bool AddUpnpPortMapping(const TUpnpGateway& gateway, uint16_t port, const std::string& protocol,
                        const std::string& description, std::string& address) {
  if (gateway.control_url.empty()) return false;
  std::string own = LocalAddressText();
  // A host name that only resolves to the loopback address names no address a
  // gateway can reach: the one the gateway was reached from stands in.
  if (own.empty() || own.rfind("127.", 0) == 0) own = gateway.lan_address;
  if (own.empty()) return false;
  // Set before the request, so the caller has the address even when the gateway refuses the
  // mapping.
  address = own;
  const std::string port_text = std::to_string(port);
  // The null remote host admits any sender, and the lease of "0" asks for a mapping without an end
  // time, so it is up to the caller to delete it.
  return UPNP_AddPortMapping(gateway.control_url.c_str(), gateway.service_type.c_str(), port_text.c_str(),
                             port_text.c_str(), own.c_str(), description.c_str(), protocol.c_str(), nullptr,
                             "0") == UPNPCOMMAND_SUCCESS;
}

// A mapping is identified by its external port and protocol, so both must be the ones it was added
// with.
bool DeleteUpnpPortMapping(const TUpnpGateway& gateway, uint16_t port, const std::string& protocol) {
  if (gateway.control_url.empty()) return false;
  const std::string port_text = std::to_string(port);
  return UPNP_DeletePortMapping(gateway.control_url.c_str(), gateway.service_type.c_str(), port_text.c_str(),
                                protocol.c_str(), nullptr) == UPNPCOMMAND_SUCCESS;
}

}  // namespace platform
