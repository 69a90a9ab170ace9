// The IPv4 socket address of the services' lists and its dotted text.
//
// The same 16 bytes as the multiplayer packets' address: u16 family 2, u16 port
// in network byte order, 4 address bytes, 8 zero bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace multiplayer {

using TServerAddress = std::array<uint8_t, 16>;
inline constexpr uint16_t kServicesDefaultPort = 27963;

// The address of an IPv4 number and port (host order).
TServerAddress InetServerAddress(uint32_t ipv4, uint16_t port);
uint32_t ServerAddressIpv4(const TServerAddress& address);  // host order
uint16_t ServerAddressPort(const TServerAddress& address);  // host order
// "a.b.c.d", or with ":port"; empty for the zero address.
std::string ServerAddressText(const TServerAddress& address, bool with_port);
// A dotted address, optionally ":" and a port: the four numbers up to the dots
// (0 when not a number), the port after the colon (27963 when absent or not a
// number). The result stands only when its text, with or without the port,
// gives the input again; otherwise the whole address is zero.
TServerAddress ParseServerAddress(std::string_view text);
// A private LAN address: 10.x.x.x, 172.16.x.x to 172.31.x.x, 192.168.x.x.
bool IsPrivateLanAddress(const TServerAddress& address);

}  // namespace multiplayer
