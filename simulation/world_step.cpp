#include "simulation/world_step.h"

#include <string>
#include <vector>

#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/prefetch.h"
#include "foundation/text/language_texts.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "map/model/sight_prefetch.h"
#include "session/synchronised/mission_state.h"
#include "simulation/activity_progress.h"
#include "simulation/command_decoder.h"
#include "simulation/double_lasers.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/object_step.h"
#include "simulation/step_services.h"
#include "simulation/unit_attributes.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/task_list.h"
#include "simulation/unit_sight.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_switches.h"
#include "simulation/objects/object_table.h"
#include "session/synchronised/session_values.h"

namespace simulation {

TRulesState RulesState;
TRulesLocalState RulesLocal;

namespace {

// Technologies that show arriving objects in advance: with the optoelectronics
// module the arrival is seen, with the computer module it is detected.
constexpr int32_t kArrivalSightTechnology = kTechMaterializationDetection;
constexpr int32_t kArrivalDetectionTechnology = kTechMaterializationPrediction;
constexpr int32_t kTurretHint = 15;
constexpr int32_t kOutOfFuelHint = 10;

int32_t now() { return session::SessionValues.current_tick; }

int32_t building_kind(const TQMBuilding* b) { return building_definition(b->druh).kind; }

bool is_special_class(int32_t human_class) {
  return human_class == kClassSniper || human_class == kClassMortarMan || human_class == kClassBazookaMan;
}

void bark(int32_t type, PQMUnit object, int32_t kind) {
  if (SimulationObjectsHooks.unit_exclamation) SimulationObjectsHooks.unit_exclamation(type, object, kind, false, ' ');
}

// The side of the local player, 0 when none is set.
int32_t local_side() { return foundation::GameTables.PlayerSide; }

void note_selection(TSideStatus& status, PQMUnit object) {
  if (object->selected != 1) return;
  if (object->unitmode) {
    status.selected_free = true;
  } else {
    status.selected_guarding = true;
  }
}

void status_of_person(TSideStatus& status, TQMHuman* p) {
  if (is_special_class(p->class_)) ++status.special_class_count;
  if (p->activity == act_requalify && is_special_class(p->inside_param)) ++status.special_class_count;
  if (p->nation <= kNationRussian) status.nations_present[p->nation] = true;
  if (p->selected == 1 && p->inside.get() == nullptr) note_selection(status, p);
}

void status_of_vehicle(TSideStatus& status, TQMVehicle* v) {
  if (v->control == kControlRemote) ++status.remote_count;
  if (v->control == kControlComputer) ++status.computer_count;
  note_selection(status, v);
}

void set_module_flag(TSideStatus& status, int32_t module_kind) {
  switch (module_kind) {
    case kBuildingLabSiberium: status.has_module11 = true; break;
    case kBuildingLabComputer: status.has_module12 = true; break;
    case kBuildingLabBiological: status.has_module13 = true; break;
    case kBuildingLabOpto: status.has_module15 = true; break;
    default: break;
  }
}

void status_of_building(TSideStatus& status, TQMBuilding* b, bool& turret_hint_shown) {
  const int32_t kind = building_kind(b);
  if (can_act(b)) {
    if (kind >= kBuildingLab && kind <= kBuildingLabFull) {
      // A module slot holds a building type; 0 is the plain basic module.
      if (b->module1 != 0) set_module_flag(status, building_definition(b->module1).kind);
      if (b->module2 != 0) set_module_flag(status, building_definition(b->module2).kind);
    }
    if (kind == kBuildingWorkshop || kind == kBuildingFactory) {
      status.has_factory = true;
      if ((b->activity == act_produce || b->activity == act_release_vehicle) && b->faze != b->activity_duration) {
        // construct holds chassis, engine, control and weapon of the vehicle in production.
        if (b->construct[2] == kControlRemote) ++status.remote_count;
        if (b->construct[2] == kControlComputer) ++status.computer_count;
      }
    }
  }
  if (kind == kBuildingTurret) ++status.computer_count;
  if (!turret_hint_shown && b->side == local_side() && (kind == kBuildingBunker || kind == kBuildingTurret) &&
      b->turret_weapon == 0 && b->activity != act_construction && b->activity != act_damaged) {
    ShowCommonHint(kTurretHint);
    turret_hint_shown = true;
  }
}

// The passes below read a few fields of every record, and the records lie far
// apart: each pass asks for the first line of the record twice kPrefetchAhead
// numbers ahead, and for the other fields it reads (some chosen by the kind
// read from that first line) of the record kPrefetchAhead numbers ahead, so
// that the memory reads overlap with the work on this one.
constexpr int32_t kPrefetchAhead = 16;

void prefetch_record(int32_t n) {
  if (n > WorldState.ObjectTableCount) return;
  if (const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)]) foundation::PrefetchLine(&o->placed);
}

