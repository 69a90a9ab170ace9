/*
 * Answers script reads and writes of the game's numbered variables. Both functions switch on the
 * same number: GameVariableValue turns a field into a script value, and StoreGameVariable converts
 * a script value and puts it into the field. The fields are spread over the built-in state, the
 * session values, the world state, the music state, the game tables and one random stream, so a
 * write is seen at once by other code that uses them. Some numbers are computed or fixed on
 * reading and have no case for writing; such a write changes nothing.
 */
#include "DUZA/builtins/builtins_module.h"

#include "DUZA/builtin_state.h"
#include "DUZA/script_lexer.h"
#include "DUZA/script_threads.h"
#include "foundation/engine_start.h"
#include "foundation/game_tables.h"
#include "foundation/multi_def.h"
#include "foundation/pascal.h"
#include "foundation/random_streams.h"
#include "media/media_state.h"
#include "media/music_control.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/world_switches.h"
#include "foundation/process_helpers.h"
#include "media/window_media.h"

namespace duza {

namespace {

// Scripts get truth values as the integers 1 and 0.
TDuzaVar Bool(bool b) { return TDuzaVar::Int(b ? 1 : 0); }

// The caller answers for count: it must not exceed the array behind values, since the length is
// not checked here.
TDuzaVar IntList(const int32_t* values, size_t count) {
  TDuzaVar l = TDuzaVar::EmptyList();
  for (size_t i = 0; i < count; ++i) list_append_int(l, values[i]);
  return l;
}

// The first n elements of the written value, as integers; missing ones keep theirs.
template <size_t N>
void TakeInts(const TDuzaVar& value, std::array<int32_t, N>& into) {
  // The conversion to a list works on a copy, because the written value is const and belongs to
  // the caller.
  TDuzaVar l = value;
  var_as_list(l);
  auto items = l.Items();
  // The loop stops at the shorter of the two lengths. With four fields, writing a list of one
  // changes just the first, and a fifth element of a longer list is ignored.
  for (size_t i = 0; i < N && i < items.size(); ++i) into[i] = var_to_int(items[i]);
}

// One number for each side 1..8, in side order, so the first element belongs to side 1. The
// selector takes 0 for team, 1 for nation, 2 for position and anything else for the member count.
TDuzaVar SideList(int which) {
  TDuzaVar l = TDuzaVar::EmptyList();
  for (int side = 1; side <= 8; ++side) {
    const foundation::TMultiSide& s = foundation::MultiDef.Colors[side];
    int32_t v = which == 0 ? s.team : which == 1 ? s.nation : which == 2 ? s.position : s.memberCount;
    // An unset -1 reaches scripts as 0 for team, nation and position; the member count passes
    // through unchanged.
    if (which < 3 && v == -1) v = 0;
    list_append_int(l, v);
  }
  return l;
}

}  // namespace

// Lists are built anew on every read, so a script that changes a list it got does not change the
// game's tables. A number with no case gives a default TDuzaVar, the same as the numbers 10 and 68
// to 70.
TDuzaVar GameVariableValue(int32_t number) {
  TDuzaBuiltinState& s = DuzaBuiltinState;
  const auto& multi = foundation::MultiDef;
  switch (number) {
    case 1: return TDuzaVar::Int(DuzaScriptTime());
    case 2: return TDuzaVar::Int(foundation::GameTables.PlayerSide);
    case 3: {
      TDuzaVar l = TDuzaVar::EmptyList();
      // The count is capped at kMaxObjects so that the loop stays inside the table. Numbering
      // starts at 1 and empty slots are skipped, so the list rises but may have gaps.
      const int32_t top = std::min<int32_t>(simulation::WorldState.ObjectTableCount, simulation::kMaxObjects);
      for (int32_t i = 1; i <= top; ++i)
        if (simulation::WorldState.ObjectTable[i]) list_append_int(l, i);
      return l;
    }
    case 4: return Bool(session::SessionValues.multiplayer_game);
    case 5: {
      int32_t n = 0;
      for (const auto& p : multi.players) n += p.active ? 1 : 0;
      return TDuzaVar::Int(n);
    }
    case 6: return TDuzaVar::Int(0);
    // The same field as number 2, but a write works through 2 alone.
    case 7: return TDuzaVar::Int(foundation::GameTables.PlayerSide);
    case 8: {
      // The index is checked before it is used; outside the player table the team reads as 0.
      const int32_t own = multi.ownIndex;
      return TDuzaVar::Int(own >= 0 && own < foundation::kMultiPlayers ? multi.players[own].team : 0);
    }
    case 9: return TDuzaVar::Int(0);
    case 10: return TDuzaVar();
    case 11: {
      TDuzaVar l = TDuzaVar::EmptyList();
      // One entry per active player in player order, so two players of one nation give it twice.
      // Number 80 has the nations grouped by side instead.
      for (const auto& p : multi.players)
        if (p.active) list_append_int(l, p.nation);
      return l;
    }
    case 12: {
      TDuzaVar l = TDuzaVar::EmptyList();
      // A list of side lists, one for each team that has members. Teams without sides are left
      // out, so a place in the outer list is not a team number: with sides 1 and 3 in team 2 and
      // side 2 in team 4 the result is {{1, 3}, {2}}.
      for (int team = 1; team <= 8; ++team) {
        TDuzaVar members = TDuzaVar::EmptyList();
        for (int side = 1; side <= 8; ++side)
          if (multi.Colors[side].team == team) list_append_int(members, side);
        if (members.Count() > 0) list_append_var(l, members);
      }
      return l;
    }
    case 13: return Bool(s.mp_selectmsg);
    case 14: return Bool(s.mp_with_score);
    case 15: return SideList(0);
    case 16: return SideList(1);
    case 17: return SideList(2);
    case 18: return SideList(3);
    case 19: {
      TDuzaVar l = TDuzaVar::EmptyList();
      for (int side = 1; side <= 8; ++side) list_append_var(l, TDuzaVar::String(multi.Colors[side].names));
      return l;
    }
    // Numbers 20 to 62 are kept in the built-in state, and StoreGameVariable has a case for each
    // under the same number. A change to one of them has to be made in both switches.
    case 20: return TDuzaVar::Int(s.uc_side);
    case 21: return TDuzaVar::Int(s.uc_nation);
    case 22: return TDuzaVar::Int(s.uc_x);
    case 23: return TDuzaVar::Int(s.uc_y);
    case 24: return TDuzaVar::Int(s.uc_direction);
    case 25: return Bool(s.uc_placed);
    case 26: return TDuzaVar::String(s.hc_name);
    case 27: return TDuzaVar::Int(s.hc_sex);
    case 28: return TDuzaVar::Int(s.hc_class);
    case 29: return IntList(s.hc_attr.data(), 2);
    case 30: return IntList(s.hc_basic_skills.data(), 4);
    case 31: {
      // Scripts see the total, basic skill plus bonus, though the two are stored apart; writing
      // number 31 splits the total again.
      std::array<int32_t, 4> skills{};
      for (int i = 0; i < 4; ++i) skills[i] = s.hc_basic_skills[i] + s.hc_skill_bonus[i];
      return IntList(skills.data(), 4);
    }
    case 32: return TDuzaVar::Int(s.hc_importance);
    case 33: return TDuzaVar::String(s.hc_gallery);
    case 34: return TDuzaVar::Int(s.hc_face_number);
    case 35: return TDuzaVar::Int(s.hc_agressivity);
    case 36: return TDuzaVar::Int(s.hc_last_mission);
    case 37: return TDuzaVar::Int(s.vc_chassis);
    case 38: return TDuzaVar::Int(s.vc_control);
    case 39: return TDuzaVar::Int(s.vc_engine);
    case 40: return TDuzaVar::Int(s.vc_weapon);
    case 41: return TDuzaVar::Int(s.vc_fuel_battery);
    case 42: return TDuzaVar::Int(s.bc_type);
    case 43: return TDuzaVar::Int(s.bc_level);
    case 44: return TDuzaVar::Int(s.bc_kind1);
    case 45: return TDuzaVar::Int(s.bc_kind2);
    case 46: return Bool(s.bc_tread);
    case 47: return s.display_strings;
    case 48: return s.debug_strings;
    case 49: return Bool(s.com_queue);
    case 50: return Bool(s.disable_prediction);
    case 51: return Bool(s.enable_human_prediction);
    case 52: return Bool(s.ingame_video);
    case 53: return Bool(s.hide_interface_automaticaly);
    case 54: return Bool(s.interface_hidden);
    case 55: return Bool(s.stop_action);
    case 56: return Bool(s.stop_talking);
    case 57: return Bool(s.end_the_mission_allowed);
    case 58: return TDuzaVar::Int(s.stored_tick);
    case 59: return Bool(s.dialogue_skipped);
    case 60: return s.mission_result;
    case 61: return s.gained_medals;
    case 62: return s.missing_medals;
    case 63: return TDuzaVar::Int(session::SessionValues.end_of_mission);
    case 64: return TDuzaVar::Int(session::SessionValues.max_undisplayed_ticks);
    case 65: return TDuzaVar::Int(session::SessionValues.game_speed);
    case 66: return TDuzaVar::Int(foundation::RandomState.RandomStreams[14]);
    case 67: return TDuzaVar::Int(session::SessionValues.game_difficulty);
    case 68: case 69: case 70: return TDuzaVar();
    case 71: return TDuzaVar::Int(media::Media.music.music_nat);
    case 72: return TDuzaVar::Int(media::Media.music.music_class);
    case 73:
      // The side is compared with 8 first, so holdfreemode is not indexed with a larger one.
      return Bool(foundation::GameTables.PlayerSide <= 8 &&
                  simulation::WorldState.holdfreemode[foundation::GameTables.PlayerSide]);
    case 74: return Bool(simulation::WorldState.autoenemy);
    case 75: return Bool(simulation::WorldState.godmode);
    case 76: return Bool(simulation::WorldState.hc_noskilllimit);
    case 77: return Bool(media::Media.music.PauseMusic);
    case 78: return TDuzaVar::String(foundation::WideToAnsi(foundation::GameTables.CurrentProfile));
    // Scripts handle this factor as whole percent: a stored 0.5 reads as 50, and writing 50 stores
    // 0.5.
    case 79: return TDuzaVar::Int(RealToInt(simulation::WorldState.solar_recharge * 100.0));
    case 80: {
      TDuzaVar l = TDuzaVar::EmptyList();
      // A flat list in which -1 opens the group of each side, followed by the nations of the
      // active players of that colour, last player first. If players 0 and 2 are the active ones,
      // both of colour 1 with nations 1 and 3, the list is -1, 3, 1 and then seven more -1. The
      // marker is added for sides without players too, so counting markers tells the side.
      for (int side = 1; side <= 8; ++side) {
        list_append_int(l, -1);
        for (int i = foundation::kMultiPlayers - 1; i >= 0; --i) {
          const auto& p = multi.players[i];
          if (p.active && p.colour == side) list_append_int(l, p.nation);
        }
      }
      return l;
    }
    case 81: return Bool(s.enable_addtolog);
    case 82: return TDuzaVar::Int(simulation::WorldState.solar_recharge_amount);
    case 83: return Bool(false);
    case 84: return Bool(foundation::ProcessState.isEditorProgram);
    default: return TDuzaVar();
  }
}

// Numbers without a case are ignored silently, and no result tells the caller so.
void StoreGameVariable(int32_t number, const TDuzaVar& value) {
  TDuzaBuiltinState& s = DuzaBuiltinState;
  // Both conversions are made for every number before the switch; cases for texts and lists use
  // the raw value instead.
  const int32_t i = var_to_int(value);
  const bool b = var_to_bool(value);
  switch (number) {
    case 1:
      // What is stored is the distance from the current tick: writing 200 at tick 1000 keeps -800.
      // The subtraction is unsigned because extreme values then wrap round, where signed overflow
      // would be undefined.
      DuzaMachine.DuzaScriptTimeOffset =
          static_cast<int32_t>(static_cast<uint32_t>(i) - static_cast<uint32_t>(session::SessionValues.current_tick));
      break;
    // The range is tested on the full integer before it is narrowed to a byte, so 258 is refused
    // and does not become side 2.
    case 2:
      // The fog refresh, deselection and screen refresh of a side change come
      // with the map view and the selection; the side itself is kept here.
      if (i >= 0 && i <= 8 && i != foundation::GameTables.PlayerSide)
        foundation::GameTables.PlayerSide = static_cast<uint8_t>(i);
      break;
    case 13: s.mp_selectmsg = b; break;
    case 14: s.mp_with_score = b; break;
    case 20: s.uc_side = i; break;
    case 21: s.uc_nation = i; break;
    case 22: s.uc_x = i; break;
    case 23: s.uc_y = i; break;
    case 24: s.uc_direction = i; break;
    case 25: s.uc_placed = b; break;
    case 26: s.hc_name = var_to_text(value); break;
    case 27: s.hc_sex = i; break;
    case 28: s.hc_class = i; break;
    case 29: TakeInts(value, s.hc_attr); break;
    case 30: TakeInts(value, s.hc_basic_skills); break;
    case 31: {
      // The present totals are loaded first so that a short list leaves the remaining skills as
      // they were.
      std::array<int32_t, 4> skills{};
      for (int k = 0; k < 4; ++k) skills[k] = s.hc_basic_skills[k] + s.hc_skill_bonus[k];
      TakeInts(value, skills);
      // Just the bonus takes up the change; the basic skill stays and is the floor. With basic 2,
      // writing 5 gives bonus 3, while writing 1 gives bonus 0 and reads back as 2.
      for (int k = 0; k < 4; ++k) s.hc_skill_bonus[k] = std::max(0, skills[k] - s.hc_basic_skills[k]);
      s.hc_explicit_experience = false;
      break;
    }
    case 32: s.hc_importance = i; break;
    case 33: s.hc_gallery = var_to_text(value); break;
    case 34: s.hc_face_number = i; break;
    case 35: s.hc_agressivity = i; break;
    case 36: s.hc_last_mission = i; break;
    case 37: s.vc_chassis = i; break;
    case 38: s.vc_control = i; break;
    case 39: s.vc_engine = i; break;
    case 40: s.vc_weapon = i; break;
    case 41: s.vc_fuel_battery = i; break;
    case 42: s.bc_type = i; break;
    case 43: s.bc_level = i; break;
    case 44: s.bc_kind1 = i; break;
    case 45: s.bc_kind2 = i; break;
    case 46: s.bc_tread = b; break;
    // Kept without conversion, whatever its type, as are 48 and 60 to 62, so a read returns the
    // value as it was written.
    case 47: s.display_strings = value; break;
    case 48: s.debug_strings = value; break;
    case 49: s.com_queue = b; break;
    case 50: s.disable_prediction = b; break;
    case 51: s.enable_human_prediction = b; break;
    case 52: s.ingame_video = b; break;
    case 53: s.hide_interface_automaticaly = b; break;
    case 54: s.interface_hidden = b; break;
    case 55: s.stop_action = b; break;
    case 56: s.stop_talking = b; break;
    case 57: s.end_the_mission_allowed = b; break;
    case 58: s.stored_tick = i; break;
    case 59: s.dialogue_skipped = b; break;
    case 60: s.mission_result = value; break;
    case 61: s.gained_medals = value; break;
    case 62: s.missing_medals = value; break;
    // There is no case for 63: scripts can read end_of_mission but cannot set it here.
    case 64: session::SessionValues.max_undisplayed_ticks = i; break;
    case 65: session::SessionValues.game_speed = i; break;
    case 66: foundation::RandomState.RandomStreams[14] = i; break;
    // Limited to 1..3, so 0 becomes 1 and 7 becomes 3.
    case 67: session::SessionValues.game_difficulty = i < 1 ? 1 : (i > 3 ? 3 : i); break;
    // The field has 16 bits and the value is not limited first: 40000 would be kept as -25536. The
    // same holds for 72.
    case 71: media::Media.music.music_nat = static_cast<int16_t>(i); break;
    case 72: media::Media.music.music_class = static_cast<int16_t>(i); break;
    case 74: simulation::WorldState.autoenemy = b; break;
    case 75: simulation::WorldState.godmode = b; break;
    case 76: simulation::WorldState.hc_noskilllimit = b; break;
    case 77: media::Media.music.PauseMusic = b; break;
    // The divisor is a real number so that the fraction survives: 150 stores 1.5. No range is
    // imposed.
    case 79: simulation::WorldState.solar_recharge = i / 100.0; break;
    case 81: s.enable_addtolog = b; break;
    case 82: simulation::WorldState.solar_recharge_amount = i; break;
    // Writes to read-only numbers such as 3, 63 or 78 end here.
    default: break;
  }
}

}  // namespace duza
