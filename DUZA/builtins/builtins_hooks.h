// What the script built-ins ask of the screens above them: the medal screen,
// the objectives dialog and campaign hints. The game screens set these hooks at
// their start and empty them at their end. The multiplayer module sets the
// multiplayer game's answers at its start and empties them at its end; the
// built-ins ask them only while a multiplayer game runs.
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

// One person on the character selection screen: its group (2 hired and fixed,
// 3 hired and movable, 4 not hired and movable, 5 not hired and fixed) and
// whether its class may change there.
struct TTeamMember {
  int32_t person = 0;
  int32_t group = 2;
  bool changeable = false;
  bool change_class = false;
};
// A class the screen allows, with its count limits (-1: none given).
struct TTeamClass {
  int32_t class_ = 0;
  int32_t minimum = -1;
  int32_t maximum = -1;
};
// What the character selection screen shows and the player changes: the
// members' groups and order.
struct TTeamSelection {
  int32_t minimum = 0, maximum = 0;
  std::vector<TTeamMember> members;
  std::vector<TTeamClass> classes;
};

struct TBuiltinsHooks {
  // Shows the medal screen modally with the record. Empty: nothing is shown.
  std::function<void(const TMissionResult& result)> show_medals;
  // Shows the mission-objectives dialog with the display lines. Empty: nothing
  // is shown.
  std::function<void(const std::vector<std::u16string>& lines)> show_objectives;
  // Shows the character selection screen modally; the player moves the members
  // between the groups. Empty: nothing is shown, the groups stay as given.
  std::function<void(TTeamSelection& selection)> select_team;
  // Shows the experience screen modally with its text, the persons and the
  // amount each gains; per person (in the same order) the skill 1..4 chosen.
  // Empty: nothing is shown, each person's class skill gains (combat beyond 4).
  std::function<std::vector<int32_t>(const std::u16string& text, const std::vector<int32_t>& persons,
                                     int32_t amount)>
      choose_reward_skills;
  // Shows a campaign hint with the script's parameter. Empty: nothing is shown.
  std::function<void(const std::u16string& text, int32_t parameter)> show_hint;
  // The editor: the running mission is asked to end. Empty: nothing happens
  // (the game).
  std::function<void()> request_exit;

  // Whether this machine hosts the multiplayer game. Empty: true (the one
  // machine of a single-player game runs the world).
  std::function<bool()> is_server;
  // The lobby's option value 0..59 of the multiplayer game (the same on every
  // peer: the server hands it to all). Empty: 0.
  std::function<int32_t(int32_t index)> multiplayer_setting;
  // The multiplayer game's restriction set of buildings (true) or of the other
  // items: a 16-bit bit count (low byte first), then the bits, bit n in byte
  // n div 8 counted from the least significant bit. Empty: the game has no
  // sets, and every item is allowed.
  std::function<std::string(bool buildings)> restriction_set;
  // Sends the defeat notice to the players of the multiplayer game. Empty:
  // nothing is sent.
  std::function<void(const std::string& text)> announce_defeat;
  // The game's achievements: a script unlocks the achievement of that id (the
  // game keeps it when no mod is active). Empty: nothing is unlocked (the
  // editor and the tools).
  std::function<void(const std::string& id)> unlock_achievement;
};
extern TBuiltinsHooks BuiltinsHooks;

}  // namespace duza
