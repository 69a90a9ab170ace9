// The kernel's routing table as the gateway discovery reads it before it asks
// for a gateway: any text must give an answer, and a table with a default
// route through a gateway must keep it when lines of any kind come before it.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/upnp_mapping.h"

namespace {

constexpr const char* kHeading = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
constexpr const char* kDefaultRoute = "eth0\t00000000\t0100000A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";

void Run(std::span<const uint8_t> input) {
  const std::string text(input.begin(), input.end());
  platform::HasDefaultRouteIn(text);
  // The input's lines, with the default route after them.
  std::string lines = text;
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  if (!platform::HasDefaultRouteIn(std::string(kHeading) + lines + kDefaultRoute)) std::abort();
}

std::vector<fuzz::Seed> Seeds() {
  const auto bytes = [](const std::string& s) { return fuzz::Bytes(s.begin(), s.end()); };
  return {{"default_route", bytes(std::string(kHeading) + kDefaultRoute +
                                  "eth0\t0000000A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n")},
          {"local_only", bytes(std::string(kHeading) + "eth0\t0000000A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n")},
          {"broken", bytes("lo\t00000000\tzz\n\n\t\t\teth0 00000000 0 3")}};
}

}  // namespace

QUEL_FUZZ_TARGET(route_table, &Run, &Seeds);