template <class Fields>
void prefetch_object(int32_t n, Fields fields) {
  if (n > WorldState.ObjectTableCount) return;
  if (const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)]) fields(o);
}

void status_fields(PQMUnit o) {
  foundation::PrefetchLine(&o->activity);
  foundation::PrefetchLine(&o->selected);
  if (o->kind == kKindPerson) foundation::PrefetchLine(&static_cast<TQMHuman*>(o)->class_);
}

// The object step of an idle object: its tasks, activity, hit and time fields,
// and the line of its hex with the time effects.
void step_fields(PQMUnit o) {
  foundation::PrefetchLine(&o->tasks);
  foundation::PrefetchLine(&o->activity);
  foundation::PrefetchLine(&o->faze);
  foundation::PrefetchLine(&o->hit_by);
  foundation::PrefetchLine(&o->time_budget);
  foundation::PrefetchLine(&o->hit_clock2);
  if (map::MapModel.CurrentMap != nullptr && map::hex_in_map(o->x, o->y))
    foundation::PrefetchLine(&map::Hex(o->x, o->y).time_value);
}

// The move ahead: an object whose step completes its move this tick (the step
// moves its faze on by one, and a moving object past half its duration goes
// onto its new hex) replays its sight at the hex it leaves and at the one it
// enters, and takes itself off the one and puts itself on the other. Its
// replays' memo keys, with its places in the planes at both hexes and the cells
// around the one it enters, then its replays' entries and the plane lines of
// their whole areas are asked for in stages, kMoveAhead and kReplayAhead
// numbers before its step, and its sight and step fields (off the first lines)
// before that (the areas' lines, a few dozen a replay, measured faster asked
// for three numbers ahead than two).
constexpr int32_t kFieldsAhead = 8, kMoveAhead = 6, kReplayAhead = 3;
// The movers are looked for ahead only in a table of at least this many
// objects: in a smaller world (the demo mission's 500 walkers) their areas
// stay in the cache, and asking for them again cost a tenth of the tick.
constexpr int32_t kMoverLookAheadObjects = 1024;

PQMUnit completing_mover(int32_t n) {
  if (n > WorldState.ObjectTableCount) return nullptr;
  const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
  if (o == nullptr || !o->moving || o->placed == 0 || !is_step_activity(o->activity)) return nullptr;
  return o->faze + 1 > (o->activity_duration + 1) / 2 ? o : nullptr;
}

void mover_fields(int32_t n) {
  if (const PQMUnit o = completing_mover(n)) {
    foundation::PrefetchLine(&o->sight);
    foundation::PrefetchLine(&o->step_x);
  }
}

void mover_keys(int32_t n) {
  const PQMUnit o = completing_mover(n);
  if (o == nullptr || map::MapModel.CurrentMap == nullptr) return;
  // The occupant's places at the hex it leaves and the area it enters.
  map::PrefetchHexPlanes(o->x, o->y);
  PrefetchMoveArea(o->step_x, o->step_y);
  if (o->sight == -1) return;
  const int32_t near = UnitNearRange(o->sight);
  map::PrefetchSightReach(o->x, o->y, near, o->sight);
  map::PrefetchSightReach(o->step_x, o->step_y, near, o->sight);
}

void mover_replays(int32_t n) {
  const PQMUnit o = completing_mover(n);
  if (o == nullptr || o->sight == -1 || map::MapModel.CurrentMap == nullptr) return;
  const int32_t near = UnitNearRange(o->sight);
  const int32_t slot = map::FogSideOf(o->side);
  map::PrefetchSightReplay(o->x, o->y, near, o->sight, slot);
  map::PrefetchSightReplay(o->step_x, o->step_y, near, o->sight, slot);
}

// The first line of a person's or vehicle's own part, which the object step
// reads for every object: asked for only in a world where objects walk, whose
// moves push the records' lines out of the cache between ticks.
void kind_line(PQMUnit o) {
  if (o->kind == kKindPerson) {
    foundation::PrefetchLine(&static_cast<TQMHuman*>(o)->class_);
  } else if (o->kind == kKindVehicle) {
    foundation::PrefetchLine(&static_cast<TQMVehicle*>(o)->chassis);
  }
}

