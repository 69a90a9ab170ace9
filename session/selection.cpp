/*
 * Keeps which objects are selected, which one leads them (the main unit), and the groups, history
 * and formation built from that. Flags change through set_unit_selected, which keeps the count and
 * the lone-unit reference in step. Clicks, rectangles, groups and history change flags first, then
 * settle the leader, then call selection_update, which compares with the last known state to play
 * sounds and refresh the screens. InitSelection hands the same functions to the simulation as
 * hooks.
 */
#include "session/selection.h"

#include <algorithm>
#include <initializer_list>

#include "DUZA/builtin_state.h"
#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "foundation/random_streams.h"
#include "map/model/hex_geometry.h"
#include "map/view/map_view.h"
#include "media/game_sounds.h"
#include "session/command_record.h"
#include "session/factory_choices.h"
#include "session/order_input.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"
#include "simulation/simulation_hooks.h"
#include "simulation/definitions/game_ids.h"

namespace session {

TSelectionState SelectionState;

namespace {

using simulation::building_part;
using simulation::is_building;
using simulation::is_person;
using simulation::is_vehicle;
using simulation::person_part;
using simulation::vehicle_part;

constexpr int32_t kScriptEventMainUnitChanged = 31;
// The leader priority of a vehicle, of a tool vehicle and of any other object.
constexpr int32_t kVehiclePriority = 10000;
constexpr int32_t kToolVehiclePriority = -2;
constexpr int32_t kOtherPriority = -10;
// The groups of base weapons whose vehicles are alike.
const std::vector<std::vector<int32_t>> kAlikeWeaponGroups = {
    {3, 5, 6, 9, 23, 27, 44, 46}, {2, 4, 24, 25, 26, 42, 43}, {7, 28, 45, 47}, {12, 32, 51}, {11, 30}, {13, 52},
    {10}, {49}, {14, 53}, {29}};
// Base weapons whose vehicles are never selected as alike.
constexpr int32_t kSiberiteRocket = 8, kRussianSiberiteRocket = 48;

uint8_t player_side() { return foundation::GameTables.PlayerSide; }

// Indexes the per-object tables directly by object number, without a range check; the tables have
// kMaxObjects + 1 entries so that the highest number still fits.
size_t slot(PQMUnit unit) { return static_cast<size_t>(unit->cislo); }
bool in_table(PQMUnit unit) { return unit != nullptr && unit->cislo > 0 && unit->cislo <= simulation::kMaxObjects; }

// Both tables are made together on first use, so testing one is enough. ResetSelection replaces
// the whole state, and later callers come through here again.
void ensure_tables() {
  if (SelectionState.previous_flags.empty()) {
    SelectionState.previous_flags.assign(simulation::kMaxObjects + 1, 0);
    SelectionState.last_main_tick.assign(simulation::kMaxObjects + 1, 0);
  }
}

int32_t& last_main_tick(PQMUnit unit) {
  ensure_tables();
  return SelectionState.last_main_tick[slot(unit)];
}

// The selection bark: event 0 (selected) with reason 7.
constexpr int32_t kSelectedEvent = 0, kSelectedReason = 7;
// A person of this class that cannot be commanded roars (special sound 4) when clicked.
constexpr int32_t kRoarSound = 4;

// Only a person is looked up; any other kind of object gives null, so a null result means "not
// inside anything" to the callers.
PQMUnit container_of(PQMUnit person) { return is_person(person) ? person_part(person)->inside.get() : nullptr; }

// A player side of 0 counts every object as the player's own.
bool of_player_side(PQMUnit unit) { return player_side() == 0 || unit->side == player_side(); }

// Ranks candidates for choose_selection_leader, higher first: a combat vehicle has 10000, a person
// its importance, an apeman -1, a tool vehicle -2 and anything else, such as a building, -10.
int32_t leader_priority(PQMUnit unit) {
  if (is_person(unit)) {
    if (simulation::human_class_type(unit) == simulation::kClassTypeApeman) return -1;
    return person_part(unit)->importance;
  }
  if (is_vehicle(unit)) {
    const int32_t base = simulation::base_weapon(vehicle_part(unit)->weapon);
    return simulation::is_noncombat_weapon(base) ? kToolVehiclePriority : kVehiclePriority;
  }
  return kOtherPriority;
}

// Sets the leader without touching its selected flag; callers do that themselves. The tick stored
// here breaks ties in choose_selection_leader.
void become_main(PQMUnit unit) {
  SelectionState.main_unit = unit;
  if (unit != nullptr) last_main_tick(unit) = SessionValues.current_tick;
}

// Chooses a leader when the main unit is gone or no longer selected.
void choose_leader_when_unled() {
  const PQMUnit main = main_unit();
  if (main == nullptr || !is_selected(main)) choose_selection_leader();
}

// The selection holds units of another side than the player's, or of several sides.
bool selection_foreign_or_mixed() {
  // Comparing each selected object with the one before is enough to find several sides: for sides
  // 1, 1, 3 the third differs from the second. The -1 marks that none has been met yet.
  int32_t side = -1;
  bool foreign = false, mixed = false;
  simulation::for_each_table_object([&](PQMUnit o) {
    if (!is_selected(o)) return;
    if (player_side() != 0 && o->side != player_side()) foreign = true;
    if (side >= 0 && o->side != side) mixed = true;
    side = o->side;
  });
  return foreign || mixed;
}

// Gives the index of the group holding the weapon, or -1 for none: 6 gives 0, 32 gives 3.
int32_t weapon_group(int32_t base) {
  for (size_t g = 0; g < kAlikeWeaponGroups.size(); ++g)
    if (std::find(kAlikeWeaponGroups[g].begin(), kAlikeWeaponGroups[g].end(), base) != kAlikeWeaponGroups[g].end())
      return static_cast<int32_t>(g);
  return -1;
}

// Not symmetrical: a is the pattern and b the candidate, and only b must be able to act. Buildings
// match only when both are of one kind in the range from breastwork to turret. Vehicles match by
// weapon group: 12 and 51 are both in group 3 and match, 12 and 10 do not.
bool alike(PQMUnit a, PQMUnit b) {
  if (a->kind != b->kind) return false;
  if (is_person(a)) return person_part(a)->class_ == person_part(b)->class_;
  if (is_building(a)) {
    const int32_t ka = simulation::building_kind_of(a), kb = simulation::building_kind_of(b);
    return ka == kb && ka >= simulation::kBuildingBreastwork && ka <= simulation::kBuildingTurret;
  }
  if (is_vehicle(a)) {
    const int32_t other = simulation::base_weapon(vehicle_part(b)->weapon);
    if (!simulation::can_act(b) || other == kSiberiteRocket || other == kRussianSiberiteRocket) return false;
    const int32_t group = weapon_group(simulation::base_weapon(vehicle_part(a)->weapon));
    // Two weapons without a group both give -1, so the group must be valid before equality means
    // anything.
    return group >= 0 && group == weapon_group(other);
  }
  return false;
}

// Tests the drawing anchor alone, not the picture's extent. The left and top edges are inside, the
// right and bottom ones outside: a view at x 100 with width 800 takes 100 to 899.
bool anchor_in_view(PQMUnit unit) {
  const auto& view = foundation::GameTables.MapView;
  return unit->draw_x >= view.x && unit->draw_x < view.x + view.width && unit->draw_y >= view.y &&
         unit->draw_y < view.y + view.height;
}

// Collects either the selected buildings or the selected other objects, never both. Objects past
// kHistoryUnits are left out.
std::vector<TObjectRef> selected_refs(bool buildings) {
  std::vector<TObjectRef> out;
  simulation::for_each_table_object([&](PQMUnit o) {
    if (is_selected(o) && is_building(o) == buildings && out.size() < static_cast<size_t>(kHistoryUnits))
      out.emplace_back(o);
  });
  return out;
}

// Selects again those units of the entry that still exist. With no main unit left the selection
// stays without a leader; one that exists but cannot be commanded, or is of another side, is
// replaced by a leader chosen from the selected units.
void restore_history_entry(const THistoryEntry& entry) {
  deselect_all();
  for (const TObjectRef& ref : entry.units)
    if (const PQMUnit unit = ref.get()) set_unit_selected(unit, 1);
  const PQMUnit main = entry.main.get();
  if (main == nullptr) {
    SelectionState.main_unit = nullptr;
  } else if (simulation::is_commandable(main) && main->side == player_side()) {
    become_main(main);
  } else {
    choose_selection_leader();
  }
  selection_update();
}

}  // namespace

PQMUnit main_unit() { return SelectionState.main_unit.get(); }
PQMUnit first_selected_unit() { return SelectionState.first_selected.get(); }
bool is_selected(PQMUnit unit) { return unit != nullptr && unit->selected != 0; }

// Does nothing for null or an unchanged value, so callers may pass an empty driver or occupant,
// and repeated calls cannot upset the count.
void set_unit_selected(PQMUnit unit, int32_t value) {
  if (unit == nullptr || unit->selected == value) return;
  unit->selected = static_cast<uint8_t>(value);
  if (value > 0) {
    // Uses the count before it grows: the reference is set only when a unit joins an empty
    // selection, and a second unit empties it. Deselecting empties it too, so after selecting A
    // and B and dropping B the count is 1 but the reference is null. Code asking whether anything
    // is selected must look at the count as well.
    SelectionState.first_selected = SelectionState.count == 0 ? TObjectRef(unit) : TObjectRef();
    ++SelectionState.count;
  } else {
    SelectionState.first_selected = nullptr;
    if (SelectionState.count > 0) --SelectionState.count;
    if (unit->sel_echo == 1) unit->sel_echo = 0;
  }
  ++SelectionState.changes;
  // In this mode each change of flag is also sent as an order, '1' for selected and '0' for
  // deselected, which is another reason for returning early on an unchanged value.
  if (duza::DuzaBuiltinState.mp_selectmsg && in_table(unit))
    order_one_unit_par(value > 0 ? '1' : '0', false, unit->cislo, player_side());
}

// Brings the flags of a unit and what it sits in, or what sits in it, into line. from_building
// first copies a building's flag to its occupants; keep leaves buildings and unselected occupants
// of a selected building as they are.
void propagate_selection(PQMUnit unit, bool from_building, bool keep) {
  if (unit == nullptr) return;
  if (const PQMUnit container = container_of(unit)) {
    // A vehicle takes its occupant's flag both ways, on and off. A building only takes "selected":
    // dropping one occupant does not drop the building, as others inside may still be selected.
    if (is_vehicle(container) || is_selected(unit)) {
      set_unit_selected(container, unit->selected);
    } else if (is_selected(container) && !keep) {
      set_unit_selected(unit, 1);
    }
    return;
  }
  if (is_vehicle(unit)) {
    // Only selection passes from vehicle to driver here; a deselected vehicle leaves the driver's
    // flag alone.
    if (is_selected(unit)) set_unit_selected(vehicle_part(unit)->driver.get(), 1);
    return;
  }
  if (!is_building(unit) || keep) return;
  simulation::TQMBuilding* b = building_part(unit);
  if (from_building)
    for (int32_t i = 1; i <= b->occupant_count; ++i) set_unit_selected(b->occupants[static_cast<size_t>(i)].get(), unit->selected);
  // One selected occupant is enough to keep or make the building selected. With none, the building
  // is dropped only when some other unit leads, so an empty building that is itself the main unit
  // stays selected.
  bool any = false;
  for (int32_t i = 1; i <= b->occupant_count; ++i) any = any || is_selected(b->occupants[static_cast<size_t>(i)].get());
  if (any) {
    set_unit_selected(unit, 1);
  } else if (main_unit() != nullptr && main_unit() != unit && is_selected(unit)) {
    const bool was_main = main_unit() == unit;
    set_unit_selected(unit, 0);
    if (was_main) choose_selection_leader();
  }
}

void deselect_all() {
  // An order waiting for its target is cancelled, since the units it was meant for are being
  // deselected.
  if (OrderInput.order_mode == kOrderModePending) {
    OrderInput.order_mode = kOrderModeNone;
    OrderInput.placement_state = kPlacementNone;
  }
  simulation::for_each_table_object([](PQMUnit o) {
    set_unit_selected(o, 0);
    // With all ticks at 0, earlier leadership no longer decides ties in the next choice of leader.
    last_main_tick(o) = 0;
  });
  SelectionState.main_unit = nullptr;
  SelectionState.first_selected = nullptr;
  SelectionState.count = 0;
  // Groups only become inactive; their members stay stored for the next select_group.
  for (TUnitGroup& g : SelectionState.groups) g.active = false;
  // Records the empty state as the previous one. A unit selected right afterwards therefore counts
  // as newly selected and as a new main unit, so clicking the same unit again can sound again.
  selection_update();
}

// The steps depend on their order: mixed sides are cleared first, then double clicks are handled,
// then Shift and Ctrl clicks that cannot apply are turned away, and only then do flags change.
// selection_update comes last, when flags and leader are settled.
void click_select_unit(PQMUnit unit, uint8_t shift, bool whole_map) {
  if (unit == nullptr) return;
  const bool with_shift = (shift & kShiftHeld) != 0, with_ctrl = (shift & kCtrlHeld) != 0;
  // A dead unit is selected alone and gets no leader, whatever keys are held.
  if (unit->deadunit) {
    deselect_all();
    set_unit_selected(unit, 1);
    selection_update();
    return;
  }
  const PQMUnit main = main_unit(), first = first_selected_unit();
  const bool foreign_selected = [&] {
    bool found = false;
    simulation::for_each_table_object([&](PQMUnit o) { found = found || (is_selected(o) && !of_player_side(o)); });
    return found;
  }();
  // Keeps units of different sides out of one selection. main and first were read before this,
  // because deselect_all clears both.
  if ((with_shift && (foreign_selected || !of_player_side(unit))) || selection_foreign_or_mixed() ||
      (main != nullptr && main->side != unit->side) || (first != nullptr && first->side != unit->side))
    deselect_all();
  // A double click counts only while something leads the selection; otherwise it goes on as a
  // single click.
  if ((shift & kDoubleClick) != 0 && main_unit() != nullptr) {
    if (!with_shift) deselect_all();
    select_all_alike(unit, whole_map, with_shift);
    selection_update();
    return;
  }
  const bool commandable = simulation::is_commandable(unit);
  if (with_shift && !commandable) return;
  // Ctrl only works on a unit already in the selection: it falls through to become_main below and
  // makes that unit the leader while the others stay selected.
  if (with_ctrl && !is_selected(unit)) return;
  if (with_shift && is_building(unit)) {
    const int32_t kind = simulation::building_kind_of(unit);
    if (kind < simulation::kBuildingBreastwork || kind > simulation::kBuildingTurret) return;
  }
  // A leading building does not share the selection with units outside it, so even a Shift or Ctrl
  // click starts afresh unless the unit sits in that building.
  if ((!with_shift && !with_ctrl) || (is_building(main_unit()) && container_of(unit) != main_unit())) deselect_all();
  if (commandable) {
    if (!with_shift) {
      set_unit_selected(unit, 1);
      become_main(unit);
    } else {
      // Shift toggles the unit, which may remove the leader itself; the next call then finds
      // another.
      set_unit_selected(unit, is_selected(unit) ? 0 : 1);
      choose_leader_when_unled();
    }
  } else if (!with_shift && !with_ctrl) {
    // A unit that cannot be commanded can still be selected alone by a plain click, but is not
    // made the main unit here.
    set_unit_selected(unit, 1);
    if (is_person(unit) && simulation::human_class(unit) == simulation::kClassTiger)
      media::unit_special_sound(unit, kRoarSound);
  }
  if (player_side() != 0 && unit->side == player_side()) {
    // With Shift, keep is true: an occupant just toggled off inside a selected building would
    // otherwise be selected again at once.
    propagate_selection(unit, true, with_shift);
    choose_leader_when_unled();
  }
  selection_update();
}

// Adds to the selection without clearing it; click_select_unit clears first when Shift is not
// held. Without whole_map, units inside something or with their anchor out of view are passed
// over.
void select_all_alike(PQMUnit unit, bool whole_map, bool shift) {
  if (unit == nullptr || !of_player_side(unit)) return;
  const PQMUnit first = first_selected_unit();
  if (first != nullptr && !of_player_side(first)) return;
  simulation::for_each_table_object([&](PQMUnit o) {
    if (!of_player_side(o) || !simulation::is_commandable(o) || !alike(unit, o)) return;
    const bool inside = container_of(o) != nullptr;
    if (!whole_map && (inside || !anchor_in_view(o))) return;
    set_unit_selected(o, 1);
    propagate_selection(o, is_building(o), false);
  });
  if (!shift) {
    // The clicked unit is selected even when the walk left it out: a vehicle with base weapon 8 is
    // not alike even to itself.
    set_unit_selected(unit, 1);
    if (simulation::is_commandable(unit)) become_main(unit);
  }
  choose_leader_when_unled();
}

// Toggles the units strictly inside the band, so one that was already selected drops out. Anything
// inside a container is skipped; a driver instead takes its vehicle's new flag, which keeps the
// pair equal. The leader is chosen anew even if the old one is still selected.
void select_in_rectangle(const foundation::TRect& band) {
  simulation::for_each_table_object([&](PQMUnit o) {
    if (!of_player_side(o) || !simulation::is_commandable(o) || is_building(o) || container_of(o) != nullptr) return;
    if (o->draw_x <= band.Left || o->draw_x >= band.Right || o->draw_y <= band.Top || o->draw_y >= band.Bottom) return;
    set_unit_selected(o, is_selected(o) ? 0 : 1);
    if (is_vehicle(o)) set_unit_selected(vehicle_part(o)->driver.get(), o->selected);
  });
  choose_selection_leader();
  selection_update();
}

// Takes the highest priority among selected units that can be commanded and can act. Equal
// priorities go to the unit that led last: of two combat vehicles with ticks 500 and 900 the
// second wins, and with equal ticks the first one met stays. Without a candidate the leader
// becomes null.
void choose_selection_leader() {
  PQMUnit best = nullptr;
  int32_t best_priority = 0;
  simulation::for_each_table_object([&](PQMUnit o) {
    if (!is_selected(o) || !simulation::is_commandable(o) || !simulation::can_act(o)) return;
    const int32_t priority = leader_priority(o);
    if (best == nullptr || priority > best_priority ||
        (priority == best_priority && last_main_tick(o) > last_main_tick(best))) {
      best = o;
      best_priority = priority;
    }
  });
  become_main(best);
}

void make_main_unit(PQMUnit unit) {
  if (unit != nullptr && simulation::is_commandable(unit)) {
    become_main(unit);
  } else {
    choose_selection_leader();
  }
}

void selection_update() {
  ensure_tables();
  // Runs before the comparison so that the main unit's vehicle, driver or building is already
  // settled. keep is true, so an update does not change the other occupants of a building.
  if (const PQMUnit main = main_unit()) propagate_selection(main, false, true);
  bool changed = false;
  simulation::for_each_table_object([&](PQMUnit o) {
    // The previous flags live in a table of their own, so any number of changes between two
    // updates counts as one, and a unit switched on and off again is not noticed.
    uint8_t& previous = SelectionState.previous_flags[slot(o)];
    const uint8_t now = is_selected(o) ? 1 : 0;
    if (previous == now) return;
    // A person just selected now and then says so, though it is not the main unit.
    if (now != 0 && is_person(o)) selection_bark(o, 7);
    previous = now;
    changed = true;
  });
  const PQMUnit main = main_unit();
  const PQMUnit last_main = SelectionState.previous_main.get();
  if (main != last_main) {
    changed = true;
    if (is_vehicle(main)) {
      media::VehicleSelectSound(main);
    } else if (is_building(main)) {
      media::BuildingSound(main);
    } else if (is_person(main) && simulation::human_class_type(main) != simulation::kClassTypeTiger) {
      selection_bark(main, 80);
    }
    // Running loops are stopped here only when the selection has lost its leader altogether.
    if (main == nullptr && is_building(last_main)) media::stop_unit_loops(last_main);
    if (main == nullptr && is_vehicle(last_main)) media::StopSelectSounds(last_main);
  }
  // Stored only after the comparisons above have used the old value.
  SelectionState.previous_main = main;
  if (changed && simulation::SimulationHooks.refresh_screens) simulation::SimulationHooks.refresh_screens(~0u);
  // The factory lists follow the main unit, or the vehicle or building it sits in.
  const PQMUnit inside = is_person(main) ? person_part(main)->inside.get() : nullptr;
  // Done on each update, even when no flag or leader changed.
  fill_factory_lists(inside != nullptr ? inside : main);
}

void selection_bark(PQMUnit unit, int32_t percent) {
  const auto& bark = simulation::SimulationObjectsHooks.unit_exclamation;
  if (unit == nullptr || !bark) return;
  // The chance is given in percent: selection_update passes 7 for a person newly selected and 80
  // for a new main unit.
  if (foundation::RandStream7(100) < percent) bark(kSelectedEvent, unit, kSelectedReason, false, ' ');
}

// The leader and the flag are cleared before a new leader is chosen, otherwise the walk could pick
// the unit being removed. Screens are not refreshed here.
void selection_unit_removed(PQMUnit unit) {
  if (unit == nullptr) return;
  const bool was_main = main_unit() == unit;
  if (was_main) SelectionState.main_unit = nullptr;
  set_unit_selected(unit, 0);
  if (was_main) choose_selection_leader();
}

// --- Groups -------------------------------------------------------------------------

std::vector<PQMUnit> group_units(int32_t n) {
  // Members that no longer exist are passed over and the stored order is kept, so the front is the
  // group's first living member. A bad group number gives an empty list.
  std::vector<PQMUnit> out;
  if (n < 0 || n >= kGroupCount) return out;
  for (const TObjectRef& ref : SelectionState.groups[static_cast<size_t>(n)].units)
    if (const PQMUnit unit = ref.get()) out.push_back(unit);
  return out;
}

// Adds the group to the current selection, which is cleared only when it is foreign or mixed.
void select_group(int32_t n) {
  if (n < 0 || n >= kGroupCount) return;
  if (selection_foreign_or_mixed()) deselect_all();
  TUnitGroup& group = SelectionState.groups[static_cast<size_t>(n)];
  const std::vector<PQMUnit> units = group_units(n);
  if (!units.empty()) {
    group.active = true;
    for (PQMUnit unit : units) {
      if (player_side() != 0 && unit->side != player_side()) continue;
      set_unit_selected(unit, 1);
      propagate_selection(unit, true, false);
    }
  }
  // An existing leader stays. Otherwise the group's first member leads if it is operational, which
  // store_group arranges to be the unit that led when the group was made.
  if (main_unit() == nullptr) {
    const PQMUnit first = units.empty() ? nullptr : units.front();
    if (first != nullptr && of_player_side(first) && simulation::is_operational(first)) {
      make_main_unit(first);
    } else {
      choose_selection_leader();
    }
  }
  selection_update();
}

void deselect_group(int32_t n) {
  if (n < 0 || n >= kGroupCount) return;
  SelectionState.groups[static_cast<size_t>(n)].active = false;
  // The members stay stored, and a unit that also belongs to another group is deselected all the
  // same.
  for (PQMUnit unit : group_units(n)) set_unit_selected(unit, 0);
  choose_leader_when_unled();
  selection_update();
}

void store_group(int32_t n) {
  if (n < 0 || n >= kGroupCount) return;
  TUnitGroup& group = SelectionState.groups[static_cast<size_t>(n)];
  group.units.clear();
  const PQMUnit main = main_unit();
  // The leader goes first because select_group prefers the front member as leader.
  if (main != nullptr && is_selected(main)) group.units.emplace_back(main);
  simulation::for_each_table_object([&](PQMUnit o) {
    if (is_selected(o) && o != main) group.units.emplace_back(o);
  });
  group.active = true;
}

void merge_into_group(int32_t n) {
  if (n < 0 || n >= kGroupCount || main_unit() == nullptr) return;
  TUnitGroup& group = SelectionState.groups[static_cast<size_t>(n)];
  const std::vector<PQMUnit> old = group_units(n);
  if (old.empty()) {
    store_group(n);
    return;
  }
  // The old head keeps its place, so the merged group keeps its preferred leader. The member table
  // prevents duplicates: a group of 5 and 2 merged with selected units 2 and 9 gives 5 first, then
  // 2 and 9 once each.
  const PQMUnit head = old.front();
  std::vector<uint8_t> member(simulation::kMaxObjects + 1, 0);
  for (PQMUnit unit : old) member[slot(unit)] = 1;
  group.units.clear();
  group.units.emplace_back(head);
  simulation::for_each_table_object([&](PQMUnit o) {
    if (o != head && (member[slot(o)] != 0 || is_selected(o))) group.units.emplace_back(o);
  });
}

void centre_on_group(int32_t n) {
  const std::vector<PQMUnit> units = group_units(n);
  // Also keeps the division below from having a count of zero.
  if (units.empty()) return;
  int64_t sx = 0, sy = 0;
  for (PQMUnit unit : units) {
    sx += unit->x;
    sy += unit->y;
  }
  const auto count = static_cast<int64_t>(units.size());
  // The mean is cut to a whole hex: x values 10, 13 and 15 give 38 / 3 = 12.
  centre_view_on_hex(static_cast<int32_t>(sx / count), static_cast<int32_t>(sy / count));
}

// --- History ------------------------------------------------------------------------

void record_history() {
  if (first_selected_unit() == nullptr && SelectionState.count == 0) return;
  const PQMUnit main = main_unit();
  // An entry holds one sort of object, buildings or other units, as the main unit decides.
  std::vector<TObjectRef> units = selected_refs(is_building(main));
  if (units.empty()) return;
  auto& history = SelectionState.history;
  // history_current counts from 1, and 0 means that nothing has been recorded. A selection equal
  // to the current entry is not stored twice.
  if (SelectionState.history_current > 0) {
    const THistoryEntry& current = history[static_cast<size_t>(SelectionState.history_current - 1)];
    const bool same_units = current.units.size() == units.size() &&
                            std::equal(units.begin(), units.end(), current.units.begin(), [](const auto& a, const auto& b) {
                              // Comparing the serial as well tells a new object from an earlier
                              // one that had the same number.
                              return a.number == b.number && a.serial == b.serial;
                            });
    if (same_units && current.main.get() == main) return;
  }
  if (history.size() == static_cast<size_t>(kHistoryEntries)) history.erase(history.begin());
  // A new entry goes to the end even after history_back, and later entries are not cut off: at
  // entry 2 of 5 the new one becomes entry 6, if the limit allows.
  history.push_back({std::move(units), TObjectRef(main)});
  SelectionState.history_current = static_cast<int32_t>(history.size());
  if (main != SelectionState.last_reported_main.get()) {
    // A missing leader is remembered but raises no event, so the same unit leading again
    // afterwards is reported again.
    SelectionState.last_reported_main = main;
    if (simulation::SimulationHooks.script_event && main != nullptr)
      simulation::SimulationHooks.script_event(kScriptEventMainUnitChanged, {main->cislo});
  }
}

void history_back() {
  if (SelectionState.history_current == 0) return;
  // With nothing selected, the first step back restores the current entry instead of skipping it.
  // At entry 1 there is nothing earlier, so that entry is restored again.
  if (first_selected_unit() != nullptr || SelectionState.count > 0) {
    if (SelectionState.history_current > 1) --SelectionState.history_current;
  }
  restore_history_entry(SelectionState.history[static_cast<size_t>(SelectionState.history_current - 1)]);
}

void history_forward() {
  // Stops at the newest entry, and also covers an empty history.
  if (SelectionState.history_current >= static_cast<int32_t>(SelectionState.history.size())) return;
  ++SelectionState.history_current;
  restore_history_entry(SelectionState.history[static_cast<size_t>(SelectionState.history_current - 1)]);
}

// --- Formation ----------------------------------------------------------------------

void build_formation() {
  // The main unit takes slot 0 at offset 0,0, and the others follow with their hex distance from
  // it: a main unit at 20,30 and another at 22,29 give 2,-1. Units inside something have no place
  // of their own.
  SelectionState.formation.clear();
  const PQMUnit main = main_unit();
  if (main == nullptr) return;
  SelectionState.formation.push_back({TObjectRef(main), 0, 0});
  simulation::for_each_table_object([&](PQMUnit o) {
    if (o == main || !is_selected(o) || container_of(o) != nullptr) return;
    SelectionState.formation.push_back({TObjectRef(o), o->x - main->x, o->y - main->y});
  });
}

// Turns by one sixth of a circle: 1 turns one way, and 5 sixths make the same step the other way.
// Results go back by index, so the shape must keep the order and number of the slots.
void rotate_formation(int32_t step) {
  simulation::tshape offsets;
  for (const TFormationSlot& s : SelectionState.formation)
    offsets.items.push_back({static_cast<int16_t>(s.dx), static_cast<int16_t>(s.dy)});
  offsets = simulation::rotate_shape(offsets, step > 0 ? 1 : 5);
  for (size_t i = 0; i < SelectionState.formation.size(); ++i) {
    SelectionState.formation[i].dx = offsets.items[i].dx;
    SelectionState.formation[i].dy = offsets.items[i].dy;
  }
}

void free_formation() { SelectionState.formation.clear(); }

void centre_view_on_hex(int32_t x, int32_t y) {
  if (simulation::hex_out_of_map(x, y)) return;
  auto& view = foundation::GameTables.MapView;
  const simulation::TPoint centre = map::hex_screen_point(x, y);
  // Puts the hex in the middle: a point at x 1000 with a view 800 wide gives a left edge of 600.
  // NormalizeView runs last, on the final position.
  view.x = centre.x - view.width / 2;
  view.y = centre.y - view.height / 2;
  map::NormalizeView();
}

void free_groups() {
  for (TUnitGroup& g : SelectionState.groups) g = TUnitGroup{};
  // Drops the leader along with the groups, but leaves the selected flags as they are.
  SelectionState.main_unit = nullptr;
}

void pass_selection(PQMUnit from, PQMUnit to, bool replace_all) {
  // Must be read before deselect_all, which clears the main unit.
  const bool led = main_unit() == from;
  if (replace_all)
    deselect_all();
  else
    set_unit_selected(from, 0);
  // Comes before make_main_unit, which sets no flag itself and, if the unit cannot be commanded,
  // chooses among those selected.
  set_unit_selected(to, 1);
  if (replace_all || led) make_main_unit(to);
}

// Clears only this module's record; the selected flags stored in the objects are not touched.
void ResetSelection() { SelectionState = TSelectionState{}; }

void InitSelection() {
  foundation::SetHook(simulation::SimulationObjectsHooks.selection_leader, [] { return main_unit(); });
  foundation::SetHook(simulation::SimulationObjectsHooks.single_selected_unit, [] { return first_selected_unit(); });
  foundation::SetHook(simulation::SimulationObjectsHooks.make_selection_leader,
                      [](PQMUnit unit) { make_main_unit(unit); });
  foundation::SetHook(simulation::SimulationObjectsHooks.choose_selection_leader, [] { choose_selection_leader(); });
  auto& hooks = simulation::SimulationHooks;
  foundation::SetHook(hooks.set_unit_selected, [](PQMUnit unit, int32_t state) { set_unit_selected(unit, state); });
  foundation::SetHook(hooks.set_container_selected,
                      [](PQMUnit unit, int32_t state) { set_unit_selected(unit, state); });
  foundation::SetHook(hooks.set_occupant_selected, [](PQMUnit unit, int32_t state) { set_unit_selected(unit, state); });
  foundation::SetHook(hooks.deselect_all, [] { deselect_all(); });
  // An object of another side the local player no longer sees leaves the selection.
  foundation::SetHook(hooks.deselect_unit, [](PQMUnit unit) { set_unit_selected(unit, 0); });
  foundation::SetHook(hooks.pass_selection,
                      [](PQMUnit from, PQMUnit to, bool replace_all) { pass_selection(from, to, replace_all); });
  // The hook stands for a plain click: no keys held, and only the visible part of the map.
  foundation::SetHook(hooks.click_select_unit, [](PQMUnit unit) { click_select_unit(unit, 0, false); });
  foundation::SetHook(hooks.propagate_selection, [](PQMUnit unit) { propagate_selection(unit, false, false); });
  // A unit got into or out of a vehicle: the selection's panels show it anew.
  foundation::SetHook(hooks.input_refresh, [] {
    if (simulation::SimulationHooks.refresh_screens)
      simulation::SimulationHooks.refresh_screens(simulation::kRefreshSelectionPanel | simulation::kRefreshPanels);
  });
  foundation::SetHook(hooks.fill_factory_lists, [](PQMUnit building) {
    // The world changed the building: its lists are built anew.
    if (FactoryChoicesState.panel_building.get() == building) FactoryChoicesState.panel_building = nullptr;
    fill_factory_lists(building);
  });
}

}  // namespace session
