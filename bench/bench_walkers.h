// A world of walkers for the benchmarks: people and vehicles on a map (the largest
// the grid holds unless told), a share of them stepping to the next hex and back, one step of
// 10 ticks after another. Before every tick, StartWalkerSteps starts the next
// step of each walker whose last one is done, as the task interpreter would in
// its object step; the rest (moving onto the hex half-way, taking the sight off
// and putting it on again) is the world's own code.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/engine_modules.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"
#include "session/local/view_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/grid_placement.h"
#include "simulation/object_step.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"

namespace bench::walkers {

constexpr int32_t kStepTicks = 10;
constexpr int32_t kEast = 1, kWest = 4;

// The largest map, every counter at zero, side 1 viewing.
inline void MakeMap(uint16_t width, uint16_t height) {
  engine::ResetEngineParts({"definitions"});
  map::FreeCurrentMap();
  map::CreateMap(width, height);
  map::MapViewData.SeeAll = 0;
  session::LocalSession.ViewingSide = 1;
  map::ResetSight();
}

// Starts the next step of a walker whose last one is done: east and back west.
inline void StartNextStep(simulation::PQMUnit o) {
  if (o->activity != 0 && o->faze < o->activity_duration) return;
  const int32_t d = o->dir == kEast ? kWest : kEast;
  o->activity = 2;
  o->faze = 0;
  o->activity_duration = kStepTicks;
  o->step_dir = static_cast<uint8_t>(d);
  o->step_heading = static_cast<uint8_t>(d);
  o->step_x = o->x + simulation::HexDirCol[static_cast<size_t>(d)];
  o->step_y = o->y + simulation::HexDirRow[static_cast<size_t>(d)];
  o->moving = true;
}

inline std::vector<bool> walking;         // by object number
inline std::vector<int32_t> walker_numbers;  // the walkers' numbers, ascending

// The next step of every placed walker whose last one is done (before a tick).
inline void StartWalkerSteps() {
  for (const int32_t n : walker_numbers) {
    const simulation::PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o != nullptr && o->placed) StartNextStep(o);
  }
}

// count objects, people and vehicles by turns, three columns apart on every
// second row; the share of them walks.
inline void PlaceWorld(int32_t count, double share, uint16_t width = 321, uint16_t height = 400) {
  MakeMap(width, height);
  engine::ResetEngineParts({"world objects"});
  walking.assign(simulation::kMaxObjects + 1, false);
  walker_numbers.clear();
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  int32_t row = g->first_row + 1, column = g->first_column[static_cast<size_t>(row)] + 1;
  for (int32_t n = 1; n <= count; ++n) {
    if (column + 2 > g->last_column[static_cast<size_t>(row)]) {
      row += 2;
      column = g->first_column[static_cast<size_t>(row)] + 1;
    }
    const uint8_t kind = n % 2 == 0 ? simulation::kKindVehicle : simulation::kKindPerson;
    simulation::PQMUnit o = simulation::new_object_record(kind);
    simulation::enter_object(o, n);
    o->x = column;
    o->y = row;
    o->dir = kWest;
    o->side = static_cast<uint8_t>(1 + n % 8);
    o->nation = 1;
    o->footprint = 1;
    o->health = o->maxhealth = 1000;
    o->sight = kind == simulation::kKindPerson ? 8 : 10;
    o->time_budget = 1;
    if (kind == simulation::kKindPerson) {
      static_cast<simulation::TQMHuman*>(o)->class_ = 1;
    } else {
      auto* v = static_cast<simulation::TQMVehicle*>(o);
      v->chassis = 1;
      v->motor = 1;
      v->control = 1;
      v->vehicle_type = 1;
    }
    o->placed = 1;
    simulation::Place_unit(o, true);
    // The walkers spread evenly: n walks when share x n passes a whole number.
    walking[static_cast<size_t>(n)] = static_cast<int32_t>(n * share) != static_cast<int32_t>((n - 1) * share);
    if (walking[static_cast<size_t>(n)]) walker_numbers.push_back(n);
    column += 3;
  }
}

inline void EndWorld() {
  engine::ResetEngineParts({"world objects"});
  map::FreeCurrentMap();
}

}  // namespace bench::walkers
