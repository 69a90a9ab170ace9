#include "session/statistics.h"

#include <algorithm>
#include <limits>

#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "simulation/bases.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/simulation_hooks.h"
#include "simulation/side_strength.h"
#include "simulation/definitions/game_ids.h"

namespace session {

TStatisticsState Statistics;

namespace {

// Adds to a 16-bit field without wrapping: a side with more than the field
// holds shows the most it holds, never a negative count.
void add_saturated(int16_t& field, int64_t amount) {
  const int64_t sum = std::clamp<int64_t>(static_cast<int64_t>(field) + amount, std::numeric_limits<int16_t>::min(),
                                          std::numeric_limits<int16_t>::max());
  field = static_cast<int16_t>(sum);
}

}  // namespace

void RecordSideHistory(bool initial) {
  // The sides in play are those the shown-sides rule names; the shown sides
  // themselves are left as they were, since the sync checksum reads them.
  auto& shown = foundation::GameTables.SideShown;
  const auto kept = shown;
  foundation::UpdateSideVisibility();
  const auto in_play = shown;
  shown = kept;
  for (size_t side = 0; side < Statistics.history.size(); ++side) {
    std::vector<tsidehistory>& list = Statistics.history[side];
    if (list.empty() || (!initial && in_play[side])) list.push_back({});
  }
  if (initial) return;
  // The record to fill is the one before the newest of the player's side, at
  // the same place in every side's list.
  const size_t player = foundation::GameTables.PlayerSide;
  if (player >= Statistics.history.size() || Statistics.history[player].size() < 2) return;
  const size_t index = Statistics.history[player].size() - 2;
  const auto record_of = [&](int32_t side) -> tsidehistory* {
    if (side < 0 || side >= simulation::kSideCount || !in_play[static_cast<size_t>(side)]) return nullptr;
    std::vector<tsidehistory>& list = Statistics.history[static_cast<size_t>(side)];
    return index < list.size() ? &list[index] : nullptr;
  };
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    tsidehistory* r = record_of(o->side);
    if (r == nullptr) return;
    if (o->kind == simulation::kKindPerson) add_saturated(r->people, 1);
    if (o->kind == simulation::kKindVehicle) add_saturated(r->vehicles, 1);
    if (o->kind == simulation::kKindBuilding) add_saturated(r->buildings, 1);
  });
  const simulation::TBasesState& bases = simulation::BasesState;
  for (int32_t b = 1; b <= bases.base_count; ++b) {
    const simulation::TBase& base = bases.bases[static_cast<size_t>(b)];
    tsidehistory* r = record_of(base.side);
    if (r == nullptr || base.pool == nullptr) continue;
    for (size_t k = 0; k < 3; ++k) add_saturated(r->resources[k], base.pool->resources[k + 1]);
  }
  // The strengths are 0..65535 or -1; the 16-bit fields keep their low half as
  // the history file stores them.
  for (int32_t side = 0; side < simulation::kSideCount; ++side) {
    tsidehistory* r = record_of(side);
    if (r == nullptr) continue;
    const simulation::TSideStrength s = simulation::side_strength(side);
    r->people_strength = static_cast<int16_t>(s.people);
    r->vehicle_strength = static_cast<int16_t>(s.vehicles);
    r->building_strength = static_cast<int16_t>(s.buildings);
  }
}

void ClearSideHistory() { Statistics = {}; }

void add_history_event(uint8_t kind, int32_t side, uint8_t value) {
  if (side < 0 || side >= simulation::kSideCount) return;
  std::vector<tsidehistory>& list = Statistics.history[static_cast<size_t>(side)];
  if (list.empty()) return;
  list.back().events.push_back({kind, value});
}

void add_loss_event(simulation::PQMUnit object, int32_t killer_side) {
  if (object == nullptr) return;
  if (object->kind < simulation::kKindPerson || object->kind > simulation::kKindBuilding) return;
  if (object->side == 0 && object->nation == simulation::kNationNature) return;
  const int32_t killer = killer_side < 0 ? 0 : killer_side;
  const uint8_t index = object->kind;  // 1 person, 2 vehicle, 3 building
  add_history_event(static_cast<uint8_t>(kEventLostPerson + index - 1), object->side, static_cast<uint8_t>(killer));
  add_history_event(static_cast<uint8_t>(kEventKilledPerson + index - 1), killer, object->side);
  if (killer < simulation::kSideCount) ++Statistics.kills[static_cast<size_t>(killer)][index];
}

void InitStatistics() {
  foundation::SetHook(simulation::SimulationObjectsHooks.record_side_history,
                      [](bool initial) { RecordSideHistory(initial); });
  // The world's captures, hacks, research and taming; values are bytes.
  foundation::SetHook(simulation::SimulationHooks.add_history_event, [](int32_t side, int32_t kind, int32_t value) {
    add_history_event(static_cast<uint8_t>(kind), side, static_cast<uint8_t>(value));
  });
}

}  // namespace session
