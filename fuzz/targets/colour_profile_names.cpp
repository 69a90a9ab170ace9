// The colour profile slot names file (colors_profile_names.txt): names read
// from any bytes, written and read again, which must give the same names.
#include <cstdlib>

#include "editor/core/colour_profile_edit.h"
#include "fuzz/fuzz_target.h"

namespace {

void Run(std::span<const uint8_t> input) {
  const auto names = editor::ReadProfileNames(input);
  const std::string text = editor::ProfileNamesText(names);
  const auto again = editor::ReadProfileNames(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  // Written names lose their quotes and line ends only; empty ones are dropped.
  for (const auto& [slot, name] : again)
    if (slot < 1 || slot > 10 || name.find('"') != std::string::npos) std::abort();
  if (editor::ProfileNamesText(again) != text) std::abort();
}

fuzz::Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<fuzz::Seed> Seeds() {
  return {{"names.txt", Text(editor::ProfileNamesText({{1, "Winter"}, {3, "Dusk light"}, {10, "Last"}}))},
          {"odd.txt", Text("Profile 11 far\r\nprofile 2 \"quoted\"\r\nProfile x y\r\n")}};
}

}  // namespace

QUEL_FUZZ_TARGET(colour_profile_names, &Run, &Seeds);