void weapon_fields(PQMUnit o) {
  foundation::PrefetchLine(&o->fire_target);
  foundation::PrefetchLine(&o->step_disabled);
}

// The unplaced people whose arrival may be due, in the rules' owner record.
std::vector<int32_t>& arriving_people = RulesState.arriving_people;

bool arrival_due_soon(const TQMUnit* o) {
  return o->arrival_tick >= now() && o->arrival_tick <= now() + Definitions.game_constants.prediction_duration;
}

// Files the object of table slot n at its hex, or takes the number of a free slot
// out of its region: over every slot this is what TObjectRegions::refile_all does,
// done in the status pass so that the records are read once. Nothing between the
// start of the step and this pass searches by region.
void refile_slot(int32_t n, PQMUnit o) {
  TObjectRegions& regions = WorldState.ObjectRegions;
  if (o == nullptr) {
    if (regions.filed_region(n) >= 0) regions.unfile(n);
    return;
  }
  if ((WorldState.ObjectTableMask[static_cast<size_t>(n / 64)] >> (n % 64) & 1) == 0) return;
  if (o->cislo != n || regions.filed_region(n) != TObjectRegions::region_of(o->x, o->y)) regions.file(o);
}

void status_pass(bool turret_hint_shown) {
  arriving_people.clear();
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    prefetch_record(n + 2 * kPrefetchAhead);
    prefetch_object(n + kPrefetchAhead, status_fields);
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    refile_slot(n, o);
    if (o == nullptr) continue;
    if (!o->placed) {
      if (o->kind == kKindPerson && arrival_due_soon(o)) arriving_people.push_back(n);
      continue;
    }
    TSideStatus& status = RulesState.SideStatus[o->side % kSideCount];
    switch (o->kind) {
      case kKindPerson: status_of_person(status, static_cast<TQMHuman*>(o)); break;
      case kKindVehicle: status_of_vehicle(status, static_cast<TQMVehicle*>(o)); break;
      case kKindBuilding: status_of_building(status, static_cast<TQMBuilding*>(o), turret_hint_shown); break;
      default: break;
    }
    if (has_doublelaser(o)) {
      if (status.doublelaser_count < kMaxSideDoublelasers) {
        status.doublelasers[static_cast<size_t>(++status.doublelaser_count)] = o;
      }
      RulesState.double_lasers_present = true;
    }
  }
}

// Whether the local side has the technology and the laboratory module.
bool local_side_has(int32_t technology, bool module) {
  const int32_t side = local_side();
  return module && has_technology(side, technology);
}

void announce_arrival(PQMUnit object) {
  const int32_t side = local_side();
  const TSideStatus& local = RulesState.SideStatus[static_cast<size_t>(side % kSideCount)];
  bark(6, NearestWitness(object->x, object->y, side), 26);
  if (SimulationObjectsHooks.add_message_log) {
    SimulationObjectsHooks.add_message_log(nullptr, foundation::GetText(381), 0, object->x, object->y, 0);
  }
  const bool seen = object->seen[static_cast<size_t>(sight_slot_of(side) % kSideCount)] != 0;
  if (local_side_has(kArrivalSightTechnology, local.has_module15) && !seen && !fog_is_off() &&
      SimulationObjectsHooks.reveal_on_minimap) {
    SimulationObjectsHooks.reveal_on_minimap(object);
  }
}

void arrival_list_pass() {
  const int32_t side = local_side();
  const TSideStatus& local = RulesState.SideStatus[static_cast<size_t>(side % kSideCount)];
  bool& arrivals_visible = RulesLocal.LocalArrivalView.arrivals_visible;
  const TGameConstants& g = Definitions.game_constants;
  // The list may lose entries while it is walked (an arrival that cannot land is
  // destroyed), so the walk goes over references taken before it.
  std::vector<TObjectRef> entries;
  for (const PQMUnit o : WorldState.ArrivalList) entries.emplace_back(o);
  for (const TObjectRef& ref : entries) {
    const PQMUnit o = ref.get();
    if (o == nullptr) continue;
    const int32_t t = o->arrival_tick;
    if (t >= 0 && now() <= t && t <= now() + g.prediction_duration) {
      if (t <= now() + g.materialization_delay) {
        const bool seen = o->seen[static_cast<size_t>(sight_slot_of(side) % kSideCount)] != 0;
        arrivals_visible = local_side_has(kArrivalSightTechnology, local.has_module15) || seen || fog_is_off();
        if (!o->placed && !PlaceUnitNear(o, g.materialization_dispersal)) {
          destroy_unit(o, true, false);
          continue;
        }
        TrampleGrass(o, o->x, o->y, o->dir);
        if (now() + g.materialization_delay == t && SimulationObjectsHooks.start_materialization) {
          SimulationObjectsHooks.start_materialization(o->x, o->y, arrivals_visible);
        }
      }
      if (local_side_has(kArrivalDetectionTechnology, local.has_module12)) {
        arrivals_visible = true;
        if (now() + g.prediction_duration - 5 == t && SimulationObjectsHooks.play_detection_sound) {
          SimulationObjectsHooks.play_detection_sound(false);
        }
      }
    }
    if (arrivals_visible && t == now()) announce_arrival(o);
  }
}

