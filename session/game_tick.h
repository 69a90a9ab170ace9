// The simulation tick and the frame step.
//
// GameTick runs one fixed simulation tick, in this order:
//   1. the game options (ticks 1, 11, ..., 91 only)
//   2. the script scheduler
//   3. the computer players' macro tick (not while stop_action; through the
//      macros' hook, session_hooks.h)
//   4. the music hold countdown (a countdown reaching 0 forces a music update)
//   5. a stale dialogue skip is cleared (neither ingame_video nor stop_action)
//   6. the mission-end check; a mission that ends here ends the tick
//   7. the due commands
//   8. unless stop_action: tick + 1, wind,
//      the hover pass (50 ms of wall clock since the last), the world step,
//      charges, impacts, health and dying, corpses, the animation layer, side
//      contacts, timed seeing sources, environment sounds, destroyed objects
//   9.-11. message lines, the multiplayer sync step and the mismatch vote
// Everything but the hover pass and the sounds decides the synchronised world, so
// every peer and every replay runs the same ticks. UpdateGameFrame is the frame's
// companion: the animation time, the hover pass, the due commands while the game
// is paused, the map frame and the view's glide towards an object to follow or
// a target hex. The dialogue subtitle of the frame step joins with its module.
//
// Every step is a plain call of its module; the mission-end dispatch is the
// program's (SessionHooks.screens.mission_ended). A test that watches the order
// turns on the trace: each step then writes its name down before it runs. The
// wall clock of the hover pass and the animation time is the platform's tick.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace session {

// The names of the steps run, in order, while on is set (no program sets it):
// "options", "scripts", "macros", "music forced", "mission end", "commands", "wind",
// "hover", "world", "charges", "impacts", "health", "corpses", "animation",
// "contacts", "seeing", "sounds", "destroyed", "messages", "sync", "vote" and,
// of the frame step, "draw".
struct TGameTickTrace {
  bool on = false;
  std::vector<std::string_view> steps;
};

// The session clock's owner record (besides the tick counter and the map view's
// animation time, which the frame step sets).
struct TSessionClock {
  uint32_t last_hover_time = 0;  // wall-clock milliseconds of the last hover pass
  // The view glide targets: an object to follow (0 none) or a hex (-1 none), and
  // the distance glided since the last jump.
  int32_t follow_object = 0;
  int32_t glide_x = -1, glide_y = -1;
  int32_t glide_accumulator = 0;
};

// The game tick module's owner record: the session clock and the test trace.
struct TGameTickState {
  TSessionClock Clock;
  TGameTickTrace trace;
};
extern TGameTickState GameTickState;

// The shortest wall-clock interval between two hover passes.
constexpr uint32_t kHoverIntervalMs = 50;

// Glide distances: a jump when more than this was glided since the last one
// and the aim is still farther than kGlideJumpDistance; it stops this far short.
constexpr int32_t kGlideJumpAfter = 200;
constexpr int32_t kGlideJumpDistance = 400;
constexpr int32_t kGlideJumpShort = 40;

// One simulation tick.
void GameTick();
// The per-frame step after the frame's ticks.
void UpdateGameFrame();
// Moves the view one frame's glide towards centring the map pixel (px, py);
// true on arrival (the origin did not move).
bool GlideViewTo(int32_t px, int32_t py);

// Module reset: a zero clock and the trace off.
void ResetGameTick();

}  // namespace session
