/*
 * Keeps one lasting beam per linked pair of units and runs a pulse of light back and forth along
 * it. UpdateLaserLink creates or refreshes a pair's beam, rebuilding its line through
 * AddBeamPoint, which also derives the number of pulse positions. LaserBeamTick moves the pulses,
 * and DrawLaserBeams turns each position into a map pixel with BeamPointAt and puts the dots on
 * the animation layer. The beams are a packed array in DrawersState, entries 0 to beam_count - 1,
 * so an index is good only until the next deletion.
 */
#include "map/drawers/laser_beams.h"

#include <algorithm>
#include <cmath>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/drawers_state.h"
#include "map/drawers/laser_shots.h"
#include "map/drawers/object_drawing.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "session/local/view_state.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/world_links.h"
#include "session/local/local_state.h"

namespace map {

namespace {

constexpr char kLaserBeamsUnit[] = "U_DLaser";

// The beams, in the drawers' owner record.
std::array<TLaserBeam, kMaxLaserBeams>& beams = DrawersState.LaserBeams;
int32_t& beam_count = DrawersState.LaserBeamCount;

// Saturates instead of wrapping, so a coordinate or length too large for a beam point's 16-bit
// fields stops at the limit and keeps its sign.
int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// The order of the ends does not matter, so a link reported from either unit finds the same beam.
bool SamePair(const TLaserBeam& b, int32_t p, int32_t q) {
  return (b.first == p && b.second == q) || (b.first == q && b.second == p);
}

// The last beam fills the gap, so the order of beams is not kept. The index must be below
// beam_count.
void DeleteBeam(int32_t i) {
  beams[static_cast<size_t>(i)] = beams[static_cast<size_t>(beam_count - 1)];
  --beam_count;
}

int32_t FindBeam(int32_t p, int32_t q) {
  for (int32_t i = 0; i < beam_count; ++i) {
    if (SamePair(beams[static_cast<size_t>(i)], p, q)) return i;
  }
  return -1;
}

// An end of the beam: the unit's projectile origin, or 20 pixels above its hex
// centre while the drawers keep none for it.
TBeamPixel BeamEnd(simulation::PQMUnit o) {
  // The origin is refreshed before it is read, because the unit may have moved since. An origin of
  // (0, 0) counts as none kept; without a map, or with the unit's hex off it, that (0, 0) is
  // returned as it is.
  RefreshScreenPoint(o);
  if (o->missile_x != 0 || o->missile_y != 0 || MapModel.CurrentMap == nullptr || !hex_in_map(o->x, o->y)) {
    return {o->missile_x, o->missile_y};
  }
  const TPoint p = hex2pixel(o->x, o->y);
  return {p.x, p.y - 20};
}

bool IsLinkPartner(simulation::PQMUnit object, simulation::PQMUnit partner) {
  for (size_t s = 1; s < object->laser_links.size(); ++s) {
    if (object->laser_links[s].partner == partner->cislo) return true;
  }
  return false;
}

}  // namespace

void UpdateLaserLink(simulation::PQMUnit object, simulation::PQMUnit partner) {
  if (object == nullptr || partner == nullptr) return;
  const int32_t found = FindBeam(object->cislo, partner->cislo);
  // A pair that is not to be shown loses its beam here, before the partner check, so that check
  // applies only to beams that stay.
  if (simulation::sight_slot_of(object->side) != session::LocalSession.ViewingSide) {
    if (found >= 0) DeleteBeam(found);
    return;
  }
  QUEL_ASSERT(IsLinkPartner(object, partner) || IsLinkPartner(partner, object), "DLaser: partner neni v seznamu",
              kLaserBeamsUnit);
  int32_t i = found;
  if (i < 0) {
    QUEL_ASSERT(beam_count < kMaxLaserBeams, "DLaser: prilis mnoho paprsku", kLaserBeamsUnit);
    i = beam_count++;
    beams[static_cast<size_t>(i)] = TLaserBeam{};
    beams[static_cast<size_t>(i)].first = object->cislo;
    beams[static_cast<size_t>(i)].second = partner->cislo;
  }
  TLaserBeam& b = beams[static_cast<size_t>(i)];
  // The line is rebuilt from both ends on every call, while position and direction stay, so the
  // pulse carries on when a unit moves. If the line got shorter, the position can lie past the new
  // end until the next LaserBeamTick brings it back.
  b.point_count = 0;
  const TBeamPixel a = BeamEnd(object), z = BeamEnd(partner);
  AddBeamPoint(b, a.x, a.y);
  AddBeamPoint(b, z.x, z.y);
}

void RemoveLaserLink(simulation::PQMUnit object, simulation::PQMUnit partner) {
  if (object == nullptr) return;
  // Going backwards lets DeleteBeam move the last beam into the gap without one being missed: the
  // beam moved in has already been looked at.
  for (int32_t i = beam_count - 1; i >= 0; --i) {
    const TLaserBeam& b = beams[static_cast<size_t>(i)];
    if (partner != nullptr) {
      if (SamePair(b, object->cislo, partner->cislo)) DeleteBeam(i);
      continue;
    }
    // The far end of a beam that touches the object, or 0 for a beam that does not, which is then
    // left alone.
    const int32_t other = b.first == object->cislo ? b.second : b.second == object->cislo ? b.first : 0;
    if (other != 0 && simulation::object_by_number(other) == nullptr) DeleteBeam(i);
  }
}

void AddBeamPoint(TLaserBeam& beam, int32_t x, int32_t y) {
  int32_t i = beam.point_count;
  if (i >= kMaxBeamPoints) {
    foundation::WriteLog(13, "DLaser: prilis mnoho bodu paprsku");
    i = kMaxBeamPoints - 1;
  } else {
    ++beam.point_count;
  }
  TBeamPoint& p = beam.points[static_cast<size_t>(i)];
  p.x = Clamp16(x);
  p.y = Clamp16(y);
  if (i == 0) {
    p.length = p.segment = 0;
  } else {
    // The segment is measured from the stored, already limited coordinates, so lengths agree with
    // the points that BeamPointAt interpolates between.
    const TBeamPoint& q = beam.points[static_cast<size_t>(i - 1)];
    const double dx = p.x - q.x, dy = p.y - q.y;
    p.segment = Clamp16(simulation::rnd(std::sqrt(dx * dx + dy * dy)));
    p.length = Clamp16(int64_t{q.length} + p.segment);
  }
  // Whole pulse positions on the line: a length of 100 at speed 15 gives 6. A line shorter than
  // the speed gives 0, and such a beam is not drawn.
  beam.steps = beam.speed > 0 ? beam.points[static_cast<size_t>(beam.point_count - 1)].length / beam.speed : 0;
}

TBeamPixel BeamPointAt(const TLaserBeam& beam, int32_t p) {
  QUEL_ASSERT(beam.point_count > 0 && beam.steps > 0, "DLaser: paprsek bez bodu", kLaserBeamsUnit);
  const int32_t total = beam.points[static_cast<size_t>(beam.point_count - 1)].length;
  // Positions before the start (the dots beside a pulse at 0) sit on the first point.
  const int32_t d = std::clamp(p, 0, beam.steps - 1) * total / beam.steps;
  // Finds the first point at or beyond distance d and interpolates back from it. With length 100
  // and 6 steps, position 3 gives d = 50, halfway along a single segment. Past the first point the
  // previous length is below d, so b.segment is above 0 and the division holds.
  for (int32_t i = 0; i < beam.point_count; ++i) {
    const TBeamPoint& b = beam.points[static_cast<size_t>(i)];
    if (b.length < d) continue;
    if (i == 0) return {b.x, b.y};
    const TBeamPoint& a = beam.points[static_cast<size_t>(i - 1)];
    const int32_t into = d - a.length;
    return {a.x + (b.x - a.x) * into / b.segment, a.y + (b.y - a.y) * into / b.segment};
  }
  foundation::AssertFail("DLaser: pozice mimo paprsek", kLaserBeamsUnit, __LINE__);
}

void LaserBeamTick() {
  for (int32_t i = 0; i < beam_count; ++i) {
    TLaserBeam& b = beams[static_cast<size_t>(i)];
    b.position += b.direction;
    // The far end is tested before the near one. With 0 steps the first test sets the position to
    // -1 and the second returns it to 0, so the beam rests there until its line grows.
    if (b.position >= b.steps) {
      b.position = b.steps - 1;
      b.direction = -1;
    }
    if (b.position < 0) {
      b.position = 0;
      b.direction = 1;
    }
  }
}

void DrawLaserBeams() {
  const graphics::TPicSet* set = graphics::GraphicsSets.double_laser.set.get();
  const uint16_t* palette = graphics::GraphicsSets.double_laser.palette;
  static constexpr std::array<std::array<int32_t, 2>, 5> kDots{{{0, 3}, {-1, 2}, {1, 2}, {-2, 1}, {2, 1}}};
  for (int32_t i = 0; i < beam_count; ++i) {
    const TLaserBeam& b = beams[static_cast<size_t>(i)];
    // Skips beams without positions, for which BeamPointAt would fail its assertion, and pulses
    // left beyond the end of a shortened line.
    if (b.position < 0 || b.position >= b.steps) continue;
    for (const auto& [offset, picture] : kDots) {
      // Dots that would fall beyond either end are held on the first or last position by
      // BeamPointAt, so they pile up there as the pulse turns.
      const TBeamPixel p = BeamPointAt(b, b.position + offset);
      AnimLayerAddOverlay(p.x - foundation::GameTables.MapView.x, p.y - foundation::GameTables.MapView.y, set, palette,
                          picture);
    }
  }
}

void ClearLaserBeams() { beam_count = 0; }

int32_t LaserBeamCount() { return beam_count; }

const TLaserBeam& GetLaserBeam(int32_t i) {
  QUEL_ASSERT(i >= 0 && i < beam_count, "DLaser: neplatny index", kLaserBeamsUnit);
  return beams[static_cast<size_t>(i)];
}

}  // namespace map
