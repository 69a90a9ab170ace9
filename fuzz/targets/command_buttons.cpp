// Interface\Buttons.txt: the command icons' places in the panel's grid over any
// text. A bad line is a clear load error; whatever was placed before it, and
// everything on a good file, lies inside the grid with a known width.
#include "foundation/errors.h"
#include "fuzz/targets/interface_definitions.h"
#include "screens/command_icons.h"
#include "tools/demo_game_screen_art.h"
#include "screens/screens_state.h"

namespace {

constexpr const char* kTarget = "command_buttons";

fuzz::Bytes DemoButtons() {
  for (const auto& [name, contents] : demo::GameScreenTexts())
    if (name == "Interface\\Buttons.txt") return fuzz::TextBytes(contents);
  std::fprintf(stderr, "the demo game screen texts have no Buttons.txt\n");
  std::abort();
}

void Run(std::span<const uint8_t> input) {
  screens::ResetCommandIcons();
  try {
    screens::LoadButtonGridText(fuzz::AsText(input), "Buttons.txt");
  } catch (const foundation::EQuelError&) {
    // What came before the bad line stays placed and is checked below.
  }
  for (const screens::TCommandIcon& icon : screens::ScreensState.CommandIcons.Icons) {
    if (icon.GridWidth == 0) continue;
    if (icon.GridWidth != screens::kIconCellSize && icon.GridWidth != screens::kIconCellSize / 2)
      fuzz::RoundTripFails(kTarget, "an icon has a width other than a cell or half a cell");
    if (icon.GridX < 0 || icon.GridX + icon.GridWidth > 3 * screens::kIconCellSize || icon.GridY < 0 ||
        icon.SmallIndex < 0)
      fuzz::RoundTripFails(kTarget, "an icon lies outside the grid");
  }
  screens::ResetCommandIcons();
}

std::vector<fuzz::Seed> Seeds() {
  return {
      {"demo_Buttons.txt", DemoButtons()},
      {"halves.txt", fuzz::TextBytes("5 2 0 Attack\r\n5 1 1 Stop\r\n1 0 2 Move\r\n")},
      {"unknown_name.txt", fuzz::TextBytes("2 0 3 NoSuchIcon\n\n3 0 4 Build\n")},
      {"bad_cell.txt", fuzz::TextBytes("1 0 0 Stop\n0 3 -1 Move\n")},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(command_buttons, &Run, &Seeds);
