// What the game session asks of the multiplayer module above it.
//
// In a multiplayer game the command queue hands the player's orders to the
// network instead of keeping them, the due-command step takes each tick's orders
// from the released tick stream, and the game screen asks before every tick
// whether it may run. The multiplayer module sets these hooks when it starts and
// empties them at its end; the game is a multiplayer one only while the
// multiplayer flag is set, and an empty hook answers as a single-player game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace session {

struct TSessionHooks {
  // An order line of the local player (its leading digits are its tick stamp)
  // goes to the network; true when it was taken. False or empty: the order
  // stays in the local command queue.
  std::function<bool(const std::string& line)> send_order;
  // The next order line of the tick now due, with the number (1..12) of the
  // player whose program sent it, as the transport stamped it; an empty line is a
  // tick without orders. False when the tick has no line left. Empty: no tick
  // stream, the local command queue is used.
  std::function<bool(std::string& line, int32_t& player)> fetch_order;
  // Before each tick: whether the tick's orders have arrived and it may run.
  // Empty: every tick runs.
  std::function<bool()> wait_for_tick;
  // The game screen ended the game. Empty: nothing more to do.
  std::function<void()> game_ended;
  // Every frame while a multiplayer lobby or game is shown. Empty: nothing.
  std::function<void()> frame;
};
extern TSessionHooks SessionHooks;

// Module start: the world's due-command step takes the tick stream's lines
// through fetch_order. Module end: that link is removed and every hook emptied.
void InitSessionHooks();
void DoneSessionHooks();

}  // namespace session
