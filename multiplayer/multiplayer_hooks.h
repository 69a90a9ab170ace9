// What the multiplayer windows ask of the game program above them.
//
// The game program sets these hooks when its shell starts and empties them at
// its end.
#pragma once

#include <functional>
#include <string>

namespace multiplayer {

struct TMultiplayerHooks {
  // The lobby launched the game: the game program starts the mission (a mission
  // folder under Missions, e.g. "_multiplayer\DemoValley") as the session's
  // multiplayer game and shows it in the game screen; false, with the reason in
  // error, when it did not start. Empty: the game is not shown (false).
  std::function<bool(const std::string& mission, std::string& error)> start_game;
  // The player's name of the store library, empty without one (the first
  // choice of the multiplayer name). Empty hook: none.
  std::function<std::u16string()> store_user_name;
  // A join refused for another mod that this program has: the game program
  // switches to the mod of the folder (empty: no mod), shows the start window
  // again and joins the same server from it. False, with the reason, when the
  // mod did not open. Empty hook: the join stays refused.
  std::function<bool(const std::string& folder, std::string& error)> join_with_mod;
};
extern TMultiplayerHooks MultiplayerHooks;

}  // namespace multiplayer
