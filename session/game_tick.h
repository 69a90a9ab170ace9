// The simulation tick and the frame step.
//
// GameTick runs one fixed simulation tick, in this order:
//   1. the game options (ticks 1, 11, ..., 91 only)
//   2. the script scheduler
//   3. the macro tick (not while stop_action)
//   4. the music hold countdown (a countdown reaching 0 forces a music update)
//   5. a stale dialogue skip is cleared (neither ingame_video nor stop_action)
//   6. the mission-end check; a mission that ends here ends the tick
//   7. the due commands
//   8. unless stop_action: tick + 1, grass regrowth (every fifth tick), wind,
//      the hover pass (50 ms of wall clock since the last), the world step,
//      charges, impacts, health and dying, corpses, the animation layer, side
//      contacts, timed seeing sources, environment sounds, destroyed objects
//   9.-11. message lines, the multiplayer sync step and the mismatch vote
// Everything but the hover pass and the sounds decides the synchronised world, so
// every peer and every replay runs the same ticks. UpdateGameFrame is the frame's
// companion: the animation time, the hover pass, the due commands while the game
// is paused, the dialogue subtitle, the map frame and the view's glide towards
// an object to follow or a target hex.
//
// The steps are called through GameTickState.Calls, one entry per step, so a test can
// watch the order or stand in for a module. An empty entry is skipped: the
// steps whose module is not written yet (grass regrowth, charges, impacts,
// health and dying, corpses, side contacts, the sync step, the macro tick) are
// empty until that module sets its entry. The mission-end dispatch is the
// program's (SessionHooks.screens.mission_ended).
#pragma once

#include <cstdint>
#include <functional>

namespace session {

struct TGameTickCalls {
  std::function<void()> apply_game_options;
  std::function<void()> DuzaSchedulerTick;
  std::function<void()> McTickAll;
  std::function<void(bool forced)> update_music;
  std::function<int32_t()> CheckMissionEnd;
  std::function<void()> HandleMissionEnd;
  std::function<void()> ExecuteDueCommands;
  std::function<void()> RegrowGrass;
  std::function<void()> UpdateWind;
  std::function<void()> hover_pass;
  std::function<void()> StepWorld;
  std::function<void()> step_charges;
  std::function<void()> process_impacts;
  std::function<void()> step_health_and_dying;
  std::function<void()> age_corpses;
  std::function<void()> StepAnimationTick;
  std::function<void()> DecaySideContacts;
  std::function<void()> TickSeeingSources;
  std::function<void()> environment_sounds_tick;
  std::function<void()> ProcessDestroyedObjects;
  std::function<void()> UpdateMessageLines;
  std::function<void()> SyncTick;
  std::function<void()> ResolveSyncMismatch;
  // Frame step only.
  std::function<void()> UpdateDialogueSubtitle;
  std::function<void()> DrawMapFrame;
  // The wall clock in milliseconds (hover pass and animation time only).
  std::function<uint32_t()> clock_ms;
};
// The calls of the engine's own modules (the defaults of GameTickState.Calls).
TGameTickCalls DefaultGameTickCalls();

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

// The game tick module's owner record: the tick's calls and the session clock.
struct TGameTickState {
  TGameTickCalls Calls = DefaultGameTickCalls();
  TSessionClock Clock;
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

// Module reset: the default calls and a zero clock.
void ResetGameTick();

}  // namespace session
