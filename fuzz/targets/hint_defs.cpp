// Interface\HintDef<nation>.txt: the hint icons over any text. A bad entry is a
// clear load error; every icon read names a picture in the art folder and never
// runs its frames without frames to run.
#include "foundation/errors.h"
#include "fuzz/targets/interface_definitions.h"
#include "screens/timed_hints.h"
#include "tools/demo_game_screen_art.h"
#include "screens/screens_state.h"

namespace {

constexpr const char* kTarget = "hint_defs";

fuzz::Bytes DemoHintDefs() {
  for (const auto& [name, contents] : demo::GameScreenTexts())
    if (name == "Interface\\HintDefAmer.txt") return fuzz::TextBytes(contents);
  std::fprintf(stderr, "the demo game screen texts have no HintDefAmer.txt\n");
  std::abort();
}

void Run(std::span<const uint8_t> input) {
  screens::ResetTimedHints();
  try {
    screens::LoadHintDefsText(fuzz::AsText(input), "HintDefAmer.txt", "Amer\\1024\\");
  } catch (const foundation::EQuelError&) {
    // The icons read before the damage stay and are checked below.
  }
  for (const screens::THintIcon& icon : screens::ScreensState.TimedHints.Icons) {
    if (icon.Picture.empty()) continue;
    if (icon.Picture.rfind("Amer\\1024\\GameScreen\\", 0) != 0)
      fuzz::RoundTripFails(kTarget, "an icon's picture lies outside the art folder");
    if (icon.AnimCount <= 0 && icon.Speed != 0) fuzz::RoundTripFails(kTarget, "an icon runs frames it lacks");
  }
  screens::ResetTimedHints();
}

std::vector<fuzz::Seed> Seeds() {
  return {
      {"demo_HintDefAmer.txt", DemoHintDefs()},
      {"one_icon.txt", fuzz::TextBytes("fileformat 2\nid 255 filename H.tga animcount 1 speed 0 loop 0\n")},
      {"id_too_large.txt", fuzz::TextBytes("fileformat 2\nid 256 filename H.tga animcount 1 speed 0 loop 0\n")},
      {"no_frames.txt", fuzz::TextBytes("fileformat 1\nid 3 filename H.tga animcount 0 speed 4 loop 1\n")},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(hint_defs, &Run, &Seeds);
