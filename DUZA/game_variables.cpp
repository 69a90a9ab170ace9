/*
 * Maps game variable numbers to names and write permission, and passes reads and writes on to the
 * hooks. A name is resolved to its number through an index built from the table; from then on only
 * the number is used. No values are kept here: without a hook a read gives a default value and a
 * write is dropped.
 */
#include "DUZA/game_variables.h"

#include <unordered_map>

#include "DUZA/duza_hooks.h"
#include "DUZA/script_lexer.h"

namespace duza {

namespace {

struct QmVar {
  const char* name;
  bool readOnly;
};

// The position in the table is the variable's number, so tick is 1 and your_side 2; the empty row
// 0 keeps the numbering from 1. Compiled code carries these numbers as operands, so inserting or
// reordering rows would make existing code files name other variables. A new row also needs
// kDuzaQmVarCount raised.
constexpr QmVar kVars[kDuzaQmVarCount + 1] = {
    {"", true},
    {"tick", false}, {"your_side", false}, {"all_units", true}, {"multiplayer", true},
    {"multi_players", true}, {"mp_game_type", true}, {"mp_player_side", true}, {"mp_player_team", true},
    {"mp_people", true}, {"mp_names", true}, {"mp_nations", true}, {"mp_teams", true},
    {"mp_selectmsg", false}, {"mp_with_score", false}, {"mp_sides_teams", true}, {"mp_sides_nations", true},
    {"mp_sides_positions", true}, {"mp_sides_players_counts", true}, {"mp_sides_players_names", true},
    {"uc_side", false}, {"uc_nation", false}, {"uc_x", false}, {"uc_y", false}, {"uc_direction", false},
    {"uc_placed", false}, {"hc_name", false}, {"hc_sex", false}, {"hc_class", false}, {"hc_attr", false},
    {"hc_basic_skills", false}, {"hc_skills", false}, {"hc_importance", false}, {"hc_gallery", false},
    {"hc_face_number", false}, {"hc_agressivity", false}, {"hc_last_mission", false}, {"vc_chassis", false},
    {"vc_control", false}, {"vc_engine", false}, {"vc_weapon", false}, {"vc_fuel_battery", false},
    {"bc_type", false}, {"bc_level", false}, {"bc_kind1", false}, {"bc_kind2", false}, {"bc_tread", false},
    {"display_strings", false}, {"debug_strings", false}, {"com_queue", false}, {"disable_prediction", false},
    {"enable_human_prediction", false}, {"ingame_video", false}, {"hide_interface_automaticaly", false},
    {"interface_hidden", false}, {"stop_action", false}, {"stop_talking", false},
    {"end_the_mission_allowed", false}, {"stored_tick", false}, {"dialogue_skipped", false},
    {"mission_result", false}, {"gained_medals", false}, {"missing_medals", false}, {"end_of_mission", true},
    {"max_undisplayed_ticks", false}, {"game_speed", false}, {"DUZA_randseed", false}, {"difficulty", false},
    {"mission_name", true}, {"campaign_id", true}, {"mission_number", true}, {"music_nat", false},
    {"music_class", false}, {"holdfreemode", true}, {"autoenemy", false}, {"godmode", false},
    {"hc_noskilllimit", false}, {"PauseMusic", false}, {"profile_name", true}, {"solar_recharge_percent", false},
    {"mp_sides_nations_orig", true}, {"enable_addtolog", false}, {"solar_recharge_amount", false},
    {"isZOZI", true}, {"isEditor", true},
};

}  // namespace

const char* DuzaQmVarName(int32_t number) {
  return number >= 1 && number <= kDuzaQmVarCount ? kVars[number].name : "";
}

// Both the table's names and the one looked up go through DuzaLowerName, so "Tick" and "tick" both
// give 1. An unknown name gives 0, which the table never uses for a variable.
int32_t DuzaFindQmVar(std::string_view name) {
  // A constant cache: the variable names never change, so the index is built once.
  static const auto index = [] {
    std::unordered_map<std::string, int32_t> m;
    for (int32_t i = 1; i <= kDuzaQmVarCount; ++i) m.emplace(DuzaLowerName(kVars[i].name), i);
    return m;
  }();
  auto it = index.find(DuzaLowerName(name));
  return it == index.end() ? 0 : it->second;
}

// The range tests come first and keep the table from being indexed outside its rows. Numbers such
// as 0 and 85 count as read-only, which is how DuzaSetQmVar refuses them.
bool DuzaQmVarReadOnly(int32_t number) { return number < 1 || number > kDuzaQmVarCount || kVars[number].readOnly; }

TDuzaVar DuzaGetQmVar(int32_t number) {
  // The hook is tested first because calling an empty std::function throws.
  return DuzaHooks.get_game_variable ? DuzaHooks.get_game_variable(number) : TDuzaVar();
}

void DuzaSetQmVar(int32_t number, const TDuzaVar& value) {
  // A refused write returns silently, so the caller gets no sign that nothing was stored.
  if (DuzaQmVarReadOnly(number) || !DuzaHooks.set_game_variable) return;
  DuzaHooks.set_game_variable(number, value);
}

}  // namespace duza
