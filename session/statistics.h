// The statistics history: per side 0..8, one record every 350 ticks of what the
// side holds (people, vehicles, buildings, their strengths, the resources in its
// bases) and the losses and kills of the period, for the debriefing's graphs.
//
// The world step asks for a record at every multiple of 350 ticks; the record
// filled then is the one before the newest, so each period's record receives
// what was measured when the next period began and the newest stays empty.
// Events always go to the newest record of a side. Losses and kills are
// recorded by add_loss_event: the victim's side gets a loss event (6, 7, 8 by
// kind) naming the killer's side, the killer's side a kill event (9, 10, 11)
// naming the victim's side and one more on its kill counter of that kind.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "simulation/objects/object_table.h"

namespace session {

// History event kinds: the side lost, or destroyed, a person, vehicle, building.
constexpr uint8_t kEventLostPerson = 6;
constexpr uint8_t kEventLostVehicle = 7;
constexpr uint8_t kEventLostBuilding = 8;
constexpr uint8_t kEventKilledPerson = 9;
constexpr uint8_t kEventKilledVehicle = 10;
constexpr uint8_t kEventKilledBuilding = 11;
// Ticks between two history records.
constexpr int32_t kHistoryPeriod = 350;

// One event of a period: its kind and value.
struct THistoryEvent {
  uint8_t kind = 0;
  uint8_t value = 0;
  bool operator==(const THistoryEvent&) const = default;
};

// One period of a side's history (tsidehistory).
struct tsidehistory {
  int16_t people = 0, vehicles = 0, buildings = 0;
  int16_t people_strength = 0, vehicle_strength = 0, building_strength = 0;
  std::array<int16_t, 3> resources{};  // cans, oil, siberium
  std::vector<THistoryEvent> events;
  bool operator==(const tsidehistory&) const = default;
};

// The statistics owner record: the nine sides' histories, oldest first, and per
// side the people, vehicles and buildings it destroyed (index 1..3 by kind).
struct TStatisticsState {
  std::array<std::vector<tsidehistory>, simulation::kSideCount> history;
  std::array<std::array<int32_t, 4>, simulation::kSideCount> kills{};
};
extern TStatisticsState Statistics;

// Empties the nine histories and the kill counters.
void ClearSideHistory();
// Appends a record for every side without one and, unless initial, for every
// side in play (the player's own and, in multiplayer, each side with a player,
// by the shown-sides rule; the shown sides themselves are not changed);
// then, unless initial, fills the record before the newest with what each side
// in play holds now: its people, vehicles and buildings and the resources in
// its bases (saturated at the 16-bit limits) and its three strengths
// (simulation/side_strength.h).
void RecordSideHistory(bool initial);
// An event for the newest record of side 0..8 (other sides, or a side without a
// record yet, are ignored).
void add_history_event(uint8_t kind, int32_t side, uint8_t value);
// The loss of the object and the killer side's kill (killer -1 counts as side 0).
void add_loss_event(simulation::PQMUnit object, int32_t killer_side);

// Module start: the world step's record request reaches RecordSideHistory and
// the world's events reach add_history_event (until the module table's end
// empties the hooks).
void InitStatistics();

}  // namespace session
