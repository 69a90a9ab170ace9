/*
 * Works out what lies under the mouse and shows it as a cursor. hover_pass finds the hex and the
 * object, applies the fog, picks the colour variant and lets mode_none or mode_pending choose the
 * cursor kind by the order mode. The results stay in OrderInput, from which draw_mouse_cursor
 * paints the mouse layer, so a pass has to come before the drawing that should show it.
 * draw_input_marks adds the rubber band and the formation preview to the animation layer. The
 * picking functions and command_unit are also usable by themselves.
 */
#include "session/hover_pass.h"
#include "session/session_hooks.h"

#include <algorithm>

#include "DUZA/builtin_state.h"
#include "foundation/game_tables.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/pictures/picture_sets.h"
#include "map/model/hex_geometry.h"
#include "map/drawers/anim_layer.h"
#include "map/model/map_grid.h"
#include "map/view/map_view.h"
#include "map/view/screen_sectors.h"
#include "platform/clock.h"
#include "session/factory_choices.h"
#include "session/local/local_state.h"
#include "session/order_input.h"
#include "session/selection.h"
#include "session/synchronised/session_values.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/objects/world_links.h"
#include "simulation/target_actions.h"
#include "simulation/definitions/game_ids.h"

namespace session {


namespace {

using namespace simulation;
namespace ck = cursor_kind;

// Variants: the colour rows of a cursor kind.
constexpr uint8_t kVariantTemplate = 0, kVariantNeutral = 1, kVariantAllied = 2, kVariantEnemy = 3, kVariantOther = 4;
// Squared pick distances of the object sizes 1..5 and the narrow column of size 1.
constexpr int32_t kPickDistance[6] = {0, 170, 325, 901, 1601, 2501};
constexpr int32_t kNarrowHalfWidth = 13, kNarrowHeight = 39;
// Above the anchor the first 31 pixels count as none, further ones 12 less.
constexpr int32_t kFreeRise = 31, kRiseDiscount = 12;
// The fog-object actions of a hex in the fog.
constexpr uint8_t kFogActionCollect = at_collect_crate;
// The cursor picture is drawn with its centre here.
constexpr int32_t kCursorCentre = graphics::kCursorLayerAnchor;
// The rubber band's colour (all bits set).
constexpr uint16_t kBandColour = 0xFFFF;
// A height level lifts a preview point this many pixels.
constexpr int32_t kPixelsPerHeightLevel = 3;
// One animation frame of the cursor lasts this long.
constexpr uint32_t kCursorFrameMs = 160;

uint32_t now_ms() { return platform::TickCountMilliseconds(); }
bool fog_on() { return !fog_is_off(); }
int32_t viewing_side() { return LocalSession.ViewingSide; }

// A task code that hides the object from the pointer ("3" leaving, ";" dying).
bool hidden_by_task(PQMUnit o) { return o->tasks != nullptr && (o->tasks->code == '3' || o->tasks->code == ';'); }
// With the fog off everything counts as seen, whatever the viewing side.
bool seen_by_player(PQMUnit o) { return !fog_on() || is_seen_by_player(o, viewing_side()); }
bool inside_something(PQMUnit o) { return is_person(o) && person_part(o)->inside.get() != nullptr; }

// Answers null off the map, so callers may ask for neighbours such as x + 1, y + 2 without
// checking the edge first.
PQMUnit occupant_at(int32_t x, int32_t y) { return hex_out_of_map(x, y) ? nullptr : map::Hex(x, y).occupant; }
PQMUnit building_at(int32_t x, int32_t y) {
  const PQMUnit o = occupant_at(x, y);
  return is_building(o) ? o : nullptr;
}
PQMUnit crate_under(int32_t x, int32_t y) {
  const PQMUnit o = occupant_at(x, y);
  return is_crate(o) ? o : nullptr;
}
// Crates pass whatever their task; other objects are held back while their task hides them.
// Visibility is not tested here but left to the callers of object_at_screen.
PQMUnit returnable(PQMUnit o) { return o != nullptr && (is_crate(o) || !hidden_by_task(o)) ? o : nullptr; }

// A building two rows below still reaches up to the pointer: one with an
// entrance outside the KINDs 16..25, or the tall KIND 28 of nation 1.
bool tall_building(PQMUnit o) {
  const int32_t kind = building_kind_of(o);
  if (kind == kBuildingSiberitePower && o->nation == kNationAmerican) return true;
  return (kind < kBuildingExtTrack || kind > kBuildingExtLaser) && !building_part(o)->entrances.empty();
}

// The mode-0 cursor of a default action.
uint8_t kind_of_default_action(uint8_t action) {
  // Several actions share a picture, and an action without a case shows the arrow, so a new
  // default action stays invisible until it is listed here.
  switch (action) {
    case at_move: case at_move_unseen: return ck::Move;
    case at_attack: return ck::Attack;
    case at_heal: return ck::Heal;
    case at_repair_vehicle: return ck::RepairVehicle;
    case at_repair_building: return ck::RepairBuilding;
    case at_tame: return ck::Tame;
    case at_refuel: case at_refuelling: return ck::Refuel;
    case at_push: return ck::Push;
    case at_board: case at_enter_building: return ck::Enter;
    case at_help_build: return ck::HelpBuild;
    case at_collect_crate: return ck::Collect;
    case at_unload: case at_transfer: return ck::Unload;
    case at_tame_mount: return ck::TameMount;
    case at_teleport: return ck::Teleport;
    case at_transport: return ck::Carry;
    default: return ck::Arrow;
  }
}

// Both hooks are optional; without them nothing counts as marked. A single marked object does not
// change the cursor, it takes at least two.
bool marked_here(PQMUnit object, int32_t x, int32_t y) {
  const TSessionScreenHooks& screens = SessionHooks.screens;
  return screens.marked_count && screens.is_marked && screens.marked_count() > 1 && screens.is_marked(object, x, y);
}

// Another unit under the cursor that the player commands: the move cursor says
// so (an enemy keeps the plain move cursor, though a click attacks it).
bool other_commandable(PQMUnit object, PQMUnit actor) {
  return object != nullptr && object != actor && can_act(object) && (is_person(object) || is_vehicle(object)) &&
         is_commandable(object);
}

// The move cost of the hex for the actor; a building asks its first occupant.
// False when the building has none (no move to show).
bool move_cost_for(PQMUnit actor, int32_t x, int32_t y, uint16_t& cost, bool& through_occupant) {
  // The flag tells the caller whose cost it got: for a building's occupant an unreachable hex
  // shows the arrow, for the actor itself the move-impossible cursor.
  through_occupant = false;
  if (is_building(actor)) {
    const TQMBuilding* b = building_part(actor);
    // The occupants are numbered from 1, so entry 1 is the first one.
    const PQMUnit first = b->occupant_count > 0 ? b->occupants[1].get() : nullptr;
    if (first == nullptr) return false;
    actor = first;
    through_occupant = true;
  }
  cost = HexMoveCost(actor, x, y, 6);
  return true;
}

void mode_none(PQMUnit actor, PQMUnit object, int32_t x, int32_t y, bool on_map, bool over_map) {
  TOrderInput& in = OrderInput;
  if (in.target_in_fog) {
    // The object is passed as null, so the action is chosen from the hex alone and the cursor
    // gives away nothing about what the fog covers. An action without a branch below, such as
    // at_move, keeps the Move cursor that hover_pass set beforehand when there is an actor.
    const uint8_t action = on_map && actor != nullptr ? default_action(actor, nullptr, x, y, false) : at_none;
    if (action == kFogActionCollect) {
      in.cursor_kind = ck::Collect;
    } else if (action == at_attack_fog_building || action == at_attack_fog_crate) {
      in.cursor_kind = ck::Attack;
      in.cursor_variant = kVariantEnemy;
    } else if (action == at_capture_fog_building) {
      in.cursor_kind = ck::Enter;
    } else if (action == at_none) {
      in.cursor_kind = ck::Arrow;
    }
    return;
  }
  const uint8_t action = on_map && actor != nullptr ? default_action(actor, object, x, y, false) : at_none;
  in.cursor_kind = kind_of_default_action(action);
  // The cost is asked only for a plain move onto a map hex. at_move_unseen is left out, so its
  // cursor does not reveal whether the hex can be entered.
  if (over_map && in.cursor_kind == ck::Move && action != at_move_unseen && on_map) {
    uint16_t cost = 0;
    bool through_occupant = false;
    if (!move_cost_for(actor, x, y, cost, through_occupant)) {
      in.cursor_kind = ck::Arrow;
    } else if (cost < 1) {
      in.cursor_kind = through_occupant ? ck::Arrow : ck::MoveImpossible;
    }
  }
  // An attack with no object but with an environment element on the hex is aimed at that element,
  // so it gets the colour of neither friend nor enemy.
  if (in.cursor_kind == ck::Attack && object == nullptr && on_map && map::Hex(x, y).environment_object != nullptr)
    in.cursor_variant = kVariantOther;
  // Comes before the test for another unit: once the kind is Marked, the next line no longer
  // applies, so a marked unit shows as marked.
  if (in.cursor_kind == ck::Move && marked_here(object, x, y)) {
    in.cursor_kind = ck::Marked;
    in.cursor_animates = true;
  }
  if (in.cursor_kind == ck::Move && other_commandable(object, actor)) in.cursor_kind = ck::OtherUnit;
}

// Checks the pending action against the target and picks its cursor. Most kinds ending in Pending
// look the same for good and bad targets; there the difference lies in target_valid and in the
// neutral colour. Cases that set cursor_variant themselves override that colour.
void mode_pending(PQMUnit object, int32_t x, int32_t y, bool on_map, bool over_map) {
  TOrderInput& in = OrderInput;
  const uint8_t pending = in.pending_action;
  const PQMUnit actor = command_unit(pending);
  // The target is either the object or the hex: with an object under the pointer both coordinates
  // go in as -1.
  in.target_valid = actor != nullptr && can_do_action(actor, object, object != nullptr ? -1 : x, object != nullptr ? -1 : y,
                                                       pending, false, false);
  if (!in.target_valid) in.cursor_variant = kVariantNeutral;
  // Fixed before the switch, so a case that later changes target_valid does not alter what
  // valid_or answers.
  const bool valid = in.target_valid;
  const auto valid_or = [&](uint8_t refused) { return valid ? ck::TargetAccepted : refused; };
  switch (pending) {
    case at_move: {
      const uint8_t action = on_map && actor != nullptr ? default_action(actor, object, x, y, false) : at_none;
      // hover_pass filled cursor_action with the pending action; a default action found here
      // replaces it, so that a pending move over an enemy, say, can carry an attack.
      if (action != at_none) in.cursor_action = action;
      in.cursor_kind = other_commandable(object, actor) ? ck::MoveOverOwn : ck::MovePending;
      break;
    }
    case at_attack:
    case at_soporific:
      in.cursor_kind = ck::AttackPending;
      // An environment element is not an object, so can_do_action may have refused it. A vehicle
      // that can attack may still aim at a destroyable one, and the target is marked valid again.
      if (on_map && is_vehicle(actor) && env_destroyable(map::Hex(x, y).environment_object) && can_attack(actor)) {
        in.cursor_variant = kVariantOther;
        in.target_valid = true;
      }
      break;
    case at_heal: in.cursor_kind = ck::HealPending; break;
    case at_repair_vehicle: in.cursor_kind = ck::RepairVehiclePending; break;
    case at_repair_building: in.cursor_kind = ck::RepairBuildingPending; break;
    case at_tame: in.cursor_kind = ck::TamePending; break;
    case at_tame_mount: in.cursor_kind = ck::TameMountPending; break;
    case at_hack: in.cursor_kind = ck::HackPending; break;
    case at_build:
    case at_build_behemoth:
      in.cursor_kind = ck::Placement;
      in.cursor_variant = kVariantTemplate;
      // The placement belongs to the unit it was begun for. If another unit now commands, or none,
      // the placement ends and the order mode falls back to none instead of moving a template for
      // the wrong builder.
      if (actor != nullptr && FactoryChoicesState.placement.builder.get() == actor) {
        update_building_placement(x, y);
      } else {
        in.order_mode = kOrderModeNone;
        in.placement_state = kPlacementNone;
      }
      break;
    case at_place:
    case at_place_flagged: in.cursor_kind = valid ? ck::PlaceAllowed : ck::NotAllowed; break;
    case at_link: in.cursor_kind = valid_or(ck::PersonRefused); break;
    case at_take_cans:
    case at_take_oil:
    case at_take_siberium:
    case at_take_any:
    case at_join_base:
      in.cursor_animates = true;
      // Only a building as actor shows a refusal picture; for other actors the kind stays
      // TargetAccepted and target_valid alone tells a refusal.
      in.cursor_kind = valid_or(is_building(actor) ? ck::BuildingRefused : ck::TargetAccepted);
      break;
    case at_space_shift:
    case at_time_shift:
      in.cursor_kind = ck::AttackPending;
      in.cursor_variant = kVariantOther;
      break;
    case at_place_teleport_exit:
    case at_place_exit_from_teleport: {
      // An object under the cursor that the viewing side does not fully see
      // blocks the exit.
      const bool hidden = object != nullptr && !is_seen_by_player(object, viewing_side());
      in.cursor_kind = hidden ? ck::NotAllowed : ck::TeleportExit;
      break;
    }
    case at_pick_teleport:
    case at_recycle:
      in.cursor_animates = true;
      in.cursor_kind = valid_or(ck::BuildingRefused);
      break;
    case at_place_hidden_camera:
      in.cursor_kind = ck::HiddenCamera;
      // The camera cursor stands still unless the spot is valid and out of the fog; hover_pass
      // does not switch the animation back on afterwards.
      if (!valid || in.target_in_fog) in.cursor_animates = false;
      if (valid) in.cursor_variant = kVariantOther;
      break;
    case at_contaminate:
      in.cursor_kind = ck::Contaminate;
      if (valid && object == nullptr) in.cursor_variant = kVariantOther;
      break;
    case at_dismantle:
      in.cursor_animates = true;
      in.cursor_kind = valid_or(ck::BuildingRefused);
      break;
    case at_pick_exit_placer:
      in.cursor_animates = true;
      in.cursor_kind = valid_or(ck::PersonRefused);
      break;
    case at_attack_fog_building:
    case at_attack_fog_crate:
      in.cursor_kind = ck::AttackPending;
      in.cursor_variant = kVariantEnemy;
      break;
    case at_attack_place:
      in.cursor_kind = ck::AttackPending;
      in.cursor_variant = kVariantNeutral;
      break;
    case at_link_from_operator:
    case at_unlink_from_operator: in.cursor_kind = valid_or(ck::VehicleRefused); break;
    case at_use_artifact: {
      const int32_t side = actor != nullptr ? actor->side : 0;
      // The low four bits keep the index within 0..15: a chosen_ability of 18 reads column 2.
      // Without an actor, row 0 is used.
      const int32_t chosen = in.chosen_ability & 15;
      const int32_t kind = WorldState.artifact_use_table[static_cast<size_t>(side)][static_cast<size_t>(chosen)];
      if (kind == 3) {
        in.cursor_kind = ck::MovePending;
      } else if (valid) {
        in.cursor_kind = ck::TargetAccepted;
      } else if (kind == 5 || kind == 9 || kind == 13) {
        in.cursor_kind = ck::PersonRefused;
      } else if (kind == 6 || kind == 10 || kind == 14) {
        in.cursor_kind = ck::VehicleRefused;
      } else if (kind == 7 || kind == 11 || kind == 15) {
        in.cursor_kind = ck::BuildingRefused;
      } else {
        in.cursor_kind = ck::TargetAccepted;
      }
      break;
    }
    case at_capture_fog_building:
      in.cursor_kind = ck::FogAction;
      in.cursor_variant = kVariantEnemy;
      break;
    default: break;
  }
  if (pending == at_place_hidden_camera) return;
  // Turns a pending move onto a hex the actor cannot enter into NotAllowed. An object the viewing
  // side sees there keeps the move cursor, since the order may concern the object and not the
  // ground. An unseen one does not count. After the change the marked test below no longer
  // applies.
  if (over_map && in.cursor_kind == ck::MovePending && on_map && actor != nullptr && !is_building(actor) &&
      HexMoveCost(actor, x, y, 6) < 1 && (object == nullptr || !is_seen_by_player(object, viewing_side())))
    in.cursor_kind = ck::NotAllowed;
  if (in.cursor_kind == ck::MovePending && marked_here(object, x, y)) {
    in.cursor_kind = ck::MarkedPending;
    in.cursor_animates = true;
  }
}

}  // namespace

// The unit that carries out an order given to the main unit. For a person inside a building that
// is the building, except for the two operator actions, which stay with the person. A person
// inside something other than a building also acts for itself.
PQMUnit command_unit(uint8_t action) {
  const PQMUnit main = main_unit();
  if (is_person(main) && action != at_link_from_operator && action != at_unlink_from_operator) {
    const PQMUnit inside = person_part(main)->inside.get();
    if (is_building(inside)) return inside;
  }
  return main;
}

namespace {

// The editor's edit mode: the hex whose centre (with its height) lies nearest,
// over every row of the map; the row one past the last when every centre lies
// farther than kEditPickDistance2. It never reports a hex, so no order is given
// while the editor edits.
constexpr int64_t kEditPickDistance2 = 79999;
bool nearest_hex_in_edit_mode(const map::TMapGrid& grid, int32_t px, int32_t py, int32_t& x, int32_t& y) {
  // Negative means no centre seen yet. The squares are 64 bits wide so that a pointer far from a
  // large map's corner cannot overflow them.
  int64_t best = -1;
  for (int32_t r = grid.first_row; r <= grid.last_row; ++r) {
    for (int32_t c = grid.first_column[static_cast<size_t>(r)]; c <= grid.last_column[static_cast<size_t>(r)]; ++c) {
      const simulation::TPoint centre = map::hex2pixel(c, r);
      const int64_t dx = centre.x - px, dy = centre.y - py, d2 = dx * dx + dy * dy;
      // At equal distance the first centre found stays, which is the one in the lower row, then
      // the lower column.
      if (best >= 0 && d2 >= best) continue;
      best = d2;
      x = c;
      y = r;
    }
  }
  // The limit is a squared distance of about 282 pixels: an offset of 200 by 200 gives 80000 and
  // is already too far.
  if (best < 0 || best > kEditPickDistance2) {
    x = 0;
    y = grid.last_row + 1;
  }
  return false;
}

}  // namespace

// On failure x and y name a place off the map, row last_row + 1, so that a later occupant lookup
// finds nothing; without a map both are 0. In edit mode the answer is false even though x and y
// may name a real hex, so callers must go by the result and not by the coordinates.
bool hex_at_screen(int32_t px, int32_t py, int32_t& x, int32_t& y) {
  const map::TMapGrid* grid = map::MapModel.CurrentMap;
  if (grid != nullptr && SessionValues.edit_mode) return nearest_hex_in_edit_mode(*grid, px, py, x, y);
  if (grid == nullptr || !map::SectorsExist() || !map::SectorHexAt(px, py, x, y)) {
    x = 0;
    y = grid == nullptr ? 0 : grid->last_row + 1;
    return false;
  }
  return true;
}

// Picks in two steps: first by the drawn position of each object, then by the hexes at and below
// the pointer. x and y must hold the pointer's hex on entry, and they move to the crate's hex when
// a crate is found through a neighbouring hex. Over the panels the object comes from the hovered
// face and x and y stay as they were.
PQMUnit object_at_screen(int32_t px, int32_t py, int32_t& x, int32_t& y) {
  if (OrderInput.over_panels) return object_by_number(OrderInput.hovered_face);
  PQMUnit best = nullptr;
  for_each_table_object([&](PQMUnit o) {
    if (o->placed == 0 || hidden_by_task(o) || inside_something(o) || !seen_by_player(o)) return;
    const int32_t dx = px - o->draw_x;
    int32_t dy = py - o->draw_y;
    const int32_t rise = -dy;
    // Objects are drawn upwards from their anchor, so height above it is forgiven: 31 pixels up
    // count as 0, while 32 count as 20. Below the anchor the full distance counts.
    if (rise > 0) dy = rise <= kFreeRise ? 0 : rise - kRiseDiscount;
    const int32_t d2 = dx * dx + dy * dy;
    // A footprint outside 1..5 is treated as size 1, which also keeps the table index in range.
    const int32_t size = o->footprint >= 1 && o->footprint <= 5 ? o->footprint : 1;
    // The column helps with slim objects of size 1. With dx 10 and a rise of 39, dy becomes 27 and
    // d2 is 100 + 729 = 829, beyond 170, yet the pointer lies within the column and hits.
    const bool hit = d2 < kPickDistance[size] ||
                     (size == 1 && dx >= -kNarrowHalfWidth && dx <= kNarrowHalfWidth && rise >= 0 && rise <= kNarrowHeight);
    // Among several hits the one drawn lowest on the screen wins, as it stands in front; at equal
    // height the first found stays.
    if (hit && (best == nullptr || o->draw_y > best->draw_y)) best = o;
  });
  if (best != nullptr) return best;
  // The order sets the priority: the pointer's own hex, then buildings one row down, then tall
  // ones two rows down, and crates last.
  if (const PQMUnit o = returnable(occupant_at(x, y))) return o;
  if (const PQMUnit o = returnable(building_at(x, y + 1))) return o;
  if (const PQMUnit o = returnable(building_at(x + 1, y + 1))) return o;
  if (const PQMUnit o = returnable(building_at(x + 1, y + 2)); o != nullptr && tall_building(o)) return o;
  if (const PQMUnit o = crate_under(x, y + 1)) {
    // The caller gets the crate's own hex, so that an order aims at the crate and not at the hex
    // behind it.
    y += 1;
    return o;
  }
  if (const PQMUnit o = crate_under(x + 1, y + 1)) {
    x += 1;
    y += 1;
    return o;
  }
  return nullptr;
}

// The result tells whether the pointer is on a map hex, not whether an object was found. An object
// the player cannot see is reported as null.
bool target_under_mouse(int32_t& x, int32_t& y, PQMUnit& object) {
  object = nullptr;
  if (!hex_at_screen(OrderInput.mouse_x, OrderInput.mouse_y, x, y)) return false;
  object = object_at_screen(OrderInput.mouse_x, OrderInput.mouse_y, x, y);
  if (object != nullptr && !seen_by_player(object)) object = nullptr;
  return true;
}

// Chooses the colour row by the attitude between the two sides. With an actor, crates and targets
// whose side lies outside 1..8 get the other colour before any attitude is asked. Without an actor
// the player's own side is compared.
uint8_t relation_cursor_variant(PQMUnit actor, PQMUnit target) {
  if (target == nullptr) return kVariantNeutral;
  if (actor != nullptr && (is_crate(target) || target->side == 0 || target->side > 8)) return kVariantOther;
  const int32_t from = actor != nullptr ? actor->side : foundation::GameTables.PlayerSide;
  switch (attitude(from, target->side)) {
    case 0: return kVariantOther;
    case 1: return kVariantAllied;
    case 2: return kVariantEnemy;
    default: return kVariantNeutral;
  }
}

// 0 means there is nothing to show, 1 that the pending action refuses the object, 2 that it
// accepts it. With no unit to command, actions that need an object answer 1 and the linking and
// base ones 0.
int32_t pending_target_state(PQMUnit object) {
  if (OrderInput.order_mode != kOrderModePending) return 0;
  const uint8_t pending = OrderInput.pending_action;
  const bool needs_object = pending == at_heal || pending == at_repair_vehicle || pending == at_repair_building ||
                            (pending >= at_take_cans && pending <= at_take_any) || pending == at_pick_teleport ||
                            (pending >= at_dismantle && pending <= at_pick_exit_placer);
  const bool other_target = pending == at_link || (pending >= at_link_from_operator && pending <= at_join_base);
  if (!needs_object && !other_target) return 0;
  const PQMUnit actor = command_unit(pending);
  if (actor == nullptr) return needs_object ? 1 : 0;
  return can_do_action_on(actor, object, pending, true, false) ? 2 : 1;
}

void hover_pass() {
  TOrderInput& in = OrderInput;
  // Everything in OrderInput stays as the previous pass left it.
  if (duza::DuzaBuiltinState.interface_hidden) return;
  const TSessionScreenHooks& screens = SessionHooks.screens;
  if (screens.review_screen_open && screens.review_screen_open()) {
    if (in.cursor_kind != ck::ReviewScreen) in.cursor_kind = ck::Arrow;
    return;
  }
  if (screens.keyboard_shift) {
    const uint8_t keys = screens.keyboard_shift() & (kShiftHeld | kAltHeld | kCtrlHeld);
    // Only the three key bits are replaced. The others must survive, since draw_mouse_cursor reads
    // the left button from the same byte.
    in.last_shift = static_cast<uint8_t>((in.last_shift & ~(kShiftHeld | kAltHeld | kCtrlHeld)) | keys);
    in.shift_down = (keys & kShiftHeld) != 0;
    in.alt_down = (keys & kAltHeld) != 0;
    in.ctrl_down = (keys & kCtrlHeld) != 0;
  }
  // Formation mode lasts only while Alt is held; on release the formation is freed along with the
  // mode.
  if (in.order_mode == kOrderModeFormation && !in.alt_down) {
    free_formation();
    in.order_mode = kOrderModeNone;
  }
  // Every pass starts from these values, because the mode functions set only what differs. Without
  // the reset a cursor from the last target would linger.
  in.target_valid = false;
  in.target_in_fog = false;
  in.cursor_animates = true;
  in.cursor_variant = kVariantNeutral;
  in.cursor_kind = ck::Arrow;
  in.cursor_action = in.pending_action;
  PQMUnit actor = command_unit(at_move);
  const bool over_map = !in.over_panels;
  int32_t x = 0, y = 0;
  bool on_map = false;
  PQMUnit object = nullptr;
  if (!over_map) {
    object = object_at_screen(in.mouse_x, in.mouse_y, x, y);
  } else {
    on_map = hex_at_screen(in.mouse_x, in.mouse_y, x, y);
    if (on_map) object = object_at_screen(in.mouse_x, in.mouse_y, x, y);
    // A second look straight at the hex, which can bring in an occupant whose task keeps it out of
    // object_at_screen. Off the map the row past the last yields null.
    if (object == nullptr) object = occupant_at(x, y);
  }
  if (object != nullptr && !is_seen_by_player(object, viewing_side()) && fog_on()) object = nullptr;
  if (over_map && on_map && fog_on()) {
    const bool hex_hidden = map::SectorsExist() && map::HexFogState(x, y) != 0;
    // A hidden hex without a visible object counts as a target in the fog. The Move cursor is
    // provisional: mode_none changes it when the default action there calls for another.
    if ((object == nullptr && hex_hidden) || (object != nullptr && !is_seen_by_player(object, viewing_side()))) {
      object = nullptr;
      in.target_in_fog = true;
      if (actor != nullptr) in.cursor_kind = ck::Move;
    }
  }
  if (building_kind_of(object) == kBuildingBreastwork) {
    const TQMBuilding* b = building_part(object);
    // The first occupant of a manned breastwork stands in for it, so that colour and action below
    // go by the person and not by the building.
    if (b->occupant_count > 0 && b->occupants[1].get() != nullptr) object = b->occupants[1].get();
  }
  // Must come before the mode functions, which override the colour for particular actions.
  in.cursor_variant = relation_cursor_variant(actor, object);
  // Formation mode enters neither branch and keeps the arrow here; draw_mouse_cursor puts the
  // pending-move cursor in its place.
  if (in.order_mode == kOrderModeNone) {
    mode_none(actor, object, x, y, on_map, over_map);
  } else if (in.order_mode == kOrderModePending) {
    mode_pending(object, x, y, on_map, over_map);
  }
  if (!over_map) {
    // A face on the panels is no place to walk to, so a plain move shows the arrow.
    if (in.cursor_kind == ck::Move) in.cursor_kind = ck::Arrow;
    if (in.order_mode == kOrderModeNone && object != nullptr) {
      const PQMUnit inside = is_person(object) ? person_part(object)->inside.get() : nullptr;
      // The own-face cursor covers the acting unit, a person inside it, which matters when a
      // building acts for its occupant, and the first selected unit.
      if (object == actor || (actor != nullptr && inside == actor) || object == first_selected_unit())
        in.cursor_kind = ck::OwnFace;
    } else if (in.order_mode == kOrderModePending) {
      const uint8_t k = in.cursor_kind;
      const bool kept = k == 20 || (k >= ck::TargetAccepted && k <= ck::PersonRefused) || k == ck::ReviewScreen;
      // Over the panels a pending action keeps its cursor only for the kinds listed above or for a
      // valid object; otherwise the arrow shows that a click there has no target.
      if (!kept && !(object != nullptr && in.target_valid)) in.cursor_kind = ck::Arrow;
    }
  }
  const uint8_t k = in.cursor_kind;
  const bool animated_kind = k == ck::MovePending || k == ck::PlaceAllowed || k == 20 || k == ck::TeleportExit ||
                             (k >= ck::BuildingRefused && k <= ck::PersonRefused);
  // A kind animates if it has a colour other than neutral, a valid target or a place in the list
  // above. A false already set by mode_pending stays false.
  in.cursor_animates = in.cursor_animates && (in.cursor_variant != kVariantNeutral || in.target_valid || animated_kind);
}

void draw_mouse_cursor() {
  TOrderInput& in = OrderInput;
  int32_t frame = 1;
  if (in.cursor_animates || in.order_mode == kOrderModeFormation) {
    // The clock gives 1 to 6 in steps of 160 ms, and 1 is replaced by 2, because picture 1 is the
    // still one. At 480 ms the frame is 4; at 960 ms the count wraps to 1 and shows 2.
    frame = static_cast<int32_t>((now_ms() / kCursorFrameMs) % 6) + 1;
    if (frame == 1) frame = 2;
  }
  // Holding the left button with no order pending freezes the cursor on its still picture.
  if (in.order_mode == kOrderModeNone && (in.last_shift & kLeftButton) != 0) frame = 1;
  uint8_t kind = in.order_mode == kOrderModeFormation ? ck::MovePending : in.cursor_kind;
  // Stored before the layer and the picture count are checked, so it can differ from the picture
  // drawn when the set is short.
  in.cursor_frame = frame;
  graphics::layer16* layer = in.MouseLayer;
  if (layer == nullptr) return;
  graphics::clear_layer(layer, 0);
  // Tested after the clearing, so a hidden interface or an unusable kind leaves an empty layer and
  // not the old cursor. Kinds count from 1 and slots from 0, hence the range test before the
  // index.
  if (duza::DuzaBuiltinState.interface_hidden || kind < 1 || kind > graphics::kCursorSlots) return;
  const graphics::TCursorSlot& slot = graphics::GraphicsSets.cursors[static_cast<size_t>(kind - 1)];
  if (!slot.set || slot.set->Count() < 1) return;
  // A set with fewer pictures than the frame asks for falls back to its first.
  if (slot.set->Count() < frame) frame = 1;
  const uint8_t variant = in.cursor_variant <= kVariantOther ? in.cursor_variant : kVariantNeutral;
  const uint16_t* palette = slot.palettes[variant] != nullptr ? slot.palettes[variant] : slot.palettes[0];
  slot.set->draw_pic(static_cast<uint16_t>(frame), layer, kCursorCentre, kCursorCentre, palette);
}

void draw_input_marks() {
  const TOrderInput& in = OrderInput;
  const auto& origin = foundation::GameTables.MapView;
  if (in.rubber_band && in.order_mode == kOrderModeNone) {
    // The band may be dragged in any direction, so the corners are sorted first. Subtracting the
    // view's origin turns map pixels into screen pixels.
    const int32_t l = std::min(in.band_x1, in.band_x2) - origin.x, r = std::max(in.band_x1, in.band_x2) - origin.x;
    const int32_t t = std::min(in.band_y1, in.band_y2) - origin.y, b = std::max(in.band_y1, in.band_y2) - origin.y;
    map::AnimLayerAddLine(l, t, r, kBandColour, t);
    map::AnimLayerAddLine(l, b, r, kBandColour, b);
    map::AnimLayerAddLine(l, t, l, kBandColour, b);
    map::AnimLayerAddLine(r, t, r, kBandColour, b);
  }
  if (in.order_mode != kOrderModeFormation) return;
  const PQMUnit main = main_unit();
  const graphics::TCursorSlot& slot = graphics::GraphicsSets.cursors[ck::MovePending - 1];
  if (main == nullptr || !slot.set) return;
  int32_t x = 0, y = 0;
  // False in edit mode as well, so no preview appears while the editor edits.
  if (!hex_at_screen(in.mouse_x, in.mouse_y, x, y)) return;
  for (const TPreviewPoint& p : formation_preview(x, y))
    map::AnimLayerAddOverlay(p.x - origin.x, p.y - origin.y, slot.set.get(), slot.palettes[kVariantNeutral], 1);
}

// One point per formation slot, for the formation centred on the given hex; empty without a main
// unit or off the map.
std::vector<TPreviewPoint> formation_preview(int32_t x, int32_t y) {
  std::vector<TPreviewPoint> out;
  const PQMUnit main = main_unit();
  if (main == nullptr || simulation::hex_out_of_map(x, y)) return out;
  // A slot that falls off the map counts as level 0, so the preview still gets a point for it at
  // the edge.
  const auto level_at = [](int32_t cx, int32_t cy) {
    return simulation::hex_out_of_map(cx, cy) ? 0 : static_cast<int32_t>(map::Hex(cx, cy).height_level);
  };
  // Heights are compared with the hex where the main unit stands now, not with the target hex.
  const int32_t base_level = level_at(main->x, main->y);
  const simulation::TPoint centre = map::hex2pixel_flat(x, y);
  for (const TFormationSlot& f : SelectionState.formation) {
    // A slot on level 5 with the main unit on level 3 is lifted by 6 pixels.
    const int32_t lift = (level_at(x + f.dx, y + f.dy) - base_level) * kPixelsPerHeightLevel;
    // A step in dx goes 28 pixels right; a step in dy goes 14 left and 18 down. A slot with dx 2,
    // dy 1 and a lift of 6 lies 42 right of and 12 below the centre.
    out.push_back({f.unit, centre.x + f.dx * 28 - f.dy * 14, centre.y + f.dy * 18 - lift});
  }
  return out;
}

// Paints the still picture of the first cursor slot directly. The cursor fields of OrderInput are
// not touched, so the next draw_mouse_cursor shows their kind again.
void reset_mouse_cursor() {
  graphics::layer16* layer = OrderInput.MouseLayer;
  if (layer == nullptr) return;
  graphics::clear_layer(layer, 0);
  const graphics::TCursorSlot& slot = graphics::GraphicsSets.cursors[0];
  if (slot.set && slot.set->Count() >= 1)
    slot.set->draw_pic(1, layer, kCursorCentre, kCursorCentre, slot.palettes[kVariantNeutral] ? slot.palettes[kVariantNeutral] : slot.palettes[0]);
}

}  // namespace session