void arriving_people_pass() {
  const int32_t side = local_side();
  const TSideStatus& local = RulesState.SideStatus[static_cast<size_t>(side % kSideCount)];
  const TGameConstants& g = Definitions.game_constants;
  // The candidates in ascending number; the arrival list pass may have changed
  // them since, so each is tested again.
  for (const int32_t n : arriving_people) {
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o == nullptr || o->placed || o->kind != kKindPerson || !arrival_due_soon(o)) continue;
    const int32_t t = o->arrival_tick;
    if (t == now() && PlaceUnitNear(o, g.materialization_dispersal)) {
      TrampleGrass(o, o->x, o->y, o->dir);
      SetSortNum(o);
    }
    if (local_side_has(kArrivalDetectionTechnology, local.has_module12))
      RulesLocal.LocalArrivalView.arrivals_visible = true;
    if (now() + g.materialization_delay == t && SimulationObjectsHooks.start_materialization) {
      SimulationObjectsHooks.start_materialization(o->x, o->y, true);
    }
  }
}

// One object's step, written down while a test traces the step.
void step_object(PQMUnit o) {
  if (RulesLocal.trace.on) RulesLocal.trace.stepped.push_back(o->cislo);
  StepObject(o);
}

// A command line to the decoder, written down while a test traces the step.
void decode(std::string_view line) {
  if (RulesLocal.trace.on) RulesLocal.trace.decoded.emplace_back(line);
  DecodeCommand(line);
}

void decode_network(std::string_view line, int32_t player, int32_t side) {
  if (RulesLocal.trace.on)
    RulesLocal.trace.decoded.push_back(std::string(line) + " from " + std::to_string(player) + "/" + std::to_string(side));
  DecodeNetworkCommand(line, player, side);
}

// The number d places after k in the round of 1..n (0 <= d <= n).
int32_t round_robin_after(int32_t k, int32_t d, int32_t n) { return k + d > n ? k + d - n : k + d; }

void object_pass() {
  RulesState.first_refused_object = 0;
  const int32_t n = WorldState.ObjectTableCount;
  const int32_t start = RulesState.round_robin_start;
  if (n < 1) return;
  if (start < 1) {
    // A start below 1 (never set by the step itself) keeps the plain formula.
    for (int32_t i = 1; i <= n; ++i) {
      const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(round_robin_object(i, start, n))];
      if (o != nullptr && o->placed) step_object(o);
    }
  } else {
    // The numbers of the round counted on one by one: the i-th is
    // round_robin_object(i, start, n), without a division per object. The
    // movers are looked for ahead only when the last pass stepped one, in a
    // table of kMoverLookAheadObjects or more.
    const bool movers = RulesLocal.moves_under_way && n >= kMoverLookAheadObjects;
    RulesLocal.moves_under_way = false;
    int32_t k = round_robin_object(1, start, n);
    for (int32_t i = 1; i <= n; ++i, k = round_robin_after(k, 1, n)) {
      if (i + 2 * kPrefetchAhead <= n) prefetch_record(round_robin_after(k, 2 * kPrefetchAhead, n));
      if (i + kPrefetchAhead <= n) prefetch_object(round_robin_after(k, kPrefetchAhead, n), step_fields);
      if (movers) {
        if (i + kPrefetchAhead <= n) prefetch_object(round_robin_after(k, kPrefetchAhead, n), kind_line);
        if (i + kFieldsAhead <= n) mover_fields(round_robin_after(k, kFieldsAhead, n));
        if (i + kMoveAhead <= n) mover_keys(round_robin_after(k, kMoveAhead, n));
        if (i + kReplayAhead <= n) mover_replays(round_robin_after(k, kReplayAhead, n));
      }
      const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(k)];
      if (o != nullptr && o->placed) step_object(o);
    }
  }
  if (RulesState.first_refused_object != 0) RulesState.round_robin_start = RulesState.first_refused_object;
}

