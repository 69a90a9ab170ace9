/*
 * Turns mouse events into selections and orders. mouse_event stores the position and the button
 * edges in OrderInput, then calls the press, release or double-click handler, which reads them
 * from there. In the plain mode a left click selects on release, while a right press asks
 * default_action what to do; in the pending mode issue_pending_order checks the target first. Both
 * routes end in issue_order, which maps an action to an order call and, for most actions, a marker
 * on the map. The last shift state must be stored before issue_order runs, because Shift and Ctrl
 * are read from it there.
 */
#include "session/order_issuing.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "DUZA/builtin_state.h"
#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/drawers/order_markers.h"
#include "map/model/map_grid.h"
#include "session/command_record.h"
#include "session/factory_choices.h"
#include "session/game_tick.h"
#include "session/hover_pass.h"
#include "session/order_input.h"
#include "session/selection.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_parts.h"
#include "simulation/step_services.h"
#include "simulation/target_actions.h"
#include "simulation/world_services.h"
#include "toolkit/toolkit_hooks.h"
#include "simulation/definitions/game_ids.h"

namespace session {

namespace {

using namespace simulation;

// Marker pictures: green (a move), red (an attack or a tool), yellow (a service).
constexpr int32_t kMarkerMove = 1, kMarkerAttack = 2, kMarkerService = 3;
// The fog-object kinds of the fog-object attacks and of the engineer's action.
constexpr int32_t kFogBuilding = 3, kFogCrate = 4;
// A rubber band starts after this many pixels of mouse travel.
constexpr int32_t kRubberBandStart = 10;
// The " par:" of carrying anything to a building.
constexpr int32_t kCarryAnything = 5;

bool sequence_running() { return duza::DuzaBuiltinState.ingame_video; }
bool interface_hidden() { return duza::DuzaBuiltinState.interface_hidden; }

void marker_at_hex(int32_t x, int32_t y, int32_t kind) {
  map::AddOrderMarker(OrderInput.mouse_x, OrderInput.mouse_y, x, kind, nullptr, y);
}
void marker_on(PQMUnit object, int32_t kind) {
  if (object != nullptr) map::AddOrderMarker(OrderInput.mouse_x, OrderInput.mouse_y, object->x, kind, object, object->y);
}

bool hex_has_occupant_or_environment(int32_t x, int32_t y) {
  if (hex_out_of_map(x, y)) return false;
  const map::THexCell& cell = map::Hex(x, y);
  return cell.occupant != nullptr || cell.environment_object != nullptr;
}
PQMUnit crate_on_hex(int32_t x, int32_t y) {
  const PQMUnit o = hex_out_of_map(x, y) ? nullptr : map::Hex(x, y).occupant;
  return is_crate(o) ? o : nullptr;
}

// The actor of a right click in mode 0: the command unit, or the first occupant
// of a manned building that has occupants.
PQMUnit default_actor() {
  // The building must be a breastwork with a resolved first occupant; otherwise the command unit
  // itself acts. Occupants are counted from 1 here, so occupants[1] is the first.
  const PQMUnit unit = command_unit(at_move);
  if (building_kind_of(unit) == simulation::kBuildingBreastwork) {
    const TQMBuilding* b = building_part(unit);
    if (b->occupant_count > 0 && b->occupants[1].get() != nullptr) return b->occupants[1].get();
  }
  return unit;
}

void send_formation(int32_t x, int32_t y) {
  // Slots whose unit reference no longer resolves are left out, so the order and the markers cover
  // the same units. Offsets are added to the clicked hex for the markers: a slot with dx -1 and dy
  // 2, sent to (10, 20), is marked at (9, 22).
  std::vector<TFormationEntry> entries;
  for (const TFormationSlot& s : SelectionState.formation)
    if (const PQMUnit unit = s.unit.get()) entries.push_back({unit->cislo, s.dx, s.dy});
  order_formation(entries, x, y, (OrderInput.last_shift & kShiftHeld) != 0);
  for (const TFormationEntry& e : entries) marker_at_hex(x + e.dx, y + e.dy, kMarkerMove);
}

}  // namespace

// Gives one action to the selection, with the target as an object number (0 for none) and a hex.
// Shift appends the order and Ctrl limits it to the main unit. Whether the action is allowed is
// mostly left to the callers; the cases here check just what they need to pick the order and its
// parameters. Nothing is sent while a sequence runs.
void issue_order(uint8_t action, int32_t target, int32_t x, int32_t y) {
  if (sequence_running()) return;
  const bool append = (OrderInput.last_shift & kShiftHeld) != 0;
  const bool main_only = (OrderInput.last_shift & kCtrlHeld) != 0;
  const PQMUnit object = target > 0 ? object_by_number(target) : nullptr;
  // An object number that resolves to nothing is treated like no target, so number is nonzero only
  // together with a valid object pointer.
  const int32_t number = object != nullptr ? object->cislo : 0;
  const TPlacementRecord& placement = FactoryChoicesState.placement;
  // An order on the clicked object with a service marker on it.
  const auto on_object = [&](uint8_t code, int32_t marker) {
    if (object == nullptr) return;
    order_unit(code, append, main_only, number);
    marker_on(object, marker);
  };
  // An order on the clicked object, when it qualifies, with its marker at the hex.
  const auto on_object_at_hex = [&](bool qualifies, uint8_t code, int32_t marker) {
    if (object == nullptr || !qualifies) return;
    order_unit(code, append, main_only, number);
    marker_at_hex(x, y, marker);
  };
  // An order at the remembered fog building at (or near) the hex.
  const auto at_fog_building = [&](uint8_t code) {
    const PQMUnit main = main_unit();
    // find_fog_object_at may move fx and fy to the building it found, so the order and the marker
    // both use these and not the clicked hex.
    int32_t fx = x, fy = y;
    if (main == nullptr || !find_fog_object_at(fx, fy, kFogBuilding, main->side)) return;
    order_to_par(code, append, main_only, fx, fy, kFogBuilding);
    marker_at_hex(fx, fy, kMarkerAttack);
  };
  switch (action) {
    case at_move:
    case at_move_unseen:
      if (object == nullptr) {
        order_move(append, main_only, x, y);
        marker_at_hex(x, y, kMarkerMove);
      } else {
        // A crate is collected by its hex, with the same 'c' order as at_collect_crate; another
        // object is addressed by its number.
        if (crate_on_hex(object->x, object->y) != nullptr) {
          order_to('c', append, main_only, object->x, object->y);
        } else {
          order_unit(0x82, append, main_only, number);
        }
        marker_on(object, kMarkerService);
      }
      break;
    case at_attack:
      if (object == nullptr) {
        // No object was passed, yet the hex may still hold an occupant or an environment object;
        // then the place itself is attacked with 0x7C, as at_attack_place does. A bare hex gets
        // 'a'.
        order_to(hex_has_occupant_or_environment(x, y) ? 0x7C : 'a', append, main_only, x, y);
        marker_at_hex(x, y, kMarkerAttack);
      } else {
        order_unit('A', append, main_only, number);
        marker_on(object, kMarkerAttack);
      }
      break;
    case at_heal:
      if (is_living(object)) on_object('L', kMarkerService);
      break;
    case at_repair_vehicle:
      if (is_machine_vehicle(object)) on_object('R', kMarkerService);
      break;
    case at_build:
      // The hex, definition and direction come from the placement record, not from the clicked x
      // and y. The placement state is cleared afterwards; issue_pending_order sets it again when
      // Shift keeps the building mode going.
      order_build(append, main_only, placement.x, placement.y, placement.definition, placement.dir);
      marker_at_hex(placement.x, placement.y, kMarkerAttack);
      OrderInput.placement_state = kPlacementNone;
      break;
    case at_repair_building:
      if (is_building(object)) on_object('r', kMarkerService);
      break;
    case at_place:
    case at_place_flagged: {
      // An occupant's number goes along with the hex, but a crate counts as an empty hex and gives
      // 0. The map bounds are tested first because Hex is read directly.
      const PQMUnit there = hex_out_of_map(x, y) ? nullptr : map::Hex(x, y).occupant;
      order_place(append, main_only, there != nullptr && !is_crate(there) ? there->cislo : 0, x, y,
                  action == at_place_flagged);
      marker_at_hex(x, y, kMarkerAttack);
      break;
    }
    case at_link:
      // The order carries the number of the operator found for the clicked object, not that of the
      // object; without an operator nothing is sent.
      if (const PQMUnit op = find_link_operator(object)) order_unit('l', append, main_only, op->cislo);
      break;
    case at_tame:
    case at_tame_mount:
      // A living target is named by number with a zero hex, and otherwise the hex is sent with
      // number 0, so the receiver gets one or the other.
      if (is_living(object)) {
        order_unit_to('T', append, main_only, number, 0, 0);
        marker_on(object, kMarkerService);
      } else {
        order_unit_to('T', append, main_only, 0, x, y);
        marker_at_hex(x, y, kMarkerMove);
      }
      break;
    case at_take_cans:
    case at_take_oil:
    case at_take_siberium:
    case at_take_any: {
      // The kind is counted from at_take_cans, which gives 1; the next two action ids give 2 and
      // 3, so these three must stay consecutive. The result is compared with CrateType below,
      // while at_take_any uses 5 and skips that comparison.
      const int32_t kind = action == at_take_any ? kCarryAnything : action - at_take_cans + 1;
      if (is_building(object)) {
        order_unit_par('<', append, main_only, number, kind);
      } else {
        const PQMUnit crate = crate_on_hex(x, y);
        // This break leaves the whole switch, so a missing crate or one of the wrong kind gets
        // neither an order nor a marker.
        if (crate == nullptr || (action != at_take_any && crate->CrateType != kind)) break;
        order_to('N', append, main_only, x, y);
      }
      marker_at_hex(x, y, kMarkerService);
      break;
    }
    case at_space_shift:
    case at_time_shift:
      order_to(action == at_space_shift ? '%' : '&', append, main_only, x, y);
      marker_at_hex(x, y, kMarkerAttack);
      break;
    case at_refuel: on_object('O', kMarkerService); break;
    case at_push: on_object(0x84, kMarkerService); break;
    case at_board: on_object('E', kMarkerService); break;
    case at_help_build: on_object(0x86, kMarkerService); break;
    case at_enter_building: on_object(0x87, kMarkerService); break;
    case at_teleport: on_object(0x89, kMarkerService); break;
    case at_refuelling: on_object(0x8A, kMarkerService); break;
    case at_transfer: on_object(0x8B, kMarkerService); break;
    case at_collect_crate:
      order_to('c', append, main_only, x, y);
      marker_at_hex(x, y, kMarkerService);
      break;
    case at_unload: on_object_at_hex(true, 0x88, kMarkerMove); break;
    case at_place_teleport_exit:
    case at_place_exit_from_teleport:
      // pending_value is the number of the teleport picked in the first step, stored by
      // issue_pending_order.
      order_to_par(action == at_place_teleport_exit ? 'e' : 'q', append, main_only, x, y, OrderInput.pending_value);
      marker_at_hex(x, y, kMarkerAttack);
      break;
    case at_hack: on_object_at_hex(is_vehicle(object), 'h', kMarkerAttack); break;
    case at_transport:
      if (object != nullptr) {
        // For a building the parameter is its own res_kind; for another object it is the general
        // carrying value 5.
        order_unit_par('<', append, main_only, number,
                       is_building(object) ? building_part(object)->res_kind : kCarryAnything);
        marker_at_hex(x, y, kMarkerService);
      }
      break;
    case at_place_hidden_camera:
      if (!hex_out_of_map(x, y) && map::Hex(x, y).environment_object != nullptr) {
        order_to('g', append, main_only, x, y);
        marker_at_hex(x, y, kMarkerAttack);
      }
      break;
    case at_contaminate: {
      const PQMUnit main = main_unit();
      if (main == nullptr) break;
      // A siberite mine is targeted at its own position, which may differ from the clicked hex.
      // Elsewhere the clicked hex must pass the source test for the main unit's side.
      int32_t cx = x, cy = y;
      bool ok = false;
      if (object != nullptr && building_kind_of(object) == kBuildingSiberiteMine) {
        cx = object->x;
        cy = object->y;
        ok = true;
      } else {
        ok = is_siberium_source_at(x, y, main->side);
      }
      if (ok) {
        order_to('G', append, main_only, cx, cy);
        marker_at_hex(cx, cy, kMarkerAttack);
      }
      break;
    }
    case at_soporific:
      // A vehicle qualifies only while it has a driver.
      on_object_at_hex(is_person(object) || (is_vehicle(object) && has_driver(object)), 't', kMarkerAttack);
      break;
    case at_dismantle: on_object_at_hex(is_building(object), 'Y', kMarkerAttack); break;
    case at_recycle: on_object_at_hex(is_building(object), 'Q', kMarkerAttack); break;
    case at_build_behemoth:
      // Unlike at_build, no definition is sent: the parameter slot holds the direction.
      order_to_par('X', append, main_only, placement.x, placement.y, placement.dir);
      marker_at_hex(placement.x, placement.y, kMarkerAttack);
      OrderInput.placement_state = kPlacementNone;
      break;
    case at_attack_fog_building: at_fog_building('V'); break;
    case at_attack_fog_crate:
      order_to_par('V', append, main_only, x, y, kFogCrate);
      marker_at_hex(x, y, kMarkerAttack);
      break;
    case at_attack_place:
      order_to(0x7C, append, main_only, x, y);
      marker_at_hex(x, y, kMarkerAttack);
      break;
    case at_link_from_operator: {
      if (!is_vehicle(object)) break;
      const PQMUnit main = main_unit();
      const PQMUnit commanding = command_unit(action);
      // If the main unit is itself the operator of the commanding unit, 0x8F names the clicked
      // vehicle alone. Otherwise the operator found for the main unit is passed as a second
      // number, and without one nothing is sent.
      if (is_person(main) && find_link_operator(commanding) == main) {
        order_unit(0x8F, append, main_only, number);
      } else if (const PQMUnit op = find_link_operator(main)) {
        order_unit_par('5', append, main_only, number, op->cislo);
      }
      break;
    }
    case at_unlink_from_operator:
      if (is_vehicle(object)) order_unit('6', append, main_only, number);
      break;
    case at_use_artifact: {
      const PQMUnit main = main_unit();
      if (main == nullptr) break;
      // The mask keeps the slot within 0..15 and the remainder keeps the side within the table's
      // first index.
      const int32_t chosen = OrderInput.chosen_ability & 15;
      const int32_t kind = WorldState.artifact_use_table[main->side % kSideCount][static_cast<size_t>(chosen)];
      int32_t tx = 0, ty = 0;
      // The kind decides what tx and ty mean. Kinds 4 and 8..15 put the object's number in tx, so
      // object 57 is sent as (57, 0); kind 3 sends the hex even when an object was clicked. Other
      // kinds, or a missing object, send (0, 0).
      if ((kind == 4 || (kind >= 8 && kind <= 15)) && object != nullptr) {
        tx = number;
      } else if (kind == 3) {
        tx = x;
        ty = y;
      }
      order_to_par('7', append, main_only, tx, ty, chosen);
      marker_at_hex(x, y, kMarkerService);
      break;
    }
    case at_join_base: on_object_at_hex(is_building(object), ']', kMarkerMove); break;
    case at_capture_fog_building: at_fog_building(0x8C); break;
    default: break;
  }
}

// Checks the target against the pending action, issues it and leaves the pending mode. A refused
// target returns early with the mode unchanged, so the player can click again. Actions not listed
// in the switch go on without a check here.
void issue_pending_order(int32_t target, int32_t x, int32_t y) {
  const uint8_t pending = OrderInput.pending_action;
  const PQMUnit actor = command_unit(pending);
  const uint8_t side = foundation::GameTables.PlayerSide;
  // Player side 0 may command units of every side; another side only its own.
  if (actor == nullptr || (side != 0 && actor->side != side)) return;
  const PQMUnit object = target > 0 ? object_by_number(target) : nullptr;
  const auto object_passes = [&](bool last) { return object != nullptr && can_do_action_on(actor, object, pending, last, false); };
  switch (pending) {
    case at_heal:
    case at_repair_vehicle:
    case at_repair_building:
    case at_dismantle:
      if (!object_passes(false)) return;
      break;
    case at_link:
    case at_recycle:
    case at_link_from_operator:
    case at_unlink_from_operator:
    case at_join_base:
    case at_take_cans:
    case at_take_oil:
    case at_take_siberium:
    case at_take_any:
      if (!object_passes(true)) return;
      break;
    case at_pick_teleport:
    case at_pick_exit_placer:
      // The first click of a two-step order sends nothing. It stores the teleport's number and
      // swaps the pending action for its second step, and the mode stays pending so that the next
      // click supplies the hex.
      if (object_passes(true)) {
        OrderInput.pending_value = object->cislo;
        OrderInput.pending_action = pending == at_pick_teleport ? at_place_teleport_exit : at_place_exit_from_teleport;
      }
      return;
    case at_attack_place:
      if (!can_do_action(actor, nullptr, x, y, at_attack_place, false, false)) return;
      break;
    case at_use_artifact:
      // With an object under the click the object test decides, otherwise the hex test does; the
      // two are not combined.
      if (object != nullptr ? !object_passes(true) : !can_do_action(actor, nullptr, x, y, at_use_artifact, false, false))
        return;
      break;
    default: break;
  }
  // A pending move gives way to what the hover pass found: with at_attack under the cursor an
  // attack is issued. A cursor action of 0 or at_move leaves it a move, and other pending actions
  // are never replaced.
  const uint8_t action =
      pending == at_move && OrderInput.cursor_action != 0 && OrderInput.cursor_action != at_move ? OrderInput.cursor_action
                                                                                                : pending;
  issue_order(action, object != nullptr ? object->cislo : 0, x, y);
  // Shift keeps the placement active for a row of buildings. The state must be set again because
  // issue_order has just cleared it; at_build_behemoth does not repeat this way.
  if ((OrderInput.last_shift & kShiftHeld) != 0 && pending == at_build) {
    OrderInput.placement_state = kPlacementValid;
    return;
  }
  OrderInput.order_mode = kOrderModeNone;
  OrderInput.placement_state = kPlacementNone;
}

// Handles a click that already names its unit, so no map lookup is made. The shift state is stored
// first because the order functions read it, and the click is marked consumed so that a later
// button release does not select again.
void unit_clicked(PQMUnit unit, uint8_t shift, bool add_history) {
  OrderInput.last_shift = shift;
  OrderInput.click_consumed = true;
  if (unit == nullptr) return;
  if (OrderInput.order_mode == kOrderModePending) {
    issue_pending_order(unit->cislo, unit->x, unit->y);
    return;
  }
  if (OrderInput.order_mode != kOrderModeNone) return;
  if ((shift & kLeftButton) != 0) {
    click_select_unit(unit, shift, true);
    if (add_history) record_history();
    if (is_selected(unit)) selection_bark(unit, 80);
    return;
  }
  const PQMUnit main = main_unit();
  if ((shift & kRightButton) != 0) {
    const PQMUnit inside = is_person(unit) ? person_part(unit)->inside.get() : nullptr;
    // A right click on the main or first selected unit, or on a person inside the main unit, makes
    // the view follow that unit instead of giving an order.
    if (unit == main || unit == first_selected_unit() || (main != nullptr && inside == main)) {
      GameTickState.Clock.follow_object = unit->cislo;
      return;
    }
  }
  if (main == nullptr) return;
  const uint8_t action = default_action(command_unit(at_move), unit, unit->x, unit->y, false);
  issue_order(action, unit->cislo, unit->x, unit->y);
}

void mouse_event(int32_t x, int32_t y, int32_t shift, int32_t /*wheel_delta*/) {
  TOrderInput& in = OrderInput;
  // The old shift state must be saved before last_shift is overwritten, since the edges below
  // compare the two. Left held in both events gives neither a press nor a release.
  const uint8_t before = in.last_shift;
  const auto now = static_cast<uint8_t>(shift);
  in.view_mouse_x = x;
  in.view_mouse_y = y;
  in.mouse_x = x + foundation::GameTables.MapView.x;
  in.mouse_y = y + foundation::GameTables.MapView.y;
  in.last_shift = now;
  in.shift_down = (now & kShiftHeld) != 0;
  in.alt_down = (now & kAltHeld) != 0;
  in.ctrl_down = (now & kCtrlHeld) != 0;
  in.left_pressed = (now & kLeftButton) != 0 && (before & kLeftButton) == 0;
  in.left_released = (now & kLeftButton) == 0 && (before & kLeftButton) != 0;
  in.right_pressed = (now & kRightButton) != 0 && (before & kRightButton) == 0;
  in.right_released = (now & kRightButton) == 0 && (before & kRightButton) != 0;
  if (in.left_pressed) {
    in.band_x1 = in.mouse_x;
    in.band_y1 = in.mouse_y;
  }
  // button_down is set by mouse_pressed, which runs at the end of this method, so the band's
  // second corner is first written by an event after the press. The travel is |dx| + |dy| from the
  // first corner: 5 + 5 = 10 does not start a band, 6 + 5 = 11 does. Once started, it stays even
  // if the mouse moves back.
  if ((now & kLeftButton) != 0 && in.order_mode == kOrderModeNone && !interface_hidden() && in.button_down) {
    if (!in.rubber_band && std::abs(in.mouse_x - in.band_x1) + std::abs(in.mouse_y - in.band_y1) > kRubberBandStart)
      in.rubber_band = true;
    in.band_x2 = in.mouse_x;
    in.band_y2 = in.mouse_y;
  }
  // The handlers run last because they rely on the fields set above. A double click replaces the
  // press handler, so button_down is not set by it; a right press goes to mouse_pressed even with
  // the double-click bit set.
  if ((now & kDoubleClick) != 0 && !in.right_pressed) {
    mouse_double_click();
  } else if (in.left_pressed || in.right_pressed) {
    mouse_pressed();
  } else if (in.left_released || in.right_released) {
    mouse_released();
  }
}

void mouse_pressed() {
  TOrderInput& in = OrderInput;
  in.button_down = true;
  int32_t x = 0, y = 0;
  PQMUnit object = nullptr;
  switch (in.order_mode) {
    case kOrderModeNone:
      if (in.left_pressed) {
        // A left press only arms the click. The selection waits for the release, when it is known
        // whether a rubber band was drawn.
        in.click_consumed = false;
      } else if (in.right_pressed && main_unit() != nullptr && !sequence_running()) {
        if (!target_under_mouse(x, y, object)) return;
        const uint8_t action = default_action(default_actor(), object, x, y, false);
        issue_order(action, object != nullptr ? object->cislo : 0, x, y);
      }
      break;
    case kOrderModePending: {
      in.click_consumed = true;
      if (main_unit() != nullptr || first_selected_unit() != nullptr) {
        const bool on_map = target_under_mouse(x, y, object);
        const bool placing = in.pending_action == at_build || in.pending_action == at_build_behemoth;
        // While placing, the right button turns the building and returns before the cancelling
        // code below, so the mode stays pending.
        if (placing && in.right_pressed) {
          rotate_building_placement();
          return;
        }
        if (on_map) issue_pending_order(object != nullptr ? object->cislo : 0, x, y);
      }
      // A right press first tries the order like a left one and then ends the mode in either case,
      // including a two-step order whose first step has just been taken.
      if (in.right_pressed) {
        in.order_mode = kOrderModeNone;
        in.placement_state = kPlacementNone;
      }
      break;
    }
    case kOrderModeFormation:
      if (in.right_pressed) {
        // The right button turns the formation one step, backwards with Shift; the left sends it.
        // Neither leaves the formation mode here.
        rotate_formation((in.last_shift & kShiftHeld) != 0 ? -1 : 1);
      } else if (in.left_pressed && !sequence_running() && target_under_mouse(x, y, object)) {
        send_formation(x, y);
      }
      in.click_consumed = true;
      break;
    default: break;
  }
}

void mouse_released() {
  TOrderInput& in = OrderInput;
  in.button_down = false;
  if (in.order_mode != kOrderModeNone) return;
  if (in.rubber_band && in.left_released) {
    const PQMUnit main = main_unit();
    // Shift adds to the selection only when there is a main unit and it is not a building;
    // otherwise the old selection is dropped first.
    if (!((in.last_shift & kShiftHeld) != 0 && main != nullptr && !is_building(main))) deselect_all();
    // The corners are sorted because a drag may run in either direction: from (300, 200) to (120,
    // 260) the rectangle is (120, 200, 300, 260).
    select_in_rectangle({std::min(in.band_x1, in.band_x2), std::min(in.band_y1, in.band_y2),
                         std::max(in.band_x1, in.band_x2), std::max(in.band_y1, in.band_y2)});
    record_history();
    in.rubber_band = false;
    return;
  }
  // A click already used by an order or a double click must not change the selection as well.
  if (!in.left_released || in.click_consumed) return;
  if (!interface_hidden()) in.cursor_frame = 2;
  int32_t x = 0, y = 0;
  PQMUnit object = nullptr;
  target_under_mouse(x, y, object);
  // Without an object under the mouse the selection stays as it is.
  if (object != nullptr) click_select_unit(object, in.last_shift, false);
  record_history();
  if (object != nullptr && is_selected(object)) selection_bark(object, 80);
}

void mouse_double_click() {
  TOrderInput& in = OrderInput;
  if (in.order_mode == kOrderModePending) return;
  int32_t x = 0, y = 0;
  PQMUnit object = nullptr;
  target_under_mouse(x, y, object);
  // The double-click bit is added here, so click_select_unit receives it even if the stored shift
  // state lacks it.
  if (object != nullptr) click_select_unit(object, static_cast<uint8_t>(in.last_shift | kDoubleClick), false);
  record_history();
  // The button release that follows would otherwise run as a single click and select again.
  in.click_consumed = true;
}

// Sets up the selection and connects the cursor reset and the input marks to the toolkit and map
// drawers, which reach them through hooks.
void InitOrderCode() {
  InitSelection();
  foundation::SetHook(toolkit::ToolkitHooks.reset_mouse_cursor, reset_mouse_cursor);
  foundation::SetHook(map::MapDrawersHooks.anim_layer.draw_input_marks, draw_input_marks);
}

// Clears input, selection and factory choices together, so that no pending order or placement
// outlives the selection it was made for.
void ResetOrderCode() {
  ResetOrderInput();
  ResetSelection();
  ResetFactoryChoices();
}

}  // namespace session
