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

// What interface_refresh asks to redraw.
enum TInterfaceRefresh : int32_t {
  kRefreshUnitPanel = 1,   // the object's information panel, in full
  kRefreshBuildMenus = 2,  // the build menus
  kRefreshBuildLists = 3,  // the lists of buildings and units
  kRefreshCargo = 4,       // the cargo displays
  kRefreshFactoryLists = 5 // the factory lists of the selected building
};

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
  // The three searches of the task interpreter, set by the path search's module
  // start: a plan code (> 0), 0 (nothing to move), -1 (no way). The goal-map
  // search also names the job it found (a task code, ' ' none) and its object.
  // Empty: every search answers -1 (the dodge search 0) and finds nothing.
  std::function<int32_t(PQMUnit object, int32_t cap)> search_path_to_target;
  std::function<int32_t(PQMUnit object, int32_t limit, char& found_code, PQMUnit& found_object)>
      search_path_to_goal_map;
  std::function<int32_t(PQMUnit object, int32_t limit)> search_dodge_path;
  // A script event of the task interpreter (DestinationUnreachable, EnterBuilding,
  // ResearchStarted, ...) with its integer arguments (objects by number). Empty:
  // no script hears it.
  std::function<void(std::string_view event, const std::vector<int32_t>& args)> script_event;
  // A unit under a computer-player macro whose move task expired unreachable.
  // Empty: no macro is told.
  std::function<void(PQMUnit object)> macro_task_unreachable;
  // The object's special sound n plays. Empty: nothing plays.
  std::function<void(PQMUnit object, int32_t n)> unit_special_sound;
  // A display of the game screens must be refreshed (TInterfaceRefresh) for the
  // object (nil for the lists). Empty: nothing is refreshed.
  std::function<void(int32_t what, PQMUnit object)> interface_refresh;
  // The selection passes from one object to another; replace_all replaces the
  // whole selection by `to`. Empty: the selection stays.
  std::function<void(PQMUnit from, PQMUnit to, bool replace_all)> pass_selection;
};
extern TSimulationHooks SimulationHooks;

}  // namespace simulation
