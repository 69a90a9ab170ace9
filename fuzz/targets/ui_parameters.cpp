// ui.txt: the parameter reader with its inheritance over any text, and the round
// trip: every record read (also those before a damaged block) is written again
// with each interface type's entry in type order, so that the inheritance gives
// every type back its own, and read over the list: the same names in the same
// order, the same entries, and every record where it was (a reload keeps them).
#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "fuzz/targets/interface_definitions.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/desktop.h"

namespace {

constexpr const char* kTarget = "ui_parameters";

void Run(std::span<const uint8_t> input) {
  engine::ResetEngineParts({"interface parameters"});
  try {
    toolkit::LoadUIParametersFromText(fuzz::AsText(input), "ui.txt");
  } catch (const foundation::EQuelError&) {
    // The records before the damage stay in the list and go round too.
  }
  std::vector<toolkit::TUIParameterLines> lines;
  std::vector<std::pair<const toolkit::TUILayout*, toolkit::TUILayout>> kept;
  for (const toolkit::TUIParameterEntry& p : toolkit::ToolkitState.UIParameters) {
    toolkit::TUIParameterLines& l = lines.emplace_back(toolkit::TUIParameterLines{p.name, {}});
    for (size_t type = 0; type < p.layout->Entries.size(); ++type)
      l.lines.emplace_back(static_cast<int32_t>(type), p.layout->Entries[type]);
    kept.emplace_back(p.layout.get(), *p.layout);
  }
  const std::string written = toolkit::WriteUIParameters(lines);
  fuzz::ReadsBack(kTarget, [&] { toolkit::LoadUIParametersFromText(written, "ui.txt (written)"); });
  if (toolkit::ToolkitState.UIParameters.size() != kept.size())
    fuzz::RoundTripFails(kTarget, "the reload added parameters");
  for (size_t i = 0; i < kept.size(); ++i) {
    const toolkit::TUIParameterEntry& p = toolkit::ToolkitState.UIParameters[i];
    if (p.name != lines[i].name) fuzz::RoundTripFails(kTarget, "a name read back differently");
    if (p.layout.get() != kept[i].first) fuzz::RoundTripFails(kTarget, "the reload moved a record");
    if (p.layout->Entries != kept[i].second.Entries) fuzz::RoundTripFails(kTarget, "entries read back differently");
  }
}

std::vector<fuzz::Seed> Seeds() {
  using toolkit::TUIParameterLines;
  const std::vector<TUIParameterLines> inheritance = {
      {"Later lines override", {{2, {1, 2, 3, 4}}, {1, {10, 20, 30, 40}}, {4, {5, 6, 7, 8}}, {3, {-1, -2, -3, -4}}}},
      {"alien only", {{0, {0, 0, 1024, 768}}}},
      {"no entries", {}},
      {"LATER LINES OVERRIDE", {{9, {2147483647, -2147483647 - 1, 0, 1}}}},
  };
  std::vector<TUIParameterLines> everyType = {{"Every type", {}}};
  for (int32_t type = 0; type < 10; ++type) everyType[0].lines.emplace_back(type, toolkit::TUIRect{type, type * 2, 100, 50});
  const std::string cut = toolkit::WriteUIParameters(everyType);
  return {
      {"demo_ui.txt", fuzz::DemoSkinFile("Interface\\ui.txt")},
      {"inheritance.txt", fuzz::TextBytes(toolkit::WriteUIParameters(inheritance))},
      {"every_type.txt", fuzz::TextBytes(cut)},
      {"ends_in_a_block.txt", fuzz::TextBytes(cut.substr(0, cut.size() / 2))},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(ui_parameters, &Run, &Seeds);
