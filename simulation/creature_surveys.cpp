// The surveys of apes, mastodons and tigers: fear and trust of what is around,
// the state they choose, their taming progress, and the taming itself.
//
// Draws: stream 6 for the creatures' choices, stream 16 for an ape's approach to
// its tamer, each in the order written here. Real arithmetic (the distance
// weights and the science factor) is rounded halves to even.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "DUZA/script_threads.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "foundation/text/language_texts.h"
#include "session/synchronised/session_values.h"
#include "simulation/activities.h"
#include "simulation/experience.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/display_names.h"
#include "simulation/grid_placement.h"
#include "simulation/human_attributes.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/simulation_hooks.h"
#include "simulation/task_list.h"
#include "simulation/unit_attributes.h"
#include "simulation/unit_services.h"
#include "simulation/upgrades.h"
#include "simulation/wild_creatures.h"

namespace simulation {

namespace {
namespace surveys {

constexpr int32_t kSurveyRange = 9;
constexpr int32_t kTamed = 30000;
constexpr int32_t kCreatureTickPeriod = 10;
constexpr uint8_t kStateTamed = 3;
// Class types of the surveyed people.
constexpr int32_t kTypeSoldier = 1, kTypeEngineer = 2, kTypeMechanic = 3, kTypeScientist = 4, kTypeTamer = 5,
                  kTypeApe = 6;
// The apes' states (apeman_param4), and the creatures' choices.
enum : int32_t { kCalm = 0, kFleeing = 1, kBeingTamed = 2, kAttacking = 3 };
constexpr int32_t kWoundedHealth = 250;
// Script events and barks of a taming, and its message text.
constexpr int32_t kApeTamedEvent = 17, kMastodonTamedEvent = 18, kTigerTamedEvent = 19;
constexpr int32_t kTamingBark = 2, kApeTamedBark = 4, kTigerTamedBark = 5, kMastodonTamedBark = 6;
constexpr int32_t kTamedText = 461, kTamedTextTime = 3000;
constexpr int32_t kTamedHistoryEvent = 12;
constexpr int32_t kApeTamedLogText = 386;

// Each draw moves stream 6 on, so adding, dropping or reordering one changes the choices that
// follow.
int32_t R6(int32_t n) { return foundation::RandStream6(n); }
// The unit number spreads the surveys over the ticks: number 7 surveys at ticks 3, 13, 23.
bool creature_tick(PQMUnit c) { return (session::SessionValues.current_tick + c->cislo) % kCreatureTickPeriod == 0; }
char head_code(PQMUnit o) { return o->tasks != nullptr ? o->tasks->code : 0; }
// Tasks with plan_flag set are not the creature's to drop, and while they last it makes no new
// plan. clear_own_plan keeps to the same rule.
bool may_plan(PQMUnit c) { return c->tasks == nullptr || !c->plan_flag; }
void clear_own_plan(PQMUnit c) {
  if (c->tasks != nullptr && !c->plan_flag) ClearTasks(c);
}
void lower(int32_t& progress, int32_t by) { progress = std::max(0, progress - by); }
bool tames(PQMUnit person, PQMUnit creature) {
  return person->activity == act_tame && (creature == nullptr || person->action_target.get() == creature);
}
bool is_mastodon(PQMUnit o) { return is_vehicle(o) && is_chassis31(o); }
int32_t science_pull(PQMUnit person, double per_factor) {
  return rnd(per_factor * science_factor(person_part(person)));
}

// The first candidate that is no person or a person outside any container; a
// non-person is replaced by the first such person when there is one.
PQMUnit choose_other(const std::vector<PQMUnit>& candidates) {
  PQMUnit other = nullptr;
  for (PQMUnit c : candidates) {
    if (!is_person(c) || person_part(c)->inside.empty()) {
      other = c;
      break;
    }
  }
  if (other == nullptr || is_person(other)) return other;
  for (PQMUnit c : candidates) {
    if (is_person(c) && person_part(c)->inside.empty()) return c;
  }
  return other;
}

// The creature's target of a state-3 choice from whoever last hit it (draws
// stream 6 for the forgetting).
PQMUnit hitter_target(PQMUnit c) {
  // The hitter is read before hit_by may be cleared, so this attack goes ahead even when the draw,
  // 30 in 100, makes the creature forget.
  const PQMUnit hitter = object_by_number(c->hit_by);
  if (R6(100) < 30) c->hit_by = -1;
  return hitter;
}

// What the survey of a tiger or mastodon found: the danger, the candidates
// (every object that counted), the other (choose_other) and the first
// candidate person taming `tamed` (any creature for nil).
struct TDangerSurvey {
  TCreatureNeighbours around;
  int32_t danger = 0;
  std::vector<PQMUnit> candidates;
  PQMUnit other = nullptr;
  PQMUnit tamer = nullptr;
};
// weigh(object, danger) gives what the object adds, -1 for one that does not count.
template <class Weigh>
TDangerSurvey survey_danger(PQMUnit c, PQMUnit tamed, Weigh&& weigh) {
  // weigh gets the running danger by reference and may lower it directly, as a tamer's science
  // does, besides returning a weight. A weight of 0 still makes a candidate: a tamer who is no
  // threat must be kept, or the search for the tamer below would miss them.
  TDangerSurvey s;
  s.around = gather_nearby(c, kSurveyRange);
  for (int32_t i = 0; i < s.around.count; ++i) {
    const PQMUnit o = s.around.objects[static_cast<size_t>(i)];
    const int32_t add = weigh(o, s.danger);
    if (add < 0) continue;
    s.danger += add;
    s.candidates.push_back(o);
  }
  s.other = choose_other(s.candidates);
  for (PQMUnit o : s.candidates) {
    if (is_person(o) && tames(o, tamed)) {
      s.tamer = o;
      break;
    }
  }
  return s;
}

// Flight and attack, alike for tigers and mastodons: the progress falls by 400.
void flee_or_attack(PQMUnit c, int32_t n, int32_t& progress, PQMUnit target, const TCreatureNeighbours& around) {
  lower(progress, 400);
  if (n == kFleeing) {
    flee(c, around);
    return;
  }
  clear_own_plan(c);
  if (c->tasks == nullptr) attack_order(c, target, false);
}

void announce_taming(PQMUnit creature, PQMUnit tamer, int32_t message_side, int32_t event, int32_t bark) {
  ClearTasks(creature);
  foundation::ShowTextMessage(static_cast<uint8_t>(message_side), kTamedText, kTamedTextTime, 1);
  duza::RaiseDuzaEvent2(event, creature->cislo, tamer->cislo);
  if (SimulationObjectsHooks.unit_exclamation) SimulationObjectsHooks.unit_exclamation(kTamingBark, tamer, bark, false, ' ');
}

// Turns a wild creature into a tamed one. The unit leaves the grid before its side and state
// change and is placed again after, so the grid is filled from the new values. Tigers return
// first, then mastodons; the history event, the log entry and the experience are left for the
// apes.
void tame(PQMUnit c, PQMUnit tamer) {
  RemoveFromGrid(c, true);
  if (TQMVehicle* mastodon = vehicle_part(c)) {
    // These two fields carried the taming marks of mastodon_step; left alone they would read as
    // cargo.
    mastodon->cargo[1] = 0;
    mastodon->cargo_total = 0;
    c->side = tamer->side;
    c->mode_x = c->x;
    c->mode_y = c->y;
  } else {
    TQMHuman* p = person_part(c);
    if (p->class_ != kClassApeman) p->apeman_param3 = 0;
    // An apeman joins the tamer's side while a tiger keeps its own, which is why the tiger's
    // message below is sent to the tamer's side.
    if (p->class_ == kClassApeman) c->side = tamer->side;
    c->mode_x = -1;
    c->mode_y = tamer->cislo;
    p->tamer = tamer;
  }
  c->unitmode = true;
  c->state = kStateTamed;
  Place_unit(c, true);
  if (SimulationHooks.recolour_unit) SimulationHooks.recolour_unit(c);
  if (is_vehicle(c)) {
    UpdateVehicleStats(c);
  } else {
    UpdateHumanStats(c);
  }
  const bool tiger = is_class14(c);
  if (!tiger && SimulationHooks.refresh_screens) SimulationHooks.refresh_screens(kRefreshPanels);
  if (tiger) {
    announce_taming(c, tamer, tamer->side, kTigerTamedEvent, kTigerTamedBark);
    return;
  }
  c->unsuitable.fill(-1);
  if (is_vehicle(c)) {
    announce_taming(c, tamer, c->side, kMastodonTamedEvent, kMastodonTamedBark);
    StartKneel(c);
    return;
  }
  announce_taming(c, tamer, c->side, kApeTamedEvent, kApeTamedBark);
  if (SimulationHooks.add_history_event) SimulationHooks.add_history_event(tamer->side, kTamedHistoryEvent, c->cislo);
  if (SimulationObjectsHooks.add_message_log && is_person(c)) {
    SimulationObjectsHooks.add_message_log(c, foundation::GetText(kApeTamedLogText) + u": " +
                                                  character_display_name(person_part(c)->name),
                                           0, c->x, c->y, 0);
  }
  add_taming_experience(tamer);
  SetSortNum(c);
}

void approach_tamer(TQMHuman* ape, PQMUnit other) {
  if (other == nullptr) return;
  if (!(foundation::RandStream16(100) <= 9 || ape->taskdelay > 70)) return;
  // The ape comes closer as the taming goes on: at progress 0 it wants distance 9, at 15000 it
  // wants 4 (4.5 cut off), at 30000 it wants 0.
  const int32_t wanted = (kTamed - ape->apeman_param3) * 9 / kTamed;
  const int32_t a = object_distance(ape, other);
  if (a == wanted) return;
  const auto sign = [](int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
  const int32_t sx = sign(other->x - ape->x), sy = sign(other->y - ape->y);
  // Each axis gets its own draw, from 0 to the distance still to change: at distance 9 with 4
  // wanted, m is 6 and a step is 0 to 5. An ape that is too near moves away instead.
  const int32_t m = std::abs(a - wanted) + 1;
  const int32_t u = foundation::RandStream16(m), v = foundation::RandStream16(m);
  const int32_t toward = a > wanted ? 1 : -1;
  move_to_hex(ape, ape->x + toward * sx * u, ape->y + toward * sy * v, false);
  ape->taskdelay = 0;
}

}  // namespace surveys
}  // namespace

// A tiger surveys, chooses and acts in one go. The first case that fits wins: flight, being tamed,
// an unprovoked attack, an attack on whoever hit it, else calm. The choice then moves the progress
// in apeman_param3, and tame runs once that is full and a tamer was found.
void tiger_step(PQMUnit c) {
  using namespace surveys;
  TQMHuman* tiger = person_part(c);
  if (tiger == nullptr || !creature_tick(c) || !may_plan(c)) return;
  const TDangerSurvey s = survey_danger(c, nullptr, [c](PQMUnit o, int32_t& danger) {
    const int32_t d = object_distance(c, o);
    if (d < 1 || d > 9) return -1;
    // q grows with distance, from 10 at 1 to 90 at 9, so a vehicle weighs 40 next to the tiger and
    // 4 at the edge. The range test above keeps 10 - d from reaching 0.
    const int32_t q = 90 / (10 - d);
    if (is_vehicle(o)) return is_mastodon(o) ? -1 : 400 / q;
    if (is_building(o)) return 300 / q;
    if (!is_person(o)) return -1;
    const int32_t type = human_class_type(o);
    if (type == kTypeSoldier) return 150 / q;
    if (type == kTypeEngineer || type == kTypeMechanic || type == kTypeScientist || type == kTypeApe) return 100 / q;
    if (type != kTypeTamer) return -1;
    if (tames(o, c)) danger += science_pull(o, -40);
    return head_code(o) == 'A' ? 150 / q : 0;
  });
  const int32_t danger = s.danger;
  const PQMUnit other = s.other, tamer = s.tamer;
  const int32_t courage = tiger->aggressivity;
  // Courage 20 gives 710: the draw for an unprovoked attack succeeds in 710 of 40000 cases, the
  // one against a known hitter in 710 of 1000.
  const int32_t v = 10 * courage + 510;
  int32_t n = kCalm;
  PQMUnit target = nullptr;
  if (courage < danger) {
    n = kFleeing;
  } else if (tamer != nullptr && tamer->action_target.get() == c && c->tasks == nullptr) {
    n = kBeingTamed;
  } else if (R6(40000) < v) {
    if (other != nullptr && other->side != c->side && !is_building(other)) {
      n = kAttacking;
      target = other;
    }
  } else if (object_by_number(c->hit_by) != nullptr && R6(1000) < v) {
    target = hitter_target(c);
    n = kAttacking;
  }
  int32_t& progress = tiger->apeman_param3;
  if (n == kCalm) {
    lower(progress, 400);
    if (R6(1000) < 30) {
      c->hit_by = -1;
      clear_own_plan(c);
    }
  } else if (n == kBeingTamed) {
    TurnToFace(c, tamer, 30);
    // With courage 40 and danger -20 a survey adds 900, so 34 surveys fill the 30000. The gain is
    // not negative here, since danger above courage would have meant flight.
    progress = std::max(0, progress + (courage - danger) * 1500 / 100);
  } else {
    flee_or_attack(c, n, progress, target, s.around);
  }
  if (progress > kTamed - 1 && tamer != nullptr) tame(c, tamer);
}

// Works like tiger_step with other measures: weights do not depend on distance, the creature's own
// side is left out, and a fixed danger limit takes the place of courage. The progress sits in
// cargo[1].
void mastodon_step(PQMUnit c) {
  using namespace surveys;
  TQMVehicle* mastodon = vehicle_part(c);
  if (mastodon == nullptr || !may_plan(c) || !creature_tick(c)) return;
  const TDangerSurvey s = survey_danger(c, c, [c](PQMUnit o, int32_t& danger) {
    if (o->side == c->side) return -1;
    if (is_vehicle(o)) return is_mastodon(o) ? -1 : 50;
    if (is_building(o)) return 20;
    if (!is_person(o)) return -1;
    const int32_t type = human_class_type(o);
    if (type == kTypeSoldier) return 15;
    if (type == kTypeEngineer || type == kTypeMechanic || type == kTypeScientist) return 10;
    if (type != kTypeTamer) return -1;
    if (tames(o, c)) danger += science_pull(o, -40);
    return head_code(o) == 'A' ? 15 : 0;
  });
  const int32_t danger = s.danger;
  const PQMUnit other = s.other, tamer = s.tamer;
  int32_t n = kCalm;
  PQMUnit target = nullptr;
  // One soldier weighs 15 and stays below the limit; a soldier with an engineer makes 25. At side
  // 0 flight is then certain, otherwise it has 20 chances in 100, and a number is drawn just in
  // that second case.
  if (danger >= 16 && (c->side == 0 || R6(100) < 20)) {
    n = kFleeing;
  } else if (tamer != nullptr && c->tasks == nullptr) {
    n = kBeingTamed;
  } else if (R6(50000) < 660) {
    if (other != nullptr) {
      n = kAttacking;
      target = other;
    }
  } else if (object_by_number(c->hit_by) != nullptr && R6(5000) < 660) {
    target = hitter_target(c);
    n = kAttacking;
  }
  // hitter_target does not look at sides, so a hit from the mastodon's own side is let pass here.
  if (n == kAttacking && target != nullptr && target->side == c->side) n = kCalm;
  int32_t& progress = mastodon->cargo[1];
  if (n == kCalm) {
    lower(progress, 400);
    if (R6(1000) < 30) clear_own_plan(c);
  } else if (n == kBeingTamed) {
    TurnToFace(c, tamer, 40);
    // Danger -40 adds 550. Danger may also be above 15 here, when the flight draw failed; the
    // progress then falls, but not below 0.
    progress = std::max(0, progress + (15 - danger) * 1000 / 100);
    mastodon->cargo_total = 1;
  } else {
    flee_or_attack(c, n, progress, target, s.around);
  }
  if (progress > kTamed - 1 && tamer != nullptr) tame(c, tamer);
}

// An ape weighs fear against trust and smooths both against the last survey. apeman_param1 and
// apeman_param2 hold the last fear and trust, apeman_param3 the progress, apeman_param4 the state
// it is acting on.
void ape_step(PQMUnit c) {
  using namespace surveys;
  TQMHuman* ape = person_part(c);
  if (ape == nullptr || !may_plan(c)) return;
  // Counts calls, not surveys. A task of the ape's own that is still there past 104 is dropped,
  // unless its code is '>', so the ape does not hang in it.
  ++ape->taskdelay;
  if (c->tasks != nullptr && head_code(c) != '>' && ape->taskdelay > 104 && !c->plan_flag) {
    ClearTasks(c);
    ape->taskdelay = 0;
    ape->apeman_param4 = kCalm;
  }
  if (!creature_tick(c)) return;
  const TCreatureNeighbours around = gather_nearby(c, kSurveyRange);
  int32_t fear = 0, trust = 0;
  PQMUnit other = nullptr, tamer = nullptr;
  for (int32_t i = 0; i < around.count; ++i) {
    const PQMUnit o = around.objects[static_cast<size_t>(i)];
    const int32_t d = object_distance(c, o);
    // Full weight up to distance 4, then 0.2 less per hex down to 0 at 9: a vehicle at 6 adds 45
    // fear.
    const double k = d <= 4 ? 1.0 : d <= 9 ? 1.0 - 0.2 * (d - 4) : 0.0;
    if (is_vehicle(o)) {
      if (!is_mastodon(o)) fear += rnd(75 * k);
      continue;
    }
    if (is_building(o)) {
      fear += rnd(50 * k);
      continue;
    }
    if (!is_person(o)) continue;
    const int32_t type = human_class_type(o);
    if (type == kTypeSoldier) {
      const bool crawls_off_its_hex = person_part(o)->crawl && world_distance(o->x - c->x, o->y - c->y) > 4.5;
      if (!crawls_off_its_hex) fear += rnd(25 * k);
    } else if (type == kTypeEngineer || type == kTypeMechanic) {
      fear += rnd(10 * k);
    } else if (type == kTypeScientist) {
      if (head_code(o) == 'T') {
        trust += science_pull(o, 10);
        fear += science_pull(o, -15);
      }
      if (head_code(o) == 'A') fear += rnd(25 * k);
    } else if (type == kTypeApe) {
      if (o->health < kWoundedHealth) {
        fear += 50;
      } else {
        // Moods spread between apes: a calm one takes fear away, one being tamed adds trust, a
        // fleeing or attacking one costs trust.
        switch (person_part(o)->apeman_param4) {
          case kCalm: fear -= 10; break;
          case kFleeing: trust -= 10; break;
          case kBeingTamed: trust += 10; break;
          case kAttacking: trust -= 20; break;
          default: break;
        }
      }
    }
    if (type >= kTypeSoldier && type <= kTypeScientist) {
      if (other == nullptr) other = o;
      if (tamer == nullptr && o->activity == act_tame) tamer = o;
    }
  }
  // Smoothing with the previous survey.
  const int32_t last_fear = ape->apeman_param1, last_trust = ape->apeman_param2;
  int32_t& progress = ape->apeman_param3;
  const int32_t courage = ape->aggressivity;
  // A rise in fear is ignored while courage covers it, with progress taking off up to 50: courage
  // 50, last fear 40, new fear 70 and progress 15000 give 70 - 25 = 45, so fear stays 40. Beyond
  // that it jumps to the new value at once.
  if (last_fear < fear && fear - progress * 50 / kTamed <= courage) fear = last_fear;
  // A fall goes a tenth of the way plus 1 per survey: from 60 towards 20 gives 55. The 1 closes
  // small differences too, where the tenth cuts to 0. Trust moves this way in both directions.
  if (last_fear > fear) fear = last_fear - (last_fear - fear) * 10 / 100 - 1;
  if (last_trust < trust) trust = last_trust + (trust - last_trust) * 10 / 100 + 1;
  if (last_trust > trust) trust = last_trust - (last_trust - trust) * 10 / 100 - 1;
  int32_t n = kCalm;
  if (tamer != nullptr && fear <= courage && courage <= trust) {
    n = kBeingTamed;
  } else if (other != nullptr && fear != 0 && courage < fear) {
    n = kFleeing;
  } else if (other != nullptr && trust < courage && fear < courage && R6(100) < courage + 50 - fear - trust) {
    // Courage 50, fear 20 and trust 30 attack in 50 of 100 cases. The draw comes last in the
    // condition, so stream 6 moves on just when the rest holds.
    n = kAttacking;
  }
  // A changed choice drops the ape's own running task, so the new one can start below in the same
  // survey.
  if (c->tasks != nullptr && !c->plan_flag && n != ape->apeman_param4) {
    ClearTasks(c);
    ape->taskdelay = 0;
    ape->apeman_param4 = kCalm;
  }
  if (c->tasks == nullptr) {
    if (n == kFleeing) flee(c, around);
    if (n == kBeingTamed) approach_tamer(ape, other);
    if (n == kAttacking) attack_order(c, other, false);
    // Stored just when the choice could be acted on; while a task runs on, the old state stays and
    // decides the progress below.
    ape->apeman_param4 = static_cast<uint8_t>(n);
  }
  switch (ape->apeman_param4) {
    case kBeingTamed: {
      // A side whose trust upgrade reads 0 gains nothing rather than dividing by it.
      const int32_t divisor = tamer != nullptr ? upgrade_value(kUpgradeApeTrust, tamer->side) : 0;
      if (tamer == nullptr) {
        lower(progress, 200);
      } else if (divisor != 0) {
        // Trust 60, fear 20 and a divisor of 100 add 800; a larger divisor slows the taming.
        progress = std::max(0, progress + (trust - fear) * 2000 / divisor);
      }
      break;
    }
    case kFleeing:
    case kAttacking:
      lower(progress, 500);
      break;
    default:
      lower(progress, 200);
      break;
  }
  if (progress >= kTamed && tamer != nullptr) tame(c, tamer);
  // The smoothed values are stored, not the raw sums, so the next survey carries on from them.
  ape->apeman_param1 = fear;
  ape->apeman_param2 = trust;
}

}  // namespace simulation
