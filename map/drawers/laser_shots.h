// Laser shots: up to 100 beams from a shooter to a point, drawn as thin 8-pixel
// segments that grow for the first half of the shot's life and thin out in the
// second half while a flash shows at the target.
//
// The shots are a packed array (entries 0..count-1, the last one takes the place of
// a finished one). Each remembers its start (the shooter's projectile origin and
// its height, which gives the drawing depth), the target point in map pixels, its
// duration and age in ticks, the shooter (the start follows it while it exists)
// and the laser kind, which picks the segment and end-flash picture sets
// "efects\lasers\lasseg_<k>" and "lasseg_end_<k>" (k = 1, 2, ... while the
// segment file exists).
//
// A segment's picture encodes its thickness (1..3), its direction (mostly
// horizontal or mostly vertical, positive or negative) and its sideways step of
// -8..8 pixels, so a line of any slope is drawn as a staircase of 8-pixel pieces.
// The steps spread the line's whole cross offset over the pieces actually drawn,
// so the beam ends at its target in both directions.
//
// Saved games keep every shot as ten integers in the order of TLaserShot; a record
// is checked whole before it is taken, so a bad one is refused and fills nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "simulation/objects/object_table.h"

namespace graphics {
class TPicSet;
}

namespace map {

constexpr int32_t kMaxLaserShots = 100;
// The most laser kinds loaded (a save naming a kind beyond it is refused).
constexpr int32_t kMaxLaserKinds = 32;

struct TLaserShot {
  int32_t start_x = 0, start_y = 0, start_height = 0;  // where the beam starts (map pixels) and at what height
  int32_t target_x = 0, target_y = 0;
  int32_t extra = 0;       // kept with the shot, not drawn
  int32_t duration = 2;    // ticks, above 1
  int32_t shooter = -1;    // object number, -1 none
  int32_t age = 0;
  int32_t kind = 1;        // 1..LaserKindCount()
};

// Where an object's shots start: its projectile origin in map pixels and height
// (refreshed by its drawer), or a point above its hex while it has none.
struct TShotOrigin {
  int32_t x = 0, y = 0, height = 0;
};
TShotOrigin ShotOriginOf(simulation::PQMUnit object);

// The laser picture sets: loaded at the animation layer's creation, freed at its end.
struct TLaserSets {
  std::unique_ptr<graphics::TPicSet> segments, end;
};
// Loads each laser kind's segment and end pictures; FreeLaserSets drops them.
void LoadLaserSets();
void FreeLaserSets();
int32_t LaserKindCount();
const graphics::TPicSet* LaserSegmentSet(int32_t kind);
const graphics::TPicSet* LaserEndSet(int32_t kind);

// A shot of the shooter (object number) at a map pixel. The kind must be loaded,
// the duration above 1 and the shooter an object on the map (assertions); with
// 100 shots running the call is ignored.
// How a shot looks at its age: thickness 1..3, the drawn part of the line (growing
// over the first half of its life, whole afterwards) and the end flash (second half).
struct TLaserLook {
  int32_t thickness = 1;
  double fraction = 0;
  bool end_flash = false;
};
TLaserLook LaserShotLook(const TLaserShot& shot);

// A shot from the shooter to the target point, of the kind, for the duration.
void AddLaserShot(int32_t shooter, int32_t target_x, int32_t target_y, int32_t kind, int32_t duration, int32_t extra);
void LaserShotTick();   // One tick of every shot.
void DrawLaserShots();  // Draws every shot.
void ClearLasers();     // Ends every shot.

int32_t LaserShotCount();                   // Shots in use.
const TLaserShot& GetLaserShot(int32_t i);  // Shot i.

// How a line of (dx, dy) pixels is cut: pieces of 8 pixels along the main
// direction (none for a mostly horizontal line shorter than 8), each with its
// sideways step; the steps add up to the line's cross offset over the span the
// pieces cover.
struct TLaserPieces {
  bool vertical = false;
  bool positive = false;  // the main direction's sign
  std::vector<int32_t> steps;
};
TLaserPieces LaserPieces(int32_t dx, int32_t dy);
// The pieces of a line of (dx, dy) pixels from layer point (x, y): with the kind's
// segment set at depth -height, thickness t 1..3.
void DrawLaserSegments(int32_t x, int32_t y, int32_t kind, int32_t t, int32_t dy, int32_t dx, int32_t height);
// The segment picture index (0-based) of thickness t, first piece or not,
// direction, sideways step s -8..8 and sign of the main direction.
int32_t LaserSegmentFrame(int32_t t, bool first, bool vertical, int32_t kind, int32_t s, bool positive);

// --- Saved games -----------------------------------------------------------------------
using TLaserShotRecord = std::array<int32_t, 10>;
TLaserShotRecord LaserShotRecordOf(const TLaserShot& s);
// The refusal's text for a bad record (empty when good): pixel coordinates and the
// height within +-100000, duration 2..1000000, shooter -1 or 1..20000, age
// 0..duration-1, kind 1..kMaxLaserKinds; the extra value is free.
std::string LaserShotRecordFault(const TLaserShotRecord& r);
// Appends a checked record (ignored at 100 shots); a bad record raises ELoadError
// with the fault and fills nothing.
void RestoreLaserShot(const TLaserShotRecord& r);

}  // namespace map
