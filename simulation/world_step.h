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
// What this machine alone keeps of the step (the local player's view of the
// arrivals, the memory look-ahead's hint) is in RulesLocal, apart from the
// synchronised RulesState. A test that watches the step turns on its trace:
// the step then writes down the objects it steps and the command lines it
// decodes, in order.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "simulation/objects/object_table.h"
#include "simulation/upgrades.h"

namespace simulation {

constexpr int32_t kCreditRefill = 20000;
constexpr int kMaxSideDoublelasers = 50;

// The per-side summary, rebuilt at the start of every world step.
struct TSideStatus {
  bool has_module15 = false;  // a working laboratory with an opto module
  bool has_module12 = false;  // ... with a computer module
  bool has_module11 = false;  // ... with a siberium module
  bool has_module13 = false;  // ... with a biological module
  bool has_factory = false;  // a working workshop or factory
  bool selected_guarding = false;  // a selected unit outside anything is in guard mode
  bool selected_free = false;  // a selected unit outside anything is in free mode
  int32_t computer_count = 0;  // computer-driven vehicles, made or in production, and control towers
  int32_t remote_count = 0;  // remote-driven vehicles, made or in production
  int32_t special_class_count = 0;  // snipers, mortarmen and bazookers, people changing class included
  std::array<bool, 4> nations_present{};  // per nation 0..3: the side has a person of it
  int32_t doublelaser_count = 0;  // entries of doublelasers (at most 50)
  std::array<TObjectRef, kMaxSideDoublelasers + 1> doublelasers{};  // 1..doublelaser_count
};

// The rules' owner record: the world step's position and credits, the sides'
// status, the technologies' states, the corpses and the creation switches.
struct TRulesState {
  // The number of the object being stepped (0 outside a step) and of an object
  // whose destruction was asked for during its own step (0 none).
  int32_t current_object = 0;
  int32_t deferred_destruction = 0;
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
  std::array<TSideStatus, kSideCount> SideStatus{};
  // Unplaced people whose arrival may be due, noted by the status pass so that the
  // arriving-people pass need not walk the whole table again.
  std::vector<int32_t> arriving_people;
  // The packed values of every hex of the grid with a margin of one hex all round
  // (0 off the map), for the whole-map cost pass.
  std::vector<uint32_t> packed_hexes;
};
extern TRulesState RulesState;

// What the world step works out for the local player's announcements alone:
// whether the arrivals it lands are shown and announced, and whether an impact
// of type 24 is pending. It depends on the local player and the fog switch, so it
// stays out of the side status table and no rule reads it. Rebuilt every step.
struct TLocalArrivalView {
  bool arrivals_visible = false;  // arriving objects are shown in advance this tick
  bool impact24_pending = false;  // an impact of type 24 waits in the impact list
};

// What the world step writes down for a test that watches it (see the banner):
// the numbers of the objects stepped and the command lines handed to the
// decoder (a tick stream's line followed by " from <player>/<side>"). Written
// only while on is set, which no program does.
struct TWorldStepTrace {
  bool on = false;
  std::vector<int32_t> stepped;
  std::vector<std::string> decoded;
};

// The rules' local record: what the rules work out for this machine alone (the
// screens, the sounds, the memory look-ahead). No rule reads it and the world
// digest leaves it out, so it may differ between peers and replays.
struct TRulesLocalState {
  // Set while a create routine runs: no bark plays.
  bool bark_suppression = false;
  // Set whenever the object list changes (the game screens read and clear it).
  bool object_list_changed = false;
  // Some object stepped in the last object pass is in a move it has not yet
  // completed (set by its step). A move is stepped before the step that
  // completes it (one of two ticks or more is), so that the object pass fetches
  // ahead for completing moves only when this is set, and a world without
  // walkers pays nothing for them. It steers memory reads alone, never a result.
  bool moves_under_way = false;
  TLocalArrivalView LocalArrivalView;
  TWorldStepTrace trace;
  // The objects (by serial) whose failed movement set-up was logged already.
  std::set<uint32_t> logged_setup_failures;
  // The mode of the editor's last hex debug overlay.
  int32_t hex_debug_mode = 0;
  // Set while an impact's effect runs: its hits make no barks.
  bool barks_muted = false;
};
extern TRulesLocalState RulesLocal;

// One world step.
void StepWorld();
// The credits of a new tick: a balance above one refill is cut to it, then one
// refill is added (at most 40000 after it; a debt is paid off tick by tick).
void RefillSearchCredits();
// SearchCredits := 0, round-robin start := 1 (every session reset).
void ResetWorldStep();
// The local record back to its start (the trace off and empty).
void ResetRulesLocal();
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
