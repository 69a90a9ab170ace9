/*
 * Keeps a list of places that see and turns each into steps of the sight counters of the slots its
 * sides map to. Placing, removing and refreshing share one signed per-side step. The counters come
 * out even only if range, terrain and slot mapping are the same when sight is added and taken
 * away.
 */
#include "map/model/seeing_sources.h"

#include <string>

#include "foundation/errors.h"
#include "map/model/sight.h"
#include "simulation/objects/hex_geometry.h"

namespace map {

namespace {

// The sources, in the map model's owner record.
std::list<TSeeingSource>& sources = MapModel.SeeingSources;

bool ServesAll(const TSeeingSource& s) { return (static_cast<uint8_t>(s.side) & 0x80) != 0; }

template <class F>
void ForServedSides(const TSeeingSource& s, F&& f) {
  if (ServesAll(s)) {
    for (int32_t side = 1; side <= 8; ++side) f(side);
  } else {
    f(s.side);
  }
}

// The source's sight for one side, added (sign +1) or taken away (-1).
void ApplyForSide(const TSeeingSource& s, int32_t side, int32_t sign) {
  const int32_t slot = FogSideOf(side);
  if (s.remaining <= 0) {
    // Range 8 gives a near range of 9 * 2 / 3 = 6; detection level 0 finds no see areas.
    ApplySight(nullptr, s.x, s.y, (s.range + 1) * 2 / 3, s.range, slot, sign, sign * kNearSight, 0);
  } else {
    SightDisc(s.x, s.y, s.range, sign * kNearSight, slot);
  }
}

void ApplySource(const TSeeingSource& s, int32_t sign) {
  ForServedSides(s, [&](int32_t side) { ApplyForSide(s, side, sign); });
}

TSeeingSource Checked(int32_t side, int32_t x, int32_t y, uint8_t mode, int32_t remaining, int32_t range) {
  // Both bounds protect the narrowing to int8_t below: side 200 would become -56 and serve every
  // side.
  if (side < -128 || side > 8)
    throw foundation::ERangeError("Seeing source at " + std::to_string(x) + "," + std::to_string(y) + ": side " +
                                  std::to_string(side) + " is outside 0..8 (or negative for every side)");
  return TSeeingSource{static_cast<int8_t>(side), x, y, range, remaining, mode};
}

}  // namespace

const std::list<TSeeingSource>& SeeingSources() { return sources; }

void AddSeeingSource(int32_t side, int32_t x, int32_t y, uint8_t mode, int32_t remaining, int32_t range) {
  sources.push_front(Checked(side, x, y, mode, remaining, range));
}

void PlaceSeeingSource(int32_t side, int32_t x, int32_t y, int32_t range, int32_t remaining, uint8_t mode) {
  sources.push_front(Checked(side, x, y, mode, remaining, range));
  ApplySource(sources.front(), 1);
}

void RemoveSeeingSource(int32_t side, int32_t x, int32_t y) {
  for (auto it = sources.begin(); it != sources.end();) {
    // A source for every side is stored with a negative side, so asking for side 3 leaves it
    // standing.
    if (it->x == x && it->y == y && (side < 0 || it->side == side)) {
      ApplySource(*it, -1);
      it = sources.erase(it);
    } else {
      ++it;
    }
  }
}

void TickSeeingSources() {
  for (auto it = sources.begin(); it != sources.end();) {
    // Lasting sources fail the first test and are not counted. At expiry remaining is already 0,
    // for which ApplyForSide would choose the ring walk.
    if (it->remaining > 0 && --it->remaining == 0) {
      // Taken away as the disc it was applied as.
      ForServedSides(*it, [&](int32_t side) { SightDisc(it->x, it->y, it->range, -kNearSight, FogSideOf(side)); });
      it = sources.erase(it);
    } else {
      ++it;
    }
  }
}

void RefreshUpgradedSources(const std::function<int32_t(int32_t side)>& range_of_side) {
  for (TSeeingSource& s : sources) {
    if (s.remaining >= 0 || s.mode != 0) continue;
    ApplySource(s, -1);
    int32_t range = s.range;
    ForServedSides(s, [&](int32_t side) { range = range_of_side(side); });
    s.range = range;
    ApplySource(s, 1);
  }
}

void ReapplySourcesNear(int32_t column, int32_t row, int32_t distance, bool add) {
  for (const TSeeingSource& s : sources) {
    // A timed disc reads no heights or obstacles, so changed terrain leaves its sight as it was.
    if (s.remaining > 0) continue;
    const int32_t d = simulation::hex_distance(column, row, s.x, s.y);
    if (d >= 1 && d <= distance) ApplySource(s, add ? 1 : -1);
  }
}

void ApplyAllSeeingSources() {
  // This adds onto what the counters hold, so sight already applied from these sources would count
  // twice.
  for (const TSeeingSource& s : sources) ApplySource(s, 1);
}

void ClearSeeingSources() { sources.clear(); }

}  // namespace map
