// What the script built-ins ask of the screens above them: the medal screen,
// the objectives dialog and campaign hints. The game screens set these hooks at
// their start and empty them at their end.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace duza {

// The mission result the medal screen shows (TMissionResult).
struct TMissionResult {
  std::u16string title;                  // the medal screen's title
  int32_t medal_count = 0;               // slots in use
  std::array<bool, 4> gained{};          // slot 1..4: the medal was gained
  std::array<std::u16string, 4> texts;   // slot 1..4: its description
  std::array<std::string, 4> further;    // left empty; the medal screen owns them
};

struct TBuiltinsHooks {
  // Shows the medal screen modally with the record. Empty: nothing is shown.
  std::function<void(const TMissionResult& result)> show_medals;
  // Shows the mission-objectives dialog with the display lines. Empty: nothing
  // is shown.
  std::function<void(const std::vector<std::u16string>& lines)> show_objectives;
  // Shows a campaign hint with the script's parameter. Empty: nothing is shown.
  std::function<void(const std::u16string& text, int32_t parameter)> show_hint;
  // The editor: the running mission is asked to end. Empty: nothing happens
  // (the game).
  std::function<void()> request_exit;
};
extern TBuiltinsHooks BuiltinsHooks;

}  // namespace duza
