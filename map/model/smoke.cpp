/*
 * Moves and ages the smoke puffs of a vehicle in a ring buffer where the newest puff, at its
 * birth, queues its successor. StartSmoke must set the spread and maximum age before StepSmoke
 * runs; SetSmokeAmount later changes only the spread and restarts an empty ring.
 */
#include "map/model/smoke.h"

#include "map/model/visual_random.h"
#include "map/model/wind.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "map/model/map_grid.h"

namespace map {

namespace {

constexpr int32_t kSpreadMin = 0, kSpreadMax = 1, kMaxAge = 2;

int32_t Draw(int32_t n) { return VisualRandom(17, n); }

int32_t Next(int32_t i) { return (i + 1) % kSmokePuffs; }

void Drift(simulation::TSmokeElement& puff) {
  puff.x += puff.a + 2 * MapModel.WindState.wind;
  puff.y += puff.b - 70;
}

}  // namespace

void StartSmoke(simulation::TQMVehicle* vehicle, int32_t amount, int32_t max_age) {
  simulation::TSmokeRing& ring = vehicle->smoke;
  ring.intensity[kSpreadMin] = static_cast<uint8_t>(amount * 3);
  ring.intensity[kSpreadMax] = static_cast<uint8_t>(amount * 6);
  ring.intensity[kMaxAge] = static_cast<uint8_t>(max_age);
  ring.head = 0;
  ring.tail = 0;
  if (amount > 0) {
    ring.tail = 1;
    // Stored as -1 in the signed byte: the first ageing step brings it to 0 and the second gives
    // birth.
    ring.elements[0].count = static_cast<int8_t>(255);
  }
}

void SetSmokeAmount(simulation::TQMVehicle* vehicle, int32_t amount) {
  simulation::TSmokeRing& ring = vehicle->smoke;
  if (amount > 0 && ring.head == ring.tail) {
    ring.elements[ring.tail % kSmokePuffs].count = 0;
    ring.tail = static_cast<uint8_t>(Next(ring.tail));
  }
  // Amount 5 gives a spread of 9..15, and amount 0 gives 0..0, which stops births.
  ring.intensity[kSpreadMin] = static_cast<uint8_t>(((amount + 1) / 2) * 3);
  ring.intensity[kSpreadMax] = static_cast<uint8_t>(amount * 3);
}

void StepSmoke(simulation::TQMVehicle* vehicle) {
  simulation::TSmokeRing& ring = vehicle->smoke;
  const bool ageing = session::SessionValues.current_tick % 4 == 0;
  // The puffs present at the start of the step; one queued during it waits.
  const int32_t end = ring.tail % kSmokePuffs;
  for (int32_t i = ring.head % kSmokePuffs; i != end; i = Next(i)) {
    simulation::TSmokeElement& puff = ring.elements[static_cast<size_t>(i)];
    if (!ageing) {
      Drift(puff);
      continue;
    }
    const int32_t age = puff.count;
    puff.count = static_cast<int8_t>(age + 1);
    if (puff.count > ring.intensity[kMaxAge]) {
      // Puffs are queued in order of age, so the first to pass the limit is the one at the head.
      ring.head = static_cast<uint8_t>(Next(ring.head % kSmokePuffs));
      continue;
    }
    if (age != 0) {
      // Waiting puffs drift as well, which has no lasting effect because birth overwrites their
      // position.
      Drift(puff);
      continue;
    }
    const int32_t spread_min = ring.intensity[kSpreadMin], spread_max = ring.intensity[kSpreadMax];
    // One slot stays empty, since equal head and tail mean an empty ring; at most 14 puffs are
    // held.
    const bool full = Next(ring.tail % kSmokePuffs) == ring.head % kSmokePuffs;
    if (full || spread_max == 0) {
      // Back to 0, so the birth is tried again at each ageing step until a slot frees or the
      // spread is raised.
      puff.count = 0;
      continue;
    }
    // One draw after the other, in this order.
    const int32_t x1 = Draw(120), x2 = Draw(120);
    puff.x = x1 + 100 * vehicle->draw_x - x2;
    const int32_t y1 = Draw(25), y2 = Draw(25);
    puff.y = y1 + 100 * vehicle->draw_y - y2 - 400;
    const int32_t a1 = Draw(30), a2 = Draw(30);
    puff.a = static_cast<int16_t>(a1 - a2);
    const int32_t b1 = Draw(30), b2 = Draw(30);
    puff.b = static_cast<int16_t>(b1 - b2);
    puff.c = static_cast<uint8_t>(Draw(2) + 2);
    simulation::TSmokeElement& next = ring.elements[static_cast<size_t>(ring.tail % kSmokePuffs)];
    // A count of -9 takes nine ageing steps to reach 0 and is born on the tenth, 40 ticks from
    // now.
    next.count = static_cast<int8_t>(-(Draw(spread_max - spread_min + 1) + spread_min));
    ring.tail = static_cast<uint8_t>(Next(ring.tail % kSmokePuffs));
  }
}

}  // namespace map
