// The acting tick of the skirmish macro: the unit classes, the workplaces its
// base offers, the walk of the main list with its running budget (each line's
// requests at a priority 1.25 times below the line above), then the sharing of
// the units over the requests by priority and suitability and their orders.
//
// Priorities are long doubles: 1.25^(100 - line) keeps its ratios exact enough
// to order a few hundred lines, 0 stays below every requested workplace.
//
// A mine wish on a deposit the side has not discovered sends a scientist there
// (a prospect workplace); a finished bunker or turret whose weapon is not one
// its fortification lists gets one from a factory.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "foundation/process_helpers.h"
#include "macros/macro_slots.h"
#include "session/session_hooks.h"
#include "macros/macro_orders.h"
#include "macros/skirmish_macro.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "simulation/bases.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/object_predicates.h"
#include "simulation/step_services.h"
#include "simulation/task_list.h"
#include "simulation/upgrades.h"
#include "simulation/world_services.h"

namespace macros {

namespace {

using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMVehicle;

// A hard cap kept by add_place. The depot and the builder workplaces are added before the
// factories and laboratories, so when many builders are offered it is the buildings late in the
// object table that get no workplace.
constexpr int32_t kMaxWorkplaces = 20;
constexpr int32_t kMaxCrateTargets = 10;
// Compared with distance plus size, so a single crate (size 1) is considered up to 148 hexes from
// the depot: 149 + 1 already reaches the limit.
constexpr int32_t kCrateScoreLimit = 150;
// Unit classes and their worker points.
constexpr int32_t kCranes = 1, kCargo = 2, kApemen = 3, kPeople = 4;
// Indexed by unit class; index 0 stands for no class. Workplaces count their demand in these
// points and not in heads: one crane covers 3 of a wanted 10, a person 1.
constexpr std::array<int32_t, 5> kWorkerPoints{0, 3, 5, 1, 1};
// Workplace kinds and states.
constexpr uint8_t kWorkBuilder = 0, kWorkFactory = 1, kWorkLab = 2, kWorkDepot = 3, kWorkProspect = 4,
                  kWorkParking = 5;
// A workplace starts offered, a main-list line turns it into requested, and an upgrade of its
// building turns it into withdrawn. After drop_unused_and_park only requested ones remain.
constexpr uint8_t kOffered = 0, kRequested = 1, kWithdrawn = 2;
// Technologies the macro tests.
constexpr int32_t kTechApesWork = 2, kTechSiberiumProspecting = 20, kTechTurrets = 32;
// The specs table's kinds of the two deposits.
constexpr int32_t kOilDeposit = 1, kSiberiumDeposit = 2;
// What a fortification weapon costs in material when no factory can make one.
constexpr int32_t kFortWeaponCostWithoutFactory = 10;
// Research of these needs an apeman in the laboratory: walk skips them when the side's macro has
// none, and may_serve lets people in only once an apeman has a place there.
constexpr std::array<int32_t, 4> kApemanTechs{2, 3, 4, 11};

bool apeman_tech(int32_t t) { return std::find(kApemanTechs.begin(), kApemanTechs.end(), t) != kApemanTechs.end(); }

// One job of the tick, first offered by a building and then filled in by a line of the main list.
// Functions hand out pointers into TPlan::places, so nothing may be added to that vector while
// such a pointer is held.
struct TWorkplace {
  uint8_t kind = 0;
  TObjectRef building;
  uint8_t state = kOffered;
  long double priority = 0;
  TObjectRef target;
  // Points into the macro's main_list, which must not change during the tick. It is null for the
  // parking job and for a depot that no line asked for, so the order functions test it before
  // reading.
  const TMcSMainEntry* entry = nullptr;
  // Both are worker points. assign_quotas stops adding once assigned reaches wanted, but the last
  // unit may overshoot: a crane on a job wanting 1 leaves assigned at 3.
  int32_t wanted = 0, assigned = 0;
  // Units still to come from each class, indexed 1..4. assign_quotas raises the numbers and
  // pick_units counts them down as it names the units.
  std::array<int32_t, 5> quota{};
  std::vector<int32_t> units;
  int32_t x = 0, y = 0;          // place, or chassis and engine, or the technology in x
  int32_t param1 = 0, param2 = 0;  // direction and building type, or control and weapon
};

struct TCrateTarget {
  int32_t x = 0, y = 0, count = 0, score = 0;
};

// The working state of one acting tick.
struct TPlan {
  int32_t index = 0;
  TMcSkirmish* s = nullptr;
  // Object numbers of the members by class, at most kMcListCapacity in each. pick_units erases a
  // number when it gives the unit a job, so the lists shrink to the units left without one.
  std::array<std::vector<int32_t>, 5> classes;  // 1..4
  std::vector<TWorkplace> places;
  // Not the same as s->base, which is the object number of the depot building. It is set in
  // make_workplaces alone and stays 0 for the whole tick when there is no depot at that moment.
  int32_t base = 0;  // the base number of the depot
  // True when a mine of that resource belonging to this base can act. The factory scores refuse
  // parts that cost oil or siberium without it, whatever the stock holds.
  bool oil_mine = false, siberium_mine = false;
  std::vector<TCrateTarget> crates;
  // What is left of the base's materials 1..3, at indices 0..2. Lines lower it in list order, so a
  // high wish that cannot be paid yet keeps its material from the lines below.
  std::array<int32_t, 3> budget{};
  int32_t line = 1;
  // Result of the last successful factory search of find_workplace. A later search overwrites it
  // and a failed one leaves old values, so read it straight after the search and only when a
  // workplace came back.
  std::array<int32_t, 4> combination{};  // chassis, engine, control, weapon
  std::array<int32_t, 3> combination_cost{};

