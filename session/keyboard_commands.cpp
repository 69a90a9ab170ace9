/*
 * Turns key presses and panel button commands into orders, selection changes, view movement or a
 * pending order that waits for a target. handle_command is the entry: it sorts a code into panel
 * command or key, and the order mode in OrderInput decides whether panel_command or key gets it.
 * Panel commands either give an order at once or store an action through enter_pending, and
 * cancel_order_mode ends that state. Arrow keys only set a scroll speed, so every press relies on
 * handle_key_up to stop the movement.
 */
#include "session/keyboard_commands.h"

#include <string>

#include "foundation/game_tables.h"
#include "platform/clock.h"
#include "platform/window_messages.h"
#include "session/command_record.h"
#include "session/factory_choices.h"
#include "session/hover_pass.h"
#include "session/local/local_state.h"
#include "session/order_input.h"
#include "session/selection.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definitions.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_parts.h"
#include "simulation/target_actions.h"
#include "simulation/world_services.h"
#include "simulation/definitions/game_ids.h"

namespace session {

namespace {

using namespace simulation;

// The building KIND and the pending action of the large special vehicle's placement.
constexpr int32_t kKindSpecialVehicleSite = 37;
// A building's own upgrade in the "b" record.
constexpr int32_t kOwnUpgrade = 255;
// How long a mouse text stays by default, in frames.
constexpr int32_t kMouseTextFrames = 20;
// The retraining commands' classes: commands 148..155, then 156..159.
constexpr int32_t kRetrainClasses[12] = {1, 3, 4, 2, 5, 9, 8, 17, 1, 3, 4, 2};
// The first upgrade of commands 160..165.
constexpr int32_t kFirstPanelUpgrade = 10;

uint32_t clock_ms() { return platform::TickCountMilliseconds(); }
uint8_t side_of_player() { return foundation::GameTables.PlayerSide; }

// Stores the action and the shift state only. A command that already knows a further value, such
// as a teleport, must put it into OrderInput itself.
void enter_pending(uint8_t action, uint8_t shift) {
  OrderInput.order_mode = kOrderModePending;
  OrderInput.pending_action = action;
  OrderInput.last_shift = shift;
}

// The unit whose panel the commands act for: the main unit, or the vehicle or
// building a person sits in.
PQMUnit panel_unit() {
  // panel_command calls this before its own check for a main unit, so main can be null here and is
  // then returned as it is.
  const PQMUnit main = main_unit();
  if (is_person(main)) {
    if (const PQMUnit inside = person_part(main)->inside.get()) return inside;
  }
  return main;
}

// Searches in a circle from the unit found last, so repeated presses walk through all idle units.
// If none is idle, last_idle_unit and the selection stay as they were.
void next_idle_unit() {
  const int32_t count = WorldState.ObjectTableCount;
  if (count <= 0) return;
  int32_t n = OrderInput.last_idle_unit;
  for (int32_t step = 0; step < count; ++step) {
    // Object numbers run from 1 to count. With count 5 and a start at 3 the order is 4, 5, 1, 2,
    // 3, so the last unit found is tried again at the end.
    n = n % count + 1;
    const PQMUnit o = object_by_number(n);
    // Player side 0 accepts objects of every side.
    if (o == nullptr || (side_of_player() != 0 && o->side != side_of_player())) continue;
    // A person inside something is not placed on the map itself but still counts; other unplaced
    // objects are passed over.
    if (o->placed == 0 && !(is_person(o) && person_part(o)->inside.get() != nullptr)) continue;
    if (idle_state(o) == 0) continue;
    OrderInput.last_idle_unit = n;
    click_select_unit(o, 0, false);
    const PQMUnit inside = is_person(o) ? person_part(o)->inside.get() : nullptr;
    // For a person in a vehicle the view goes to the vehicle's hex; otherwise the person's own
    // position is used, even inside a building.
    const PQMUnit shown = is_vehicle(inside) ? inside : o;
    centre_view_on_hex(shown->x, shown->y);
    return;
  }
}

void digit_key(int32_t digit, int32_t modifiers) {
  const bool shift = (modifiers & kKeyShift) != 0, ctrl = (modifiers & kKeyCtrl) != 0;
  // The pair must be tested before Ctrl and Shift alone, or Ctrl would catch it and overwrite the
  // group.
  if (shift && ctrl) {
    merge_into_group(digit);
  } else if (ctrl) {
    store_group(digit);
  } else if (shift) {
    // Shift switches the group on or off without the deselect_all that a plain digit does first.
    if (SelectionState.groups[static_cast<size_t>(digit)].active) {
      deselect_group(digit);
    } else {
      select_group(digit);
    }
  } else {
    const uint32_t now = clock_ms();
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 0x10
    // gives 32 ms.
    const bool twice = OrderInput.last_digit == digit && now - OrderInput.last_digit_ms < kDigitDoublePressMs;
    deselect_all();
    select_group(digit);
    if (twice) centre_on_group(digit);
    // Recorded on every plain press, so a third quick press centres again. Presses with Shift or
    // Ctrl leave the record alone.
    OrderInput.last_digit = digit;
    OrderInput.last_digit_ms = now;
  }
}

// The keys of every order mode. Whether the key was used.
bool key(int32_t combined) {
  // The low byte is the virtual key; the modifier flags lie above it.
  const int32_t vkey = combined & 0xFF;
  const int32_t modifiers = combined & (kKeyShift | kKeyCtrl | kKeyAlt);
  const int32_t speed = (modifiers & kKeyCtrl) != 0 ? 2 : 1;
  switch (vkey) {
    case platform::vk::Prior: history_forward(); return true;
    case platform::vk::Next: history_back(); return true;
    case platform::vk::Left: LocalSession.map_scroll_speed_x = -speed; return true;
    case platform::vk::Right: LocalSession.map_scroll_speed_x = speed; return true;
    case platform::vk::Up: LocalSession.map_scroll_speed_y = -speed; return true;
    case platform::vk::Down: LocalSession.map_scroll_speed_y = speed; return true;
    case platform::vk::OemPeriod: next_idle_unit(); return true;
    default: break;
  }
  // Digits with Alt are left unused, and the function reports them so.
  if (vkey >= '0' && vkey <= '9' && (modifiers & kKeyAlt) == 0) {
    digit_key(vkey - '0', modifiers);
    return true;
  }
  if (vkey == 'E' && modifiers == kKeyCtrl) {
    // Outside edit mode this toggles the pause; in edit mode the result is always off.
    OrderInput.editor_game_pause = !OrderInput.editor_game_pause && !SessionValues.edit_mode;
    return true;
  }
  return false;
}

// Works in stages: commands that need no main unit, then the number ranges, then single commands.
// Everything after the null check may read main.
void panel_command(int32_t n, uint8_t shift) {
  OrderInput.last_shift = shift;
  const bool append = (shift & kShiftHeld) != 0;
  const bool main_only = (shift & kCtrlHeld) != 0;
  const PQMUnit main = main_unit();
  const PQMUnit unit = panel_unit();
  const auto now = [&](uint8_t code) { order_plain(code, append, main_only); };
  // Commands that act without a main unit.
  switch (n) {
    // These two act here only without a main unit, on the first selected unit, and are never
    // appended even with Shift held.
    case 7:
    case 8:
      if (main == nullptr) {
        if (const PQMUnit first = first_selected_unit())
          order_one_unit_par(n == 7 ? '8' : '9', false, first->cislo, side_of_player());
      }
      return;
    case 9: now('U'); return;
    case 50: now('K'); return;
    case 51:
    case 52: now('J'); return;
    case 55: history_back(); return;
    case 56: history_forward(); return;
    case 211: if (main != nullptr) enter_pending(at_link, shift); return;
    case 212:
      // The order goes out while the main unit is still set; only then are the main unit and the
      // order mode cleared.
      now('n');
      SelectionState.main_unit = nullptr;
      cancel_order_mode();
      return;
    case 213: if (main != nullptr) enter_pending(at_link_from_operator, shift); return;
    case 214: if (main != nullptr) enter_pending(at_unlink_from_operator, shift); return;
    default: break;
  }
  if (main == nullptr) return;
  if ((n >= 57 && n <= 70) || (n >= 166 && n <= 175)) {
    const auto& kind_of = SessionHooks.screens.building_kind_of_command;
    // Kind 0 is a valid building, so -1 stands for none. The technology lookup below uses 0 for
    // none instead.
    const int32_t kind = kind_of ? kind_of(n) : -1;
    if (kind >= 0) start_building_placement(kind, false, shift);
    return;
  }
  if (n >= 74 && n <= 147) {
    // Research goes to the building whatever Ctrl says.
    const auto& technology_of = SessionHooks.screens.technology_of_command;
    const int32_t technology = technology_of ? technology_of(n) : 0;
    if (technology > 0) order_research(append, false, technology);
    return;
  }
  if (n >= 148 && n <= 159) {
    // Command 148 reads entry 0 and 159 entry 11, so the table needs exactly one entry per
    // command. 156 to 159 repeat the classes of 148 to 151.
    order_profession(append, main_only, kRetrainClasses[n - 148]);
    return;
  }
  if (n >= 160 && n <= 165) {
    // Command 160 gives upgrade 10 and 165 gives 15.
    order_upgrade(append, main_only, kFirstPanelUpgrade + n - 160);
    return;
  }
  if (n >= 176 && n <= 180) {
    // Commands 176 to 179 map to at_take_cans plus 0 to 3, which requires those four action codes
    // to stay consecutive.
    enter_pending(static_cast<uint8_t>(n == 180 ? at_take_any : at_take_cans + n - 176), shift);
    return;
  }
  if (n >= 219 && n <= 232) {
    const int32_t slot = n - 218;
    // Command 219 is slot 1 and 232 is slot 14. The slot is kept here because enter_pending
    // carries only the action.
    OrderInput.chosen_ability = slot;
    const int32_t kind = WorldState.artifact_use_table[main->side % kSideCount][static_cast<size_t>(slot)];
    // Kind 2 needs no target and is ordered at once, larger kinds wait for one, and smaller kinds
    // give no order.
    if (kind == 2) {
      order_to_par('7', append, main_only, 0, 0, slot);
    } else if (kind > 2) {
      enter_pending(at_use_artifact, shift);
    }
    return;
  }
  switch (n) {
    case 2: enter_pending(at_move, shift); break;
    case 3:
    case 4: now('S'); break;
    case 5: enter_pending(at_attack, shift); break;
    case 6: enter_pending(at_attack_place, shift); break;
    case 10: now('F'); break;
    case 11: now('H'); break;
    // Switches between the two modes: 'F' only if the side has holdfreemode and unitmode is zero,
    // 'H' in every other case.
    case 12: now(WorldState.holdfreemode[main->side % kSideCount] && !main->unitmode ? 'F' : 'H'); break;
    case 13: enter_pending(at_soporific, shift); break;
    case 16: enter_pending(at_space_shift, shift); break;
    case 17: enter_pending(at_time_shift, shift); break;
    case 18: now('W'); break;
    case 19: now('C'); break;
    case 20: enter_pending(at_place, shift); break;
    case 21: enter_pending(at_place_flagged, shift); break;
    case 22: now('*'); break;
    case 23: enter_pending(at_repair_vehicle, shift); break;
    case 24: enter_pending(at_recycle, shift); break;
    case 25: enter_pending(at_dismantle, shift); break;
    case 26: enter_pending(at_heal, shift); break;
    case 27: enter_pending(at_tame, shift); break;
    case 28: enter_pending(at_tame_mount, shift); break;
    case 34: enter_pending(at_hack, shift); break;
    case 35: enter_pending(at_contaminate, shift); break;
    case 36:
    case 37: {
      // A nonzero result means the side has a single candidate, so the picking step is skipped and
      // the candidate goes straight into pending_value.
      const int32_t only = n == 36 ? single_teleport_of_side(main->side) : single_exit_placer_of_side(main->side);
      if (only != 0) {
        OrderInput.pending_value = only;
        enter_pending(n == 36 ? at_place_teleport_exit : at_place_exit_from_teleport, shift);
      } else {
        enter_pending(n == 36 ? at_pick_teleport : at_pick_exit_placer, shift);
      }
      break;
    }
    case 38:
    case 39: enter_pending(at_repair_building, shift); break;
    case 41: enter_pending(at_place_hidden_camera, shift); break;
    case 43:
    case 44:
      // Acts on the panel unit, so it also works while the main unit is a person inside the
      // building. The type is checked against the table before upgraded_to is read.
      if (is_building(unit)) {
        const auto& types = Definitions.def_buildings.types;
        const size_t type = building_part(unit)->druh;
        if (type < types.size() && types[type].upgraded_to > 0) order_upgrade(append, false, kOwnUpgrade);
      }
      break;
    case 45: now(0x90); break;
    case 46: now('u'); break;
    case 47:
      // The chosen parts are used only if the panel choices belong to this very building.
      if (FactoryChoicesState.panel_building.get() == unit) {
        const int32_t kind = building_kind_of(unit);
        const std::array<int32_t, 4> p = factory_parts(unit);
        int32_t text = 0;
        // Each part number is checked against its table first; && then keeps
        // vehicle_combination_ok from being called with a number outside them.
        const bool known = in_table(p[0], Definitions.def_max_chassis) && in_table(p[1], Definitions.def_max_engines) &&
                           part_in_table(p[2], Definitions.def_max_controls) &&
                           part_in_table(p[3], Definitions.def_max_weapons);
        if ((kind == kBuildingWorkshop || kind == kBuildingFactory) && known &&
            vehicle_combination_ok(p[0], p[1], p[2], p[3], text))
          order_construct(append, false, p[0], p[1], p[2], p[3]);
      }
      break;
    case 48: now('z'); break;
    case 49: now('Z'); break;
    case 53: now('J'); break;
    case 71:
      start_building_placement(kKindSpecialVehicleSite, false, shift);
      // Set after start_building_placement so that this action is the one that stands.
      OrderInput.pending_action = at_build_behemoth;
      break;
    case 72: now('2'); break;
    case 73: now('3'); break;
    case 181: now('y'); break;
    case 208:
    // Shift and Ctrl are ignored for this order.
    case 209: order_plain('_', false, false); break;
    case 210:
    case 218: now('x'); break;
    case 215: now('I'); break;
    case 234:
    case 235: now('~'); break;
    case 236: enter_pending(at_join_base, shift); break;
    case 238: now(0x8D); break;
    default: break;
  }
}

}  // namespace

bool handle_command(int32_t code, int32_t shift) {
  TOrderInput& in = OrderInput;
  const auto keys = static_cast<uint8_t>(shift);
  // The order mode is tested as well because cancel_order_mode leaves the old pending_action in
  // place.
  const bool placing = in.order_mode == kOrderModePending &&
                       (in.pending_action == at_build || in.pending_action == at_build_behemoth);
  // A placement belongs to its builder. If another unit now gives the orders, it is dropped first,
  // and the command below is handled as in normal mode.
  if (placing && FactoryChoicesState.placement.builder.get() != command_unit(at_build)) cancel_order_mode();
  const bool panel = code >= kPanelCommandBase && code < kPanelCommandBase + 256;
  int32_t combined = code;
  // Only bare key codes get the modifier flags added; a larger code that is no panel command is
  // taken as it comes.
  if (!panel && code < 256) {
    if ((keys & kShiftHeld) != 0) combined |= kKeyShift;
    if ((keys & kCtrlHeld) != 0) combined |= kKeyCtrl;
    if ((keys & kAltHeld) != 0) combined |= kKeyAlt;
  }
  const int32_t vkey = combined & 0xFF;
  switch (in.order_mode) {
    case kOrderModePending:
      // While an order is pending every panel command is swallowed. Commands 3 and 4 cancel the
      // pending order but do not send their usual 'S'.
      if (panel) {
        const int32_t n = code - kPanelCommandBase;
        if (n == 3 || n == 4) cancel_order_mode();
        return true;
      }
      if (vkey == platform::vk::Escape) {
        cancel_order_mode();
        return true;
      }
      return key(combined);
    // Panel commands are reported as unused in this mode, while the general keys still work.
    case kOrderModeFormation: return panel ? false : key(combined);
    default: break;
  }
  if (panel) {
    panel_command(code - kPanelCommandBase, keys);
    return true;
  }
  if (vkey == platform::vk::Menu) {
    set_mouse_text("a", 0);
    build_formation();
    // With an empty formation the mode stays as it was, though the key still counts as used.
    if (!SelectionState.formation.empty()) in.order_mode = kOrderModeFormation;
    return true;
  }
  // Plain X is reported as used without doing anything; with a modifier it goes on to key.
  if (vkey == 'X' && (combined & ~0xFF) == 0) return true;
  return key(combined);
}

int32_t handle_key_up(int32_t code, int32_t /*shift*/) {
  switch (code & 0xFF) {
    case platform::vk::Left:
    // Releasing either key of a pair stops that axis, even if the opposite key is still down.
    case platform::vk::Right: LocalSession.map_scroll_speed_x = 0; break;
    case platform::vk::Up:
    case platform::vk::Down: LocalSession.map_scroll_speed_y = 0; break;
    default: break;
  }
  return 0;
}

void set_mouse_text(std::string_view text, int32_t ticks) {
  // 0 asks for the default of 20 frames, so it cannot be used to mean no time at all.
  StartInputEcho(text, ticks == 0 ? kMouseTextFrames : ticks);
}

void show_input_state() {
  const TOrderInput& in = OrderInput;
  std::string letters;
  if (in.shift_down) letters += 's';
  if (in.ctrl_down) letters += 'c';
  if (in.alt_down) letters += 'a';
  if ((in.last_shift & kLeftButton) != 0) letters += 'L';
  if ((in.last_shift & kRightButton) != 0) letters += 'R';
  // A drag shows only with the left button: Shift and a left drag give "sLD".
  if (in.rubber_band && (in.last_shift & kLeftButton) != 0) letters += 'D';
  // With nothing held, the text already shown is left to run out.
  if (!letters.empty()) set_mouse_text(letters, 0);
}

// pending_action and pending_value are kept, so they mean something only while order_mode is
// kOrderModePending.
void cancel_order_mode() {
  OrderInput.order_mode = kOrderModeNone;
  OrderInput.placement_state = kPlacementNone;
}

}  // namespace session
