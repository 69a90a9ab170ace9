// What the world's rules ask of the map view and the drawers above them.
//
// The rules decide the world; what they show goes up through these hooks. The
// map view's module start (map::InitMapViewModule) sets the fog-object query and
// the fog state, the drawers' module start (map::InitMapDrawers) the laser beams,
// the side colours and the teleport effect, the path search's
// (simulation::InitPathSearch) the search values of the debug overlay and its
// last search's cost and find, the macros' module start the reports of blocked
// and captured units, the session and screens the selection, history and faces;
// each module's end empties them again. No module sets the hooks to the session,
// the screens and the macros yet; while empty each does what its comment says.
// The hooks of the world's records and tables are in
// simulation/objects/simulation_objects_hooks.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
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

struct TNameTexts;  // simulation/display_names.h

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
  // The debug overlay's value of a hex in a mode that shows the path search (5,
  // 6, 14, 15) for the direction; false leaves the hex's value. Set by the path
  // search's module start (simulation::InitPathSearch). Empty: those modes leave
  // every value as it was.
  std::function<bool(int32_t mode, int32_t dir, int32_t column, int32_t row, int32_t& value)> search_debug_value;
  // The fog state the map view shows on a hex of the map (0 visible, 1 explored,
  // 2 never seen): the debug overlay's mode 16. Set by the map view's module
  // start. Empty: mode 16 leaves every value as it was.
  std::function<int32_t(int32_t column, int32_t row)> hex_fog_state;
  // The job the last goal-map search found: its task code (0 or ' ' none) and its
  // object. Set by the path search's module start. Empty: nothing was found.
  std::function<void(char& code, PQMUnit& object)> last_search_find;

  // --- Set by the computer-player macros' module start ------------------------------
  // A member of the macro numbered mc (its mc_commands) is kept from moving by an
  // object that stands still. Empty: no macro is told.
  std::function<void(int32_t mc, PQMUnit member, PQMUnit blocker)> mc_move_blocked;
  // The object's steps keep finding taken hexes: when slot mc mod 256 is a group
  // move without a stuck member yet, it records the object as that member. Empty:
  // nothing is recorded.
  std::function<void(int32_t mc, PQMUnit object)> mc_move_record_stuck;
  // The capturer, a macro's member, took the vehicle over. Empty: no macro is told.
  std::function<void(PQMUnit capturer, PQMUnit vehicle)> mc_report_captured_vehicle;
  // A macro's mechanic brought a burning vehicle out of the red. Empty: no macro
  // is told.
  std::function<void(PQMUnit mechanic, PQMUnit vehicle)> mc_vehicle_saved;

  // --- Set by the game session, the screens and the map view -----------------------
  // A unit entered or left a vehicle: the player input's refresh flag is set. Empty:
  // nothing is refreshed.
  std::function<void()> input_refresh;
  // The selection (state 1 selected, 0 not): of one unit, carried from a container
  // to its occupants and back, cleared, or taken as by a click on the unit. Empty:
  // nothing is selected or deselected.
  std::function<void(PQMUnit object, int32_t state)> set_unit_selected;
  std::function<void(PQMUnit container, int32_t state)> set_container_selected;
  std::function<void(PQMUnit person, int32_t state)> set_occupant_selected;
  std::function<void()> deselect_all;
  std::function<void(PQMUnit object)> click_select_unit;
  // The cached face picture of an object number moves to its new number. Empty:
  // nothing is cached.
  std::function<void(int32_t from, int32_t to)> move_face_image;
  // An event on the newest statistics history record of the side. Empty: no history.
  std::function<void(int32_t side, int32_t kind, int32_t value)> add_history_event;
  // The language's name text lists for display names (the session's texts).
  // Empty (or nil): names show as they are stored.
  std::function<const TNameTexts*()> name_texts;
  // The hint text list (the lines of the hints file) for the common and weapon
  // hints. Set by the session's hint links. Empty, nil or an empty list: no
  // list is loaded and no hint shows.
  std::function<const std::vector<std::u16string>*()> hint_lines;
  // An option word of the shown hints: 0 the common hints, 1..15 the weapon
  // hints' words. Set by the session's hint links. Empty: 0, nothing shown yet.
  std::function<int32_t(int32_t word)> hint_word;
  // The option word takes the value and is written to the player's profile.
  // Empty: the value is kept nowhere, so a hint may show again.
  std::function<void(int32_t word, int32_t value)> set_hint_word;
  // Whether the sound of a handle still plays (the sounds). Empty: no sound
  // plays, so no speaker's caption shows.
  std::function<bool(int32_t handle)> sound_is_playing;
  // The options screen's subtitle switch. Empty: subtitles are off.
  std::function<bool()> subtitles_on;
  // The game screen's frame counter. Empty: 0, so the speaker's face rests.
  std::function<int32_t()> frame_counter;

  // --- What the task services and the activities tell the layers above. None
  // of these feeds back into the world's state.
  // The best cost of the last path search (the move barks weigh it). Set by the
  // path search's module start. Empty: 0, as if no goal had been reached.
  std::function<int32_t()> last_search_best_cost;
  // Carries an object's selection to its container or crew (the session). Empty:
  // the selection stays where it was.
  std::function<void(PQMUnit object)> propagate_selection;
  // The game screens' cached face picture of an object number is freed. Empty:
  // no pictures are cached.
  std::function<void(int32_t number)> free_face_image;
  // A person's picture sets and palettes are loaded anew for its class (the
  // graphics core). Empty: the person keeps the pictures it had.
  std::function<void(PQMUnit person)> load_class_pictures;
  // Re-applies the side colours of an object by its kind (the map view). Empty:
  // the object keeps its colours until it is drawn anew.
  std::function<void(PQMUnit object)> recolour_unit;
  // The teleport effect at a hex (the drawers; it tests visibility itself).
  // Empty: no effect is shown.
  std::function<void(int32_t x, int32_t y)> teleport_effect_at_hex;
  // Marks parts of the game screens for a refresh: a mask of TScreenRefresh
  // bits. Empty: nothing is marked.
  std::function<void(uint32_t parts)> refresh_screens;
  // Fills the command panel's production lists for a building that is the
  // selection leader. Empty: the lists stay as they were.
  std::function<void(PQMUnit building)> fill_factory_lists;
  // Notes for the info panel that a building finished its construction,
  // research or production now (a wall-clock time). Empty: nothing is noted.
  std::function<void(PQMUnit building)> note_completion_time;
  // The computer player: a newly produced vehicle is offered to the side's
  // macros. Empty: no macro hears it.
  std::function<void(PQMUnit vehicle)> mc_skirmish_vehicle_built;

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
  // The session deselects an object the local player no longer sees. Empty:
  // the selection stays.
  std::function<void(PQMUnit object)> deselect_unit;

  // An explosion of type 1..13 at point 0..6 of the hex (6 its centre), shown
  // by the map view's animation layer. Set by the drawers' module start
  // (map::InitMapDrawers). Empty: nothing is shown.
  std::function<void(int32_t x, int32_t y, int32_t point, int32_t type)> start_explosion;
  // A queued hit shown in flight: the shooter's projectile or laser shot to node
  // 0..6 of the hex in flight_time ticks; attack_type -1 is the shooter's own.
  // Pictures only. Set by the drawers' module start. Empty: nothing is shown.
  std::function<void(PQMUnit shooter, int32_t flight_time, int32_t x, int32_t y, int32_t node,
                     int32_t attack_type)>
      register_missile;
  // An environment object turned into another type: that type's pictures are
  // made ready. Set by the drawers' module start. Empty: nothing is loaded.
  std::function<void(int32_t type)> prepare_environment_pictures;
  // While a siberite explosion plays the units' barks are silent (true) and
  // heard again afterwards (false). Set by the sounds' module start. Empty:
  // nothing is muted.
  std::function<void(bool muted)> mute_exclamations;
  // The map view is centred on the hex (a siberite rocket's hit). Set by the map
  // view's module start. Empty: the view stays where it is.
  std::function<void(int32_t x, int32_t y)> centre_view_on_hex;
  // The object that a computer-player macro slot (0..255) refers to; nil when
  // none. Set by the macros' module start. Empty: no slot refers to an object.
  std::function<PQMUnit(int32_t slot)> macro_slot_object;

  // The three searches of the task interpreter, set by the path search's module
  // start: a plan code (> 0), 0 (nothing to move), -1 (no way). The goal-map
  // search also names the job it found (a task code, ' ' none) and its object.
  // Empty: every search answers -1 (the dodge search 0) and finds nothing.
  std::function<int32_t(PQMUnit object, int32_t cap)> search_path_to_target;
  std::function<int32_t(PQMUnit object, int32_t limit, char& found_code, PQMUnit& found_object)>
      search_path_to_goal_map;
  std::function<int32_t(PQMUnit object, int32_t limit)> search_dodge_path;
  // A script event of the task interpreter by its name (DestinationUnreachable,
  // EnterBuilding, ResearchStarted, ...) with its integer arguments (objects by
  // number). Empty: no script hears it.
  std::function<void(std::string_view event, const std::vector<int32_t>& args)> script_event_named;
  // A unit under a computer-player macro whose move task expired unreachable.
  // Empty: no macro is told.
  std::function<void(PQMUnit object)> macro_task_unreachable;
  // A display of the game screens must be refreshed (TInterfaceRefresh) for the
  // object (nil for the lists). Empty: nothing is refreshed.
  std::function<void(int32_t what, PQMUnit object)> interface_refresh;
  // The selection passes from one object to another; replace_all replaces the
  // whole selection by `to`. Empty: the selection stays.
  std::function<void(PQMUnit from, PQMUnit to, bool replace_all)> pass_selection;
};

// The parts of the game screens that refresh_screens marks.
enum TScreenRefresh : uint32_t {
  kRefreshSelectionPanel = 1,   // the selection panel redraws
  kRefreshPanels = 2,           // the game screen rebuilds its panels and build lists
  kRefreshCommandDisplay = 4,   // the command panel redraws
  kRefreshResearchDisplay = 8,  // the research display redraws
};
extern TSimulationHooks SimulationHooks;

}  // namespace simulation
