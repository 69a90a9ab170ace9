// The name lists of the definitions (*.wri): the first byte picks the list, the
// rest is read as its UTF-16 text.
#include "foundation/text/uni_text_file.h"
#include "fuzz/fuzz_target.h"
#include "simulation/definitions/definition_files.h"
#include "simulation/definitions/definitions.h"
#include "engine/engine_modules.h"

namespace {

void Run(std::span<const uint8_t> input) {
  if (input.empty()) return;
  const std::string_view list = simulation::kNameLists[input[0] % simulation::kNameLists.size()];
  engine::ResetEngineModules();
  simulation::load_name_list_bytes(input.subspan(1), list, "data\\gameinit\\fuzz.wri");
}

// A list's seed: its number, then the list's file.
fuzz::Seed List(uint8_t list, std::string_view name, std::u16string_view text) {
  fuzz::Bytes bytes{list};
  const std::vector<uint8_t> file = foundation::unisoubor_file_bytes(text);
  bytes.insert(bytes.end(), file.begin(), file.end());
  return {std::string(name), bytes};
}

std::vector<fuzz::Seed> Seeds() {
  return {
      List(0, "exclamations.wri", u"ok \"Understood.\" {note} hu \"Hit!\""),
      List(1, "technames.wri", u"1 \"Assembly lines\"\r\n200 Last"),
      List(4, "bonusnames.wri", u"10 \"Keen eyes\""),
      List(5, "vehiclenames.wri", u"Chassis 1 \"Scout buggy\"\r\nEngine 0 None\r\nWeapon 12 \"Cargo bay\"\r\nOdd 3 x"),
  };
}

}  // namespace

QUEL_FUZZ_TARGET(definition_name_lists, &Run, &Seeds);