// A building fires its double laser only while its base has power to spare.
// Clears a fire target; an empty one is left untouched, so that the pass over
// idle objects writes nothing.
void clear_fire_target(PQMUnit o) {
  if (!o->fire_target.empty()) o->fire_target = nullptr;
}

bool may_fire_now(PQMUnit o) {
  return o->kind != kKindBuilding || base_power_balance(static_cast<TQMBuilding*>(o)->base) > 0;
}

void double_laser_beams(PQMUnit o) {
  PQMUnit emitter = nullptr;
  PQMUnit partner = nullptr;
  if (!laser_beam_touching(o, emitter, partner) || emitter == nullptr || partner == nullptr) return;
  if (emitter->weapon_loading2 != 0 || partner->weapon_loading2 != 0) return;
  if (!may_fire_now(emitter) || !may_fire_now(partner) || in_game_sequence()) return;
  resolve_attack(emitter, o, o->x, o->y, true, emitter->attack_type);
  resolve_attack(partner, o, o->x, o->y, true, partner->attack_type);
  const auto reload =
      static_cast<uint8_t>(Definitions.def_vehicles.weapons[kWeaponDoubleLaser].attack.frequency2 & 0xFF);
  emitter->weapon_loading2 = reload;
  partner->weapon_loading2 = reload;
}

void weapon_pass() {
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    prefetch_record(n + 2 * kPrefetchAhead);
    prefetch_object(n + kPrefetchAhead, weapon_fields);
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o == nullptr || !o->placed || o->step_disabled) continue;
    if (o->kind == kKindVehicle && static_cast<TQMVehicle*>(o)->vehicle_type == kVehicleBehemoth) {
      behemoth_weapon_step(o);
      continue;
    }
    const bool sequence = in_game_sequence();
    if (has_doublelaser(o)) {
      if (!sequence && can_attack(o) && o->weapon_loading2 == 0 && (n + now()) % 25 == 0) {
        choose_target(o, true);
      } else {
        clear_fire_target(o);
      }
      const PQMUnit target = o->fire_target.get();
      if (target != nullptr && can_fire_at(o, target)) {
        resolve_attack(o, target, target->x, target->y, true, kAttackDoubleLaser);
      }
      clear_fire_target(o);
    } else if (sequence || !can_attack(o)) {
      clear_fire_target(o);
    } else {
      choose_target(o, false);
    }
    const PQMUnit target = o->fire_target.get();
    if (target == nullptr || !target->placed) clear_fire_target(o);
    switch (o->kind) {
      case kKindPerson: person_weapon_step(o); break;
      case kKindVehicle:
        vehicle_weapon_step(o);
        if (!in_game_sequence()) VehicleFuelStep(static_cast<TQMVehicle*>(o));
        break;
      case kKindBuilding: building_weapon_step(o); break;
      default: break;
    }
    if (RulesState.double_lasers_present) double_laser_beams(o);
  }
}

void selection_leader_rules_before() {
  if (!SimulationObjectsHooks.selection_leader || !SimulationObjectsHooks.single_selected_unit || !SimulationObjectsHooks.make_selection_leader) {
    return;
  }
  if (SimulationObjectsHooks.selection_leader() != nullptr) return;
  const PQMUnit single = SimulationObjectsHooks.single_selected_unit();
  if (single != nullptr && is_commandable(single)) SimulationObjectsHooks.make_selection_leader(single);
}

void selection_leader_rules_after() {
  if (!SimulationObjectsHooks.selection_leader || !SimulationObjectsHooks.choose_selection_leader) return;
  const PQMUnit leader = SimulationObjectsHooks.selection_leader();
  if (leader != nullptr && leader->activity != act_construction && leader->health <= 250 &&
      !wounded_still_able(leader)) {
    SimulationObjectsHooks.choose_selection_leader();
  }
}

}  // namespace

void note_refused_search(PQMUnit object) {
  if (object != nullptr && RulesState.first_refused_object == 0) RulesState.first_refused_object = object->cislo;
}

void ResetRulesLocal() { RulesLocal = TRulesLocalState{}; }

void RefillSearchCredits() {
  if (RulesState.SearchCredits > kCreditRefill) RulesState.SearchCredits = kCreditRefill;
  RulesState.SearchCredits += kCreditRefill;
}

