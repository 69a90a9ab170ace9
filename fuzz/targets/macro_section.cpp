// The computer-player macros' section of a game state (MC_COMMANDS): any text
// read as the keyword stream's text form after the section's keyword, on a
// small map with a few objects. A refused section is a clear load error; a
// section read must run its macros' ticks without harm, and written again,
// read back and written once more it gives the same text.
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "DUZA/script_values.h"
#include "fuzz/fuzz_target.h"
#include "macros/attack_macro.h"
#include "macros/base_macro.h"
#include "macros/defend_macro.h"
#include "macros/repair_macro.h"
#include "macros/skirmish_macro.h"
#include "macros/macro_constants.h"
#include "macros/macro_section.h"
#include "macros/macro_slots.h"
#include "macros/move_macro.h"
#include "macros/patrol_macro.h"
#include "macros/registry_macro.h"
#include "macros/withdraw_macro.h"
#include "map/model/map_grid.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/task_nodes.h"

namespace {

// Six people of sides 1..3 on a 20 x 12 map, numbers 1..6.
void Start() {
  // The map and the six people are made once and kept from input to input; Clear resets just what
  // a section may have left on them.
  if (map::MapModel.CurrentMap == nullptr) map::CreateMap(20, 12);
  // Person 1 stands for all six: they are entered together, so if it exists the rest do too.
  if (simulation::object_by_number(1) != nullptr) return;
  for (int32_t n = 1; n <= 6; ++n) {
    const simulation::PQMUnit o = simulation::new_object_record(simulation::kKindPerson);
    // Each person gets a column of its own, x = 4, 6 up to 14, so no two share a hex; y stays
    // within 2..4.
    o->x = 2 + 2 * n;
    o->y = 2 + n % 3;
    // Numbers three apart share a side: 3 and 6 are side 1, 1 and 4 side 2, 2 and 5 side 3. Most
    // seeds pick their people by these pairs.
    o->side = static_cast<uint8_t>(1 + n % 3);
    o->health = 1000;
    o->placed = 1;
    // The cast relies on the record having been created as kKindPerson above.
    static_cast<simulation::TQMHuman*>(o)->class_ = static_cast<uint8_t>(1 + n % 4);
    simulation::enter_object(o, n);
    map::Hex(o->x, o->y).occupant = o;
  }
}

void Fail(const char* what) {
  std::fprintf(stderr, "macro_section: %s\n", what);
  std::abort();
}

// The objects as the section left them: their macro numbers back to none.
void Clear() {
  macros::McClearAll();
  for (int32_t n = 1; n <= 6; ++n)
    if (const simulation::PQMUnit o = simulation::object_by_number(n)) {
      // With the macros gone, a number left here would still refer to one of them.
      o->mc_commands = 0;
      simulation::ClearTasks(o);
    }
}

// Gives the section as text with its keyword line in front, so the result can go straight into
// Read, while raw input needs the keyword added first.
std::string Written() {
  session::savestream s;
  s.set_binary(false);
  s.sl_open_write_memory("fuzz.txt");
  macros::WriteMacroCommands(s);
  s.sl_close_write();
  const std::vector<uint8_t> bytes = s.take_written();
  return std::string(bytes.begin(), bytes.end());
}

// Reads a whole section, its keyword first; false when it was refused.
bool Read(std::vector<uint8_t> bytes) {
  session::savestream s;
  s.set_binary(false);
  s.sl_open_read_bytes(std::move(bytes), "fuzz.txt");
  try {
    // Nothing of the section has been read at this point, so a wrong keyword needs no Clear.
    if (s.sl_read_keyword() != static_cast<int>(session::kw::MC_COMMANDS)) return false;
    macros::ReadMacroCommands(s);
  } catch (const foundation::EQuelError&) {
    // The error can come midway, after some macros were already taken in; clearing leaves nothing
    // half read.
    Clear();
    return false;
  }
  // The macros stay in place on success, for the caller to write or tick, and the caller has to
  // clear them.
  return true;
}

void Run(std::span<const uint8_t> input) {
  Start();
  Clear();
  std::vector<uint8_t> bytes(input.begin(), input.end());
  // An input of "abc" is thus read as "MC_COMMANDS", a line end, then "abc", which spares the
  // fuzzer from having to find the keyword itself.
  bytes.insert(bytes.begin(), {'M', 'C', '_', 'C', 'O', 'M', 'M', 'A', 'N', 'D', 'S', '\n'});
  if (!Read(bytes)) return;
  const std::string first = Written();
  // Without this the second reading would start on top of the first one's macros instead of an
  // empty state.
  Clear();
  if (!Read(std::vector<uint8_t>(first.begin(), first.end()))) Fail("the section written was refused");
  const std::string second = Written();
  if (second != first) Fail("the section written read back differently");
  // The ticks come after the comparison because they may change the macros' state. They run on the
  // macros of the second reading, and their outcome is not compared with anything.
  for (int32_t tick = 0; tick < 3; ++tick) macros::McTickAll();
  Clear();
}

duza::TDuzaVar Ints(std::initializer_list<int32_t> values) {
  duza::TDuzaVar v = duza::TDuzaVar::EmptyList();
  for (const int32_t x : values) duza::list_append_int(v, x);
  return v;
}
// Builds a key with a nested list: a key k and Ints({8, 5, 3}) give [k, [8, 5, 3]], whereas
// Ints({k, 8, 5, 3}) would be flat.
duza::TDuzaVar Pair(int32_t key, const duza::TDuzaVar& value) {
  duza::TDuzaVar v = Ints({key});
  duza::list_append_var(v, value);
  return v;
}

// Takes a plain function pointer, so the lambdas in Seeds cannot capture anything and each builds
// all its values itself.
fuzz::Bytes Seed(void (*make)()) {
  Start();
  Clear();
  make();
  // One tick before writing lets the seed hold macros that have already run, not just freshly
  // created ones.
  macros::McTickAll();
  std::string text = Written();
  Clear();
  // The seed goes on after the section's keyword, as the target reads it.
  text.erase(0, text.find('\n') + 1);
  return fuzz::Bytes(text.begin(), text.end());
}

std::vector<fuzz::Seed> Seeds() {
  using namespace macros;
  return {
      {"empty.txt", Seed([] {})},
      {"freed.txt", Seed([] { Close_mc(McRegistryCreate(1, Ints({}))); })},
      {"attack.txt", Seed([] {
         const int32_t r = McRegistryCreate(2, duza::TDuzaVar::EmptyList());
         McRegistryChangeOptions(r, Ints({kRegIgnoreFog, kRegBuildings}));
         McAttackCreate(4, r, Ints({2, 5}), Ints({kOptNoStop}));
       })},
      {"patrol.txt", Seed([] {
         const int32_t r = McRegistryCreate(1, duza::TDuzaVar::EmptyList());
         duza::TDuzaVar list = duza::TDuzaVar::EmptyList();
         duza::list_append_var(list, Pair(kRegAreaToGuard, Ints({8, 5, 3})));
         McRegistryChangeOptions(r, list);
         McPatrolCreate(2, r, Ints({3, 6}), Ints({kOptPatrolAggressive}));
       })},
      {"base_and_move.txt", Seed([] {
         duza::TDuzaVar orders = duza::TDuzaVar::EmptyList();
         duza::list_append_var(orders, Ints({0, 10, 8, -1}));
         McBaseCreate(3, Ints({1, 4}), orders, Ints({6, 7}), Ints({kBaseContinue}));
         duza::TDuzaVar waypoints = duza::TDuzaVar::EmptyList();
         duza::list_append_var(waypoints, Ints({15, 5}));
         duza::list_append_var(waypoints, Ints({18, 9}));
         McMoveCreate(5, Ints({4, 1}), waypoints, Ints({kMoveWait}));
       })},
      {"defend_and_repair.txt", Seed([] {
         const int32_t r = McRegistryCreate(1, duza::TDuzaVar::EmptyList());
         duza::TDuzaVar options = duza::TDuzaVar::EmptyList();
         // Options come in different shapes: here a flat key and number, next a key with a nested
         // list, and for the repair macro below also a bare key.
         duza::list_append_var(options, Ints({kDefendAdvantage, 150}));
         duza::list_append_var(options, Pair(kOptRetreatAreaPeople, Ints({2, 2, 1})));
         McDefendCreate(7, r, Ints({1, 4}), options);
         duza::TDuzaVar repair = duza::TDuzaVar::EmptyList();
         duza::list_append_var(repair, Ints({kRepairPeopleArea, 1}));
         duza::list_append_int(repair, kRepairAreaOnly);
         McRepairCreate(5, Ints({1, 4}), Ints({1}), repair);
       })},
      {"skirmish.txt", Seed([] {
         duza::TDuzaVar places = duza::TDuzaVar::EmptyList();
         duza::TDuzaVar depots = Ints({kMcsDepotPos});
         duza::list_append_var(depots, Ints({10, 8, 1}));
         // The nesting grows by one level per step: depots is [kMcsDepotPos, [10, 8, 1]], places
         // is a list holding that, and Pair later puts kMcsPosList in front of places.
         duza::list_append_var(places, depots);
         duza::TDuzaVar strategy = duza::TDuzaVar::EmptyList();
         duza::list_append_var(strategy, Ints({kMcsBuild, 0, 1}));
         duza::list_append_var(strategy, Ints({kMcsVeh, 1, 2}));
         duza::list_append_var(strategy, Ints({kMcsBlank, 3}));
         duza::TDuzaVar options = duza::TDuzaVar::EmptyList();
         duza::list_append_var(options, Pair(kMcsPosList, places));
         duza::list_append_var(options, Pair(kMcsStrategy, strategy));
         const int32_t m = McSkirmishCreate(3, Ints({2, 5}), options);
         // These two calls add to the macro just created, and do so before Seed ticks and writes
         // it, so the additions reach the seed's text.
         McSkirmishVehGroup(*McSkirmishOf(m), 0, Ints({4}), Ints({1}), Ints({1}), Ints({1}), 2);
         McSkirmishFortification(*McSkirmishOf(m), 0, Ints({31}), Ints({4}));
       })},
      {"withdraw.txt", Seed([] {
         duza::TDuzaVar options = duza::TDuzaVar::EmptyList();
         duza::list_append_var(options, Pair(kWithdrawPeoplePlace, Ints({1, 1, 2})));
         // Person 3 is of side 1 while 2 and 5 are of side 3, so this list mixes sides.
         McWithdrawCreate(6, 0, Ints({2, 3, 5}), options);
       })},
  };
}

}  // namespace

// Start is not handed over here: Run and Seed each call it themselves, so either can come first.
QUEL_FUZZ_TARGET(macro_section, &Run, &Seeds);
