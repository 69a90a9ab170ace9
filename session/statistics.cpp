#include "session/statistics.h"

namespace session {

TStatisticsState Statistics;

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
  if (object->side == 0 && object->nation == 0) return;
  const int32_t killer = killer_side < 0 ? 0 : killer_side;
  const uint8_t index = object->kind;  // 1 person, 2 vehicle, 3 building
  add_history_event(static_cast<uint8_t>(kEventLostPerson + index - 1), object->side, static_cast<uint8_t>(killer));
  add_history_event(static_cast<uint8_t>(kEventKilledPerson + index - 1), killer, object->side);
  if (killer < simulation::kSideCount) ++Statistics.kills[static_cast<size_t>(killer)][index];
}

}  // namespace session
