// What the sequence unit asks of the program that runs it (the game's shell).
// The game sets the hooks when its shell starts and empties them at its end;
// each empty hook answers as a program without campaigns would.
#pragma once

#include <functional>
#include <string>

namespace game {

struct TSequencesHooks {
  // Starts the mission that follows the campaign save of that name (without
  // ".txt") in the game screen and shows it; a mission that does not start
  // brings the program's menu back. Empty: nothing starts.
  std::function<void(const std::string& saveName)> start_campaign_mission;
  // Shows the desktop background behind the form a screen shows next. Empty:
  // the form shows alone.
  std::function<void()> show_background;
};
extern TSequencesHooks SequencesHooks;

}  // namespace game
