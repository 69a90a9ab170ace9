/*
 * Marks in the goal map the hexes to which a unit in the way of a dodge request may step. Both
 * writers take the request from the unit's plnena_zadost, tag the requested hexes and the rings to
 * keep clear, write goal 0 on the untagged hexes around them and turn the tags back to kNoGoal.
 * The goal map itself serves as the visited set, so the area around the request has to hold
 * kNoGoal on entry. The work lists of w are scratch space here and are overwritten.
 */
#include "simulation/path/dodge_goals.h"

#include <algorithm>

#include "simulation/dodge_requests.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/hex_geometry.h"

namespace simulation {

namespace {

constexpr uint8_t kRequestTag = 1;
constexpr uint8_t kFirstRingTag = 2;
constexpr uint8_t kSecondRingTag = 3;

bool on_map(const TPoint& h) { return !hex_out_of_map(h.x, h.y); }

// The request the unit serves while its owner still holds it, else nil; with the
// number of its hexes (at most the block's room).
const TDodgeRequest* served_request(PQMUnit unit, int32_t& count) {
  const TDodgeRequest* r = unit != nullptr ? unit->plnena_zadost : nullptr;
  if (r == nullptr || r->owner == nullptr) return nullptr;
  count = std::clamp(r->count, 0, kMaxDodgeHexes);
  return r;
}

// Calls f(n) for every neighbour on the map of every hex of the list [begin, end).
template <class F>
void for_each_neighbour(const std::vector<TPoint>& list, size_t begin, size_t end, F&& f) {
  // The end is fixed when the call starts and the list is read by index each time, because callers
  // append to the same list inside f. An iterator would dangle once the vector grows, and the
  // appended hexes wait for the next pass.
  for (size_t i = begin; i < end; ++i) {
    for (int32_t d = 0; d < 6; ++d) {
      const TPoint n = hex_step(list[i].x, list[i].y, d);
      if (on_map(n)) f(n);
    }
  }
}

int32_t own_rings(int32_t footprint) {
  if (footprint == 2 || footprint == 3) return 1;
  if (footprint == 4 || footprint == 5) return 2;
  return 0;
}

int32_t owner_rings(int32_t footprint) {
  if (footprint == 3 || footprint == 4) return 1;
  return footprint == 5 ? 2 : 0;
}

}  // namespace

void PersonDodgeGoals(TSearchWork& w, PQMUnit person) {
  int32_t count = 0;
  const TDodgeRequest* r = served_request(person, count);
  if (r == nullptr) return;
  std::vector<TPoint>& requested = w.hexQueue;
  // Entry 0 of the block is left out: a count of 3 takes entries 1 to 3.
  requested.assign(r->block.begin() + 1, r->block.begin() + 1 + count);
  for (const TPoint& h : requested) {
    if (on_map(h)) w.set_human_goal(h.x, h.y, kRequestTag);
  }
  const int32_t f = r->owner->footprint;
  auto untagged = [&w](const TPoint& n) { return w.human_goal(n.x, n.y) == kNoGoal; };
  if (f < 3 || f > 5) {
    for_each_neighbour(requested, 0, requested.size(), [&](const TPoint& n) {
      if (untagged(n)) w.set_human_goal(n.x, n.y, 0);
    });
  } else {
    std::vector<TPoint>& ring = w.hexList;
    ring.clear();
    for_each_neighbour(requested, 0, requested.size(), [&](const TPoint& n) {
      if (!untagged(n)) return;
      w.set_human_goal(n.x, n.y, kFirstRingTag);
      ring.push_back(n);
    });
    if (f == 5) {
      for_each_neighbour(ring, 0, ring.size(), [&](const TPoint& n) {
        if (!untagged(n)) return;
        w.set_human_goal(n.x, n.y, kSecondRingTag);
        ring.push_back(n);
      });
    }
    for_each_neighbour(ring, 0, ring.size(), [&](const TPoint& n) {
      if (untagged(n)) w.set_human_goal(n.x, n.y, 0);
    });
    // The tags are cleared last. Cleared any earlier, a hex to keep clear would look untagged and
    // become a goal.
    for (const TPoint& h : ring) w.set_human_goal(h.x, h.y, kNoGoal);
  }
  for (const TPoint& h : requested) {
    if (on_map(h)) w.set_human_goal(h.x, h.y, kNoGoal);
  }
}

void VehicleDodgeGoals(TSearchWork& w, PQMUnit vehicle) {
  int32_t count = 0;
  const TDodgeRequest* r = served_request(vehicle, count);
  if (r == nullptr) return;
  std::vector<TPoint>& ring = w.hexList;
  ring.clear();
  auto tag = [&](const TPoint& h) {
    w.set_vehicle_goal(h.x, h.y, 0, kRequestTag);
    w.set_vehicle_goal(h.x, h.y, kAnyHeading, kRequestTag);
    ring.push_back(h);
  };
  for (int32_t i = 1; i <= count; ++i) {
    const TPoint& h = r->block[static_cast<size_t>(i)];
    if (in_search_grid(h.x, h.y)) tag(h);
  }
  // Heading 0 stands for the whole hex: tags and goals both write it, so one read tells whether
  // the hex is taken.
  auto untagged = [&w](const TPoint& n) { return w.vehicle_goal(n.x, n.y, 0) == kNoGoal; };
  // A vehicle of footprint 4 serving an owner of footprint 5 keeps 2 + 2 = 4 rings clear and its
  // goals lie on the fifth. With footprint 1 on both sides no ring is kept and the goals touch the
  // requested hexes.
  const int32_t rings = own_rings(vehicle->footprint) + owner_rings(r->owner->footprint);
  for (int32_t k = 0; k < rings; ++k) {
    // The hexes added by one ring are looked at only by the next.
    for_each_neighbour(ring, 0, ring.size(), [&](const TPoint& n) {
      if (untagged(n)) tag(n);
    });
  }
  for_each_neighbour(ring, 0, ring.size(), [&](const TPoint& n) {
    if (!untagged(n)) return;
    for (int32_t h = 0; h <= kAnyHeading; ++h) w.set_vehicle_goal(n.x, n.y, h, 0);
  });
  for (const TPoint& h : ring) {
    w.set_vehicle_goal(h.x, h.y, 0, kNoGoal);
    w.set_vehicle_goal(h.x, h.y, kAnyHeading, kNoGoal);
  }
}

}  // namespace simulation