void ResetWorldStep() {
  RulesState.SearchCredits = 0;
  RulesState.round_robin_start = 1;
  RulesState.first_refused_object = 0;
}

void ExecuteDueCommands() {
  std::string line;
  if (multiplayer_game()) {
    if (!SimulationObjectsHooks.fetch_tick_order_line) return;
    int32_t sender_player = 0, sender_side = 0;
    while (SimulationObjectsHooks.fetch_tick_order_line(line, sender_player, sender_side)) {
      if (!line.empty()) decode_network(line, sender_player, sender_side);
    }
    return;
  }
  if (!SimulationObjectsHooks.pop_due_command_line) return;
  while (SimulationObjectsHooks.pop_due_command_line(line)) decode(line);
}

void StepWorld() {
  // Objects moved since the last tick by code that does not refile them (scripts,
  // loading) are filed at their hexes by the status pass, before this tick's
  // searches.
  // 1. Credits.
  RefillSearchCredits();
  // 2. The statistics history every 350 ticks.
  if (now() % 350 == 0 && SimulationObjectsHooks.record_side_history) SimulationObjectsHooks.record_side_history(false);
  // 3.-5. The side status table.
  const bool turret_hint_shown = common_hint_shown(kTurretHint);
  RulesState.SideStatus.fill(TSideStatus{});
  RulesLocal.LocalArrivalView = TLocalArrivalView{};
  RulesState.double_lasers_present = false;
  status_pass(turret_hint_shown);
  // 6.-8. Arrivals.
  arrival_list_pass();
  arriving_people_pass();
  if (impact_type_pending(24)) RulesLocal.LocalArrivalView.impact24_pending = true;
  // 9.-11. The objects, around the selection leader's rules.
  selection_leader_rules_before();
  if (!in_game_sequence()) object_pass();
  selection_leader_rules_after();
  // 12. Weapons.
  weapon_pass();
}

void VehicleFuelStep(TQMVehicle* v) {
  const int32_t a = v->activity;
  const bool moving = (a >= act_step_fwd_left && a <= act_turn_right) || a == act_switch_mode || a == act_wake;
  if (moving && v->fuel_max > 0) {
    if (v->fuel > 0) {
      const int32_t use = v->motor == kEngineSolar         ? upgrade_value(kUpgradeSolarEngineFuel, v->side)
                          : v->motor == kEngineCombustion ? upgrade_value(kUpgradeCombustionFuel, v->side)
                                                          : 0;
      v->fuel = std::max(v->fuel - use, 0);
      if (v->fuel == 0 && !v->out_of_fuel) {
        if (v->side == local_side() && SimulationObjectsHooks.add_hint) {
          SimulationObjectsHooks.add_hint(foundation::GetText(388), 30000, 0, -1, -1);
        }
        if (v->side == local_side()) ShowCommonHint(kOutOfFuelHint);
        v->out_of_fuel = true;
        UpdateVehicleStats(v);
      }
      const PQMUnit driver = v->driver.get();
      if (v->out_of_fuel && v->motor == kEngineCombustion && driver != nullptr) {
        if (TQMTask* task = PushTask(v, false)) task->code = 'U';
        if (driver->kind == kKindPerson && class_type_of_class(static_cast<TQMHuman*>(driver)->class_) == kClassTypeMechanic) {
          if (TQMTask* task = PushTask(v, false)) {
            task->code = 't';
            task->target = v;
          }
        }
      }
      if (v->out_of_fuel) {
        bark(9, v, 33);
      } else if (v->fuel < v->fuel_max / 4 && v->motor != kEngineSolar) {
        bark(9, v, 32);
      }
    } else if (v->out_of_fuel) {
      const PQMUnit driver = v->driver.get();
      bark(9, driver != nullptr ? driver : find_vehicle_handler(v), 33);
    }
  }
  if (v->motor == kEngineSolar && (now() + v->cislo) % 4 == 0 && v->fuel < v->fuel_max) {
    // The solar factor and addend that scripts set.
    const int64_t gain = foundation::Round(WorldState.solar_recharge * 10) + WorldState.solar_recharge_amount;
    v->fuel = static_cast<int32_t>(std::min<int64_t>(v->fuel + gain, v->fuel_max));
    if (v->out_of_fuel && v->fuel > 1000) {
      v->out_of_fuel = false;
      UpdateVehicleStats(v);
    }
  }
}

}  // namespace simulation
