// The settings registry's values files (<key>/.values): any bytes read as the
// registry reads a key's file, each value taken as the settings trees take it
// (a wide text cut at its first zero, an integer, a switch), and the round
// trip: the values written again read back as the same list.
#include <cstdio>
#include <cstdlib>

#include "foundation/pascal.h"
#include "fuzz/fuzz_target.h"
#include "platform/registry.h"

namespace {

void Run(std::span<const uint8_t> input) {
  const std::string_view file(reinterpret_cast<const char*>(input.data()), input.size());
  const platform::RegistryValues values = platform::ParseRegistryValues(file);
  for (const auto& [name, value] : values) {
    std::u16string wide = foundation::Utf8ToWide(value);
    if (const size_t zero = wide.find(u'\0'); zero != std::u16string::npos) wide.resize(zero);
    const std::string text = foundation::WideToAnsi(wide);
    (void)foundation::StrToIntDef(text, -1);
    (void)(text == "1");
    (void)foundation::Utf8ToWide(name);
  }
  if (platform::ParseRegistryValues(platform::FormatRegistryValues(values)) != values) {
    std::fprintf(stderr, "registry values: the values written again read back differently\n");
    std::abort();
  }
}

fuzz::Bytes Of(const platform::RegistryValues& values) {
  const std::string file = platform::FormatRegistryValues(values);
  return fuzz::Bytes(file.begin(), file.end());
}

// A profile's values as the game writes them, and names and values with every
// byte the escapes carry.
std::vector<fuzz::Seed> Seeds() {
  std::string every;
  for (int c = 0; c < 256; ++c) every.push_back(static_cast<char>(c));
  return {{"profile", Of({{"GO_Speed", "4"}, {"MusicVolume", "80"}, {"profile", "Anna"}, {"ResDet2011", "0"}})},
          {"bytes", Of({{"a=b%\n", every}, {"", ""}, {"Na\xC4\x8D", "\xC5\xA1tyri\r\n"}})}};
}

}  // namespace

QUEL_FUZZ_TARGET(registry_values, &Run, &Seeds);
