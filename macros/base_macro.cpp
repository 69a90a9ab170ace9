/*
 * Keeps a base going by turning standing orders into small jobs and moving each job on by one step
 * per tick. When the job list is empty, the tick derives new jobs from the slot's build orders and
 * technologies; a job leaves the list as soon as its step function returns true. The steps look at
 * the map and the objects afresh, so a job stores object numbers and a goal but no progress.
 * Members are bound to jobs through the worker places, which the search for free members reads.
 * Saving writes orders, jobs and technologies, and loading puts them back into the same slot
 * fields.
 */
#include "macros/base_macro.h"

#include <string>

#include "DUZA/script_values.h"
#include "foundation/errors.h"
#include "macros/macro_constants.h"
#include "macros/macro_orders.h"
#include "macros/macro_slots.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "session/synchronised/keyword_stream.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/bases.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/object_predicates.h"
#include "simulation/task_list.h"
#include "simulation/upgrades.h"
#include "simulation/world_step.h"

namespace macros {

using session::kw;
using session::savestream;
using simulation::TQMBuilding;

namespace {

// The activity of a building under construction.
constexpr int32_t kActivityConstruction = 18;
// The base weapons of cranes.
constexpr int32_t kCraneWeapon = 13, kHeavyCraneWeapon = 52;
// Both build_jobs and run_build_job compare with this value. They must agree, or a job dropped as
// finished would be made again at once.
constexpr int32_t kFullLives = 1000;
// Build orders and technologies a saved base may hold.
constexpr int32_t kMostOrders = 1000;

bool is_crane(PQMUnit o) {
  if (!simulation::is_vehicle(o)) return false;
  const int32_t w = simulation::object_base_weapon(o);
  return w == kCraneWeapon || w == kHeavyCraneWeapon;
}
bool is_builder(PQMUnit o) {
  return (simulation::is_person(o) && simulation::human_class(o) == simulation::kClassEngineer) || is_crane(o);
}
bool is_assistant(PQMUnit o) {
  if (simulation::is_person(o)) {
    const int32_t type = simulation::human_class_type(o);
    return (type >= 1 && type <= 4) || simulation::human_class(o) == simulation::kClassApemanEngineer;
  }
  return is_crane(o);
}
bool is_researcher(PQMUnit o) {
  return simulation::is_person(o) && simulation::human_class(o) == simulation::kClassScientist;
}

bool valid_type(int32_t type) { return type >= 1 && type <= simulation::Definitions.def_max_buildings; }
int32_t kind_of_type(int32_t type) { return valid_type(type) ? simulation::building_definition(type).kind : -1; }
// The result is a building kind to compare with an order's type, not an entry number of the
// definitions. -1 stands for no building or an unknown type, and run_build_job takes a negative
// value as the end of the chain.
int32_t upgrade_target(PQMUnit b) {
  const TQMBuilding* bp = simulation::building_part(b);
  return bp != nullptr && valid_type(bp->druh) ? simulation::building_definition(bp->druh).upgraded_to : -1;
}
bool module_has_kind(const TQMBuilding* b, int32_t kind) {
  return (b->module1 != 0 && kind_of_type(b->module1) == kind) || (b->module2 != 0 && kind_of_type(b->module2) == kind);
}
bool is_lab_kind(int32_t kind) {
  return kind == simulation::kBuildingLab || kind == simulation::kBuildingLabHalf || kind == simulation::kBuildingLabFull;
}
bool is_lab_order(int32_t type) {
  return type >= simulation::kBuildingLab && type <= simulation::kBuildingLabOpto;
}

// The side's technology states.
bool researched(int32_t side, int32_t tech) { return simulation::has_technology(side, tech); }
// Out-of-range numbers count as forbidden, so a technology byte from the script, such as 0, can be
// passed in without indexing outside tech_states.
bool allowed(int32_t side, int32_t tech) {
  if (tech < 1 || tech > simulation::kMaxTechnologies || side < 0 || side >= simulation::kSideCount) return false;
  return simulation::RulesState.tech_states[static_cast<size_t>(tech)][static_cast<size_t>(side)].enabled != 0;
}

// Made anew in each tick around the slot. A member counts as busy while its number stands in a
// worker place of some job, so callers must store the number they get from first_free before they
// search again, or the same member is handed out twice.
struct TBaseContext {
  TMcSlot& slot;
  int32_t side;
  // Whether the object is a worker of some job.
  bool busy(int32_t number) const {
    for (const TMcBaseJob& j : slot.jobs)
      for (const int16_t w : j.workers)
        if (w == number) return true;
    return false;
  }
  // The first free member with the ability, in unit-list order.
  template <class Ability>
  PQMUnit first_free(Ability ability) const {
    for (const TObjectRef& r : slot.units) {
      const PQMUnit o = r.get();
      if (o != nullptr && ability(o) && !busy(o->cislo)) return o;
    }
    return nullptr;
  }
};

// Worker place 0 is empty. A worker that is gone or can no longer act also fails here, which makes
// the job steps fill its place again.
bool usable(int16_t worker) {
  if (worker == 0) return false;
  const PQMUnit o = simulation::object_by_number(worker);
  return o != nullptr && simulation::can_act(o);
}

// The building an order matches on its hex: its KIND, or a laboratory module of it.
bool matches(PQMUnit b, int32_t type) {
  const TQMBuilding* bp = simulation::building_part(b);
  if (bp == nullptr) return false;
  const int32_t kind = kind_of_type(bp->druh);
  // A laboratory that carries a module of the ordered kind fulfils the order, although the
  // building's own kind is a different one.
  return kind == type || (is_lab_kind(kind) && module_has_kind(bp, type));
}

// The first stage of the building chain of KIND `kind` for the nation.
int32_t first_stage_type(int32_t kind, int32_t nation) {
  // Walks the upgraded_from links backwards: for a kind that is upgraded from another, the builder
  // is told to erect the earlier one. The 16 steps and the test for the same type keep circular
  // definitions from looping for ever.
  int32_t type = simulation::find_building_type(kind, nation);
  for (int32_t step = 0; step < 16 && valid_type(type); ++step) {
    const int32_t from = simulation::building_definition(type).upgraded_from;
    if (from < 0) break;
    const int32_t earlier = simulation::find_building_type(from, nation);
    if (!valid_type(earlier) || earlier == type) break;
    type = earlier;
  }
  return type;
}

void give(PQMUnit o, char code, PQMUnit target, int32_t param1 = 0) {
  simulation::TQMTask* t = simulation::ReplaceTasks(o, false);
  t->code = code;
  t->target = target;
  t->param1 = param1;
}

// One build job; true when it is done.
bool run_build_job(TBaseContext& c, TMcBaseJob& job) {
  // A reference, because a laboratory order below rewrites the goal of this job. The values are
  // type, column, row and direction, as build_jobs fills them.
  int32_t& type = job.values[0];
  const int32_t x = job.values[1], y = job.values[2], direction = job.values[3];
  if (!map::hex_on_map(x, y)) return true;
  const PQMUnit b = map::Hex(x, y).occupant;
  const bool building = simulation::is_building(b);
  if (b == nullptr || (b->side == c.side && !building)) {
    // The site is still empty here. While the builder has tasks the job waits; once he is idle
    // without a building standing, the job ends, and build_jobs makes it again when the list has
    // run empty.
    if (usable(job.workers[0])) return simulation::object_by_number(job.workers[0])->tasks == nullptr;
    const PQMUnit builder = c.first_free(is_builder);
    job.workers[0] = builder != nullptr ? static_cast<int16_t>(builder->cislo) : 0;
    if (builder == nullptr) return false;
    // A laboratory with a module begins as a plain laboratory. Only the job's type changes; the
    // order in the slot keeps the module kind, so matches still fails for the bare laboratory and
    // a later job adds the module.
    if (is_lab_order(type)) type = simulation::kBuildingLab;
    simulation::TQMTask* t = simulation::ReplaceTasks(builder, false);
    t->code = 'B';
    t->x = x;
    t->y = y;
    t->param1 = first_stage_type(type, builder->nation);
    // -1 is also what parse_orders stores for a missing direction. The tick then chooses one of
    // six: tick 20 gives 20 % 6 = 2.
    t->param2 = direction == -1 ? session::SessionValues.current_tick % 6 : direction;
    return false;
  }
  if (!building) return true;
  const TQMBuilding* bp = simulation::building_part(b);
  const int32_t kind = kind_of_type(bp->druh);
  // The building on the hex must be of the wanted kind, upgrade directly into it, or be a
  // laboratory for a laboratory order. Otherwise the hex is taken by something else and the job is
  // given up.
  if (kind != type && upgrade_target(b) != type && !(is_lab_order(type) && is_lab_kind(kind))) return true;
  if (b->activity == kActivityConstruction) {
    for (int16_t& w : job.workers) {
      if (usable(w)) continue;
      const PQMUnit helper = c.first_free(is_assistant);
      w = helper != nullptr ? static_cast<int16_t>(helper->cislo) : 0;
      if (helper != nullptr) give(helper, 'h', b);
    }
    return false;
  }
  if (b->health < kFullLives) {
    for (size_t i = 0; i < job.workers.size(); ++i) {
      int16_t& w = job.workers[i];
      // Repair uses two places. The others are emptied so that helpers left from the construction
      // become free for other jobs.
      if (i >= 2) {
        w = 0;
        continue;
      }
      if (usable(w)) continue;
      const PQMUnit repairer = c.first_free(is_builder);
      w = repairer != nullptr ? static_cast<int16_t>(repairer->cislo) : 0;
      if (repairer != nullptr) give(repairer, 'o', b);
    }
    return false;
  }
  const int32_t target = upgrade_target(b);
  if (target < 0) return true;
  if (target == type) {
    give(b, 'b', nullptr);
    return false;
  }
  // The order names a module, which goes to the building as param1 of its 'b' task. The job stays
  // until module1 or module2 is of that kind.
  if (type >= simulation::kBuildingLabBasic && type <= simulation::kBuildingLabOpto &&
      (kind == simulation::kBuildingLab || kind == simulation::kBuildingLabHalf)) {
    if (module_has_kind(bp, type)) return true;
    give(b, 'b', nullptr, type);
    return false;
  }
  return true;
}

// A laboratory of the orders for a technology of laboratory kind k.
PQMUnit find_laboratory(const TMcSlot& slot, int32_t k) {
  for (const TMcBuildOrder& order : slot.build_orders) {
    if (!is_lab_order(order.type) || !map::hex_on_map(order.x, order.y)) continue;
    const PQMUnit b = map::Hex(order.x, order.y).occupant;
    const TQMBuilding* bp = simulation::building_part(b);
    if (bp == nullptr || !is_lab_kind(kind_of_type(bp->druh))) continue;
    // Anything but basic research needs a base whose pool has power output above 0. Base numbers
    // start at 1, so 0 means no base and fails the test.
    if (k != simulation::kBuildingLabBasic) {
      const bool powered = bp->base >= 1 && bp->base <= simulation::BasesState.base_count &&
                           simulation::BasesState.bases[static_cast<size_t>(bp->base)].pool != nullptr &&
                           simulation::BasesState.bases[static_cast<size_t>(bp->base)].pool->power_output > 0;
      if (!powered) continue;
    }
    if (b->tasks != nullptr || b->activity != simulation::act_none) continue;
    if (k == simulation::kBuildingLabBasic || module_has_kind(bp, k)) return b;
  }
  return nullptr;
}

// One research job; true when it is done.
bool run_research_job(TBaseContext& c, TMcBaseJob& job) {
  // A reference, since the search for prerequisites replaces the goal. The job then ends when the
  // prerequisite is researched, and build_jobs later makes a new job for the technology the script
  // asked for.
  int32_t& tech = job.values[1];
  if (researched(c.side, tech) || !allowed(c.side, tech)) return true;
  const PQMUnit lab = simulation::object_by_number(job.values[0]);
  // values[0] is 0 until a laboratory is chosen. From then on the job just keeps three scientists
  // at work there, and falls through to choose another laboratory if this one cannot act.
  if (lab != nullptr && simulation::can_act(lab)) {
    for (size_t i = 0; i < 3; ++i) {
      int16_t& w = job.workers[i];
      if (usable(w)) continue;
      const PQMUnit scientist = c.first_free(is_researcher);
      w = scientist != nullptr ? static_cast<int16_t>(scientist->cislo) : 0;
      if (scientist != nullptr) give(scientist, 'e', lab);
    }
    return false;
  }
  // The prerequisites first.
  const auto& techs = simulation::Definitions.def_techs.techs;
  const auto requirement = [&](int32_t t, size_t n) {
    return t >= 1 && t <= simulation::kMaxTechnologies ? techs[static_cast<size_t>(t)].requires_[n] : 0;
  };
  // Descends to a technology whose own requirements are met. If 30 needs 20 and 21, the goal
  // becomes 20, and the second test then reads the requirements of 20, not of 30; 21 gets its turn
  // in a later job. The number of rounds is bounded, so circular requirements end too.
  for (int32_t round = 0; round < simulation::kMaxTechnologies; ++round) {
    bool changed = false;
    if (const int32_t first = requirement(tech, 1); first != 0 && !researched(c.side, first)) {
      tech = first;
      changed = true;
    }
    if (const int32_t second = requirement(tech, 2); second != 0 && !researched(c.side, second)) {
      tech = second;
      changed = true;
    }
    if (!changed) break;
  }
  const int32_t lab_kind = tech >= 1 && tech <= simulation::kMaxTechnologies ? techs[static_cast<size_t>(tech)].lab : 0;
  const PQMUnit found = find_laboratory(c.slot, lab_kind);
  // Without an idle, suitable laboratory the job is dropped instead of waiting, so it does not
  // keep the list from running empty and being rebuilt.
  if (found == nullptr) return true;
  job.values[0] = found->cislo;
  give(found, 'i', nullptr, tech);
  return false;
}

void build_jobs(TBaseContext& c) {
  TMcSlot& slot = c.slot;
  for (const TMcBuildOrder& order : slot.build_orders) {
    if (!map::hex_on_map(order.x, order.y)) continue;
    const PQMUnit b = map::Hex(order.x, order.y).occupant;
    if (matches(b, order.type) && b->health >= kFullLives) continue;
    TMcBaseJob job;
    job.kind = kJobBuild;
    job.values = {order.type, order.x, order.y, order.direction};
    slot.jobs.push_back(job);
    const bool first_building = order.type == simulation::kBuildingDepot ||
                                order.type == simulation::kBuildingWarehouse || order.type == simulation::kBuildingFort;
    // As long as an ordered depot, warehouse or fort does not stand, the orders after it get no
    // jobs. The order of the script's list therefore matters. Technologies are still added below.
    if (first_building && !simulation::is_building(b)) break;
  }
  for (const uint8_t tech : slot.research) {
    if (!allowed(c.side, tech) || researched(c.side, tech)) continue;
    TMcBaseJob job;
    job.kind = kJobResearch;
    job.values = {0, tech, 0, 0};
    slot.jobs.push_back(job);
  }
}

std::vector<TMcBuildOrder> parse_orders(const duza::TDuzaVar& orders) {
  std::vector<TMcBuildOrder> parsed;
  if (orders.tag != duza::kVarList) return parsed;
  const auto field = [](const duza::TDuzaVar& order, size_t i) -> int16_t {
    const auto items = order.tag == duza::kVarList ? order.Items() : std::span<const duza::TDuzaVar>();
    // A missing field becomes -1, so [type, x, y] leaves the direction open. An item that is no
    // list turns into four times -1.
    const int32_t v = i < items.size() ? duza::var_to_int(items[i]) : -1;
    if (v < -32768 || v > 32767)
      throw foundation::ERangeError("Build order value " + std::to_string(v) + " out of -32768..32767");
    return static_cast<int16_t>(v);
  };
  for (const duza::TDuzaVar& order : orders.Items())
    parsed.push_back({field(order, 0), field(order, 1), field(order, 2), field(order, 3)});
  return parsed;
}

std::vector<uint8_t> parse_research(const duza::TDuzaVar& technologies) {
  std::vector<uint8_t> parsed;
  if (technologies.tag != duza::kVarList) return parsed;
  for (const duza::TDuzaVar& t : technologies.Items()) {
    const int32_t v = duza::var_to_int(t);
    if (v < 0 || v > 255) throw foundation::ERangeError("Technology " + std::to_string(v) + " out of 0..255");
    parsed.push_back(static_cast<uint8_t>(v));
  }
  return parsed;
}

}  // namespace

// Parsing comes first, so a refused list leaves the old orders in place. Jobs under way are not
// touched; build_jobs reads the new orders once the job list is empty.
void McBaseSetOrders(int32_t index, const duza::TDuzaVar& orders) { McSlot(index).build_orders = parse_orders(orders); }

void McBaseSetResearch(int32_t index, const duza::TDuzaVar& technologies) {
  McSlot(index).research = parse_research(technologies);
}

int32_t McBaseCreate(int32_t importance, const duza::TDuzaVar& units, const duza::TDuzaVar& orders,
                     const duza::TDuzaVar& technologies, const duza::TDuzaVar& params) {
  // Every list is checked before a slot is taken, so a refused one makes nothing.
  std::vector<TMcBuildOrder> parsed_orders = parse_orders(orders);
  std::vector<uint8_t> parsed_research = parse_research(technologies);
  const std::array<int8_t, 11> parsed_params = McParseParams(params);
  const int32_t number = McAllocate();
  if (number < 1) return -1;
  const int32_t index = McSlotOf(number);
  TMcSlot& slot = McSlot(index);
  slot.id = number;
  slot.kind = kMcBase;
  slot.importance = static_cast<int8_t>(importance);
  slot.params = parsed_params;
  McSetUnits(index, units, false);
  slot.build_orders = std::move(parsed_orders);
  slot.research = std::move(parsed_research);
  return number;
}

void McBaseTick(int32_t index) {
  TMcSlot& slot = McSlot(index);
  // Remembered units keep the macro alive even with no present member; the tick then returns below
  // without doing anything, as the side is read from the first member.
  if (slot.units.empty() && slot.remembered.empty()) {
    McDoneAndClose(slot.id, kMcDoneNoPeople);
    return;
  }
  const PQMUnit first = slot.units.empty() ? nullptr : slot.units.front().get();
  if (first == nullptr) return;
  TBaseContext c{slot, first->side};
  if (slot.jobs.empty()) build_jobs(c);
  // Tested after build_jobs, so an empty list here means that nothing is left to do now. The slot
  // is closed by the call and must not be used after it.
  if (slot.jobs.empty() && slot.param(kBaseContinue) == 0) {
    McDoneAndClose(slot.id, kMcDoneNormal);
    return;
  }
  for (size_t i = 0; i < slot.jobs.size();) {
    TMcBaseJob& job = slot.jobs[i];
    const bool done = job.kind == kJobBuild ? run_build_job(c, job) : run_research_job(c, job);
    // The index moves on only when the job stays. If job 1 of 0, 1, 2 is done, job 2 slides into
    // its place and runs in this same tick. The reference to the job is dead after the erase.
    if (done) slot.jobs.erase(slot.jobs.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  }
}

// The emptied place fails usable in the next tick, so the job looks for a replacement itself.
void McBaseForgetUnit(int32_t index, int32_t number) {
  for (TMcBaseJob& job : McSlot(index).jobs)
    for (int16_t& w : job.workers)
      if (w == number) w = 0;
}

void McBaseSave(savestream& s, int32_t index) {
  const TMcSlot& slot = McSlot(index);
  if (!slot.build_orders.empty()) {
    s.sl_write_line(kw::BUILDING, {static_cast<int32_t>(slot.build_orders.size())});
    s.sl_indent();
    for (const TMcBuildOrder& o : slot.build_orders) {
      s.sl_write_int(o.type);
      s.sl_write_int(o.x);
      s.sl_write_int(o.y);
      s.sl_write_int(o.direction);
      s.sl_write_eoln();
    }
    s.sl_unindent();
  }
  // The jobs under way, so that a loaded base goes on with the workers it had
  // (made anew, they would be handed out again and their work started over).
  for (const TMcBaseJob& job : slot.jobs) {
    // Jobs carry no count; one line each is written and loading appends them. Workers come before
    // values, and McBaseLoad must read them in that order.
    s.sl_write_keyword(kw::TASK);
    s.sl_write_int(job.kind);
    for (const int16_t w : job.workers) s.sl_write_int(w);
    for (const int32_t v : job.values) s.sl_write_int(v);
    s.sl_write_eoln();
  }
  if (!slot.research.empty()) {
    s.sl_write_line(kw::RESEARCH, {static_cast<int32_t>(slot.research.size())});
    s.sl_indent();
    for (const uint8_t t : slot.research) {
      s.sl_write_int(t);
      s.sl_write_eoln();
    }
    s.sl_unindent();
  }
}

void McBaseLoad(savestream& s, int32_t index) {
  TMcSlot& slot = McSlot(index);
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::BUILDING: {
        const int32_t count = McReadCount(s, kMostOrders, "Build order");
        slot.build_orders.clear();
        for (int32_t i = 0; i < count; ++i) {
          TMcBuildOrder o;
          o.type = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Building type"));
          o.x = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Build order column"));
          o.y = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Build order row"));
          o.direction = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Build order direction"));
          slot.build_orders.push_back(o);
        }
        break;
      }
      case kw::RESEARCH: {
        const int32_t count = McReadCount(s, kMostOrders, "Technology");
        slot.research.clear();
        for (int32_t i = 0; i < count; ++i) slot.research.push_back(static_cast<uint8_t>(s.sl_read_int_in(0, 255, "Technology")));
        break;
      }
      case kw::TASK: {
        // Orders and technologies may number 1000 each, and each yields at most one job, hence the
        // limit of 2000.
        if (static_cast<int32_t>(slot.jobs.size()) >= kMostOrders * 2) s.sl_error("Too many base jobs");
        TMcBaseJob job;
        job.kind = static_cast<uint8_t>(s.sl_read_int_in(kJobBuild, kJobResearch, "Job kind"));
        for (int16_t& w : job.workers) w = static_cast<int16_t>(McReadObjectNumber(s));
        for (int32_t& v : job.values) v = s.sl_read_int();
        slot.jobs.push_back(job);
        break;
      }
      case kw::END_OF_SPECS: return;
      default: McUnexpected(s, k);
    }
  }
}

}  // namespace macros
