// The general built-ins: editing lists by position, random numbers, waits,
// attitudes between sides, allied victory and integer tags.
#include <algorithm>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/script_tags.h"
#include "DUZA/script_threads.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/random_streams.h"
#include "session/synchronised/session_values.h"

namespace duza {

namespace {

// Positions beyond the end that Replace and Insert fill with empty values at most;
// an index further out leaves the list unchanged. Their results keep the value
// limits (script_values.h).
constexpr int64_t kMaxListGrowth = 1 << 16;
// Draws MultiRand averages at most; more give 0.
constexpr int32_t kMaxMultiRandDraws = 1 << 20;

// Positions count from 1. Replacing position 5 of a two-item list grows it to five: 3 and 4 stay
// empty and 5 takes the value. An index below 1 or too far out returns the list as it came.
void Replace(TDuzaBuiltinCall& c) {
  TDuzaVar list = c.List(1);
  const int32_t index = c.Int(2);
  const int64_t count = list.Count();
  // The count is 64-bit, so the subtraction cannot overflow even for the largest index.
  if (index >= 1 && index - count <= kMaxListGrowth) {
    auto& items = list.MutableItems();
    if (index > count) items.resize(index);
    items[index - 1] = c.Value(3);
    DuzaCheckLimits(list);
  }
  c.result = std::move(list);
}

void Insert(TDuzaBuiltinCall& c) {
  TDuzaVar list = c.List(1);
  const int32_t index = c.Int(2);
  const int64_t count = list.Count();
  if (index >= 1 && index - count <= kMaxListGrowth) {
    auto& items = list.MutableItems();
    // Past the end, the list is padded to one short of the index and the value appended, so
    // position 5 of a two-item list gives five items. At count + 1 the resize changes nothing and
    // this is a plain append. Otherwise the items from the index on move up by one.
    if (index > count) {
      items.resize(index - 1);
      items.push_back(c.Value(3));
    } else {
      items.insert(items.begin() + (index - 1), c.Value(3));
    }
    DuzaCheckLimits(list);
  }
  c.result = std::move(list);
}

// An index outside the list leaves it unchanged. The list can only shrink here, so the limits are
// not checked again.
void Delete(TDuzaBuiltinCall& c) {
  TDuzaVar list = c.List(1);
  const int32_t index = c.Int(2);
  if (index >= 1 && index <= list.Count()) {
    auto& items = list.MutableItems();
    items.erase(items.begin() + (index - 1));
  }
  c.result = std::move(list);
}

// Does nothing in a multiplayer game, so the streams keep their state there. Stream 14 must take
// its seed before the later calls change RandSeed again.
void Randomize(TDuzaBuiltinCall&) {
  if (session::SessionValues.multiplayer_game) return;
  foundation::Randomize();
  foundation::RandomState.RandomStreams[14] = static_cast<int32_t>(foundation::RandomState.RandSeed);
  foundation::Random(1000);
  foundation::Randomize();
  foundation::RandomState.RandomStreams[12] = static_cast<int32_t>(foundation::RandomState.RandSeed);
}

void RandomizeAll(TDuzaBuiltinCall&) {
  if (session::SessionValues.multiplayer_game) return;
  for (int stream = 1; stream <= foundation::kRandomStreamCount; ++stream) {
    foundation::Randomize();
    // The number drawn is dropped; the call is made to step RandSeed before it is stored.
    foundation::Random(1000);
    foundation::RandomState.RandomStreams[stream] = static_cast<int32_t>(foundation::RandomState.RandSeed);
  }
}

// minimum + R(maximum - minimum + 1); false (and no draw) when the range is
// empty or wider than the generator's.
bool Draw(int32_t minimum, int32_t maximum, int32_t& out) {
  // Worked out in 64 bits, as the difference of two 32-bit bounds can overflow. For -5 to 5 the
  // span is 11, so a draw of 0 to 10 is added to -5. The full 32-bit range gives 2^32 and is
  // refused.
  const int64_t span = static_cast<int64_t>(maximum) - minimum + 1;
  if (span <= 0 || span > 0xFFFFFFFFll) return false;
  // The span is passed as its bit pattern and the draw read back unsigned, so offsets above 2^31 -
  // 1 stay positive.
  const uint32_t r = static_cast<uint32_t>(foundation::RandStream14(static_cast<int32_t>(static_cast<uint32_t>(span))));
  out = static_cast<int32_t>(minimum + static_cast<int64_t>(r));
  return true;
}

void Rand(TDuzaBuiltinCall& c) {
  // Draw leaves this untouched when it refuses the range, so the script then gets 0.
  int32_t r = 0;
  Draw(c.Int(1), c.Int(2), r);
  set_var_int(c.result, r);
}

// A percentage: 30 is true for draws 0 to 29, 0 or less is never true, 100 or more always. A
// number is drawn from the stream in every case.
void Prob(TDuzaBuiltinCall& c) { set_var_bool(c.result, foundation::RandStream14(100) < c.Int(1)); }

void MultiRand(TDuzaBuiltinCall& c) {
  const int32_t minimum = c.Int(1), maximum = c.Int(2), n = c.Int(3);
  // At most 2^20 draws of 32-bit values stay below 2^52, so the sum also converts to double
  // exactly.
  int64_t sum = 0;
  if (maximum < minimum || n <= 0 || n > kMaxMultiRandDraws) {
    set_var_int(c.result, 0);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    int32_t r = 0;
    // The range is the same on each pass, so a refusal comes on the first one, before anything is
    // drawn.
    if (!Draw(minimum, maximum, r)) {
      set_var_int(c.result, 0);
      return;
    }
    sum += r;
  }
  // Draws of 2, 5 and 6 sum to 13 and give 4.
  set_var_int(c.result, static_cast<int32_t>(foundation::Round(static_cast<double>(sum) / n)));
}

// Only records the wait in the thread and returns at once; no counting is done here.
void Wait(TDuzaBuiltinCall& c) {
  c.thread.waitKind = kWaitTicks;
  c.thread.waitCounter = c.Int(1);
  set_var_int(c.result, 1);
}

void DWait(TDuzaBuiltinCall& c) {
  // With the dialogue already skipped no wait is set, and -1 instead of 1 lets the script tell.
  if (DuzaBuiltinState.dialogue_skipped) {
    set_var_int(c.result, -1);
    return;
  }
  c.thread.waitKind = kWaitSkippable;
  c.thread.waitCounter = c.Int(1);
  set_var_int(c.result, 1);
}

// Guards the indexing of the attitude tables below, which need entries 0 to 8.
bool IsSide(int32_t side) { return side >= 0 && side <= 8; }

void SetAttitude(TDuzaBuiltinCall& c) {
  const int32_t from = c.Int(1), to = c.Int(2);
  if (!IsSide(from) || !IsSide(to)) {
    set_var_bool(c.result, false);
    return;
  }
  const uint8_t attitude = static_cast<uint8_t>(c.Int(3));
  foundation::GameTables.AttitudeTable[from][to] = attitude;
  // The table is directional: without the fourth argument only the view of the first side towards
  // the second changes.
  if (c.Bool(4)) foundation::GameTables.AttitudeTable[to][from] = attitude;
  set_var_bool(c.result, true);
}

// An invalid side gives 0, which a script cannot tell from a stored 0.
void GetAttitude(TDuzaBuiltinCall& c) {
  const int32_t from = c.Int(1), to = c.Int(2);
  set_var_int(c.result, IsSide(from) && IsSide(to) ? foundation::GameTables.AttitudeTable[from][to] : 0);
}

void SetAlliedVictory(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1);
  if (IsSide(side)) foundation::GameTables.AttitudeFlags[side] = c.Bool(2);
  // Reports whether the side was valid, not the flag's new value.
  set_var_bool(c.result, IsSide(side));
}

void GetAlliedVictory(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1);
  set_var_bool(c.result, IsSide(side) && foundation::GameTables.AttitudeFlags[side]);
}

