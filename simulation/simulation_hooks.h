// What the world's rules ask of the map view and the drawers above them.
//
// The rules decide the world; what they show goes up through these hooks. The
// map view's module start (map::InitMapViewModule) sets the fog-object query and
// the fog state, the drawers' module start (map::InitMapDrawers) the laser beams,
// the path search's (simulation::InitPathSearch) the search values of the debug
// overlay; each module's end empties them again. The older hooks of the world are in
// simulation/objects/world_links.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "simulation/objects/object_table.h"

namespace simulation {

struct TSimulationHooks {
  // Whether a crate remembered in the fog lies on the hex for the side (the
  // carriers' search for crates). Empty: no crate is remembered.
  std::function<bool(int32_t x, int32_t y, int32_t side)> crate_remembered_at;
  // The beam between two linked double-laser units: shown (made when needed) when
  // the first one's side sees through the viewing side's vision slot, removed
  // otherwise; hidden removes its display. Empty: no beam is drawn.
  std::function<void(PQMUnit a, PQMUnit b)> show_laser_beam;
  std::function<void(PQMUnit a, PQMUnit b)> hide_laser_beam;
  // Paints a tamed creature in its master's side colour. Empty: nothing is
  // painted.
  std::function<void(PQMUnit creature, int32_t side)> recolour_person;
  // An object is being destroyed: the player input forgets it as its current
  // object. Empty: nothing is forgotten.
  std::function<void(PQMUnit object)> object_destroyed;
  // The debug overlay's value of a hex in a mode that shows the path search (5,
  // 6, 14, 15) for the direction; false leaves the hex's value. Set by the path
  // search's module start (simulation::InitPathSearch). Empty: those modes leave
  // every value as it was.
  std::function<bool(int32_t mode, int32_t dir, int32_t column, int32_t row, int32_t& value)> search_debug_value;
  // The fog state the map view shows on a hex of the map (0 visible, 1 explored,
  // 2 never seen): the debug overlay's mode 16. Set by the map view's module
  // start. Empty: mode 16 leaves every value as it was.
  std::function<int32_t(int32_t column, int32_t row)> hex_fog_state;
  // A script event with its arguments, raised inside the tick (the mission
  // scripts' start sets it). Empty: no script hears it.
  std::function<void(int32_t event, const std::vector<int32_t>& args)> script_event;
  // The replay recorder takes a decoded command line. Empty: nothing is recorded.
  std::function<void(std::string_view line)> record_command_line;
  // A replay is being played back (its lines are not recorded again). Empty: no replay.
  std::function<bool()> replay_playing;
  // The multiplayer player whose identifier is key gets value as its option
  // value. Empty: no multiplayer session takes it.
  std::function<void(int32_t key, int32_t value)> set_player_option;
  // The player of sync slot 0..11 is active and not dropped. Empty: no slot is
  // active, so no line decides about desynchronisation.
  std::function<bool(int32_t slot)> sync_slot_active;
  // A desynchronisation was found at the tick: the state line and the
  // synchronisation dump are written. Empty: nothing is written.
  std::function<void(int32_t tick)> write_desync_dump;
  // The wall clock in milliseconds, for display timers only (alert and hit
  // flashes); the rules never decide with it. Empty: always 0.
  std::function<int32_t()> wall_clock_ms;
  // The session deselects an object the local player no longer sees. Empty:
  // the selection stays.
  std::function<void(PQMUnit object)> deselect_unit;
};
extern TSimulationHooks SimulationHooks;

}  // namespace simulation
