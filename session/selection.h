// The player's selection: which units the orders go to and which of them speaks
// for the rest (the main unit), the ten unit groups on the digit keys, the
// history of recent selections and the formation that Alt shows.
//
// Each object's selected byte lives in its record; this module keeps the count,
// the first-selected unit (the unit selected into an empty selection, kept until
// another unit is selected or any is deselected), the main unit and everything
// around them. A selection is local: it changes no synchronised state, and only
// the "1" and "0" records (while the scripts ask for them) tell the other
// machines. References to objects are number-and-serial, so a unit that died and
// whose number was reused is never mistaken for the newcomer.
//
// The main unit is chosen by priority: a person's importance (-1 for a person of
// class type 6), a vehicle 10000 (-2 for one whose base weapon is a tool), any
// other object -10; ties go to the unit that was main most recently.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/rect.h"
#include "simulation/objects/object_table.h"

namespace session {

using simulation::PQMUnit;
using simulation::TObjectRef;

inline constexpr int32_t kGroupCount = 10;
inline constexpr int32_t kHistoryEntries = 100;
inline constexpr int32_t kHistoryUnits = 255;

// One unit group: its units (the group's first unit first) and its active flag.
struct TUnitGroup {
  std::vector<TObjectRef> units;
  bool active = false;
};

// One selection of the history: the units and the main unit.
struct THistoryEntry {
  std::vector<TObjectRef> units;
  TObjectRef main;
};

// One unit of the formation and its offset from the main unit.
struct TFormationSlot {
  TObjectRef unit;
  int32_t dx = 0, dy = 0;
};

// The selection's owner record.
struct TSelectionState {
  int32_t count = 0;            // selected units
  TObjectRef first_selected;    // see the banner
  TObjectRef main_unit;         // the main unit, none when empty
  TObjectRef last_reported_main;  // the main unit of the last script event 31
  TObjectRef previous_main;     // the main unit at the last selection update
  // The selected state at the last update, per object number (to find changes).
  std::vector<uint8_t> previous_flags;
  // Each object's tick of becoming main, per object number.
  std::vector<int32_t> last_main_tick;
  std::array<TUnitGroup, kGroupCount> groups;
  // History entries 1..history.size(); current 0 means none.
  std::vector<THistoryEntry> history;
  int32_t history_current = 0;
  std::vector<TFormationSlot> formation;
  // How many times the selection changed since the session started (the panels
  // compare it with what they showed).
  int32_t changes = 0;
};
extern TSelectionState SelectionState;  // the one selection of this machine

// The main unit (nil when none) and the first-selected unit.
PQMUnit main_unit();
PQMUnit first_selected_unit();
// The unit is selected (any positive selected byte).
bool is_selected(PQMUnit unit);

// Stores the selected byte (1 or 0), counting the unit in or out; sends the
// "1" or "0" record while the scripts ask for it. Nothing when it is unchanged.
void set_unit_selected(PQMUnit unit, int32_t value);
// Carries a unit's selection along containment: a person and its vehicle or
// building, a vehicle and its driver, a building and its occupants.
void propagate_selection(PQMUnit unit, bool from_building, bool keep);
// Ends a pending order and deselects everything; no main unit, no active group.
void deselect_all();
// Selection by one click on the unit with the shift state (kShiftHeld, kCtrlHeld,
// kDoubleClick); whole_map makes a double click reach units outside the view.
void click_select_unit(PQMUnit unit, uint8_t shift, bool whole_map);
// Selects every unit of the player's side alike to the unit (in the view, or on
// the whole map).
void select_all_alike(PQMUnit unit, bool whole_map, bool shift);
// Toggles every commandable non-building unit of the player's side outside any
// container whose screen anchor lies strictly inside the map-pixel rectangle.
void select_in_rectangle(const foundation::TRect& band);
// The main unit by priority among the selected units that can be commanded and act.
void choose_selection_leader();
// The unit becomes the main unit when it can be commanded; else a leader is chosen.
void make_main_unit(PQMUnit unit);
// After every change: spreads the main unit's selection, notes what changed and
// gives the selection sounds and barks.
void selection_update();
// A selection bark of the unit with a chance of percent in 100 (local stream 7).
void selection_bark(PQMUnit unit, int32_t percent);
// The unit leaves the game: it is deselected, and when it was main a leader is chosen.
void selection_unit_removed(PQMUnit unit);
// The world passes the selection from one unit to another (a person into the
// vehicle it handles or the building it enters): from is deselected and to
// selected, to leads when from did; replace_all makes to the whole selection
// and its leader.
void pass_selection(PQMUnit from, PQMUnit to, bool replace_all);

// The groups on the digit keys.
void select_group(int32_t n);
void deselect_group(int32_t n);    // The group's units leave the selection.
void store_group(int32_t n);       // The group := the selection, main unit first.
void merge_into_group(int32_t n);  // The selection joins the group.
void centre_on_group(int32_t n);   // The view centres on the group's mean hex.
// The listed units of group n that still exist.
std::vector<PQMUnit> group_units(int32_t n);

// The selection history.
void record_history();
void history_back();     // The previous selection.
void history_forward();  // The next selection.

// The formation of the selection around the main unit; turned by a sixth of a turn.
void build_formation();
void rotate_formation(int32_t step);  // A sixth of a turn, step's way.
void free_formation();                // No formation.

// The view's centre moves to the hex (nothing outside the map).
void centre_view_on_hex(int32_t x, int32_t y);

// Releases the groups and clears the main unit (session end).
void free_groups();
// Everything back to its start (a session start, tests).
void ResetSelection();
// Module start: the world's selection hooks are set (the module table's end
// empties them).
void InitSelection();

}  // namespace session
