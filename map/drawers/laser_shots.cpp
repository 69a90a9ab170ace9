/*
 * Runs short-lived laser shots from a shooter to a fixed point and draws them as chains of small
 * pictures. AddLaserShot records a shot, LaserShotTick ages it and drops it when its duration is
 * up, and DrawLaserShots asks LaserShotLook for its current look, cuts the visible part with
 * LaserPieces and adds one sprite per piece. The picture sets must be loaded with LoadLaserSets
 * before a shot is added, since the kind is checked against them. Shots can also be turned into
 * plain integer records and back for saved games. Shots, their count and the sets live in
 * DrawersState.
 */
#include "map/drawers/laser_shots.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "graphics/layers/graphics_files.h"
#include "graphics/pictures/picture_sets.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/drawers_state.h"
#include "map/drawers/object_drawing.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "session/synchronised/mission_state.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/game_ids.h"

namespace map {

namespace {

constexpr char kLaserShotsUnit[] = "U_laser";
// Largest absolute coordinate or height accepted from a saved record; the limit itself still
// passes.
constexpr int32_t kCrazy = 100000;

// The shots and the kinds' sets, in the drawers' owner record.
std::array<TLaserShot, kMaxLaserShots>& shots = DrawersState.LaserShots;
int32_t& shot_count = DrawersState.LaserShotCount;
std::vector<TLaserSets>& laser_sets = DrawersState.LaserSets;  // kind k at k - 1

std::string SetName(std::string_view stem, int32_t kind) {
  return "efects\\lasers\\" + std::string(stem) + foundation::IntToStr(kind) + ".gma";
}

// Shots are kept in map pixels; the layer counts from the corner of the current view.
int32_t LayerX(int32_t x) { return x - foundation::GameTables.MapView.x; }
int32_t LayerY(int32_t y) { return y - foundation::GameTables.MapView.y; }

bool Crazy(int32_t v) { return v < -kCrazy || v > kCrazy; }

}  // namespace

TShotOrigin ShotOriginOf(simulation::PQMUnit object) {
  if (object == nullptr) return {};
  // The refresh comes first so that the projectile origin read below is the current one. An origin
  // of (0, 0) means none is kept, and a null object gives all zeros.
  RefreshScreenPoint(object);
  if (object->missile_x != 0 || object->missile_y != 0) {
    return {object->missile_x, object->missile_y, object->missile_height};
  }
  // No origin kept for it: from the hex centre, people and vehicles 40 pixels
  // above it at height 72, buildings from the point itself at height 52.
  if (MapModel.CurrentMap == nullptr || !hex_in_map(object->x, object->y)) return {};
  const TPoint p = hex2pixel(object->x, object->y);
  if (object->kind == simulation::kKindBuilding) return {p.x, p.y, 52};
  return {p.x, p.y - 40, 72};
}

void LoadLaserSets() {
  FreeLaserSets();
  // Loading stops at the first kind without a segment file, so files for kinds 1, 2 and 4 load
  // only two kinds. This keeps the kinds gapless, which the index kind - 1 relies on.
  for (int32_t k = 1; k <= kMaxLaserKinds && graphics::PictureFileExists(SetName("lasseg_", k)); ++k) {
    TLaserSets s;
    s.segments = std::make_unique<graphics::TPicSet>(SetName("lasseg_", k), false, "");
    s.end = std::make_unique<graphics::TPicSet>(SetName("lasseg_end_", k), false, "");
    laser_sets.push_back(std::move(s));
  }
}

void FreeLaserSets() { laser_sets.clear(); }

int32_t LaserKindCount() { return static_cast<int32_t>(laser_sets.size()); }

const graphics::TPicSet* LaserSegmentSet(int32_t kind) {
  // An unloaded kind gives null rather than an assertion; callers have to test for it.
  return kind >= 1 && kind <= LaserKindCount() ? laser_sets[static_cast<size_t>(kind - 1)].segments.get() : nullptr;
}

const graphics::TPicSet* LaserEndSet(int32_t kind) {
  return kind >= 1 && kind <= LaserKindCount() ? laser_sets[static_cast<size_t>(kind - 1)].end.get() : nullptr;
}

void AddLaserShot(int32_t shooter, int32_t target_x, int32_t target_y, int32_t kind, int32_t duration, int32_t extra) {
  QUEL_ASSERT(kind >= 1 && kind <= LaserKindCount(), "laser: neplatny druh laseru", kLaserShotsUnit);
  QUEL_ASSERT(duration > 1, "laser: neplatna doba laseru", kLaserShotsUnit);
  const simulation::PQMUnit o = simulation::object_by_number(shooter);
  QUEL_ASSERT(o != nullptr && o->placed != 0, "laser: strelec neni na mape", kLaserShotsUnit);
  // A full array drops the shot silently, but only after the assertions, so wrong arguments are
  // reported even then.
  if (shot_count >= kMaxLaserShots) return;
  const TShotOrigin start = ShotOriginOf(o);
  shots[static_cast<size_t>(shot_count++)] =
      TLaserShot{start.x, start.y, start.height, target_x, target_y, extra, duration, shooter, 0, kind};
}

void LaserShotTick() {
  // A shot is removed when its age reaches its duration, so the ages left after a tick are at most
  // duration - 1, the range a saved record must also keep.
  for (int32_t i = 0; i < shot_count; ++i) ++shots[static_cast<size_t>(i)].age;
  // Backwards, because the last shot takes the place of a finished one: the shot moved in has
  // already been tested and survived.
  for (int32_t i = shot_count - 1; i >= 0; --i) {
    if (shots[static_cast<size_t>(i)].age < shots[static_cast<size_t>(i)].duration) continue;
    shots[static_cast<size_t>(i)] = shots[static_cast<size_t>(shot_count - 1)];
    --shot_count;
  }
}

void ClearLasers() { shot_count = 0; }

int32_t LaserShotCount() { return shot_count; }

const TLaserShot& GetLaserShot(int32_t i) {
  QUEL_ASSERT(i >= 0 && i < shot_count, "laser: neplatny index", kLaserShotsUnit);
  return shots[static_cast<size_t>(i)];
}

int32_t LaserSegmentFrame(int32_t t, bool first, bool vertical, int32_t kind, int32_t s, bool positive) {
  QUEL_ASSERT(s >= -8 && s <= 8, "laser: krok segmentu mimo -8..8", kLaserShotsUnit);
  QUEL_ASSERT(t >= 1 && t <= 3, "laser: tloustka mimo 1..3", kLaserShotsUnit);
  // The set is laid out in blocks of 17 pictures, one for each step from -8 to 8. Negative
  // direction comes before positive (17), horizontal before vertical (34), later pieces before
  // first pieces (68), and each thickness takes 136. The lowest index is -8 - 17 + 136 - 34 - 68 -
  // 9 = 0, the highest 8 + 408 - 9 = 407. A change to any offset must match the order of the
  // picture files.
  const int32_t frame = (positive ? s : s - 17) + 136 * t - (vertical ? 0 : 34) - (first ? 0 : 68) - 9;
  const graphics::TPicSet* set = LaserSegmentSet(kind);
  QUEL_ASSERT(set != nullptr && frame < set->Count(), "laser: obrazek segmentu mimo sadu", kLaserShotsUnit);
  return frame;
}

TLaserPieces LaserPieces(int32_t dx, int32_t dy) {
  TLaserPieces p;
  if (dx == 0 && dy == 0) return p;
  p.vertical = std::abs(dy) >= std::abs(dx);
  // n pieces of 8 pixels along the main direction; the cross offset is spread over
  // the span they cover, so the last piece ends on the line's far end.
  const int32_t main = p.vertical ? dy : dx, cross = p.vertical ? dx : dy;
  // Mostly vertical lines round the number of pieces up and mostly horizontal ones round it down:
  // 20 pixels give 3 pieces vertically but 2 horizontally.
  const int32_t n = p.vertical ? ((std::abs(dy) - 1) / 8 + 1) : std::abs(dx) / 8;
  p.positive = main > 0;
  if (n == 0) return p;
  // main is never 0 here (a null vector returned above), so sign gives -1 or 1.
  const int32_t span = 8 * n * simulation::sign(main);
  // The cross offset is scaled to the covered span: dx = 20, dy = 10 gives 2 pieces over 16 pixels
  // and a total of 8. Working in double keeps the product from overflowing.
  const int32_t total = simulation::rnd(static_cast<double>(cross) * span / main);
  for (int32_t i = 1; i <= n; ++i) {
    // Each step is the difference of two rounded running offsets, so rounding errors do not add
    // up: a total of 10 over 3 pieces gives 3, 4, 3. As the cross offset is never longer than the
    // main one, steps stay within the -8..8 that LaserSegmentFrame demands.
    p.steps.push_back(simulation::rnd(static_cast<double>(i) * total / n) -
                      simulation::rnd(static_cast<double>(i - 1) * total / n));
  }
  return p;
}

// Takes dy before dx, the reverse of LaserPieces; swapping them mirrors the line about the
// diagonal.
void DrawLaserSegments(int32_t x, int32_t y, int32_t kind, int32_t t, int32_t dy, int32_t dx, int32_t height) {
  const TLaserPieces pieces = LaserPieces(dx, dy);
  const graphics::TPicSet* set = LaserSegmentSet(kind);
  const int32_t along = pieces.positive ? 8 : -8;
  for (size_t i = 0; i < pieces.steps.size(); ++i) {
    const int32_t s = pieces.steps[i];
    const int32_t frame = LaserSegmentFrame(t, i == 0, pieces.vertical, kind, s, pieces.positive);
    // LaserSegmentFrame counts pictures from 0 while the layer is given numbers from 1.
    AnimLayerAddSprite(x, y, -height, nullptr, frame + 1, set);
    if (pieces.vertical) {
      y += along;
      x += s;
    } else {
      x += along;
      y += s;
    }
  }
}

TLaserLook LaserShotLook(const TLaserShot& shot) {
  // The thickness rises to the middle of the life and falls again. For duration 20, h is 10: age 5
  // gives 5 * 4 / 10 = 2, age 10 gives 4, cut to 3, and age 15 gives 2 again. The lower bound of 1
  // for h prevents a division by zero. The line is half drawn at age 5 and whole from age 10; the
  // flash starts at age 11.
  const int32_t h = std::max(shot.duration / 2, 1), a = shot.age;
  const int32_t g = std::max(a <= h ? a : 2 * h - a, 0);
  int32_t t = std::max(g * 4 / h, 1);
  if (t == 4) t = 3;
  return {t, a <= h ? static_cast<double>(a) / h : 1.0, a > h};
}

void DrawLaserShots() {
  const int32_t tick = session::SessionValues.current_tick;
  for (int32_t i = 0; i < shot_count; ++i) {
    TLaserShot& shot = shots[static_cast<size_t>(i)];
    const TLaserLook look = LaserShotLook(shot);
    // Drawing moves the stored start along with the shooter. Once the shooter is gone the last
    // start stays, and the height is the one taken when the shot was added.
    if (const simulation::PQMUnit o = simulation::object_by_number(shot.shooter)) {
      const TShotOrigin now = ShotOriginOf(o);
      shot.start_x = now.x;
      shot.start_y = now.y;
    }
    const int32_t dx = simulation::rnd(look.fraction * (shot.target_x - shot.start_x));
    const int32_t dy = simulation::rnd(look.fraction * (shot.target_y - shot.start_y));
    // A failed assertion ends only this line: pieces already added stay on the layer, and the end
    // flash and the remaining shots are still handled.
    try {
      DrawLaserSegments(LayerX(shot.start_x), LayerY(shot.start_y), shot.kind, look.thickness, dy, dx,
                        shot.start_height);
    } catch (const foundation::EAssertionFailed&) {
      // A kind whose set lacks the piece is skipped, as an unloaded set is.
    }
    if (look.end_flash) {
      const graphics::TPicSet* end = LaserEndSet(shot.kind);
      if (end != nullptr && end->Count() > 0) {
        // The flash picture follows the game tick, not the shot's age, so flashes of the same kind
        // run in step.
        AnimLayerAddSprite(LayerX(shot.target_x), LayerY(shot.target_y), -shot.start_height, nullptr,
                           tick % end->Count() + 1, end);
      }
    }
  }
}

// --- Saved games -----------------------------------------------------------------------

TLaserShotRecord LaserShotRecordOf(const TLaserShot& s) {
  // The order of these ten values is the saved format; LaserShotRecordFault and RestoreLaserShot
  // read them by the same positions.
  return {s.start_x, s.start_y, s.start_height, s.target_x, s.target_y, s.extra, s.duration, s.shooter, s.age, s.kind};
}

std::string LaserShotRecordFault(const TLaserShotRecord& r) {
  static constexpr const char* kNames[] = {"start x", "start y", "start height", "target x", "target y"};
  for (size_t k = 0; k < 5; ++k) {
    if (Crazy(r[k])) return std::string(kNames[k]) + " " + std::to_string(r[k]) + " is out of range";
  }
  const int32_t duration = r[6], shooter = r[7], age = r[8], kind = r[9];
  // The duration is checked before the age, whose upper limit depends on it.
  if (duration < 2 || duration > 1000000) return "duration " + std::to_string(duration) + " is not 2..1000000";
  if (shooter != -1 && (shooter < 1 || shooter > simulation::kMaxObjects)) {
    return "shooter " + std::to_string(shooter) + " is no object number";
  }
  if (age < 0 || age >= duration) return "age " + std::to_string(age) + " is not 0.." + std::to_string(duration - 1);
  // Compared with the most kinds allowed, not with those loaded, so a record may name a kind
  // without pictures. Such a shot still ages, but DrawLaserShots shows nothing for it.
  if (kind < 1 || kind > kMaxLaserKinds) return "laser kind " + std::to_string(kind) + " is not 1.." + std::to_string(kMaxLaserKinds);
  return {};
}

void RestoreLaserShot(const TLaserShotRecord& r) {
  // The check comes before the test for a free place, so a bad record raises the error even when
  // the array is full.
  const std::string fault = LaserShotRecordFault(r);
  if (!fault.empty()) throw foundation::ELoadError("Bad laser record: " + fault);
  if (shot_count >= kMaxLaserShots) return;
  shots[static_cast<size_t>(shot_count++)] = TLaserShot{r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9]};
}

}  // namespace map
