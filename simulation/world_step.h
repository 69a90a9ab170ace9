// The world step: one simulation tick of every game object.
//
// StepWorld runs once per tick after the due commands were decoded. In a fixed
// order it refills the path-search credits, rebuilds the per-side status table,
// lands the objects of the arrival list, steps every placed object in round-robin
// order (the object refused a path search first in one pass is stepped first in
// the next, so no object starves) and runs the weapon pass in ascending object
// number. It draws random numbers only through the services it calls, so every
// peer and every replay repeats it exactly.
//
// The calls into other modules of the simulation go through WorldStepCalls, whose
// entries are those modules' functions; a test may replace an entry to watch the
// step or to stand in for a module.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"
#include "simulation/double_lasers.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/step_services.h"
#include "simulation/unit_attributes.h"
#include "simulation/upgrades.h"

namespace simulation {

constexpr int32_t kCreditRefill = 20000;
constexpr int kMaxSideDoublelasers = 50;

// The per-side summary, rebuilt at the start of every world step.
struct TSideStatus {
  bool has_module15 = false;
  bool has_module12 = false;
  bool has_module11 = false;
  bool has_module13 = false;
  bool has_factory = false;
  bool selected_guarding = false;
  bool selected_free = false;
  int32_t computer_count = 0;
  int32_t remote_count = 0;
  int32_t special_class_count = 0;
  std::array<bool, 4> nations_present{};
  int32_t doublelaser_count = 0;
  std::array<TObjectRef, kMaxSideDoublelasers + 1> doublelasers{};  // 1..doublelaser_count
};

// What the world step works out for the local player's announcements alone:
// whether the arrivals it lands are shown and announced, and whether an impact
// of type 24 is pending. It depends on the local player and the fog switch, so it
// stays out of the side status table and no rule reads it. Rebuilt every step.
struct TLocalArrivalView {
  bool arrivals_visible = false;
  bool impact24_pending = false;
};
// The rules' owner record: the world step's position and credits, the sides'
// status, the technologies' states, the corpses and the creation switches.
struct TRulesState {
  // The number of the object being stepped (0 outside a step) and of an object
  // whose destruction was asked for during its own step (0 none).
  int32_t current_object = 0;
  int32_t deferred_destruction = 0;
  // Set while a create routine runs: no bark plays.
  bool bark_suppression = false;
  // Set whenever the object list changes (the game screens read and clear it).
  bool object_list_changed = false;
  // The corpses, newest first.
  std::forward_list<TCorpse*> CorpseList;
  // The message of the last refusal; empty after a success.
  std::string CreationError;
  // [technology 0..200][side 0..8]
  std::array<std::array<TTechState, kSideCount>, kMaxTechnologies + 1> tech_states{};
  // Path-search expansions still allowed in this tick, shared by every object; a
  // search may drive it below 0.
  int32_t SearchCredits = 0;
  // The object number at which the next object pass begins (1 after a reset).
  int32_t round_robin_start = 1;
  // The first object refused a path search in the current pass; 0 when none.
  int32_t first_refused_object = 0;
  // Some object carries a double laser (set by the status pass).
  bool double_lasers_present = false;
  // Some object stepped in the last object pass is in a move it has not yet
  // completed (set by its step). A move is stepped before the step that
  // completes it (one of two ticks or more is), so that the object pass fetches
  // ahead for completing moves only when this is set, and a world without
  // walkers pays nothing for them. It steers memory reads alone, never a result.
  bool moves_under_way = false;
  std::array<TSideStatus, kSideCount> SideStatus{};
  TLocalArrivalView LocalArrivalView;
};
extern TRulesState RulesState;

// What the world step calls of the other modules (see the banner).
struct TWorldStepCalls {
  void (*StepObject)(PQMUnit) = &simulation::StepObject;
  void (*DecodeCommand)(std::string_view) = &simulation::DecodeCommand;
  void (*DecodeNetworkCommand)(std::string_view, int32_t, int32_t) = &simulation::DecodeNetworkCommand;
  bool (*can_act)(PQMUnit) = &simulation::can_act;
  bool (*can_attack)(PQMUnit) = &simulation::can_attack;
  bool (*is_commandable)(PQMUnit) = &simulation::is_commandable;
  bool (*wounded_still_able)(PQMUnit) = &simulation::wounded_still_able;
  bool (*has_doublelaser)(PQMUnit) = &simulation::has_doublelaser;
  PQMUnit (*find_vehicle_handler)(PQMUnit) = &simulation::find_vehicle_handler;
  void (*ShowCommonHint)(int32_t) = &simulation::ShowCommonHint;
  bool (*common_hint_shown)(int32_t) = &simulation::common_hint_shown;
  bool (*PlaceUnitNear)(PQMUnit, int32_t) = &simulation::PlaceUnitNear;
  void (*destroy_unit)(PQMUnit, bool, bool) = &simulation::destroy_unit;
  void (*TrampleGrass)(PQMUnit, int32_t, int32_t, int32_t) = &simulation::TrampleGrass;
  void (*SetSortNum)(PQMUnit) = &simulation::SetSortNum;
  PQMUnit (*NearestWitness)(int32_t, int32_t, int32_t) = &simulation::NearestWitness;
  TQMTask* (*PushTask)(PQMUnit, bool) = &simulation::PushTask;
  bool (*has_technology)(int32_t, int32_t) = &simulation::has_technology;
  int32_t (*upgrade_value)(int32_t, int32_t) = &simulation::upgrade_value;
  int32_t (*base_power_balance)(int32_t) = &simulation::base_power_balance;
  bool (*laser_beam_touching)(PQMUnit, PQMUnit&, PQMUnit&) = &simulation::laser_beam_touching;
  bool (*impact_type_pending)(int32_t) = &simulation::impact_type_pending;
  void (*choose_target)(PQMUnit, bool) = &simulation::choose_target;
  bool (*can_fire_at)(PQMUnit, PQMUnit) = &simulation::can_fire_at;
  void (*resolve_attack)(PQMUnit, PQMUnit, int32_t, int32_t, bool, int32_t) = &simulation::resolve_attack;
  void (*person_weapon_step)(PQMUnit) = &simulation::person_weapon_step;
  void (*vehicle_weapon_step)(PQMUnit) = &simulation::vehicle_weapon_step;
  void (*behemoth_weapon_step)(PQMUnit) = &simulation::behemoth_weapon_step;
  void (*building_weapon_step)(PQMUnit) = &simulation::building_weapon_step;
  void (*UpdateVehicleStats)(PQMUnit) = &simulation::UpdateVehicleStats;
};
extern TWorldStepCalls WorldStepCalls;

// One world step.
void StepWorld();
// The credits of a new tick: a balance above one refill is cut to it, then one
// refill is added (at most 40000 after it; a debt is paid off tick by tick).
void RefillSearchCredits();
// SearchCredits := 0, round-robin start := 1 (every session reset).
void ResetWorldStep();
// Hands every command line due now to the command decoder: outside multiplayer
// from the local queue, in multiplayer from the tick stream (empty lines skipped).
void ExecuteDueCommands();
// Fuel use, running out of fuel and solar recharge of one vehicle.
void VehicleFuelStep(TQMVehicle* vehicle);

// The task interpreter's note that the object was refused a path search this
// pass; the first such object is stepped first in the next pass.
void note_refused_search(PQMUnit object);
// The object number visited i-th (1..n) by a pass over n numbers from start s.
constexpr int32_t round_robin_object(int32_t i, int32_t start, int32_t n) { return (i + start - 2) % n + 1; }

}  // namespace simulation
