// The state the built-ins keep per mission, reset before a mission's scripts
// start (DuzaResetBuiltinState). Scripts read and write most of it through the
// predefined game variables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "DUZA/script_values.h"

namespace duza {

struct TDuzaTimedHint {
  int32_t ticks = 0;
  std::string text;
};

// A mission objective: kind (1 main, 2 alternative, 3 secondary), state ('N'
// new, 'O' old, 'X' struck out), its upper-case key and its display text.
struct TDuzaObjective {
  int32_t kind = 1;
  char state = 'N';
  std::string key;
  std::u16string text;
};

struct TDuzaBuiltinState {
  // Unit-creation head and the person, vehicle and building creation fields;
  // their defaults are what InitUc, InitHc, InitVc and InitBc set.
  int32_t uc_side = 1, uc_nation = 1, uc_x = -1, uc_y = -1, uc_direction = 0;  // side, nation, hex and heading
  bool uc_placed = false;  // the object is placed on the map
  std::string hc_name;  // the person's name
  int32_t hc_sex = 1, hc_class = 1;  // sex and class
  std::array<int32_t, 2> hc_attr{10, 10};  // the two attributes
  std::array<int32_t, 4> hc_basic_skills{}, hc_skill_bonus{};  // the four skills and their bonuses
  int32_t hc_importance = 0;  // importance of the character
  std::string hc_gallery;  // gallery of a gallery face; empty for a generated one
  int32_t hc_face_number = 0, hc_agressivity = 0, hc_last_mission = 0;  // face number, aggressivity, last mission
  bool hc_explicit_experience = false;  // the bonuses are experiences
  int32_t vc_chassis = 1, vc_control = 1, vc_engine = 1, vc_weapon = 1, vc_fuel_battery = 100;  // make and fuel percent
  int32_t bc_type = 1, bc_level = 0, bc_kind1 = 1, bc_kind2 = 1;  // type, level and module kinds
  bool bc_tread = true;  // a script variable kept and read back (true at the start)
  // Texts and results.
  TDuzaVar display_strings, debug_strings, mission_result, gained_medals, missing_medals;
  // Switches.
  bool com_queue = false, disable_prediction = false, enable_human_prediction = false, ingame_video = false,
       hide_interface_automaticaly = true, interface_hidden = false, stop_action = false, stop_talking = false,
       end_the_mission_allowed = false, dialogue_skipped = false, mp_selectmsg = false, mp_with_score = false;
  // Set while RewardPeople hands out the mission's experience.
  bool rewarding_people = false;
  int32_t stored_tick = 0;
  std::array<int32_t, 8> multi_scores{};
  // Extra ticks a thread waits after a spoken line ends.
  int32_t pause_after_speech = 0;
  std::array<TDuzaTimedHint, 4> hints{};
  // The mission objectives, ordered by kind, and the lines the objectives
  // dialog and panel show (a heading "T" line before each kind's first entry).
  std::vector<TDuzaObjective> objectives;
  std::vector<std::u16string> objective_lines;
  // The debug lines of the tick debug_log_tick: written, and left out beyond
  // the limit (their count is logged when the next tick writes).
  int32_t debug_log_tick = -1, debug_lines_this_tick = 0, debug_lines_dropped = 0;
  // The run-time log's switch.
  bool enable_addtolog = false;
  // The month 1..12 of the local date when the mission's scripts started: GetMonth
  // gives it for the whole mission and the state file keeps it, so every peer and
  // a loaded game see the same month.
  int32_t mission_month = 0;
  // The scripts' stopwatch: started, and the game tick of its last reading.
  bool timer_started = false;
  int32_t timer_tick = 0;
  // The game screen's minimap-video flag (MiniMapVideo_Play): a display switch
  // of this machine, neither in the world's digest nor in saves.
  bool minimap_video_flag = false;
};
extern TDuzaBuiltinState DuzaBuiltinState;

}  // namespace duza
