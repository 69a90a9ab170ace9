// UIColors.txt: the colour reader over any text, and the round trip: both stores
// read (also what came before a damaged entry) are written again as the file the
// game saves (UIColorsText), read into empty stores and compared; writing them
// once more gives the same file.
#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "fuzz/targets/interface_definitions.h"
#include "toolkit/ui_colours.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/desktop.h"

namespace {

constexpr const char* kTarget = "ui_colours";

bool Same(const toolkit::TColorParam& a, const toolkit::TColorParam& b) {
  return a.Colors == b.Colors && a.Fonts == b.Fonts;
}

// Copies the table in index order, so the result outlives a reset of the store and a changed order
// shows up as a difference.
std::vector<toolkit::TNamedColour> Named() {
  std::vector<toolkit::TNamedColour> named;
  for (int i = 0; i < graphics::DisplayState.UIColorTable.Count(); ++i)
    named.push_back({graphics::DisplayState.UIColorTable.Name(i), graphics::DisplayState.UIColorTable.Get(i)});
  return named;
}

void Run(std::span<const uint8_t> input) {
  engine::ResetEngineParts({"interface colours"});
  try {
    toolkit::LoadUIColorsFromText(fuzz::AsText(input), "UIColors.txt");
  } catch (const foundation::EQuelError&) {
    // What was read before the damage stays and goes round too.
  }
  // These are copies, taken before the reset below empties the stores they are later compared
  // with.
  const std::array<toolkit::TColorParam, 256> numbered = toolkit::ToolkitState.UIColorNumbers;
  const std::vector<toolkit::TNamedColour> named = Named();
  const std::string written = toolkit::UIColorsText();
  // Without this second reset, a colour missing from the written text would still be in the store
  // from the first load and would pass as read back.
  engine::ResetEngineParts({"interface colours"});
  fuzz::ReadsBack(kTarget, [&] { toolkit::LoadUIColorsFromText(written, "UIColors.txt (written)"); });
  for (size_t i = 0; i < numbered.size(); ++i)
    if (!Same(toolkit::ToolkitState.UIColorNumbers[i], numbered[i]))
      fuzz::RoundTripFails(kTarget, "a numbered colour read back differently");
  const std::vector<toolkit::TNamedColour> again = Named();
  // The counts are compared before the loop, which indexes the second list by the size of the
  // first.
  if (again.size() != named.size()) fuzz::RoundTripFails(kTarget, "the named colours read back as another count");
  for (size_t i = 0; i < named.size(); ++i)
    if (again[i].name != named[i].name || !Same(again[i].colour, named[i].colour))
      fuzz::RoundTripFails(kTarget, "a named colour read back differently");
  // Compares the whole text too, so a difference in order or form shows even where the colours
  // agree.
  if (toolkit::UIColorsText() != written) fuzz::RoundTripFails(kTarget, "writing again gives another file");
}

std::vector<fuzz::Seed> Seeds() {
  std::array<toolkit::TColorParam, 256> numbered{};
  for (size_t i = 0; i < numbered.size(); ++i) {
    const auto v = static_cast<int32_t>(i);
    // Covers negative numbers, greys and the top of the 32-bit range. Entry 255 holds 255, -255,
    // 255 * 65793 = 0xFFFFFF and 2147483392; entry 0 holds the largest value, 2147483647.
    numbered[i].Colors = {v, -v, v * 65793, 2147483647 - v};
  }
  toolkit::TColorParam plain;
  plain.Colors = {0xFFFFFF, 0x00FF00, 0x0000FF, 0};
  // An empty font name and one with quotes inside, which the written file must carry through
  // unchanged.
  plain.Fonts = {"tahoma_bold_10", "tahoma_bold_11", "", "a \"quoted\" font"};
  // Names that are awkward to keep: blanks at both ends, an entry with default colours, and two
  // names that differ only in case.
  const std::vector<toolkit::TNamedColour> named = {
      {"Button text", plain}, {" padded name ", {}}, {"BUTTON TEXT", plain}, {"Listbox back", plain}};
  const std::string file = toolkit::WriteUIColors(numbered, named);
  return {
      {"demo_UIColors.txt", fuzz::DemoSkinFile("Interface\\UIColors.txt")},
      {"named.txt", fuzz::TextBytes(file)},
      {"zero_table.txt", fuzz::TextBytes(toolkit::WriteUIColors({}, {}))},
      {"ends_in_an_entry.txt", fuzz::TextBytes(file.substr(0, file.size() - 20))},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(ui_colours, &Run, &Seeds);