  long double line_priority() const { return std::pow(1.25L, static_cast<long double>(100 - line)); }
  PQMUnit depot() const { return simulation::object_by_number(s->base); }
};

// --- Unit classes --------------------------------------------------------------------

void sort_classes(TPlan& p) {
  const TMcSlot& slot = McSlot(p.index);
  // Side and nation are taken anew each acting tick from the first member that gets a class. With
  // no such member they stay 0, and McSkirmishPlanAndOrder stops there.
  p.s->side = 0;
  p.s->nation = 0;
  bool first = true;
  for (const TObjectRef& r : slot.units) {
    const PQMUnit o = r.get();
    // A unit may still be listed in the slot while its mc_commands names something else. Such a
    // unit is passed over, so this macro gives it no job.
    if (o == nullptr || o->mc_commands != slot.id) continue;
    int32_t c = 0;
    // A vehicle that cannot act fails this test and is no person either, so it gets no class. The
    // crane test comes before the cargo test, which keeps a crane out of the cargo class.
    if (simulation::is_vehicle(o) && simulation::can_act(o)) {
      const int32_t w = simulation::object_base_weapon(o);
      if (w == simulation::kWeaponAmericanCrane || w == simulation::kWeaponRussianCrane) c = kCranes;
      else if (simulation::can_carry(o)) c = kCargo;
    } else if (simulation::is_person(o)) {
      const int32_t type = simulation::human_class_type(o);
      if (type == simulation::kClassTypeApeman) c = kApemen;
      else if (type >= simulation::kClassTypeSoldier && type <= simulation::kClassTypeScientist) c = kPeople;
    }
    if (c == 0) continue;
    // Units beyond the capacity are left without a job for this tick, but they can still supply
    // the side and nation below.
    if (p.classes[static_cast<size_t>(c)].size() < static_cast<size_t>(kMcListCapacity))
      p.classes[static_cast<size_t>(c)].push_back(o->cislo);
    if (first) {
      p.s->side = o->side;
      p.s->nation = o->nation;
      first = false;
    }
  }
}

// --- Workplaces ------------------------------------------------------------------------

void choose_crates(TPlan& p, PQMUnit depot, int32_t n) {
  // Keeps the n best targets sorted by rising score. List 7, the unreachable places, is left out
  // of the loop on purpose, so no unit is sent there again from here.
  for (int32_t k = 1; k <= kCratesUnknown; ++k) {
    const TMcIntArray& list = p.s->crates[static_cast<size_t>(k)];
    // An unknown count is charged 14, so known crates win at a similar distance: an unknown heap
    // 10 hexes away scores 24 and comes after a heap of 3 crates 20 hexes away, which scores 23.
    const int32_t size = k == kCratesUnknown ? 14 : k;
    for (int32_t i = 1; i <= list.count; ++i) {
      // Undoes McPackPosition: 2053 gives x = 5 and y = 2. This holds as long as x stays in
      // 0..1023.
      const int32_t x = list.at(i) % 1024, y = list.at(i) / 1024;
      const int32_t score = simulation::hex_distance(x, y, depot->x, depot->y) + size;
      const bool full = static_cast<int32_t>(p.crates.size()) >= n;
      if (score >= kCrateScoreLimit || (full && score >= p.crates.back().score)) continue;
      // Goes in before the first target with an equal or higher score, which keeps the list
      // sorted. Its last element is therefore the worst one, the one compared against and dropped
      // once the list is full.
      auto at = std::find_if(p.crates.begin(), p.crates.end(), [score](const TCrateTarget& t) { return t.score >= score; });
      p.crates.insert(at, {x, y, std::min(size, 5), score});
      if (static_cast<int32_t>(p.crates.size()) > n) p.crates.pop_back();
    }
  }
}

void add_place(TPlan& p, uint8_t kind, PQMUnit building, int32_t wanted) {
  // A full list swallows the request without a sign to the caller.
  if (static_cast<int32_t>(p.places.size()) >= kMaxWorkplaces) return;
  TWorkplace w;
  w.kind = kind;
  w.building = building;
  w.wanted = wanted;
  p.places.push_back(w);
}

// Fills places from the depot and its base. The order matters: first_offered takes the earliest
// match, and find_workplace keeps the earlier one of two equal scores.
void make_workplaces(TPlan& p) {
  TMcSkirmish& s = *p.s;
  const auto count = [&p](int32_t c) { return static_cast<int32_t>(p.classes[static_cast<size_t>(c)].size()); };
  PQMUnit depot = p.depot();
  // The depot was lost or has changed sides, so the macro forgets it. walk_building may adopt
  // another one later in the same tick, but p.base then stays 0 and its stock counts from the next
  // acting tick.
  if (s.base > 0 && (depot == nullptr || depot->side != s.side)) {
    s.base = 0;
    depot = nullptr;
  }
  if (s.base > 0) {
    const TQMBuilding* b = simulation::building_part(depot);
    p.base = b != nullptr ? b->base : 0;
    McAssert(p.base > 0, "Assertion failure");
    if (simulation::can_act(depot)) {
      choose_crates(p, depot, std::min(kMaxCrateTargets, count(kCargo) + count(kApemen) + count(kPeople)));
      // Cargo vehicles take a target each and the crates of the remaining targets are counted for
      // carrying by hand. With 2 cargo vehicles and targets of 5, 3, 2 and 1 crates this gives 2 +
      // (2 + 1) = 5. At least one point is wanted even with no crates known.
      int32_t wanted = std::min(count(kCargo), static_cast<int32_t>(p.crates.size()));
      for (size_t i = static_cast<size_t>(count(kCargo)); i < p.crates.size(); ++i) wanted += p.crates[i].count;
      add_place(p, kWorkDepot, depot, std::max(wanted, 1));
      // Limits how many building jobs run at once by the units at hand. One crane, 4 apemen and 8
      // people give (3 + 2 + 8) / 6 = 2 here, and one more is added below.
      const int32_t builders = (3 * count(kCranes) + count(kApemen) / 2 + count(kPeople)) / 6;
      for (int32_t i = 0; i < builders; ++i) add_place(p, kWorkBuilder, depot, 10);
    }
  }
  // This builder workplace exists even without a usable depot, so a base can be started. Its
  // building is then null, which means order_builder cannot retrain anybody and needs an engineer
  // or a vehicle.
  add_place(p, kWorkBuilder, s.base > 0 ? depot : nullptr, s.base > 0 ? 10 : 15);
  if (p.base > 0) {
    simulation::for_each_table_object([&](PQMUnit o) {
      if (static_cast<int32_t>(p.places.size()) >= kMaxWorkplaces) return;
      const TQMBuilding* b = simulation::building_part(o);
      // Only finished, usable buildings of the same side and the same base take part; those of a
      // second base of the side are ignored.
      if (b == nullptr || o->side != s.side || o->placed == 0 || b->base != p.base || !simulation::can_act(o)) return;
      switch (simulation::building_kind_of(o)) {
        case simulation::kBuildingWorkshop:
        case simulation::kBuildingFactory: add_place(p, kWorkFactory, o, 6); break;
        case simulation::kBuildingLab:
        case simulation::kBuildingLabHalf:
        case simulation::kBuildingLabFull: add_place(p, kWorkLab, o, 6); break;
        case simulation::kBuildingOilMine: p.oil_mine = true; break;
        case simulation::kBuildingSiberiteMine: p.siberium_mine = true; break;
        default: break;
      }
    });
  }
  // A provisional value: order_depot reads it to name a unit, and McSkirmishPlanAndOrder compares
  // it with the old flag and may take it back.
  s.crates_wanted = s.base > 0 && p.crates.empty() ? 1 : 0;
}

// --- Budget -------------------------------------------------------------------------------

TWorkplace* first_offered(TPlan& p, uint8_t kind) {
  // The earliest offered match wins, so jobs are handed out in the order make_workplaces added
  // them. The pointer is good until places is next changed.
  for (TWorkplace& w : p.places)
    if (w.kind == kind && w.state == kOffered) return &w;
  return nullptr;
}

// Tells whether a cost exceeds what is left and, when the first material is short, also asks for
// the depot to be manned. Some callers want only this side effect and ignore the result.
bool shortage(TPlan& p, const std::array<int32_t, 3>& cost, const TMcSMainEntry* entry) {
  bool short_of = false;
  // A cost of 0 is not short even when that material has run out.
  for (size_t i = 0; i < 3; ++i) short_of = short_of || (cost[i] > 0 && p.budget[i] < cost[i]);
  if (p.budget[0] < cost[0]) {
    // The first line that runs short claims the depot. Later short lines find it no longer
    // offered, so it keeps the priority of the highest one.
    if (TWorkplace* d = first_offered(p, kWorkDepot)) {
      d->state = kRequested;
      d->entry = entry;
      d->priority = p.line_priority();
    }
  }
  return short_of;
}

// `McSReserve`. A budget that a line overdraws stays at 0: every later line with
// a cost finds a shortage either way, and no count below zero is kept.
void reserve(TPlan& p, const std::array<int32_t, 3>& cost) {
  // With 50 in stock and two lines costing 30, the first leaves 20; the second finds a shortage
  // and leaves 0, so cheaper lines below cannot eat up what it is saving for.
  for (size_t i = 0; i < 3; ++i) p.budget[i] = std::max(0, p.budget[i] - cost[i]);
}

std::array<int32_t, 3> building_cost(int32_t type) {
  std::array<int32_t, 4> c{};
  simulation::BuildingCost(type, c);
  // The three materials stand in slots 1..3 and move down by one to match the indices of the
  // budget.
  return {c[1], c[2], c[3]};
}

// --- Choice of factory and laboratory --------------------------------------------------------

bool part_usable(const TPlan& p, PQMUnit factory, int32_t technology, int32_t produced_in) {
  // Technology 0 means that the part needs none. A negative produced_in is passed on as 0.
  if (technology != 0 && !simulation::has_technology(p.s->side, technology)) return false;
  return simulation::FactoryHasExtension(factory, std::max(produced_in, 0));
}

// `McSFactoryScore` for a vehicle group.
int32_t factory_score(TPlan& p, PQMUnit f, const TMcSVehGroup& g, std::array<int32_t, 4>& comb,
                      std::array<int32_t, 3>& cost) {
  // The lists are walked from the most to the least preferred part and the first usable
  // combination is taken, so c measures how far down the preferences it lies. Weapons form the
  // outer loop and weigh most; controls vary fastest.
  const auto& defs = simulation::Definitions.def_vehicles;
  int32_t c = 0;
  const TQMBuilding* b = simulation::building_part(f);
  // An idle or suspended factory can take a new vehicle. If it can make none of the group's
  // combinations it scores 0 and is not chosen.
  if (f->activity == simulation::act_none || f->activity == simulation::act_suspended) {
    for (const TObjectRef& w : g.weapons) {
      ++c;
      const int32_t weapon = w.number;
      if (weapon < 1 || weapon > simulation::kMaxWeapons) continue;
      if (!part_usable(p, f, defs.weapons[static_cast<size_t>(weapon)].technology,
                       defs.weapons[static_cast<size_t>(weapon)].produced_in))
        continue;
      for (const TObjectRef& ch : g.chassis) {
        ++c;
        const int32_t chassis = ch.number;
        if (chassis < 1 || chassis > simulation::kMaxChassis) continue;
        if (!part_usable(p, f, defs.chassis[static_cast<size_t>(chassis)].technology,
                         defs.chassis[static_cast<size_t>(chassis)].produced_in))
          continue;
        for (const TObjectRef& e : g.engines) {
          ++c;
          const int32_t engine = e.number;
          if (engine < 1 || engine > simulation::kMaxEngines) continue;
          if (!part_usable(p, f, defs.engines[static_cast<size_t>(engine)].technology,
                           defs.engines[static_cast<size_t>(engine)].produced_in))
            continue;
          for (const TObjectRef& ct : g.controls) {
            ++c;
            const int32_t control = ct.number;
            if (control < 1 || control > simulation::kMaxControls) continue;
            if (!part_usable(p, f, defs.controls[static_cast<size_t>(control)].technology,
                             defs.controls[static_cast<size_t>(control)].produced_in))
              continue;
            int32_t text = 0;
            if (!simulation::vehicle_combination_ok(chassis, engine, control, weapon, text)) continue;
            std::array<int32_t, 4> vc{};
            simulation::VehicleCost(chassis, engine, control, weapon, vc);
            // Oil and siberium parts count only with a working mine at the base, so a leftover
            // stock alone does not make the macro choose them.
            if ((vc[2] > 0 && !p.oil_mine) || (vc[3] > 0 && !p.siberium_mine)) continue;
            comb = {chassis, engine, control, weapon};
            cost = {vc[1], vc[2], vc[3]};
            // If the first part of all four lists fits, c is 4 and the score 9996. If the first
            // weapon cannot be made, c is 5 at the second weapon's first combination and the score
            // 9995, so a factory able to make the first weapon wins.
            return 10000 - c;
          }
        }
      }
    }
    return 0;
  }
  // The factory is already making something the group accepts. It beats any idle one with 19999
  // and costs nothing more, so the line keeps its crew there instead of starting a second vehicle.
  // The construct order is chassis, engine, control, weapon.
  if (f->activity == simulation::act_produce && b != nullptr) {
    const std::array<int32_t, 4> now{b->construct[0], b->construct[1], b->construct[2], b->construct[3]};
    if (McListHas(now[3], g.weapons) && McListHas(now[0], g.chassis) && McListHas(now[1], g.engines) &&
        McListHas(now[2], g.controls)) {
      comb = now;
      cost = {0, 0, 0};
      return 20000 - 1;
    }
  }
  return 0;
}

// `McSFactoryScore` for a fortification: its weapons alone (chassis, engine and
// control 0), in its order of preference.
int32_t fort_factory_score(TPlan& p, PQMUnit f, const TMcSFortification& fort, std::array<int32_t, 4>& comb,
                           std::array<int32_t, 3>& cost) {
  const auto& defs = simulation::Definitions.def_vehicles;
  const TQMBuilding* b = simulation::building_part(f);
  if (f->activity == simulation::act_none || f->activity == simulation::act_suspended) {
    int32_t c = 0;
    for (const TObjectRef& w : fort.weapons) {
      ++c;
      const int32_t weapon = w.number;
      if (weapon < 1 || weapon > simulation::kMaxWeapons) continue;
      if (!part_usable(p, f, defs.weapons[static_cast<size_t>(weapon)].technology,
                       defs.weapons[static_cast<size_t>(weapon)].produced_in))
        continue;
      std::array<int32_t, 4> vc{};
      simulation::VehicleCost(0, 0, 0, weapon, vc);
      // The same mine rule as for vehicles, applied to the weapon's cost alone.
      if ((vc[2] > 0 && !p.oil_mine) || (vc[3] > 0 && !p.siberium_mine)) continue;
      comb = {0, 0, 0, weapon};
      cost = {vc[1], vc[2], vc[3]};
      return 10000 - c;
    }
    return 0;
  }
  // Chassis, engine and control at 0 mark a weapon made for a fortification. Without this test a
  // vehicle under production with a listed weapon would be taken for it.
  if (f->activity == simulation::act_produce && b != nullptr && b->construct[0] == 0 && b->construct[1] == 0 &&
      b->construct[2] == 0 && McListHas(b->construct[3], fort.weapons)) {
    comb = {0, 0, 0, b->construct[3]};
    cost = {0, 0, 0};
    return 20000 - 1;
  }
  return 0;
}

int32_t lab_score(const TPlan& p, PQMUnit l, int32_t category) {
  const int32_t kind = simulation::building_kind_of(l);
  const bool idle = l->activity == simulation::act_none;
  // Categories up to 9 can be researched in any laboratory. A lower KIND scores higher and an idle
  // one twice as much: KIND 6 gives 188 when idle and 94 when busy, which leaves the specialised
  // ones free longer.
  if (category <= 9) return idle ? 200 - 2 * kind : 100 - kind;
  const TQMBuilding* b = simulation::building_part(l);
  if (b == nullptr || b->base <= 0) return 0;
  // Above 9 the category is itself a building KIND, and the laboratory needs a module of that
  // KIND.
  const bool has = simulation::building_kind(b->module1) == category || simulation::building_kind(b->module2) == category;
  if (!has) return 0;
  // The score is the base's supply percentage, doubled when idle and doubled again for a
  // half-specialised laboratory. At 80 percent an idle half one scores 320 and a busy full one 80.
  // With 0 percent the laboratory is not chosen.
  int32_t score = simulation::base_supply_percent(b->base);
  if (idle) score *= 2;
  if (kind == simulation::kBuildingLabHalf) score *= 2;
  (void)p;
  return score;
}

// `McSFindWorkplace`: the best offered workplace of the kind; nil none.
TWorkplace* find_workplace(TPlan& p, uint8_t kind, int32_t number) {
  // The meaning of number depends on the kind: for a factory it is a vehicle group or a negated
  // fortification number, for a laboratory the research category. Other kinds score 1, so the
  // first offered one wins.
  TWorkplace* best = nullptr;
  int32_t best_score = 0;
  for (TWorkplace& w : p.places) {
    if (w.kind != kind || w.state != kOffered) continue;
    int32_t score = 1;
    std::array<int32_t, 4> comb{};
    std::array<int32_t, 3> cost{};
    if (kind == kWorkFactory) {
      // A group above 0, a fortification's weapon below.
      const PQMUnit f = w.building.get();
      if (f == nullptr) score = 0;
      else if (number >= 1 && number <= kSkirmishGroups)
        score = factory_score(p, f, p.s->groups[static_cast<size_t>(number)], comb, cost);
      else if (number <= -1 && number >= -kSkirmishForts)
        score = fort_factory_score(p, f, p.s->forts[static_cast<size_t>(-number)], comb, cost);
      else score = 0;
    } else if (kind == kWorkLab) {
      const PQMUnit l = w.building.get();
      score = l != nullptr ? lab_score(p, l, number) : 0;
    }
    // Strictly greater, so a score of 0 is not accepted and the earlier workplace wins a tie.
    if (score > best_score) {
      best = &w;
      best_score = score;
      // The combination belongs to the best factory so far and not to the last one tried, so it
      // matches the pointer returned at the end.
      if (kind == kWorkFactory) {
        p.combination = comb;
        p.combination_cost = cost;
      }
    }
  }
  return best;
}

// --- Buildings --------------------------------------------------------------------------------

// The position list of a building KIND (-1 none).
int32_t position_list_of(int32_t kind) {
  // The result is a zero-based index into positions, one below the script's list numbers: kinds
  // 31..33 give 5, the list the script calls 6 (kMcsDefendPos).
  if (kind <= 1) return 0;
  if (kind == 4 || kind == 5) return 1;
  if (kind == 2 || kind == 3) return 2;
  if (kind >= 6 && kind <= 15) return 3;
  if (kind >= 26 && kind <= 28) return 4;
  if (kind >= 31 && kind <= 33) return 5;
  if (kind >= 16 && kind <= 25) return 6;
  if (kind == 29) return 7;
  if (kind == 30) return 8;
  if (kind == 34) return 9;
  if (kind == 36) return 10;
  if (kind == 37) return 11;
  return -1;
}

// The root of the upgrade chain of a KIND for the nation (KIND 9..15 counts as 6).
int32_t root_type(int32_t kind, int32_t nation) {
  // A new building starts as the lowest type of its chain, and walk_building raises it on later
  // ticks. A specialised laboratory has to begin as a plain one.
  if (kind >= simulation::kBuildingLabBasic && kind <= simulation::kBuildingLabOpto) kind = simulation::kBuildingLab;
  int32_t type = simulation::find_building_type(kind, nation);
  // Follows upgraded_from until a type has no predecessor or the nation lacks it. The guard ends
  // the walk after 16 steps should the definitions form a loop.
  for (int32_t guard = 0; type > 0 && guard < 16; ++guard) {
    const int32_t from = simulation::building_definition(type).upgraded_from;
    if (from < 0) break;
    const int32_t t = simulation::find_building_type(from, nation);
    if (t <= 0) break;
    type = t;
  }
  return type;
}

// `McSCanPlace`.
bool can_place(const TPlan& p, int32_t type, const TMcSPlace& place) {
  // Catches a KIND the nation does not have, for which root_type returns no type, before the
  // definition is read.
  if (type <= 0) return false;
  const int32_t tech = simulation::building_definition(type).technology;
  if (tech != 0 && !simulation::has_technology(p.s->side, tech)) return false;
  simulation::tbuildingcreate r;
  r.head.side = p.s->side;
  r.head.nation = p.s->nation;
  r.head.x = place.x;
  r.head.y = place.y;
  r.head.dir = place.direction;
  r.head.hp = 1000;
  r.type = type;
  r.base = -1;
  int32_t error = 0;
  return simulation::can_create_building(r, false, error, false);
}

// `McSBuilderCount`.
int32_t builder_count(const TPlan& p, PQMUnit w) {
  const TQMBuilding* b = simulation::building_part(w);
  int32_t n = 0;
  if (b != nullptr) {
    // Counts the ring hexes where a helper could stand: those held by an own unit, since it may be
    // the one already helping, and empty ones with passability 0. Hexes off the map are left out.
    for (const simulation::THexOffset& d : b->ring.items) {
      const int32_t x = w->x + d.dx, y = w->y + d.dy;
      if (!map::hex_on_map(x, y)) continue;
      const PQMUnit o = map::Hex(x, y).occupant;
      if (o != nullptr ? (!simulation::is_building(o) && o->side == p.s->side) : map::Hex(x, y).passability == 0) ++n;
    }
  }
  // Two thirds of the free ring, at least 1. With 9 hexes that is 6, which stays 6 for a depot and
  // becomes 5 for most other kinds; with 6 hexes it is 4, raised to 5 for a depot and left at 4
  // otherwise.
  int32_t result = std::max(n * 2 / 3, 1);
  const int32_t kind = simulation::building_kind_of(w);
  if (kind == simulation::kBuildingDepot || kind == simulation::kBuildingWarehouse || kind == simulation::kBuildingFort) {
    if (result < 5) ++result;
  } else if (result > 4) {
    --result;
  }
  return result;
}

void request_builder(TPlan& p, const TMcSMainEntry& e, PQMUnit target, const TMcSPlace* place, int32_t type,
                     int32_t wanted) {
  TWorkplace* w = first_offered(p, kWorkBuilder);
  // With no builder workplace left the wish waits for a later tick. The callers that reserve a
  // cost do so all the same.
  if (w == nullptr) return;
  w->state = kRequested;
  w->priority = p.line_priority();
  w->entry = &e;
  w->target = target;
  w->wanted = wanted;
  // A call gives either a target, for an existing building, or a place, for a new one.
  // order_builder tells the two apart by the target alone.
  if (place != nullptr) {
    w->x = place->x;
    w->y = place->y;
    w->param1 = place->direction;
  }
  w->param2 = type;
}

bool lab_has_kind(const TQMBuilding* b, int32_t kind) {
  return simulation::building_kind(b->module1) == kind || simulation::building_kind(b->module2) == kind;
}

// The first offered builder workplace becomes a prospect: one scientist walks to
// the undiscovered deposit, sent by the first laboratory workplace's building.
void request_prospect(TPlan& p, const TMcSMainEntry& e, const TMcSPlace& place) {
  TWorkplace* w = first_offered(p, kWorkBuilder);
  if (w == nullptr) return;
  // The job leaves the builder kind for this tick, so one prospect means one construction site
  // fewer.
  w->kind = kWorkProspect;
  w->building = nullptr;
  w->target = nullptr;
  // The state of the laboratory does not matter here, as it serves only as the place where a
  // non-scientist is retrained. Without one, only a scientist can be sent.
  for (const TWorkplace& lab : p.places)
    if (lab.kind == kWorkLab) {
      w->target = lab.building;
      break;
    }
  w->state = kRequested;
  w->priority = p.line_priority();
  w->entry = &e;
  w->x = place.x;
  w->y = place.y;
  w->param1 = place.direction;
  w->wanted = 1;
}

// A deposit of the mine KIND's resource lies at the hex that the side has not
// discovered, and the side may prospect it (siberium needs its technology).
bool undiscovered_deposit(const TPlan& p, int32_t kind, const TMcSPlace& place) {
  const int32_t resource = kind == simulation::kBuildingOilMine ? kOilDeposit : kSiberiumDeposit;
  // Side -1 asks for what really lies in the ground, the second query for what this side knows of
  // it.
  if (simulation::source_at(place.x, place.y, -1) != resource) return false;
  if (simulation::source_at(place.x, place.y, p.s->side) == resource) return false;
  return resource == kOilDeposit || simulation::has_technology(p.s->side, kTechSiberiumProspecting);
}

void walk_building(TPlan& p, const TMcSMainEntry& e, int32_t kind, const TMcSPlace& place) {
  const PQMUnit w = map::hex_on_map(place.x, place.y) ? map::Hex(place.x, place.y).occupant : nullptr;
  const TQMBuilding* b = simulation::building_part(w);
  // An own building stands on the place: it is finished, adopted, or upgraded one step. A
  // laboratory holding a module of the wanted KIND counts as fulfilling the wish.
  if (b != nullptr && w->side == p.s->side) {
    const int32_t wkind = simulation::building_kind_of(w);
    const bool is_lab = wkind >= simulation::kBuildingLab && wkind <= simulation::kBuildingLabFull;
    if (wkind == kind || (is_lab && lab_has_kind(b, kind))) {
      // Construction under way only needs hands, so no cost is set aside for it.
      if (w->activity == simulation::act_construction) {
        request_builder(p, e, w, nullptr, 0, builder_count(p, w));
      } else if (p.s->base == 0 && (kind <= 1 || kind == simulation::kBuildingFort)) {
        // A finished depot or fort becomes the macro's base when it has none. The first such line
        // wins, because base is no longer 0 for the lines after it.
        p.s->base = w->cislo;
      }
      return;
    }
    const auto& def = simulation::building_definition(b->druh);
    const bool lab_to_specialise = wkind == simulation::kBuildingLab || wkind == simulation::kBuildingLabHalf;
    const bool specialisation = kind >= simulation::kBuildingLabBasic && kind <= simulation::kBuildingLabOpto;
    // Covers the next step of the chain and the specialising of a laboratory that still lacks a
    // module. Any other own building on the place blocks the wish, and nothing is reserved for it.
    const bool upgrade = def.upgraded_to == kind || (lab_to_specialise && specialisation);
    if (!upgrade || w->activity == simulation::act_construction) return;
    const int32_t type = simulation::find_building_type(kind, w->nation);
    McAssert(type > 0, "Assertion failure");
    if (type <= 0) return;
    const std::array<int32_t, 3> cost = building_cost(type);
    // The shortage test stands first because it may request the depot; testing the activity first
    // would lose that while the building is producing.
    if (!shortage(p, cost, &e) && w->activity != simulation::act_produce) {
      bool taken = false;
      // Offered workplaces at this building are withdrawn so that lines below do not start work in
      // it. If a line above has already requested one, the upgrade waits, but its cost is still
      // reserved.
      for (TWorkplace& other : p.places) {
        if (other.building.get() != w) continue;
        if (other.state != kOffered) taken = true;
        else other.state = kWithdrawn;
      }
      if (!taken) request_builder(p, e, w, nullptr, type, builder_count(p, w));
    }
    reserve(p, cost);
    return;
  }
  if (b != nullptr) return;  // another side's building
  // Nothing of the side stands here, so the root of the chain is placed. If the ground refuses it
  // no material is held back, and a mine may turn into a prospect.
  const int32_t type = root_type(kind, p.s->nation);
  if (!can_place(p, type, place)) {
    if ((kind == simulation::kBuildingOilMine || kind == simulation::kBuildingSiberiteMine) &&
        undiscovered_deposit(p, kind, place))
      request_prospect(p, e, place);
    return;
  }
  const std::array<int32_t, 3> cost = building_cost(type);
  if (!shortage(p, cost, &e)) request_builder(p, e, nullptr, &place, type, 1);
  reserve(p, cost);
}

// `McSMainListError`: the editor shows the first main-list problem of a run in a
// box; the later ones are passed over, as after the box's Ignore. The game shows
// nothing.
void main_list_error(const TPlan& p, const char* text) {
  if (!foundation::ProcessState.isEditorProgram || Macros.main_list_error_shown) return;
  Macros.main_list_error_shown = true;
  if (session::SessionHooks.screens.warning)
    session::SessionHooks.screens.warning(std::string("McSkirmish: ") + text + "\nError in Mainlist line " +
                                          std::to_string(p.line) + ".\n" +
                                          "[Click Ignore to skip all subsequent McSkirmish errors.]");
}

// `McSFortKind`: the first kind of the fortification's list the side may build:
// a breastwork always, a bunker or a turret (which needs its technology) only
// when no factory is needed or one can make a weapon of the list.
int32_t fort_kind(TPlan& p, int32_t f, bool needs_factory) {
  // The kinds are tried in order of preference, and 0 means that none can be built now. Looking
  // for a factory also overwrites p.combination, so callers must search again before they read it.
  for (const TObjectRef& k : p.s->forts[static_cast<size_t>(f)].kinds) {
    if (k.number == simulation::kBuildingBreastwork) return k.number;
    if (k.number != simulation::kBuildingBunker && k.number != simulation::kBuildingTurret) continue;
    if (k.number == simulation::kBuildingTurret && !simulation::has_technology(p.s->side, kTechTurrets)) continue;
    if (!needs_factory || find_workplace(p, kWorkFactory, -f) != nullptr) return k.number;
  }
  return 0;
}

// The fortification W is upgraded to the KIND: a builder is requested when the
// budget allows, and the costs are reserved either way.
void upgrade_fort(TPlan& p, const TMcSMainEntry& e, PQMUnit w, int32_t kind) {
  const int32_t type = simulation::find_building_type(kind, w->nation);
  McAssert(type > 0, "Assertion failure");
  if (type <= 0) return;
  const std::array<int32_t, 3> cost = building_cost(type);
  if (!shortage(p, cost, &e)) request_builder(p, e, w, nullptr, type, builder_count(p, w));
  reserve(p, cost);
}

// A factory is asked for the weapon chosen for the fortification W.
void arm_fort(TPlan& p, const TMcSMainEntry& e, TWorkplace* factory, PQMUnit w) {
  // The factory must come from the latest find_workplace call, as its weapon and cost are read
  // from the shared combination.
  const std::array<int32_t, 3> cost = p.combination_cost;
  if (!shortage(p, cost, &e)) {
    factory->state = kRequested;
    factory->priority = p.line_priority();
    factory->entry = &e;
    // The target is the fortification and not the factory: order_factory later gives it the order
    // to fetch the weapon.
    factory->target = w;
    factory->x = p.combination[0];
    factory->y = p.combination[1];
    factory->param1 = p.combination[2];
    factory->param2 = p.combination[3];
  }
  reserve(p, cost);
}

// The place in the list of weapons (1 the first); 0 when not in it.
int32_t weapon_rank(const TMcList& weapons, int32_t weapon) {
  int32_t rank = 0;
  for (const TObjectRef& w : weapons) {
    ++rank;
    if (w.number == weapon) return rank;
  }
  return 0;
}

// `mcs_Fort` and `mcs_Fort_Upgrade` at their place of the defence list: build
// the fortification or raise it to the kind wanted, then arm a finished bunker
// or turret whose weapon is not the one wanted.
void walk_fort(TPlan& p, const TMcSMainEntry& e, int32_t f, const TMcSPlace& place) {
  const bool upgrading = e.type == kEntryFortUpgrade;
  const TMcSFortification& fort = p.s->forts[static_cast<size_t>(f)];
  const PQMUnit w = map::hex_on_map(place.x, place.y) ? map::Hex(place.x, place.y).occupant : nullptr;
  const TQMBuilding* b = simulation::building_part(w);
  if (b == nullptr) {
    // The place holds no building. A new bunker or turret will need a weapon, hence the factory is
    // demanded from the start.
    const int32_t kind = fort_kind(p, f, true);
    if (kind == 0) return;
    const int32_t type = simulation::find_building_type(kind, p.s->nation);
    if (!can_place(p, type, place)) return;
    const std::array<int32_t, 3> cost = building_cost(type);
    if (!shortage(p, cost, &e)) request_builder(p, e, nullptr, &place, type, 1);
    reserve(p, cost);
    return;
  }
  if (w->side != p.s->side) return;
  const int32_t wkind = simulation::building_kind_of(w);
  const bool building = w->activity == simulation::act_construction;
  const bool fortification = wkind >= simulation::kBuildingBreastwork && wkind <= simulation::kBuildingTurret;
  const bool unarmed = b->turret_weapon == 0;
  bool armed_check = false;
  if (upgrading) {
    // An upgrade wish aims at the best kind possible now, while a plain fort wish is content with
    // any listed kind. A fortification that already has a weapon can change its kind without a
    // factory.
    const int32_t kind = fort_kind(p, f, unarmed);
    if (kind == wkind) {
      if (building) request_builder(p, e, w, nullptr, b->druh, builder_count(p, w));
      else armed_check = true;
    } else if (kind != 0 && fortification && !building) {
      upgrade_fort(p, e, w, kind);
    }
  } else if (McListHas(wkind, fort.kinds)) {
    if (building) request_builder(p, e, w, nullptr, b->druh, builder_count(p, w));
    else armed_check = true;
  } else if (fortification && !building) {
    if (const int32_t kind = fort_kind(p, f, unarmed)) upgrade_fort(p, e, w, kind);
  }
  if (!armed_check || (wkind != simulation::kBuildingBunker && wkind != simulation::kBuildingTurret)) return;
  if (!upgrading) {
    // For a plain wish any listed weapon will do, so nothing is exchanged for a better one.
    if (McListHas(b->turret_weapon, fort.weapons)) return;
    TWorkplace* factory = find_workplace(p, kWorkFactory, -f);
    if (factory == nullptr) {
      // No factory can help now, but a little of the first material is kept for the weapon, and
      // the shortage call may man the depot to collect it.
      const std::array<int32_t, 3> cost{kFortWeaponCostWithoutFactory, 0, 0};
      shortage(p, cost, &e);
      reserve(p, cost);
      return;
    }
    arm_fort(p, e, factory, w);
    return;
  }
  // An upgrade arms again only with a weapon it prefers to the one there.
  TWorkplace* factory = find_workplace(p, kWorkFactory, -f);
  if (factory == nullptr) return;
  // Read after the search just above, since fort_kind may have left the result of another search.
  const int32_t chosen = p.combination[3];
  const int32_t have = weapon_rank(fort.weapons, b->turret_weapon);
  // With weapons A, B in the list, a fort holding B (rank 2) gets A (rank 1), while one holding A
  // keeps it when the factory can only make B. A weapon outside the list has rank 0 and is
  // replaced.
  if (chosen == b->turret_weapon || (have != 0 && have <= weapon_rank(fort.weapons, chosen))) return;
  arm_fort(p, e, factory, w);
}

// `McSWalkMainList`.
void walk(TPlan& p) {
  TMcSkirmish& s = *p.s;
  // Without a base the budget stays at 0 and a line that costs anything finds a shortage.
  p.budget = {0, 0, 0};
  if (p.base > 0)
    for (int32_t k = 1; k <= 3; ++k) p.budget[static_cast<size_t>(k - 1)] = simulation::BaseStock(p.base, k);
  p.line = 1;
  for (const TMcSMainEntry& e : s.main_list) {
    switch (e.type) {
      case kEntryBuilding: {
        if (e.small < 1 || e.small > kSkirmishPlaces) {
          main_list_error(p, "Totally out of building position list.");
          break;
        }
        const int32_t list = position_list_of(e.kind);
        if (list < 0) {
          main_list_error(p, "Unsupported kind of building.");
          break;
        }
        const TMcSPlace& place = s.positions[static_cast<size_t>(list)][static_cast<size_t>(e.small - 1)];
        if (!place.set()) {
          main_list_error(p, "Out of building position list.");
          break;
        }
        if (!map::hex_on_map(place.x, place.y)) break;
        walk_building(p, e, e.kind, place);
        break;
      }
      case kEntryFort:
      case kEntryFortUpgrade: {
        if (e.number < 1 || e.number > kSkirmishForts || e.second < 1 || e.second > kSkirmishPlaces) {
          main_list_error(p, "Totally out of building position list.");
          break;
        }
        const TMcSPlace& place = s.positions[kMcsDefendPos - 1][static_cast<size_t>(e.second - 1)];
        if (!place.set()) {
          main_list_error(p, "Out of building position list.");
          break;
        }
        if (map::hex_on_map(place.x, place.y)) walk_fort(p, e, e.number, place);
        break;
      }
      case kEntryVehicle: {
        if (e.second < 1 || e.second > 20 || e.number < 1 || e.number > kSkirmishGroups) break;
        const TMcSVehGroup& g = s.groups[static_cast<size_t>(e.number)];
        // The group is full, so the line neither asks for a factory nor reserves anything. Lost
        // vehicles were removed earlier in the tick, which opens the wish again.
        if (g.enabled == 0 || g.vehicles.count >= e.second) break;
        TWorkplace* f = find_workplace(p, kWorkFactory, e.number);
        const std::array<int32_t, 3> cost = f != nullptr ? p.combination_cost : std::array<int32_t, 3>{30, 0, 0};
        if (!shortage(p, cost, &e) && f != nullptr) {
          f->state = kRequested;
          f->priority = p.line_priority();
          f->entry = &e;
          f->x = p.combination[0];
          f->y = p.combination[1];
          f->param1 = p.combination[2];
          f->param2 = p.combination[3];
        }
        reserve(p, cost);
        break;
      }
      case kEntryResearch: {
        const auto& techs = simulation::Definitions.def_techs.techs;
        int32_t u = e.small;
        if (u < 1 || u > simulation::kMaxTechnologies || simulation::has_technology(s.side, u)) break;
        // Goes down to a technology that can be started now. If A needs B and B needs C, and the
        // side has none of them, the line asks for C; later ticks move up to B and A. The guard
        // bounds the walk if requirements form a loop.
        for (int32_t guard = 0; guard < simulation::kMaxTechnologies; ++guard) {
          const auto& r = techs[static_cast<size_t>(u)].requires_;
          if (r[1] != 0 && !simulation::has_technology(s.side, r[1])) u = r[1];
          else if (r[2] != 0 && !simulation::has_technology(s.side, r[2])) u = r[2];
          else break;
        }
        // Leaves the laboratory to the lines below instead of blocking it with research that
        // nobody may start.
        if (apeman_tech(u) && p.classes[kApemen].empty()) break;
        if (TWorkplace* l = find_workplace(p, kWorkLab, techs[static_cast<size_t>(u)].lab)) {
          l->state = kRequested;
          l->priority = p.line_priority();
          l->entry = &e;
          l->target = l->building;
          l->x = u;
        }
        break;
      }
      case kEntryCrates:
        // The line builds nothing. It makes the macro collect until the amount is in stock and
        // keeps that amount away from the lines below.
        shortage(p, {e.number, 0, 0}, &e);
        reserve(p, {e.number, 0, 0});
        break;
      case kEntryBlank: p.line += e.number; break;
      default: break;
    }
    ++p.line;
  }
}

// The parking area of a vehicle and whether it stands inside it.
McTarget parking_area(const TMcSkirmish& s, int32_t number) {
  // The lowest-numbered enabled group that holds the vehicle and has an area decides; then comes
  // the default area. The empty target means that the vehicle is not parked at all.
  for (int32_t g = 1; g <= kSkirmishGroups; ++g) {
    const TMcSVehGroup& group = s.groups[static_cast<size_t>(g)];
    if (group.enabled != 0 && group.parking.kind == kPlaceArea && McIntArrayHas(number, group.vehicles))
      return group.parking;
  }
  return s.parking.kind == kPlaceArea ? s.parking : McTarget{};
}

bool inside_parking(PQMUnit v, const McTarget& area) {
  // A vehicle without a valid area, or not placed on the map, counts as parked, so no order is
  // given for it.
  if (area.kind != kPlaceArea || v->placed == 0) return true;
  if (area.area < 1 || area.area > map::MapModel.AreaCount) return true;
  return McTargetContains(v, area);
}

void drop_unused_and_park(TPlan& p) {
  std::vector<TWorkplace> kept;
  for (TWorkplace& w : p.places) {
    if (w.state == kRequested) {
      kept.push_back(std::move(w));
    } else if (w.kind == kWorkDepot) {
      // A depot no line asked for is kept at priority 0. Its value still beats the starting value
      // of -1 in the sharing loops, so units that no requested job needs end up collecting crates.
      w.priority = 0;
      w.state = kRequested;
      kept.push_back(std::move(w));
    }
  }
  p.places = std::move(kept);
  const TMcSkirmish& s = *p.s;
  if (s.managed.count == 0) return;
  int32_t wanted = 0;
  for (int32_t i = 1; i <= s.managed.count; ++i) {
    const PQMUnit v = simulation::object_by_number(s.managed.at(i));
    const TQMVehicle* part = simulation::vehicle_part(v);
    // Only free vehicles with manual control need a person to move them; those taken by a macro
    // are left alone.
    if (part == nullptr || v->mc_commands != 0 || part->control != simulation::kControlManual) continue;
    if (!inside_parking(v, parking_area(s, v->cislo))) ++wanted;
  }
  TWorkplace w;
  w.kind = kWorkParking;
  w.state = kRequested;
  w.priority = std::pow(1.25L, 97.0L);
  // May be 0, and the job is added even so: order_parking also moves the vehicles that drive
  // themselves.
  w.wanted = wanted;
  p.places.push_back(std::move(w));
}

// --- Sharing the units out ----------------------------------------------------------------

bool may_serve(const TPlan& p, const TWorkplace& w, int32_t c) {
  const bool apes_work = simulation::has_technology(p.s->side, kTechApesWork);
  switch (w.kind) {
    case kWorkBuilder:
      // Apemen may help at an existing building once the side has the technology, but they do not
      // start a new one.
      return c == kCranes || c == kPeople || (c == kApemen && apes_work && w.target.get() != nullptr);
    case kWorkFactory: return c == kPeople;
    case kWorkLab: {
      const bool ape_research = apeman_tech(w.x);
      // Ape research takes one apeman, and people join only after him. This relies on
      // assign_quotas handling the apemen before the people.
      if (c == kApemen) return ape_research && w.quota[kApemen] == 0;
      return c == kPeople && (!ape_research || w.quota[kApemen] > 0);
    }
    case kWorkDepot: return c == kCargo || c == kPeople || (c == kApemen && apes_work);
    case kWorkProspect:
    case kWorkParking: return c == kPeople;
    default: return false;
  }
}

// Decides how many units of each class a job gets, without naming them yet. The quotas must be
// cleared first because may_serve reads them.
void assign_quotas(TPlan& p) {
  for (TWorkplace& w : p.places) {
    w.assigned = 0;
    w.quota.fill(0);
  }
  for (int32_t c = kCranes; c <= kPeople; ++c) {
    for (size_t n = 0; n < p.classes[static_cast<size_t>(c)].size(); ++n) {
      TWorkplace* best = nullptr;
      long double best_value = -1;
      for (TWorkplace& w : p.places) {
        if (w.assigned >= w.wanted || !may_serve(p, w, c)) continue;
        // Dividing by the points already given spreads the units. With people and priorities 10
        // and 8, the first goes to 10, the second to 8 (10 / 2 is only 5), the third back to the
        // first job (5 against 4).
        long double value = w.priority / (w.assigned + 1);
        if (c == kApemen && w.kind == kWorkLab) value *= 3;
        if (c == kApemen && w.kind == kWorkDepot) value *= 1.5L;
        if (value > best_value) {
          best = &w;
          best_value = value;
        }
      }
      // No job can take more of this class; the rest of it stays without orders from this macro.
      if (best == nullptr) break;
      ++best->quota[static_cast<size_t>(c)];
      best->assigned += kWorkerPoints[static_cast<size_t>(c)];
    }
  }
}

int32_t skill(PQMUnit u, int32_t n) {
  const TQMHuman* h = simulation::person_part(u);
  return h != nullptr ? h->skill[static_cast<size_t>(n)] : 0;
}

PQMUnit container(PQMUnit u) {
  const TQMHuman* h = simulation::person_part(u);
  return h != nullptr ? h->inside.get() : nullptr;
}

int32_t distance_to(PQMUnit u, PQMUnit o) {
  const simulation::TPoint a = McStandingHex(u);
  return o != nullptr ? simulation::hex_distance(a.x, a.y, o->x, o->y) : 0;
}

// `McSUnitScore`.
long double unit_score(const TPlan& p, const TWorkplace& w, PQMUnit u) {
  const bool person = simulation::is_person(u);
  const int32_t cls = simulation::human_class(u);
  const int32_t type = simulation::human_class_type(u);
  const bool worker = type >= simulation::kClassTypeSoldier && type <= simulation::kClassTypeScientist;
  const TQMHuman* h = simulation::person_part(u);
  const int32_t carried = h != nullptr && h->cargo_kind != 0 ? h->cargo_amount : 0;
  const int32_t e = skill(u, simulation::kSkillEngineering), m = skill(u, simulation::kSkillMechanical),
                s = skill(u, simulation::kSkillScientific), c = skill(u, simulation::kSkillCombat);
  switch (w.kind) {
    case kWorkBuilder: {
      if (!person) {
        const int32_t base = simulation::object_base_weapon(u);
        return base == simulation::kWeaponAmericanCrane || base == simulation::kWeaponRussianCrane ? 1000 : 0;
      }
      const PQMUnit t = w.target.get();
      if (t != nullptr) {
        // Skill outweighs distance: an engineer of skill 3 at 12 hexes scores 1060 - 12 = 1048, a
        // soldier of the same skill 995 - 12 = 983. Carrying 5 crates costs 300, so loaded people
        // tend to be left for the depot.
        long double v = (cls == simulation::kClassEngineer ? 1000 + 20 * e : 950 + 15 * e) - distance_to(u, t);
        if (carried > 0) v -= 200 + 20 * carried;
        return std::max(v, 0.0L);
      }
      if (!worker) return 0;
      const simulation::TPoint at = McStandingHex(u);
      // A new site needs an engineer more than a helper's job does, so others start at 600. Apemen
      // were already turned away by the worker test.
      long double v = (cls == simulation::kClassEngineer ? 1000 : 600) + 10 * e -
                      simulation::hex_distance(at.x, at.y, w.x, w.y) - 20 * carried;
      return std::max(v, 0.0L);
    }
    case kWorkFactory:
    case kWorkLab: {
      const PQMUnit b = w.building.get();
      // The apeman with the least engineering skill is preferred, which keeps the better ones for
      // building.
      if (w.kind == kWorkLab && type == simulation::kClassTypeApeman && apeman_tech(w.x))
        return std::max(1000.0L - 10 * e - 2 * distance_to(u, b), 0.0L);
      if (!person || !worker) return 0;
      const bool right = w.kind == kWorkFactory ? cls == simulation::kClassMechanic : cls == simulation::kClassScientist;
      long double v = (right ? 1000 : 960) + 20 * (w.kind == kWorkFactory ? m : s);
      // The bonus for being inside keeps crews in place: a mechanic of skill 4 already there
      // scores 1380 and beats one of skill 6 at 20 hexes with 1100.
      v += container(u) == b && b != nullptr ? 300 : -distance_to(u, b);
      return std::max(v, 0.0L);
    }
    case kWorkDepot: {
      if (!person) return simulation::can_carry(u) ? 1000 : 0;
      // The less skilled a person, the better for carrying crates. Those with a load or already on
      // a collecting order get a bonus, so they finish what they began.
      long double v = (cls == simulation::kClassEngineer ? 1000 : 900) - c - e - m - s;
      if (carried > 0) v += 200 + 20 * carried;
      if (u->tasks != nullptr && u->tasks->code == 's') v += 500;
      return std::max(v, 0.0L);
    }
    case kWorkProspect: {
      if (!person || !worker) return 0;
      const simulation::TPoint at = McStandingHex(u);
      // Among scientists the least skilled and nearest is sent: skill 5 at 40 hexes gives 1500 -
      // 150 - 120 = 1230. Among the others it is the one with the most scientific skill, who has
      // to be retrained first.
      long double v = cls == simulation::kClassScientist
                          ? 1500 - 30 * s - 3 * simulation::hex_distance(at.x, at.y, w.x, w.y)
                          : 500 + 10 * s;
      if (u->tasks != nullptr && u->tasks->code == 'M') v += 50;
      if (container(u) != nullptr) v -= 100;
      return std::max(v, 0.0L);
    }
    case kWorkParking: {
      if (!person || !worker) return 0;
      const PQMUnit in = container(u);
      long double v = 1000;
      if (in != nullptr && simulation::is_building(in)) v = 800;
      else if (in != nullptr) v = McIntArrayHas(in->cislo, p.s->managed) && in->mc_commands == 0 ? 2000 : 900;
      const simulation::TQMTask* t = u->tasks;
      if (t != nullptr && t->code == 'E' && t->target.get() != nullptr && McIntArrayHas(t->target.number, p.s->managed) &&
          t->target->mc_commands == 0)
        v += 500;
      if (t == nullptr) v += 50;
      return v + m;
    }
    default: return 0;
  }
}

// Names the units for the quotas. Each round either erases a unit from its class list or sets a
// quota to 0, so the loop ends, and no unit gets two jobs.
void pick_units(TPlan& p) {
  for (TWorkplace& w : p.places) {
    w.assigned = 0;
    w.units.clear();
  }
  for (int32_t c = kCranes; c <= kPeople; ++c) {
    std::vector<int32_t>& list = p.classes[static_cast<size_t>(c)];
    while (!list.empty()) {
      TWorkplace* best = nullptr;
      long double best_value = -1;
      for (TWorkplace& w : p.places) {
        if (w.quota[static_cast<size_t>(c)] <= 0) continue;
        // The small divisor gives empty jobs their first choice early. With priorities 10 and 8
        // the values are 100 and 80; after one person the first falls to about 9.1, so the second
        // job chooses next.
        const long double value = w.priority / (w.assigned + 0.1L);
        if (value > best_value) {
          best = &w;
          best_value = value;
        }
      }
      if (best == nullptr) break;
      size_t chosen = list.size();
      long double chosen_score = 0;
      for (size_t i = 0; i < list.size(); ++i) {
        const PQMUnit u = simulation::object_by_number(list[i]);
        if (u == nullptr) continue;
        const long double score = unit_score(p, *best, u);
        if (score > chosen_score) {
          chosen = i;
          chosen_score = score;
        }
      }
      if (chosen == list.size()) {
        // Nobody left in the class scores above 0 here. Dropping the quota frees these units for
        // the other jobs.
        best->quota[static_cast<size_t>(c)] = 0;
        continue;
      }
      --best->quota[static_cast<size_t>(c)];
      best->assigned += kWorkerPoints[static_cast<size_t>(c)];
      best->units.push_back(list[chosen]);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
  }
}

// --- Orders ----------------------------------------------------------------------------------

// `McSLeave`: the unit's list is cleared; a person in a vehicle has the vehicle
// unload it and the orders that follow go to the vehicle; one in a building leaves it.
PQMUnit leave(PQMUnit u) {
  simulation::ClearTasks(u);
  const PQMUnit in = container(u);
  if (in != nullptr && simulation::is_vehicle(in)) {
    // The caller must append its orders to the returned object and not to the unit it passed in.
    OrderOnly(in, 'U');
    return in;
  }
  if (in != nullptr) OrderAppend(u, 'u');
  return u;
}

// `McSRetrain`: to the building w as class t.
void retrain(PQMUnit u, PQMUnit w, int32_t t) {
  const TQMHuman* h = simulation::person_part(u);
  if (h == nullptr || w == nullptr) return;
  // Apemen have their own soldier and engineer classes; other classes pass through unchanged.
  if (simulation::human_class_type(u) == simulation::kClassTypeApeman) {
    if (t == simulation::kClassSoldier) t = simulation::kClassApemanSoldier;
    if (t == simulation::kClassEngineer) t = simulation::kClassApemanEngineer;
  }
  // Both are read before the tasks are cleared, so the last test works on the state the unit had
  // on entry.
  const int32_t cls = h->class_;
  const int32_t activity = u->activity;
  simulation::ClearTasks(u);
  PQMUnit r = u;
  const PQMUnit in = h->inside.get();
  if (in != nullptr && simulation::is_vehicle(in)) {
    OrderOnly(in, 'U');
    r = in;
  } else if (in != nullptr && in != w) {
    OrderAppend(r, 'u');
  }
  if (in != w) OrderAppend(r, 'e', w);
  // A unit of the right class, or one already changing class, is not given the order again.
  // Otherwise the macro would restart the training at each acting tick.
  if (cls != t && activity != simulation::act_requalify) OrderAppend(r, '!')->param1 = t;
}

void replace_with(PQMUnit o, char code, PQMUnit target = nullptr) {
  simulation::ClearTasks(o);
  OrderAppend(o, code, target);
}

bool is_apeman(PQMUnit u) { return simulation::human_class_type(u) == simulation::kClassTypeApeman; }

void order_builder(TPlan& p, TWorkplace& w) {
  const PQMUnit t = w.target.get();
  const PQMUnit h = w.building.get();
  const TMcSMainEntry* e = w.entry;
  if (t != nullptr) {
    const bool fort = e != nullptr && (e->type == kEntryFort || e->type == kEntryFortUpgrade);
    // The building is idle, so its upgrade is ordered and the units are sent ahead. Once it is
    // under construction, a later tick takes the branch below and they help.
    if (t->activity == simulation::act_none) {
      if (!fort) {
        replace_with(t, 'b');
        // Works because replace_with has just cleared the list, so the first task is the new
        // order.
        t->tasks->param1 = e != nullptr ? e->kind : 0;
      } else {
        const int32_t kind = simulation::building_kind(w.param2);
        if (kind == simulation::kBuildingBunker) replace_with(t, '2');
        else if (kind == simulation::kBuildingTurret) replace_with(t, '3');
        else simulation::ClearTasks(t);
      }
      for (const int32_t n : w.units)
        if (const PQMUnit u = simulation::object_by_number(n)) replace_with(u, 'M', t);
    } else if (t->activity == simulation::act_construction) {
      int32_t i = 0;
      for (const int32_t n : w.units) {
        ++i;
        const PQMUnit u = simulation::object_by_number(n);
        if (u == nullptr) continue;
        const int32_t cls = simulation::human_class(u);
        bool change = false;
        if (simulation::is_person(u)) {
          // Non-engineer apemen are retrained whenever there is a depot. A person must be worth
          // it: the third in line needs engineering skill 3, and a job of duration 400 must stand
          // below 200.
          if (cls == simulation::kClassApeman || cls == simulation::kClassApemanSoldier ||
              cls == simulation::kClassApemanKamikaze)
            change = true;
          else if (cls != 0 && cls != simulation::kClassEngineer && cls != simulation::kClassApemanEngineer)
            change = skill(u, simulation::kSkillEngineering) >= i && t->faze < t->activity_duration / 2 &&
                     h != nullptr && simulation::can_act(h);
        }
        if (change && h != nullptr) retrain(u, h, simulation::kClassEngineer);
        else simulation::ClearTasks(u);
        // Appended and not put in place of the list, so that a retrained unit helps after the
        // class change.
        OrderAppend(u, 'h', t);
      }
    } else if (t->activity == simulation::act_research || t->activity == simulation::act_suspended) {
      // A running or suspended job is ended with 'x' before the upgrade is ordered.
      replace_with(t, 'x');
      OrderAppend(t, 'b')->param1 = e != nullptr ? e->kind : 0;
      for (const int32_t n : w.units)
        if (const PQMUnit u = simulation::object_by_number(n)) replace_with(u, 'M', t);
    }
    return;
  }
  if (w.units.empty()) return;
  // One unit is enough to start a building, so the rest of the list is not used. The site asks for
  // helpers on a later tick, when it is found under construction.
  const PQMUnit u = simulation::object_by_number(w.units.front());
  if (u == nullptr) return;
  if (simulation::is_vehicle(u) || simulation::human_class(u) == simulation::kClassEngineer) {
    const bool fort = e != nullptr && (e->type == kEntryFort || e->type == kEntryFortUpgrade);
    // A building goes up as the root of its chain for the builder's own nation; a fortification
    // keeps the type chosen by walk_fort.
    const int32_t type = fort ? w.param2 : root_type(e != nullptr ? e->kind : 0, u->nation);
    const PQMUnit r = leave(u);
    simulation::TQMTask* b = OrderAppend(r, 'B', nullptr, w.x, w.y);
    b->param1 = type;
    b->param2 = w.param1;
  } else if (h != nullptr) {
    // Nobody is sent to the site yet. The person becomes an engineer first, and a later tick picks
    // a builder anew.
    retrain(u, h, simulation::kClassEngineer);
  }
  (void)p;
}

void order_factory(TWorkplace& w) {
  const PQMUnit h = w.building.get();
  if (h == nullptr) return;
  bool inside = false;
  for (const int32_t n : w.units) {
    const PQMUnit u = simulation::object_by_number(n);
    if (u == nullptr) continue;
    // Tested before the orders below: only somebody who is already inside lets the production
    // start in this tick.
    if (container(u) == h) inside = true;
    if (!is_apeman(u)) {
      retrain(u, h, simulation::kClassMechanic);
    } else if (container(u) != h) {
      OrderAppend(leave(u), 'e', h);
    }
  }
  simulation::ClearTasks(h);
  // Without a worker inside the order is left for a later tick, and a running production is not
  // disturbed.
  if (!inside || h->activity == simulation::act_produce) return;
  if (h->activity == simulation::act_suspended) OrderAppend(h, 'x');
  const TMcSMainEntry* e = w.entry;
  if (e != nullptr && (e->type == kEntryFort || e->type == kEntryFortUpgrade)) {
    // The fortification asks the factory for its weapon.
    const PQMUnit t = w.target.get();
    if (t == nullptr) return;
    simulation::ClearTasks(t);
    simulation::TQMTask* order = OrderAppend(t, 'W', h);
    // Two parts share a parameter, the second multiplied by 256: chassis 5 and engine 3 give 773.
    // For a fortification the first three are 0 and only the weapon is set.
    order->param1 = w.x + 256 * w.y;
    order->param2 = w.param1 + 256 * w.param2;
    return;
  }
  simulation::TQMTask* j = OrderAppend(h, 'j');
  j->x = j->y = 0;
  j->param1 = w.x + 256 * w.y;
  j->param2 = w.param1 + 256 * w.param2;
}

// A scientist walks to the deposit; another person goes to the laboratory that
// sent for one, to become a scientist there.
void order_prospect(TWorkplace& w) {
  // Taking the front is allowed because give_orders skips jobs without units.
  const PQMUnit u = simulation::object_by_number(w.units.front());
  if (u == nullptr || !simulation::is_person(u)) return;
  if (simulation::human_class(u) == simulation::kClassScientist) {
    OrderAppend(leave(u), 'M', nullptr, w.x, w.y);
  } else if (const PQMUnit lab = w.target.get()) {
    retrain(u, lab, simulation::kClassScientist);
  }
}

void order_lab(TWorkplace& w) {
  const PQMUnit h = w.building.get();
  if (h == nullptr) return;
  const TQMBuilding* b = simulation::building_part(h);
  simulation::ClearTasks(h);
  if (h->activity != simulation::act_research) {
    OrderAppend(h, 'i')->param1 = w.x;
  } else if (b != nullptr && b->research != w.x) {
    OrderAppend(h, 'x');
    OrderAppend(h, 'i')->param1 = w.x;
  }
  for (const int32_t n : w.units) {
    const PQMUnit u = simulation::object_by_number(n);
    if (u == nullptr) continue;
    // Apemen do their research without changing class, so they are only sent inside.
    if (!is_apeman(u)) retrain(u, h, simulation::kClassScientist);
    else if (container(u) != h) OrderAppend(leave(u), 'e', h);
  }
}

void order_depot(TPlan& p, TWorkplace& w, int32_t& recommended) {
  const PQMUnit h = w.building.get();
  if (h == nullptr) return;
  std::vector<int32_t> remaining;
  // A working copy of the counts. Units lower it as they are assigned, and k moves on when a
  // target is used up, so three people fill a heap of 3 crates and the fourth goes to the next
  // one.
  for (const TCrateTarget& c : p.crates) remaining.push_back(c.count);
  size_t k = 0;
  const auto advance = [&]() {
    while (k < remaining.size() && remaining[k] < 1) ++k;
  };
  advance();
  // Names the unit reported with the event that asks the script for crates.
  if (p.s->crates_wanted && !w.units.empty()) recommended = w.units.front();
  bool first = true;
  for (const int32_t n : w.units) {
    const PQMUnit u = simulation::object_by_number(n);
    if (u == nullptr) continue;
    const int32_t cls = simulation::human_class(u);
    const bool carrier = simulation::is_vehicle(u) || cls == simulation::kClassEngineer || cls == simulation::kClassApemanEngineer;
    if (carrier) {
      const TQMVehicle* v = simulation::vehicle_part(u);
      if (k < remaining.size() && simulation::can_take_cargo(u, 10)) {
        const simulation::TQMTask* t = u->tasks;
        size_t kept = remaining.size();
        // A unit already busy at one of the targets keeps it and its order. Its share is still
        // deducted, so not too many others are sent to the same heap.
        if (t != nullptr && (t->code == 's' || t->code == 'P'))
          for (size_t i = 0; i < p.crates.size(); ++i)
            if (p.crates[i].x == t->x && p.crates[i].y == t->y && remaining[i] > 0) kept = i;
        if (kept < remaining.size()) {
          remaining[kept] -= v != nullptr ? simulation::cargo_capacity(u) - v->cargo_total : 1;
        } else {
          OrderAppend(leave(u), 's', nullptr, p.crates[k].x, p.crates[k].y);
          remaining[k] -= v != nullptr ? 100 - v->cargo_total : 1;
        }
        advance();
      } else if (simulation::has_cargo(u, false)) {
        PQMUnit r = u;
        if (v == nullptr) r = leave(u);
        // A combustion vehicle below a third of its fuel gets the 'X' order before it unloads, but
        // only while the base has more than 10 of material 2. With a tank of 90 that means below
        // 30.
        if (v != nullptr && v->motor == simulation::kEngineCombustion && v->fuel < v->fuel_max / 3 &&
            simulation::BaseStock(p.base, 2) > 10)
          OrderAppend(u, 'X', h);
        OrderAppend(r, 'v', h);
      }
    } else if (simulation::is_person(u) && (first || k < remaining.size())) {
      retrain(u, h, simulation::kClassEngineer);
    }
    first = false;
  }
}

void order_parking(TPlan& p, TWorkplace& w) {
  const TMcSkirmish& s = *p.s;
  for (int32_t i = 1; i <= s.managed.count; ++i) {
    const PQMUnit vo = simulation::object_by_number(s.managed.at(i));
    const TQMVehicle* v = simulation::vehicle_part(vo);
    if (v == nullptr || vo->side != s.side || vo->mc_commands != 0) continue;
    const McTarget area = parking_area(s, vo->cislo);
    if (v->control == simulation::kControlManual) {
      if (area.kind == kPlaceNone || inside_parking(vo, area)) continue;
      const PQMUnit driver = v->driver.get();
      if (driver != nullptr) {
        const auto at = std::find(w.units.begin(), w.units.end(), driver->cislo);
        // The driver was chosen for parking, so the vehicle is sent off. A vehicle already moving
        // to this very area is left alone, which spares it a restart at each acting tick.
        if (at != w.units.end()) {
          w.units.erase(at);
          const simulation::TQMTask* t = vo->tasks;
          if (!(t != nullptr && t->code == 'M' && t->param2 == area.area && t->x == 0 && t->target.get() == nullptr)) {
            simulation::ClearTasks(vo);
            OrderMoveToPlace(vo, area);
          }
        } else {
          // The driver was given another job or none, so he is let out and somebody else can take
          // the vehicle on a later tick.
          OrderOnly(vo, 'U');
        }
        continue;
      }
      // Somebody already on the way into this vehicle is kept. If there is none, the first unit
      // left gets the job: it leaves where it is, enters and then drives to the area.
      auto taken = std::find_if(w.units.begin(), w.units.end(), [vo](int32_t n) {
        const PQMUnit u = simulation::object_by_number(n);
        return u != nullptr && u->tasks != nullptr && u->tasks->code == 'E' && u->tasks->target.get() == vo;
      });
      if (taken == w.units.end()) {
        if (w.units.empty()) continue;
        taken = w.units.begin();
        if (const PQMUnit u = simulation::object_by_number(*taken)) {
          const PQMUnit r = leave(u);
          OrderAppend(r, 'E', vo);
          OrderMoveToPlace(r, area);
        }
      }
      // Taken out of the list so that the same person is not given a second vehicle.
      w.units.erase(taken);
    } else if (v->control == simulation::kControlComputer || v->control == simulation::kControlApeman) {
      // These drive without a person, so they are handled even when the job has no units.
      if (area.kind != kPlaceNone && !inside_parking(vo, area)) {
        simulation::ClearTasks(vo);
        OrderMoveToPlace(vo, area);
      }
    }
  }
}

void give_orders(TPlan& p, int32_t& recommended) {
  for (TWorkplace& w : p.places) {
    // A building whose job got no units keeps its present orders. Parking runs regardless, for the
    // vehicles that need no driver.
    if (w.units.empty() && w.kind != kWorkParking) continue;
    switch (w.kind) {
      case kWorkBuilder: order_builder(p, w); break;
      case kWorkFactory: order_factory(w); break;
      case kWorkLab: order_lab(w); break;
      case kWorkDepot: order_depot(p, w, recommended); break;
      case kWorkProspect: order_prospect(w); break;
      case kWorkParking: order_parking(p, w); break;
      default: break;
    }
  }
}

}  // namespace

void McSkirmishPlanAndOrder(int32_t index, TMcSkirmish& s) {
  TPlan p;
  p.index = index;
  p.s = &s;
  const int32_t id = McSlot(index).id;
  // 2. Unit classes.
  sort_classes(p);
  // No member with a class is left, so there is nobody to order and no side to plan for.
  if (s.side <= 0) return;
  // 3. What the tick compares with.
  const uint8_t wanted_before = s.crates_wanted;
  // 4. Crates; 5. groups without their lost vehicles.
  McSkirmishUpdateCrates(s);
  for (TMcSVehGroup& g : s.groups) {
    if (g.enabled == 0) continue;
    // Counts down because deleting an entry moves the later ones forward. This must happen before
    // walk, which compares the count with the number wanted.
    for (int32_t i = g.vehicles.count; i >= 1; --i) {
      const PQMUnit v = simulation::object_by_number(g.vehicles.at(i));
      if (v == nullptr || v->placed == 0) McIntArrayDelete(i, g.vehicles);
    }
  }
  // 6. Planning; 7. sharing out and orders.
  make_workplaces(p);
  // The steps build on each other: the walk requests from the workplaces offered, the unrequested
  // ones are then dropped, the quotas need the final priorities and demands, the picking needs the
  // quotas, and the orders need the units.
  walk(p);
  drop_unused_and_park(p);
  assign_quotas(p);
  pick_units(p);
  int32_t recommended = 0;
  give_orders(p, recommended);
  // 8. The crates-wanted flag.
  if (s.crates_wanted != wanted_before) {
    // The event is raised only when the flag changes: with 0 when crates are no longer wanted,
    // with a unit number when they begin to be.
    if (wanted_before) {
      McRaise(kEventMcSNeedCrates, id, 0);
    } else if (recommended > 0) {
      McRaise(kEventMcSNeedCrates, id, recommended);
    } else {
      // No unit could be named, so the flag goes back to 0 and the next acting tick sees the
      // change again and can report it then.
      s.crates_wanted = 0;
    }
  }
}

}  // namespace macros