void SetTag(TDuzaBuiltinCall& c) {
  DuzaSetTag(c.Int(1), c.Int(2));
  set_var_bool(c.result, true);
}

void GetTag(TDuzaBuiltinCall& c) { set_var_int(c.result, DuzaGetTag(c.Int(1))); }

}  // namespace

// The handlers are local to this file, so the numbers given here are what ties script calls to
// them.
void RegisterGeneralBuiltins() {
  DuzaRegisterBuiltin(1, Replace);
  DuzaRegisterBuiltin(2, Insert);
  DuzaRegisterBuiltin(3, Delete);
  DuzaRegisterBuiltin(10, Randomize);
  DuzaRegisterBuiltin(11, RandomizeAll);
  DuzaRegisterBuiltin(12, Rand);
  DuzaRegisterBuiltin(13, Prob);
  DuzaRegisterBuiltin(14, MultiRand);
  DuzaRegisterBuiltin(67, Wait);
  DuzaRegisterBuiltin(68, DWait);
  DuzaRegisterBuiltin(80, SetAttitude);
  DuzaRegisterBuiltin(81, GetAttitude);
  DuzaRegisterBuiltin(82, SetAlliedVictory);
  DuzaRegisterBuiltin(83, GetAlliedVictory);
  DuzaRegisterBuiltin(109, SetTag);
  DuzaRegisterBuiltin(110, GetTag);
}

}  // namespace duza
