// Double-laser beams: up to 250 lasting beams between two linked units, with a
// light pulse running back and forth along them.
//
// A beam is a polyline of at most 100 points (here always the two units'
// projectile origins) with the cumulative length at each point. The pulse has
// S = total length div speed positions; each tick it moves one position and
// bounces at both ends. It is drawn as five dots of "efects\lasers\dlaser"
// (picture 3 at the pulse, 2 one position to each side, 1 two positions away).
//
// Only links of units whose side sees through the viewing side's vision slot keep
// a beam. Beams are not saved: the double-laser links rebuild them.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"

namespace map {

constexpr int32_t kMaxLaserBeams = 250;
constexpr int32_t kMaxBeamPoints = 100;
constexpr int32_t kBeamSpeed = 15;

struct TBeamPoint {
  int16_t x = 0, y = 0;     // map pixels
  int16_t length = 0;       // cumulative length up to this point
  int16_t segment = 0;      // length of the segment before it
};

struct TLaserBeam {
  int32_t point_count = 0;
  int32_t first = 0, second = 0;  // object numbers of the two ends
  std::array<TBeamPoint, kMaxBeamPoints> points{};
  int32_t steps = 0;  // S
  int32_t speed = kBeamSpeed;
  int32_t position = 0;
  int32_t direction = 1;
  int32_t kind = 1;
};

// Shows the beam of a linked pair (creating it) when the object's side sees
// through the viewing side's slot, else removes it. The partner must be one of the
// object's link partners (assertion); at 250 beams the assertion fails.
void UpdateLaserLink(simulation::PQMUnit object, simulation::PQMUnit partner);
// Removes the beam of the pair (either order); a nil partner removes the object's
// beams whose other end is gone.
void RemoveLaserLink(simulation::PQMUnit object, simulation::PQMUnit partner);

// Appends a point (at 100 points the last one is replaced) and recomputes S.
void AddBeamPoint(TLaserBeam& beam, int32_t x, int32_t y);
// The map pixel of pulse position p.
struct TBeamPixel {
  int32_t x = 0, y = 0;
};
TBeamPixel BeamPointAt(const TLaserBeam& beam, int32_t p);  // Point p of the beam's line.

void LaserBeamTick();   // One tick of every beam.
void DrawLaserBeams();  // Draws every beam.
void ClearLaserBeams();

int32_t LaserBeamCount();
const TLaserBeam& GetLaserBeam(int32_t i);

}  // namespace map
