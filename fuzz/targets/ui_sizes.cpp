// sizes.txt: the picture size reader over any text, and the round trip: the
// sizes read (also those before a damaged block) are written again, read back
// and compared.
#include "foundation/errors.h"
#include "fuzz/targets/interface_definitions.h"
#include "toolkit/interface_templates.h"
#include "toolkit/desktop.h"

namespace {

constexpr const char* kTarget = "ui_sizes";

void Run(std::span<const uint8_t> input) {
  try {
    toolkit::LoadUISizesFromText(fuzz::AsText(input), "sizes.txt");
  } catch (const foundation::EQuelError&) {
    // The sizes before the damage stay in the list and go round too.
  }
  const std::vector<toolkit::TUISizeEntry> first = toolkit::ToolkitState.UISizes;
  const std::string written = toolkit::WriteUISizes(first);
  fuzz::ReadsBack(kTarget, [&] { toolkit::LoadUISizesFromText(written, "sizes.txt (written)"); });
  const std::vector<toolkit::TUISizeEntry>& again = toolkit::ToolkitState.UISizes;
  if (again.size() != first.size()) fuzz::RoundTripFails(kTarget, "the sizes read back as another count");
  for (size_t i = 0; i < first.size(); ++i)
    if (again[i].name != first[i].name || again[i].size != first[i].size)
      fuzz::RoundTripFails(kTarget, "a size read back differently");
}

std::vector<fuzz::Seed> Seeds() {
  const std::vector<toolkit::TUISizeEntry> sizes = {
      {"1024_button_left", {12, 32}}, {"a=b", {0, 0}}, {"", {16384, 16384}}, {" blank ", {1, 16384}}};
  const std::string file = toolkit::WriteUISizes(sizes);
  return {
      {"demo_sizes.txt", fuzz::DemoSkinFile("Interface\\Amer\\edit\\sizes.txt")},
      {"sizes.txt", fuzz::TextBytes(file)},
      {"ends_in_a_size.txt", fuzz::TextBytes(file.substr(0, file.size() - 12))},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(ui_sizes, &Run, &Seeds);
