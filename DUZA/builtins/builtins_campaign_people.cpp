// The campaign's people between missions: the player chooses the team for the
// next mission (CharacterSelection) and hands out the mission's experience
// (RewardPeople).
//
// Both fill a record for a screen above, show it through a built-ins hook and
// read the player's choices back. Without the screen the choices are those the
// script gave: the team is the hired, changeable people, and each person's
// reward goes to the skill of its class (combat for classes beyond 4).
#include <algorithm>
#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_campaign_people.h"
#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/builtins/builtins_module.h"
#include "foundation/pascal.h"
#include "session/mission_folders.h"
#include "simulation/experience.h"
#include "simulation/objects/object_table.h"
#include "simulation/definitions/game_ids.h"

namespace duza {

namespace {

// The markers of CharacterSelection's units list.
constexpr int32_t kSelHired = -1, kSelNotHired = -2, kSelChangeable = -3, kSelNotChangeable = -4;
constexpr int32_t kSelChangeClass = -5, kSelDontChangeClass = -6;
constexpr int32_t kMaxPersonNumber = 20000;
constexpr int32_t kMaxClass = 99;
// The mission experience table by mission number 1..20: minimum and maximum.
constexpr std::array<int32_t, 21> kRewardMinimum{0,    400,  500,  600,  800,  1000, 1200, 1500, 1900, 2400, 3000,
                                                 3700, 4700, 5800, 7300, 9100, 4700, 5800, 7300, 9100, 4700};
constexpr std::array<int32_t, 21> kRewardMaximum{0,    700,   900,   1100,  1400,  1700, 2100,
                                                 2700, 3300,  4200,  5200,  6500,  8100, 10200,
                                                 12700, 15900, 8100, 10200, 12700, 15900, 8100};
// Stored experience units per displayed point in a campaign.
constexpr int32_t kCampaignExperienceScale = 30;
constexpr int32_t kSkillCount = 4;

simulation::TQMHuman* existing_person(int32_t number) {
  if (number < 1 || number > kMaxPersonNumber) return nullptr;
  simulation::PQMUnit o = simulation::object_by_number(number);
  return o != nullptr && o->kind == simulation::kKindPerson ? static_cast<simulation::TQMHuman*>(o) : nullptr;
}

// The numbers of a list argument (a single value counts as a list of one).
std::vector<int32_t> numbers_of(const TDuzaVar& value) {
  std::vector<int32_t> out;
  if (value.tag == kVarList) {
    for (const TDuzaVar& item : value.Items()) out.push_back(var_to_int(item));
  } else {
    out.push_back(var_to_int(value));
  }
  return out;
}

}  // namespace

TTeamSelection team_selection(int32_t minimum, int32_t maximum, const TDuzaVar& units, const TDuzaVar& classes) {
  TTeamSelection s;
  s.minimum = minimum;
  s.maximum = maximum;
  bool hired = true, changeable = false, change_class = false;
  for (const int32_t v : numbers_of(units)) {
    switch (v) {
      case kSelHired: hired = true; break;
      case kSelNotHired: hired = false; break;
      case kSelChangeable: changeable = true; break;
      case kSelNotChangeable: changeable = false; break;
      case kSelChangeClass: change_class = true; break;
      case kSelDontChangeClass: change_class = false; break;
      default:
        if (existing_person(v) == nullptr) break;
        s.members.push_back({v, hired ? (changeable ? 3 : 2) : (changeable ? 4 : 5), changeable, change_class});
        break;
    }
  }
  if (classes.tag == kVarList) {
    for (const TDuzaVar& item : classes.Items()) {
      TTeamClass c;
      if (item.tag == kVarList) {
        const auto& parts = item.Items();
        if (parts.empty()) continue;
        c.class_ = var_to_int(parts[0]);
        if (parts.size() > 1) c.minimum = var_to_int(parts[1]);
        if (parts.size() > 2) c.maximum = var_to_int(parts[2]);
      } else {
        c.class_ = var_to_int(item);
      }
      if (c.class_ >= 1 && c.class_ <= kMaxClass) s.classes.push_back(c);
    }
  }
  return s;
}

int32_t reward_experience(int32_t mission, int32_t medals) {
  if (mission < 1 || mission > 20) return 0;
  const int32_t g = std::clamp(medals, 0, 3);
  const size_t m = static_cast<size_t>(mission);
  return ((kRewardMaximum[m] - kRewardMinimum[m]) * g / 3 + kRewardMinimum[m]) * kCampaignExperienceScale;
}

std::u16string reward_text(int32_t experience) {
  return foundation::AnsiToWide("You gained " + std::to_string(experience / kCampaignExperienceScale) +
                                " experience points for each of your characters. \r\r"
                                "Select a character and then select skill you want to add experience to. "
                                "Even if the skill does not increase (no yellow bar appears), experience isn't "
                                "lost; it makes next level-up closer. \r"
                                "When you go through all your characters, click OK.");
}

namespace {

void CharacterSelection(TDuzaBuiltinCall& c) {
  TTeamSelection s = team_selection(c.Int(2), c.Int(3), c.Value(4), c.Value(5));
  set_var_empty_list(c.result);
  if (BuiltinsHooks.select_team) BuiltinsHooks.select_team(s);
  for (const TTeamMember& m : s.members) {
    simulation::TQMHuman* p = existing_person(m.person);
    if (p == nullptr) continue;
    if (m.group == 3) c.result.MutableItems().push_back(TDuzaVar::Int(m.person));
    // Left behind: one mission further from the last one played. The count
    // stops at 0 rather than wrapping to the largest value.
    if ((m.group == 4 || m.group == 5) && p->last_mission > 0) --p->last_mission;
  }
}

void RewardPeople(TDuzaBuiltinCall& c) {
  const int32_t mission = session::MissionFolders.mission_number;
  if (mission == 0) return;
  struct Rewarding {
    Rewarding() { DuzaBuiltinState.rewarding_people = true; }
    ~Rewarding() { DuzaBuiltinState.rewarding_people = false; }
  } rewarding;
  const TDuzaVar& medals = DuzaBuiltinState.gained_medals;
  const int32_t gained = medals.tag == kVarList ? static_cast<int32_t>(medals.Items().size()) : 0;
  const int32_t amount = reward_experience(mission, gained);
  std::vector<int32_t> people;
  for (const int32_t n : numbers_of(c.Value(1)))
    if (existing_person(n) != nullptr) people.push_back(n);
  std::vector<int32_t> skills;
  if (BuiltinsHooks.choose_reward_skills) skills = BuiltinsHooks.choose_reward_skills(reward_text(amount), people, amount);
  for (size_t i = 0; i < people.size(); ++i) {
    simulation::TQMHuman* p = existing_person(people[i]);
    if (p == nullptr) continue;
    int32_t skill = i < skills.size() ? skills[i] : 0;
    if (skill < 1 || skill > kSkillCount) skill = p->class_ >= 1 && p->class_ <= kSkillCount ? p->class_ : 1;
    simulation::add_experience_split(p, skill, amount);
  }
}

}  // namespace

void RegisterCampaignPeopleBuiltins() {
  DuzaRegisterBuiltin(42, CharacterSelection);
  DuzaRegisterBuiltin(43, RewardPeople);
}

}  // namespace duza
