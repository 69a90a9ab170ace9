// The campaign built-ins: variables and character sets that a campaign carries
// from one mission to the next (store 0, the running campaign's data; the new
// characters read store 1, the campaign's start data), the quick-restart save
// and the campaign file written beside the mission folders.
//
// A character is created as it was saved, on the side uc_side and not placed;
// the script places it. Names that reach the disk (SaveCampaignFile) must be
// one plain file name.
#include <algorithm>
#include <vector>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/path_names.h"
#include "session/campaign_data.h"
#include "session/mission_folders.h"
#include "session/saved_games.h"
#include "session/session_flow.h"
#include "session/session_hooks.h"
#include "simulation/creation_checks.h"
#include "simulation/object_creation.h"
#include "simulation/objects/object_table.h"

namespace duza {

namespace {

constexpr int32_t kRunningStore = 0;
constexpr int32_t kStartStore = 1;

// Member n of the set made a person on side uc_side (class replaced when above
// 0); its number, or 0.
int32_t create_from_set(const std::string& identifier, int32_t n, int32_t store, int32_t new_class) {
  if (n <= 0 || session::character_set_count(identifier, store) < n) return 0;
  simulation::thumancreate r;
  uint8_t voice = 0;
  std::vector<std::string> portrait;
  if (!session::get_character_from_set(identifier, r, n, store, &voice, &portrait)) return 0;
  r.head.side = DuzaBuiltinState.uc_side;
  if (new_class > 0) r.class_ = static_cast<uint8_t>(new_class);
  if (!simulation::can_create_human(r)) return 0;
  simulation::TQMHuman* person = simulation::create_human(r, false);
  if (person == nullptr) return 0;
  person->voice = voice;
  if (!portrait.empty() && session::SessionHooks.screens.apply_portrait)
    session::SessionHooks.screens.apply_portrait(person, portrait);
  return person->cislo;
}

// Member n copied into the person creation fields; false when it is missing.
bool prepare_from_set(const std::string& identifier, int32_t n, int32_t store) {
  if (n <= 0 || session::character_set_count(identifier, store) < n) return false;
  simulation::thumancreate r;
  if (!session::get_character_from_set(identifier, r, n, store)) return false;
  TDuzaBuiltinState& s = DuzaBuiltinState;
  s.hc_name = r.name;
  s.hc_sex = r.sex;
  s.hc_class = r.class_;
  s.hc_importance = r.importance;
  s.hc_gallery = r.galery;
  s.hc_face_number = r.galery_number;
  for (size_t i = 0; i < 2; ++i) s.hc_attr[i] = r.attr[i + 1];
  for (size_t i = 0; i < 4; ++i) {
    s.hc_basic_skills[i] = r.base_skill[i + 1];
    s.hc_skill_bonus[i] = r.skill_value[i + 1];
  }
  s.hc_explicit_experience = r.explicit_experience;
  s.hc_last_mission = r.last_mission;
  s.hc_agressivity = r.aggressivity;
  return true;
}

void SaveForQuickRestart(TDuzaBuiltinCall&) {
  if (session::SaveGame(session::kQuickRestartName, "")) session::SessionFlow.quick_restart_available = true;
}

void OpenCampaignFile(TDuzaBuiltinCall&) {}

void SaveCampaignFile(TDuzaBuiltinCall& c) {
  const std::string name = c.Text(1);
  if (!foundation::IsPlainComponent(name)) throw foundation::EBadName("SaveCampaignFile: bad name '" + name + "'");
  // Next to the mission folders: Missions\<mission>\..\<name>.txt.
  const std::string mission_folder = foundation::ExcludeTrailingBackslash(session::MissionFolder(session::MissionFolders.mission_name));
  const std::string beside = foundation::ExtractFilePath(mission_folder);
  session::save_global_data(foundation::IncludeTrailingBackslash(foundation::DataChain.gameFolder) + beside + name + ".txt",
                            kRunningStore, true);
}

void NewCharacter(TDuzaBuiltinCall& c) { set_var_int(c.result, create_from_set(c.Text(1), 1, kStartStore, 0)); }
void PrepareNewCharacter(TDuzaBuiltinCall& c) { set_var_bool(c.result, prepare_from_set(c.Text(1), 1, kStartStore)); }
void TestVariable(TDuzaBuiltinCall& c) { set_var_bool(c.result, session::test_variable(c.Text(1), kRunningStore)); }
void TestCharacters(TDuzaBuiltinCall& c) { set_var_bool(c.result, session::test_character(c.Text(1), kRunningStore)); }
void CheckCharacterSet(TDuzaBuiltinCall& c) {
  set_var_int(c.result, session::character_set_count(c.Text(1), kRunningStore));
}

void LoadVariable(TDuzaBuiltinCall& c) {
  if (!session::load_variable(c.Text(1), c.result, kRunningStore)) copy_var(c.result, c.Value(2));
}

void CreateCharacterSet(TDuzaBuiltinCall& c) {
  const std::string identifier = c.Text(1);
  set_var_empty_list(c.result);
  const int32_t count = session::character_set_count(identifier, kRunningStore);
  for (int32_t n = 1; n <= count; ++n) {
    const int32_t number = create_from_set(identifier, n, kRunningStore, 0);
    if (number != 0) c.result.MutableItems().push_back(TDuzaVar::Int(number));
  }
}

void CreateOneCharacterFromSet(TDuzaBuiltinCall& c) {
  set_var_int(c.result, create_from_set(c.Text(1), c.Int(2), kRunningStore, 0));
}
void CreateOneCharacterFromSetWithClass(TDuzaBuiltinCall& c) {
  set_var_int(c.result, create_from_set(c.Text(1), c.Int(2), kRunningStore, c.Int(3)));
}
void CreateCharacter(TDuzaBuiltinCall& c) { set_var_int(c.result, create_from_set(c.Text(1), 1, kRunningStore, 0)); }
void CreateCharacterWithClass(TDuzaBuiltinCall& c) {
  set_var_int(c.result, create_from_set(c.Text(1), 1, kRunningStore, c.Int(2)));
}
// The character built-in that fits what the store holds: a new character when
// no set of the identifier is kept, one character of a set of fewer than two
// (with the class when it is 1 or more), else the whole set (index below 1) or
// its member index.
void LoadCharacter(TDuzaBuiltinCall& c) {
  const std::string identifier = c.Text(1);
  const int32_t new_class = std::max(0, c.Int(2)), index = c.Int(3);
  if (!session::test_character(identifier, kRunningStore)) {
    set_var_int(c.result, create_from_set(identifier, 1, kStartStore, 0));
  } else if (session::character_set_count(identifier, kRunningStore) < 2) {
    set_var_int(c.result, create_from_set(identifier, 1, kRunningStore, new_class));
  } else if (index < 1) {
    CreateCharacterSet(c);
  } else {
    set_var_int(c.result, create_from_set(identifier, index, kRunningStore, new_class));
  }
}

void PrepareOneCharacterFromSet(TDuzaBuiltinCall& c) {
  set_var_bool(c.result, prepare_from_set(c.Text(1), c.Int(2), kRunningStore));
}
void PrepareCharacter(TDuzaBuiltinCall& c) { set_var_bool(c.result, prepare_from_set(c.Text(1), 1, kRunningStore)); }

void SaveCharacters(TDuzaBuiltinCall& c) {
  std::vector<simulation::PQMUnit> people;
  const TDuzaVar& list = c.Value(1);
  if (list.tag == kVarList) {
    for (const TDuzaVar& item : list.Items()) people.push_back(simulation::object_by_number(var_to_int(item)));
  } else {
    people.push_back(simulation::object_by_number(var_to_int(list)));
  }
  set_var_bool(c.result, session::save_characters(c.Text(2), people, kRunningStore));
}

void SaveVariable(TDuzaBuiltinCall& c) {
  set_var_bool(c.result, session::save_variable(c.Text(2), c.Value(1), kRunningStore));
}
void DeleteCharacters(TDuzaBuiltinCall& c) {
  set_var_bool(c.result, session::delete_characters(c.Text(1), kRunningStore));
}
void DeleteVariable(TDuzaBuiltinCall& c) { set_var_bool(c.result, session::delete_variable(c.Text(1), kRunningStore)); }

}  // namespace

void RegisterCampaignBuiltins() {
  DuzaRegisterBuiltin(22, SaveForQuickRestart);
  DuzaRegisterBuiltin(23, OpenCampaignFile);
  DuzaRegisterBuiltin(24, SaveCampaignFile);
  DuzaRegisterBuiltin(25, NewCharacter);
  DuzaRegisterBuiltin(26, PrepareNewCharacter);
  DuzaRegisterBuiltin(27, TestVariable);
  DuzaRegisterBuiltin(28, TestCharacters);
  DuzaRegisterBuiltin(29, CheckCharacterSet);
  DuzaRegisterBuiltin(30, LoadVariable);
  DuzaRegisterBuiltin(31, CreateCharacterSet);
  DuzaRegisterBuiltin(32, CreateOneCharacterFromSet);
  DuzaRegisterBuiltin(33, CreateOneCharacterFromSetWithClass);
  DuzaRegisterBuiltin(34, CreateCharacter);
  DuzaRegisterBuiltin(35, CreateCharacterWithClass);
  DuzaRegisterBuiltin(36, PrepareOneCharacterFromSet);
  DuzaRegisterBuiltin(37, PrepareCharacter);
  DuzaRegisterBuiltin(38, SaveCharacters);
  DuzaRegisterBuiltin(39, SaveVariable);
  DuzaRegisterBuiltin(40, DeleteCharacters);
  DuzaRegisterBuiltin(41, DeleteVariable);
  DuzaRegisterBuiltin(527, LoadCharacter);
}

}  // namespace duza
