/*
 * Converts between IPv4 numbers, dotted text and the 16-byte socket address. The byte layout is
 * set in InetServerAddress and read back by the other functions, so they must change together.
 * Parsing is lenient at first and then checks itself by writing the address out again.
 */
#include "multiplayer/online/server_address.h"

#include "multiplayer/online/service_form.h"

namespace multiplayer {

TServerAddress InetServerAddress(uint32_t ipv4, uint16_t port) {
  TServerAddress a{};
  a[0] = 2;
  a[2] = static_cast<uint8_t>(port >> 8);
  a[3] = static_cast<uint8_t>(port);
  a[4] = static_cast<uint8_t>(ipv4 >> 24);
  a[5] = static_cast<uint8_t>(ipv4 >> 16);
  a[6] = static_cast<uint8_t>(ipv4 >> 8);
  a[7] = static_cast<uint8_t>(ipv4);
  return a;
}

uint32_t ServerAddressIpv4(const TServerAddress& a) {
  return (static_cast<uint32_t>(a[4]) << 24) | (static_cast<uint32_t>(a[5]) << 16) | (static_cast<uint32_t>(a[6]) << 8) | a[7];
}

uint16_t ServerAddressPort(const TServerAddress& a) { return static_cast<uint16_t>((a[2] << 8) | a[3]); }

std::string ServerAddressText(const TServerAddress& a, bool with_port) {
  // The family is stored low byte first; an all-zero address fails this test and gives an empty
  // text.
  if (a[0] != 2 || a[1] != 0) return {};
  std::string text = std::to_string(a[4]) + "." + std::to_string(a[5]) + "." + std::to_string(a[6]) + "." + std::to_string(a[7]);
  if (with_port) text += ":" + std::to_string(ServerAddressPort(a));
  return text;
}

TServerAddress ParseServerAddress(std::string_view text) {
  const size_t colon = text.find(':');
  const std::string_view host = text.substr(0, colon);
  int64_t port = kServicesDefaultPort;
  if (colon != std::string_view::npos) {
    port = NumberOr(text.substr(colon + 1), kServicesDefaultPort);
    if (port < 0 || port > 65535) port = kServicesDefaultPort;
  }
  uint32_t ipv4 = 0;
  size_t from = 0;
  for (int part = 0; part < 4; ++part) {
    const size_t dot = host.find('.', from);
    const std::string_view number = from > host.size() ? std::string_view() : host.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from);
    int64_t value = NumberOr(number, 0);
    if (value < 0 || value > 255) value = 0;
    ipv4 = (ipv4 << 8) | static_cast<uint32_t>(value);
    // After the last part the start moves past the end, so missing parts read as 0.
    from = dot == std::string_view::npos ? host.size() + 1 : dot + 1;
  }
  const TServerAddress address = InetServerAddress(ipv4, static_cast<uint16_t>(port));
  if (ServerAddressText(address, false) != text && ServerAddressText(address, true) != text) return TServerAddress{};
  return address;
}

bool IsPrivateLanAddress(const TServerAddress& a) {
  if (a[0] != 2) return false;
  return a[4] == 10 || (a[4] == 172 && a[5] >= 16 && a[5] <= 31) || (a[4] == 192 && a[5] == 168);
}

}  // namespace multiplayer
