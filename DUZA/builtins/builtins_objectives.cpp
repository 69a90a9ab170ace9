// The objective, hint and flow built-ins: the mission objectives the scripts
// edit through blocks of the mission texts, the campaign hints, the change to
// another map, the editor's exit and the next campaign mission.
//
// An objectives block is "# name", command lines and a closing "#": ADD <type>
// <key> with the display text on the next line, OUT <key>, CHG <key> with the
// new text on the next line, DEL <key> and DND (no dialog for this block).
#include <algorithm>
#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/script_report.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "foundation/text/language_texts.h"
#include "session/game_options.h"
#include "session/message_log.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"
#include "simulation/common_hints.h"
#include "simulation/definitions/game_ids.h"

namespace duza {

namespace {

// The headings of the objective kinds 1..3 and the log's hint prefix.
constexpr int32_t kMainHeadingText = 625, kAlternativeHeadingText = 627, kSecondaryHeadingText = 626;
constexpr int32_t kHintLogText = 379;
// The campaign codes of campaign index 1..4.
constexpr const char* kCampaignCodes[] = {"Am", "Ar", "Ru", "Ap"};

std::string UpperLine(const std::u16string& line) { return foundation::UpperCase(foundation::WideToAnsi(line)); }

// --- Objectives ----------------------------------------------------------------------------

int32_t HeadingText(int32_t kind) {
  return kind == 1 ? kMainHeadingText : kind == 2 ? kAlternativeHeadingText : kSecondaryHeadingText;
}

// The display lines; with markNew, new entries are listed as new and then become old.
void RebuildObjectiveLines(bool markNew) {
  TDuzaBuiltinState& s = DuzaBuiltinState;
  s.objective_lines.clear();
  int32_t kind = 0;
  for (TDuzaObjective& o : s.objectives) {
    if (o.kind != kind) {
      kind = o.kind;
      s.objective_lines.push_back(u"T" + foundation::GetText(HeadingText(kind)));
    }
    s.objective_lines.push_back(std::u16string(1, static_cast<char16_t>(o.state)) + o.text);
    if (markNew && o.state == 'N') o.state = 'O';
  }
}

TDuzaObjective* FindObjective(const std::string& key) {
  for (TDuzaObjective& o : DuzaBuiltinState.objectives)
    if (o.key == key) return &o;
  return nullptr;
}

// The objective kind of an ADD type word; 0 for none of the six.
int32_t ObjectiveKind(const std::string& type) {
  if (type == "MAIN" || type == "PRIMARY") return 1;
  if (type == "ALTERNATIVE" || type == "OPTIONALY" || type == "OPTIONAL") return 2;
  if (type == "SECONDARY") return 3;
  return 0;
}

void AddObjective(int32_t kind, const std::string& key, const std::u16string& text) {
  auto& list = DuzaBuiltinState.objectives;
  // After the last entry of its kind (the list stays ordered by kind).
  auto at = std::find_if(list.begin(), list.end(), [kind](const TDuzaObjective& o) { return o.kind > kind; });
  list.insert(at, TDuzaObjective{kind, 'N', key, text});
}

void ChangeMissionObjectives(TDuzaBuiltinCall& c) {
  const auto& lines = session::SessionFlow.mission_texts;
  const std::string header = "# " + foundation::UpperCase(c.Text(1));
  size_t i = 0;
  while (i < lines.size() && UpperLine(lines[i]) != header) ++i;
  if (i == lines.size()) {
    set_var_int(c.result, 0);
    return;
  }
  bool added = false, showDialog = false;
  const auto nextLine = [&]() -> std::u16string { return ++i < lines.size() ? lines[i] : std::u16string(); };
  for (++i; i < lines.size(); ++i) {
    const std::string line = UpperLine(lines[i]);
    if (line == "#") break;
    const std::string word = line.substr(0, 3);
    const std::string key = line.size() > 4 ? line.substr(4) : std::string();
    if (word == "ADD") {
      const size_t blank = key.find(' ');
      const std::string type = key.substr(0, blank);
      const std::string addKey = blank == std::string::npos ? std::string() : key.substr(blank + 1);
      const std::u16string text = nextLine();
      if (const int32_t kind = ObjectiveKind(type)) {
        AddObjective(kind, addKey, text);
        added = showDialog = true;
      } else {
        DuzaRuntimeError(&c.thread, "Unknown objective type '" + key + "'");
      }
    } else if (word == "OUT") {
      if (TDuzaObjective* o = FindObjective(key)) o->state = 'X';
    } else if (word == "CHG") {
      const std::u16string text = nextLine();
      if (TDuzaObjective* o = FindObjective(key)) o->text = text;
    } else if (word == "DEL") {
      auto& list = DuzaBuiltinState.objectives;
      const auto gone = std::find_if(list.begin(), list.end(), [&](const TDuzaObjective& o) { return o.key == key; });
      if (gone != list.end()) list.erase(gone);
    } else if (word == "DND") {
      showDialog = false;
    }
  }
  RebuildObjectiveLines(true);
  if (added && showDialog && session::GameOptions.AutoMissionObjectives && BuiltinsHooks.show_objectives)
    BuiltinsHooks.show_objectives(DuzaBuiltinState.objective_lines);
  RebuildObjectiveLines(false);
  set_var_int(c.result, 1);
}

// --- Hints ---------------------------------------------------------------------------------

void HintWith(TDuzaBuiltinCall& c, const std::string& name, int32_t parameter) {
  const int32_t campaign = session::MissionFolders.campaign_number;
  if (campaign < 1 || campaign > 4) {
    c.result = TDuzaVar();
    return;
  }
  const int32_t mission = session::MissionFolders.mission_number;
  const std::string key = foundation::Trim(foundation::UpperCase(
      std::string(kCampaignCodes[campaign - 1]) + (mission < 10 ? "0" : "") + std::to_string(mission) + " HINT X " + name));
  std::u16string text;
  // The campaign hints file's lines, read with the mission.
  if (!simulation::find_hint_text(session::MissionFolders.hints, key, text)) {
    DuzaRuntimeError(&c.thread, "Hint not found: " + key);
    set_var_int(c.result, 0);
    return;
  }
  text.erase(0, text.find_first_not_of(u'\r') == std::u16string::npos ? text.size() : text.find_first_not_of(u'\r'));
  if (BuiltinsHooks.show_hint) BuiltinsHooks.show_hint(text, parameter);
  session::MessageLog.entries.push_back(session::TDialogLog{foundation::GetText(kHintLogText) + u": " + text, 1, 4, 0, 0});
  set_var_int(c.result, 1);
}
void HintSpec(TDuzaBuiltinCall& c) { HintWith(c, c.Text(1), c.Int(2)); }
void Hint(TDuzaBuiltinCall& c) { HintWith(c, c.Text(1), 0); }

// --- Flow ----------------------------------------------------------------------------------

void ChangeMap(TDuzaBuiltinCall& c) {
  // Recorded, with the campaign data saved at once; the program's driver carries
  // the request out between ticks.
  session::RequestChangeMap(c.Text(2));
}

void ExitGame(TDuzaBuiltinCall&) {
  if (foundation::ProcessState.isEditorProgram && BuiltinsHooks.request_exit) BuiltinsHooks.request_exit();
}

void SetNextMission(TDuzaBuiltinCall& c) {
  int32_t n = c.Int(1);
  if (n < 1 || n > 3) {
    if (foundation::ProcessState.isEditorProgram)
      throw foundation::EQuelError("SetNextMission value " + std::to_string(n) + " Violates the 1..3 range");
    // The game takes the nearest choice there is.
    n = std::clamp(n, 1, 3);
  }
  session::SessionFlow.next_mission_choice = n + 1;
  TDuzaVar result = TDuzaVar::EmptyList();
  result.MutableItems().push_back(TDuzaVar::Int(1));
  result.MutableItems().push_back(TDuzaVar::String(""));
  DuzaBuiltinState.mission_result = std::move(result);
}

}  // namespace

void RegisterObjectiveBuiltins() {
  DuzaRegisterBuiltin(337, ChangeMissionObjectives);
  DuzaRegisterBuiltin(338, HintSpec);
  DuzaRegisterBuiltin(339, Hint);
  DuzaRegisterBuiltin(340, ChangeMap);
  DuzaRegisterBuiltin(341, ExitGame);
  DuzaRegisterBuiltin(536, SetNextMission);
}

}  // namespace duza
