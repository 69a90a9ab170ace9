#include "multiplayer/address_text.h"

#include <array>

#include "foundation/pascal.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"

namespace multiplayer {

namespace {

// A decimal number of at most 5 digits; -1 when the part is none.
int32_t Number(std::string_view part) {
  // Five digits are enough for a port and keep the sum far from overflow.
  if (part.empty() || part.size() > 5) return -1;
  int32_t n = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::optional<TSockAddr> ParseAddress(std::string_view text) {
  std::string typed(text);
  if (typed == "test") {
    std::string bytes;
    if (!platform::ReadHostFile(platform::ResolveEnginePath(platform::ProgramFolderEngine() + "test.txt"), bytes))
      return std::nullopt;
    // The file's line takes the place of the typed text, so it has to pass the same comparison at
    // the end.
    typed = bytes.substr(0, bytes.find_first_of("\r\n"));
  }
  const size_t colon = typed.find(':');
  const std::string host = typed.substr(0, colon);
  int32_t port = static_cast<int32_t>(kDefaultServerPort);
  if (colon != std::string::npos) {
    const int32_t p = Number(std::string_view(typed).substr(colon + 1));
    port = p >= 0 && p <= 65535 ? p : static_cast<int32_t>(kDefaultServerPort);
  }
  std::array<int32_t, 4> bytes{};
  size_t from = 0;
  // Stops after four parts; in "1.2.3.4.5" the fifth is never read, and the comparison refuses the
  // text.
  for (size_t i = 0; i < bytes.size() && from <= host.size(); ++i) {
    const size_t dot = host.find('.', from);
    const int32_t n = Number(std::string_view(host).substr(from, dot == std::string::npos ? std::string::npos : dot - from));
    bytes[i] = n >= 0 && n <= 255 ? n : 0;
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  const uint32_t ipv4 = (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
                        (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
  const TSockAddr address = MakeInetAddress(ipv4, static_cast<uint16_t>(port));
  std::string plain, with_port;
  AddressToText(address, false, plain);
  AddressToText(address, true, with_port);
  if (typed != plain && typed != with_port) return std::nullopt;
  return address;
}

}  // namespace multiplayer
