// The running mission's state as diagnostics report it.
#pragma once

#include <cstdint>
#include <string>

namespace session {

// The simulation tick counter, one more per tick.
extern int32_t current_tick;

// The values the error report prints about the running mission.
struct TMissionState {
  int32_t mission_number = 0;
  int32_t mission_campaign = 0;
  int32_t game_difficulty = 0;
  bool ingame_video = false;
  bool stop_talking = false;
  bool stop_action = false;
  bool end_of_mission = false;
  bool end_the_mission_allowed = false;
  bool dialogue_skipped = false;
  int32_t last_title_ident = 0;
  int32_t last_title_unit = 0;
  int32_t last_title_radio = 0;
  std::u16string last_title;
  int32_t tick = 0;
};

// A snapshot of the running mission's state.
TMissionState MissionState();

}  // namespace session
