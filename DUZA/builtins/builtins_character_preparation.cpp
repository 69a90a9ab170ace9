// The character preparation built-ins: randomised person creation fields around
// a wanted skill level, so that the people a script creates differ in a
// controlled way, and the experience of existing people.
//
// Every draw comes from the mission stream (14) in a fixed order, so a replay
// or a multiplayer peer prepares the same people. Levels are taken as they come
// (a level above 10 is the skill itself); the products are computed in 64 bits
// and stored saturated, so no level a script gives can overflow a field.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/builtins/script_objects.h"
#include "foundation/random_streams.h"
#include "simulation/experience.h"
#include "simulation/definitions/definitions.h"
#include "simulation/human_attributes.h"

namespace duza {

namespace {

using simulation::TQMHuman;

constexpr int32_t kSkills = 4;
constexpr int32_t kTopLevel = 10;

int32_t R(int32_t n) { return foundation::RandStream14(n); }

int32_t Saturated(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

// percent x amount / 100, rounded to the nearest integer with halves to even.
int32_t NearPercent(int64_t percent, int64_t amount) {
  const int64_t n = percent * amount;
  int64_t q = n / 100;
  const int64_t rest = n % 100;
  if (rest > 50 || (rest == 50 && (q & 1) != 0)) ++q;
  return Saturated(q);
}

int64_t Magnitude(int32_t v) { return std::llabs(static_cast<int64_t>(v)); }

void ExplicitExperienceOff() { DuzaBuiltinState.hc_explicit_experience = false; }

void PrepareAttributes(int32_t favoured) {
  for (int32_t i = 1; i <= 2; ++i) {
    int32_t v = 10;
    if (favoured == 0) {
      v -= R(3);
      v += R(3);
    } else if (i == favoured) {
      v -= R(2);
      v += R(2);
      v += R(2);
    } else {
      v -= R(2);
      v += R(2);
      v -= R(2);
    }
    DuzaBuiltinState.hc_attr[static_cast<size_t>(i - 1)] = v;
  }
}

int32_t OwnSkillOf(int32_t human_class) {
  return human_class >= 1 && human_class <= 99 ? simulation::class_type_of_class(human_class) : 0;
}

void PrepareSkills(int32_t human_class, int32_t level) {
  TDuzaBuiltinState& s = DuzaBuiltinState;
  const int32_t own = OwnSkillOf(human_class);
  const int64_t a = Magnitude(level);
  for (int32_t i = 1; i <= kSkills; ++i) {
    const int32_t r = R(100);
    int32_t basic = 0;
    if (i == own)
      basic = level < 0 ? (r < 10 ? 3 : r < 80 ? 2 : 1) : (r < 10 ? 2 : r < 80 ? 1 : 0);
    else
      basic = level < 0 ? (r < 10 ? 1 : 0) : (r < 10 ? 2 : r < 40 ? 1 : 0);
    int32_t target = 0;
    if (level <= kTopLevel) {
      target = i == own ? NearPercent(70 + R(70), a) : NearPercent(R(70), a);
    } else {
      target = level;
      basic = 0;
    }
    s.hc_basic_skills[static_cast<size_t>(i - 1)] = basic;
    s.hc_skill_bonus[static_cast<size_t>(i - 1)] = std::max(0, target - basic);
  }
  ExplicitExperienceOff();
}

void PrepareCustom(const TDuzaVar& levels) {
  TDuzaBuiltinState& s = DuzaBuiltinState;
  const auto& items = levels.Items();
  for (int32_t i = 1; i <= kSkills; ++i) {
    const int32_t v = static_cast<size_t>(i) <= items.size() ? var_to_int(items[static_cast<size_t>(i - 1)]) : 0;
    int32_t basic = 0;
    if (v < 0)
      basic = R(100) < 70 ? 2 : 1;
    else if (v > 0)
      basic = R(100) < 30 ? 1 : 0;
    const int32_t target = NearPercent(70 + R(70), Magnitude(v));
    s.hc_basic_skills[static_cast<size_t>(i - 1)] = basic;
    s.hc_skill_bonus[static_cast<size_t>(i - 1)] = std::max(0, target - basic);
  }
  ExplicitExperienceOff();
}

void PrepareWholeHuman(int32_t sex, int32_t human_class, int32_t level) {
  if (sex == 0) sex = R(100) >= 30 ? 1 : 2;
  if (human_class == 0) human_class = R(4) + 1;
  DuzaBuiltinState.hc_sex = sex;
  DuzaBuiltinState.hc_class = human_class;
  PrepareAttributes(sex);
  PrepareSkills(human_class, level);
}

void PrepareAttr(TDuzaBuiltinCall& c) { PrepareAttributes(c.Int(1)); }
void PrepareClassSkills(TDuzaBuiltinCall& c) { PrepareSkills(c.Int(1), c.Int(2)); }
template <int32_t Class>
void PrepareClassSkillsOf(TDuzaBuiltinCall& c) {
  PrepareSkills(Class, c.Int(1));
}
void PrepareCustomSkills(TDuzaBuiltinCall& c) { PrepareCustom(c.List(1)); }
void PrepareHuman(TDuzaBuiltinCall& c) { PrepareWholeHuman(c.Int(1), c.Int(2), c.Int(3)); }
template <int32_t Class>
void PrepareHumanOf(TDuzaBuiltinCall& c) {
  PrepareWholeHuman(c.Int(1), Class, c.Int(2));
}

TQMHuman* ArgPerson(TDuzaBuiltinCall& c, int k) { return simulation::person_part(ArgObject(c, k)); }

// Scripts speak of experience in the points the screens show; the world pays it
// scaled as it keeps it (simulation::add_script_experience).
void AddExperience(TDuzaBuiltinCall& c) {
  TQMHuman* p = ArgPerson(c, 1);
  const int32_t skill = c.Int(2);
  if (!p || skill < 1 || skill > kSkills) {
    set_var_bool(c.result, false);
    return;
  }
  simulation::add_script_experience(p, skill, c.Int(3));
  set_var_bool(c.result, true);
}

void CopySkills(TDuzaBuiltinCall& c) {
  const TQMHuman* from = ArgPerson(c, 1);
  TQMHuman* to = ArgPerson(c, 2);
  if (!from || !to) {
    set_var_bool(c.result, false);
    return;
  }
  to->skill = from->skill;
  to->bskill = from->bskill;
  to->experience = from->experience;
  simulation::UpdateHumanStats(to);
  set_var_bool(c.result, true);
}

// Perfect experience: every skill holds the experience of the top level's step.
void SetPerfectExperience(TDuzaBuiltinCall& c) {
  TQMHuman* p = ArgPerson(c, 1);
  if (!p) {
    set_var_bool(c.result, false);
    return;
  }
  for (int32_t i = 1; i <= kSkills; ++i) p->experience[static_cast<size_t>(i)] = simulation::experience_step(kTopLevel);
  simulation::recompute_skill_levels(p);
  simulation::UpdateHumanStats(p);
  set_var_bool(c.result, true);
}

}  // namespace

void RegisterCharacterPreparationBuiltins() {
  DuzaRegisterBuiltin(373, PrepareAttr);
  DuzaRegisterBuiltin(374, PrepareClassSkills);
  DuzaRegisterBuiltin(375, PrepareClassSkillsOf<1>);
  DuzaRegisterBuiltin(376, PrepareClassSkillsOf<2>);
  DuzaRegisterBuiltin(377, PrepareClassSkillsOf<3>);
  DuzaRegisterBuiltin(378, PrepareClassSkillsOf<4>);
  DuzaRegisterBuiltin(379, PrepareCustomSkills);
  DuzaRegisterBuiltin(380, PrepareHuman);
  DuzaRegisterBuiltin(381, PrepareHumanOf<1>);
  DuzaRegisterBuiltin(382, PrepareHumanOf<2>);
  DuzaRegisterBuiltin(383, PrepareHumanOf<3>);
  DuzaRegisterBuiltin(384, PrepareHumanOf<4>);
  DuzaRegisterBuiltin(492, AddExperience);
  DuzaRegisterBuiltin(510, CopySkills);
  DuzaRegisterBuiltin(542, SetPerfectExperience);
}

}  // namespace duza
