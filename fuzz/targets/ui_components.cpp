// UIComp<nation>.txt: the component look reader over any text, and the round
// trip: the looks read (also those before a damaged block) are written again
// with their origins, read back and compared part by part.
#include "foundation/errors.h"
#include "fuzz/targets/interface_definitions.h"
#include "toolkit/interface_templates.h"
#include "toolkit/desktop.h"

namespace {

constexpr const char* kTarget = "ui_components";

bool Same(const toolkit::TCompLook& a, const toolkit::TCompLook& b) {
  return a.name == b.name && a.originX == b.originX && a.originY == b.originY && a.parts == b.parts;
}

void Run(std::span<const uint8_t> input) {
  try {
    toolkit::LoadUIComponentsFromText(fuzz::AsText(input), "UICompAmer.txt");
  } catch (const foundation::EQuelError&) {
    // The looks before the damage stay in the list and go round too.
  }
  const std::vector<toolkit::TCompLook> first = toolkit::ToolkitState.UIComponents;
  const std::string written = toolkit::WriteUIComponents(first);
  fuzz::ReadsBack(kTarget, [&] { toolkit::LoadUIComponentsFromText(written, "UICompAmer.txt (written)"); });
  const std::vector<toolkit::TCompLook>& again = toolkit::ToolkitState.UIComponents;
  if (again.size() != first.size()) fuzz::RoundTripFails(kTarget, "the looks read back as another count");
  for (size_t i = 0; i < first.size(); ++i)
    if (!Same(again[i], first[i])) fuzz::RoundTripFails(kTarget, "a look read back differently");
}

std::vector<fuzz::Seed> Seeds() {
  const std::vector<toolkit::TCompLook> looks = {
      {"Dialog",
       {{0, 0, "Left top", "1024_dlg_lt"}, {16384, -16384, "Right bottom", "1024_dlg_rb"}, {3, 4, "", ""}},
       100, 200},
      {"", {}, -2147483647 - 1, 2147483647},
      {"Button", {{-16384, 16384, "Middle", "a \"quoted\" picture"}}, 0, 0},
  };
  const std::string file = toolkit::WriteUIComponents(looks);
  return {
      {"demo_UICompAmer.txt", fuzz::DemoSkinFile("Interface\\UICompAmer.txt")},
      {"looks.txt", fuzz::TextBytes(file)},
      {"ends_in_a_look.txt", fuzz::TextBytes(file.substr(0, file.size() / 3))},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(ui_components, &Run, &Seeds);
