/*
 * Keeps the projectiles in flight: it launches, moves, lands, draws and saves them.
 * RegisterMissile either passes a beam on to the laser shots or fills a free slot of a fixed pool
 * in DrawersState; StepMissiles then works out positions from the ticks left and sets off the
 * landing, and DrawMissiles hands the visible ones to the animation layer. A slot is free when its
 * active flag is 0, and MissilesEnd bounds the slots that walks must visit, so whoever hands out a
 * slot must raise it. The saved record is a flat list of numbers whose order three functions here
 * share.
 */
#include "map/drawers/projectiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/graphics_state.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/drawers_state.h"
#include "map/drawers/explosions.h"
#include "map/drawers/laser_shots.h"
#include "map/model/grass_damage.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/visual_random.h"
#include "map/view/screen_sectors.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/exact_math.h"
#include "simulation/definitions/def_lookups.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"

namespace map {

namespace {

constexpr char kMissilesUnit[] = "U_strely";
// Bound for saved numbers, inclusive on both sides. Two values within it differ by at most
// 20000000, so the differences taken in 32 bits while stepping cannot overflow.
constexpr int32_t kRecordLimit = 10000000;
// Arc heights are the pixels by which the path is lifted at mid-flight.
constexpr int32_t kHighArc = 85;
constexpr int32_t kLowArc = 10;

int32_t Now() { return session::SessionValues.current_tick; }

// Creates the pool at first use and again if the state's vector was emptied, resetting the end
// with it. Otherwise the vector keeps its size here, so references and pointers to slots hold
// while projectiles come and go.
std::vector<TStrela>& Pool() {
  std::vector<TStrela>& pool = DrawersState.Missiles;
  if (pool.empty()) {
    pool.assign(kMissileSlots, TStrela{});
    DrawersState.MissilesEnd = 0;
  }
  return pool;
}

// The slots that may be in use, lowest first.
std::span<TStrela> SlotsInUse() { return std::span<TStrela>(Pool()).first(static_cast<size_t>(DrawersState.MissilesEnd)); }

// A slot handed out for writing may be in use from now on.
void MarkHandedOut(int32_t index) { DrawersState.MissilesEnd = std::max(DrawersState.MissilesEnd, index + 1); }

int32_t Rnd(double v) { return static_cast<int32_t>(foundation::Round(v)); }

// The screen pixel of node 0..6 of a hex.
TPoint NodePixel(int32_t x, int32_t y, int32_t node) {
  const TPoint n = simulation::hex_to_node_with_dir(x, y, node);
  return node2pixel(n.x, n.y);
}

// Whether the local side sees the object (its vision slot's seen counter).
bool LocalSideSees(const simulation::TQMUnit& o) {
  // A viewing side without a counter in the object's list counts as not seeing it.
  const uint8_t slot = session::LocalSession.ViewingSide;
  return slot < o.seen.size() && o.seen[slot] > 0;
}

// The HEIGHT of what the shooter fires at: a person's class's, a building's type's.
int32_t TargetHeight(const simulation::TQMUnit& shooter) {
  // A target that is neither person nor building, or a person with a class out of range, counts as
  // height 0.
  const simulation::PQMUnit t = shooter.fire_target.get();
  if (const simulation::TQMHuman* p = simulation::person_part(t)) {
    if (p->class_ >= 1 && p->class_ <= simulation::kMaxClasses)
      return simulation::Definitions.def_people.classes[static_cast<size_t>(p->class_)].height;
  } else if (const simulation::TQMBuilding* b = simulation::building_part(t)) {
    return simulation::building_definition(b->druh).height;
  }
  return 0;
}

// The CUSTOMLASER of the shooter's weapon (vehicle weapon, building turret), 0 none.
int32_t CustomLaser(const simulation::TQMUnit& shooter) {
  int32_t weapon = 0;
  // A shooter that is neither vehicle nor building leaves the weapon at 0, which the range test
  // below turns into "no custom laser".
  if (const simulation::TQMVehicle* v = simulation::vehicle_part(&shooter)) weapon = v->weapon;
  if (const simulation::TQMBuilding* b = simulation::building_part(&shooter)) weapon = b->turret_weapon;
  if (weapon < 1 || weapon > simulation::kMaxWeapons) return 0;
  return simulation::Definitions.def_vehicles.weapons[static_cast<size_t>(weapon)].custom_laser;
}

// What an attack type looks like in flight.
struct TFlightLook {
  int32_t beam = 0;  // laser kind, 0 no beam
  int32_t kind = 0;  // projectile kind, 0 none
  // -1 for no effect on arrival; 1..4 select the case in Land.
  int32_t landing = -1;
  int32_t arc = kLowArc;
  bool coloured = false;  // takes the shooter's side
};

// The braces fill beam, kind, landing, arc and coloured in that order, and what is left out keeps
// its default. The mortar's {0, 2, 2, kHighArc} is no beam, kind 2, landing 2 on the high arc;
// shrapnel's {0, 3} has no landing effect and the low arc.
TFlightLook LookOf(int32_t attack_type, int32_t nation) {
  switch (attack_type) {
    case simulation::kAttackLaser:
    case simulation::kAttackSniperBeam: return {1, 0};
    case simulation::kAttackHeavyBeam: return {3, 0};
    case simulation::kAttackDoubleLaser: return {2, 0};
    case simulation::kAttackBazooka: return {0, 1, 1};
    case simulation::kAttackMortar: return {0, 2, 2, kHighArc};
    case simulation::kAttackRocket: {
      // Indexed by nation 1..3, with entry 0 as padding. The assertion below has to come before
      // the lookup to keep the index inside. The kinds must match the order of kRockets in
      // DrawMissile.
      constexpr int32_t kRocketKind[] = {0, 7, 9, 8};
      QUEL_ASSERT(nation >= simulation::kNationAmerican && nation <= simulation::kNationRussian,
                  "narod neni us,ru,ar!", kMissilesUnit);
      return {0, kRocketKind[nation], 4, kLowArc, true};
    }
    case simulation::kAttackShrapnel: return {0, 3};
    case simulation::kAttackIncendiary: return {0, 5};
    case simulation::kAttackSpaceShift: return {0, 1};
    case simulation::kAttackTimeShift: return {0, 1, 3};
    case simulation::kAttackSiberiteRocket:
      return {0, nation == simulation::kNationAmerican ? 4 : 6, -1, kHighArc, true};
    default:
      foundation::AssertFail("neznamy typ utoku pri registrovani nove strely", kMissilesUnit, __LINE__);
  }
}

void RegisterBeam(const simulation::TQMUnit& shooter, const TFlightLook& look, int32_t flight_time, int32_t x,
                  int32_t y, int32_t node) {
  // An unseen shooter's beam is dropped altogether. A projectile is kept in the pool instead, as
  // it may fly into view later.
  if (!LocalSideSees(shooter) && MapViewData.SeeAll == 0) return;
  const TPoint p = NodePixel(x, y, node);
  const int32_t h = TargetHeight(shooter);
  const int32_t custom = CustomLaser(shooter);
  // The target's height raises the end point and lowers the last argument by the same amount: a
  // height of 20 gives 65 pixels above the node and 57. A custom laser replaces the kind that
  // belongs to the attack type.
  AddLaserShot(shooter.cislo, p.x, p.y - 45 - h, custom > 0 ? custom : look.beam, 2 * flight_time, 77 - h);
}

// The landing's explosion and grass damage at its node.
void Land(const TStrela& s) {
  QUEL_ASSERT(hex_on_map(s.landing_x, s.landing_y), "neplatny hex, efektu dopadu strely", kMissilesUnit);
  const TPoint n = simulation::hex_to_node_with_dir(s.landing_x, s.landing_y, s.landing_node);
  // The grass suffers at every landing that gets here, whatever explosion follows.
  DamageGrassAtNode(n.x, n.y);
  const simulation::PQMUnit o = Hex(s.landing_x, s.landing_y).occupant;
  // Read at the moment of landing, so what counts is who stands on the hex now and not who was
  // aimed at. Landings 3 and 4 pay no attention to it.
  const bool hard = simulation::is_vehicle(o) || simulation::is_building(o);
  int32_t type = 0;
  switch (s.landing) {
    case 1:
      type = hard ? 13 : 2;
      break;
    case 2:
      type = hard ? 13 : 3;
      break;
    case 3:
      type = 9;
      break;
    case 4:
      type = 11;
      break;
    default:
      return;
  }
  StartExplosion(s.landing_x, s.landing_y, s.landing_node, false, 0, 0, type);
}

// The flight direction on the screen in degrees; false when there is none.
bool FlightAngle(const TStrela& s, int32_t t, int32_t r, int32_t& angle) {
  // Angles run clockwise from 0 for straight up the screen: 90 is right, 180 down, 270 left.
  // Positive a means flying left and positive b flying up. Halfway through a 20-tick flight with
  // dx 100 and dy -100, a is -5, b about 5 and g 45, which gives 90 - 45 = 45, up and to the
  // right.
  const double dx = s.end_x - s.start_x, dy = s.end_y - s.start_y;
  if (dx == 0 && dy == 0) return false;
  const double pi = simulation::kExactPi;
  double a = -dx / t;
  // The cosine is positive in the first half of the flight and negative in the second, so the nose
  // tips up while climbing and down while falling.
  double b = simulation::exact_cos(pi * (t - r) / t) * s.arc / (10 * pi) - dy / t;
  // Keeps the quotient below from dividing by zero. Vertical flight still comes out right: g is
  // then 90, and 270 + 90 or 270 - 90 is up or down.
  if (std::abs(a) < 0.0001) a = 0.0001;
  if (std::abs(b) < 0.0001) b = 0.0001;
  const int32_t g = Rnd(simulation::exact_atan(std::abs(b) / std::abs(a)) * 180 / pi);
  if (a > 0) angle = b > 0 ? 270 + g : 270 - g;
  else angle = b > 0 ? 90 - g : 90 + g;
  return true;
}

// The smoke trail behind kinds 1, 7, 8 and 9: points 1..10 back along the path,
// each nudged by a wiggle that changes with the tick.
void Trail(TStrela& s, int32_t t, int32_t r, double arc_offset) {
  const int32_t now = Now();
  const double dx = s.end_x - s.start_x, dy = s.end_y - s.start_y, dz = s.end_z - s.start_z;
  for (int32_t i = 1; i <= kTrailPoints; ++i) {
    TTrailPoint& p = s.trail[static_cast<size_t>(i - 1)];
    // Counted in ticks before arrival, so point i lies where the straight path was i ticks ago. In
    // 64 bits the sum cannot overflow.
    const int64_t back = int64_t{r} + i;
    // The point would lie before the launch. With 20 ticks of flight and 17 left, points 1 to 3
    // exist and 4 to 10 are marked as absent.
    if (back > t) {
      p = {kNoTrailPoint, 0, 0};
      continue;
    }
    p.x = Rnd(s.end_x - dx * back / t);
    p.y = Rnd(s.end_y - dy * back / t - arc_offset);
    p.z = Rnd(s.end_z - dz * back / t + arc_offset);
    // Unsigned, because the subtraction and the products are meant to wrap, which is undefined for
    // signed numbers. The hash depends on i and the tick alone, so no random generator is advanced
    // and one tick gives one wiggle.
    const uint32_t k = static_cast<uint32_t>(i) - static_cast<uint32_t>(now);
    const auto v = static_cast<int32_t>((((k * k * 34421231u) & k) * k) ^ k);
    // The nudge grows towards the tail: a factor of 2 shifts point 1 by 1 pixel and point 10 by
    // 10.
    p.y += (v % 5 - 2) * i / 2;
  }
}

// Positions are worked out from the end point and the ticks left, never from the last position, so
// rounding does not add up and a second call in the same tick, while the projectile is in flight,
// gives the same place.
void StepMissile(TStrela& s) {
  const int32_t now = Now();
  const int32_t r = s.arrival_tick - now;
  s.ticks_left = r;
  // On the arrival tick itself r is 0 and the projectile stands on its end point; the landing
  // follows one tick later.
  if (r < 0) {
    // Land runs while the slot is still marked active. A shot registered during the landing thus
    // gets another slot, which matters because the rest of this function goes on writing to this
    // one.
    if (s.landing != -1) Land(s);
    s.active = 0;
  }
  // A flight of 0 ticks counts as 1, since t is a divisor throughout.
  const int32_t t = s.arrival_tick - s.start_tick < 1 ? 1 : s.arrival_tick - s.start_tick;
  const int64_t dx = int64_t{s.end_x} - s.start_x, dy = int64_t{s.end_y} - s.start_y;
  const int64_t dz = int64_t{s.end_z} - s.start_z;
  const double pi = simulation::kExactPi;
  // The sine is 0 at launch and arrival and 1 halfway, so a high arc peaks at 85 pixels.
  const double arc_offset = simulation::exact_sin(pi * (t - r) / t) * s.arc;
  switch (s.kind) {
    case 1: case 2: case 3: case 4: case 6: case 7: case 8: case 9: {
      // From x 100 to 300 in 20 ticks, with 5 left, this is 300 - 5 x 200 / 20 = 250.
      s.cur_x = static_cast<int32_t>(s.end_x - r * dx / t);
      s.cur_y = static_cast<int32_t>(s.end_y - r * dy / t);
      s.cur_z = static_cast<int32_t>(s.end_z - r * dz / t);
      // Rounded once and applied to y and z with opposite signs, so the arc leaves their sum
      // unchanged.
      const int32_t a = Rnd(arc_offset);
      s.cur_y -= a;
      s.cur_z += a;
      break;
    }
    case 5:
      // After arrival r is negative, and a negative base with exponent 1.7 has no real result, so
      // the last position is kept.
      if (r >= 0) {
        const double q = static_cast<double>(t - r) / t;
        const double sq = q * q;
        // The share of the way still to go. It falls quickly at first: at half time it is 0.5 to
        // the power 1.7, about 0.31, so roughly 69 percent of the way is done. Jitter and lift
        // grow with the square of the time flown and start from 0.
        const double f = std::pow(static_cast<double>(r), 1.7) / std::pow(static_cast<double>(t), 1.7);
        const int32_t lift = Rnd(60 * sq);
        s.cur_x = Rnd(s.end_x - f * static_cast<double>(dx) + s.jitter_x * sq / 2);
        s.cur_y = Rnd(s.end_y - f * static_cast<double>(dy) + s.jitter_y * sq / 4 - lift);
        s.cur_z = Rnd(s.end_z - f * static_cast<double>(dz) + s.jitter_y * sq / 4 - lift);
      }
      break;
    default:
      foundation::AssertFail("Strela.mode ? neznama hodnota", kMissilesUnit, __LINE__);
  }
  // Start and end on one pixel give no direction: the last angle stays.
  FlightAngle(s, t, r, s.angle);
  // The same kinds for which DrawMissile calls DrawTrail; a kind added to one needs the other, or
  // its points stay marked as absent.
  if (s.kind == 1 || s.kind >= 7) Trail(s, t, r, arc_offset);
  // Visibility is one-way: once the projectile has been seen it stays drawn until it ends. The
  // grid test comes first so that the fog is not looked up for a pixel outside the sectors.
  if (s.visible == 0 && IsPixelInSectorGrid(s.cur_x, s.cur_y)) {
    if (MapViewData.SeeAll == 2 || (SectorFogBitsAt(s.cur_x, s.cur_y) & 1) != 0) s.visible = 1;
  }
}

// --- Drawing ------------------------------------------------------------------------------

const graphics::TPicSet* SetNamed(std::string_view name) {
  // Null both for an unknown name and for a set that is not loaded.
  const graphics::TGrSlot* slot = graphics::projectile_set(name);
  return slot != nullptr && slot->Loaded() ? slot->set.get() : nullptr;
}

const uint16_t* OwnPalette(std::string_view name) {
  const graphics::TGrSlot* slot = graphics::projectile_set(name);
  return slot != nullptr ? slot->palette : nullptr;
}

// The side palette of one of the five side-coloured sets.
const uint16_t* SidePalette(std::string_view name, int32_t side) {
  // A side outside the row gives null, while a name that is not among the side-coloured sets falls
  // back to the set's own palette.
  for (size_t k = 0; k < graphics::kProjectilePaletteSets.size(); ++k) {
    if (graphics::kProjectilePaletteSets[k] != name) continue;
    const auto& row = graphics::GraphicsState.projectile_palettes[k];
    return side >= 0 && side < static_cast<int32_t>(row.size()) ? row[static_cast<size_t>(side)] : nullptr;
  }
  return OwnPalette(name);
}

void DrawTrail(const TStrela& s) {
  const graphics::TPicSet* smoke = SetNamed("oblacky.gma");
  const auto& view = foundation::GameTables.MapView;
  for (int32_t i = 1; i <= kTrailPoints; ++i) {
    const TTrailPoint& p = s.trail[static_cast<size_t>(i - 1)];
    if (p.x == kNoTrailPoint) continue;
    // Two neighbouring points share a frame: 1 and 2 show frame 1, 9 and 10 show frame 5.
    AnimLayerAddSprite(p.x - view.x, p.y - view.y, -p.z, nullptr, (i - 1) / 2 + 1, smoke);
  }
}

void DrawMissile(const TStrela& s) {
  const auto& view = foundation::GameTables.MapView;
  const int32_t x = s.cur_x - view.x, y = s.cur_y - view.y, depth = -s.cur_z;
  const bool side_kind = s.kind == 4 || s.kind >= 6;
  // One of 72 headings, 5 degrees apart. Angle 90 gives 18, hence frame 19; for the side-coloured
  // kinds the offset 138 turns it to 156 mod 72 = 12, frame 13. Adding 72 before the second modulo
  // brings a negative angle from a saved record back into range.
  const int32_t frame = ((s.angle * 72 / 360 + (side_kind ? 138 : 72)) % 72 + 72) % 72 + 1;
  const auto sprite = [&](std::string_view name, const uint16_t* palette, int32_t f) {
    AnimLayerAddSprite(x, y, depth, palette, f, SetNamed(name));
  };
  switch (s.kind) {
    case 1:
      sprite("projektil_bazooka_us", OwnPalette("projektil_bazooka_us"), frame);
      // The flame flickers between two blocks of 72 frames, on even and odd ticks, with the same
      // heading in both.
      sprite("projektil_end.gma", nullptr, frame + (Now() % 2 != 0 ? 72 : 0));
      DrawTrail(s);
      break;
    case 2:
      sprite("projektil_mortar", OwnPalette("projektil_mortar"), frame);
      break;
    case 3:
      sprite("projektil_balista", OwnPalette("projektil_balista"), frame);
      break;
    case 4:
    case 6: {
      const std::string_view name = s.kind == 4 ? "projektil_w-u-srock" : "projektil_w-r-srock";
      sprite(name, SidePalette(name, s.side), frame);
      // The exhaust sits at the rocket picture's anchor point.
      const graphics::TPicSet* set = SetNamed(name);
      // Stays 0, 0 when the set or the picture is absent, which puts the exhaust at the
      // projectile's own position.
      int32_t ax = 0, ay = 0;
      if (const graphics::TPic* pic = set != nullptr ? set->GetPic(frame) : nullptr) {
        graphics::MarkerCursor cursor = pic->GetKulicky();
        graphics::NextPoint(cursor, ax, ay);
      }
      AnimLayerAddSprite(x + ax, y + ay, depth, nullptr, 1, SetNamed("projektil_srock_start.gma"));
      break;
    }
    case 5: {
      const int32_t t = s.arrival_tick - s.start_tick < 1 ? 1 : s.arrival_tick - s.start_tick;
      // Dividing by t + 1 keeps the last tick of flight inside the 16 frames: for t = 20, tick 20
      // gives 320 div 21 + 1 = 16, where dividing by t would give 17.
      sprite("plamenomet.gma", nullptr, (Now() - s.start_tick) * 16 / (t + 1) + 1);
      break;
    }
    case 7:
    case 8:
    case 9: {
      constexpr std::string_view kRockets[] = {"projektil_w-u-rocket", "projektil_w-r-rocket", "projektil_w-a-rocket"};
      const std::string_view name = kRockets[s.kind - 7];
      sprite(name, SidePalette(name, s.side), frame);
      DrawTrail(s);
      break;
    }
    default:
      foundation::AssertFail("neznamy typ strely", kMissilesUnit, __LINE__);
  }
}

bool OutOfRecordRange(int32_t v) { return v < -kRecordLimit || v > kRecordLimit; }

}  // namespace

// Takes the lowest free slot, or gives -1 when the pool is full. The slot is not reserved: until
// the caller sets active, the next call returns the same one.
int32_t FindFreeMissileSlot() {
  const std::vector<TStrela>& pool = Pool();
  for (int32_t i = 0; i < kMissileSlots; ++i) {
    if (pool[static_cast<size_t>(i)].active == 0) {
      MarkHandedOut(i);
      return i;
    }
  }
  return -1;
}

// The slot still holds the data of the projectile that used it before, so the callers here
// overwrite the whole record.
TStrela* FirstFreeMissile() {
  const int32_t i = FindFreeMissileSlot();
  return i < 0 ? nullptr : &Pool()[static_cast<size_t>(i)];
}

TStrela& MissileSlot(int32_t index) {
  QUEL_ASSERT(index >= 0 && index < kMissileSlots, "strely: neplatny index", kMissilesUnit);
  TStrela& slot = Pool()[static_cast<size_t>(index)];
  // The caller gets a writable reference and may activate the slot, so the walks must reach it
  // from now on.
  MarkHandedOut(index);
  return slot;
}

int32_t FirstMissile() { return NextMissile(-1); }

// Walk with FirstMissile and then NextMissile of the last result until -1 comes back. The slot at
// the given position need not be active any more.
int32_t NextMissile(int32_t position) {
  const std::span<const TStrela> slots = SlotsInUse();
  for (int32_t i = position < -1 ? 0 : position + 1; i < static_cast<int32_t>(slots.size()); ++i) {
    if (slots[static_cast<size_t>(i)].active != 0) return i;
  }
  return -1;
}

int32_t ActiveMissileCount() {
  int32_t n = 0;
  for (const TStrela& s : SlotsInUse()) n += s.active != 0;
  return n;
}

// Frees the slots without landing effects. Old contents remain, but lowering the end hides them
// from the walks.
void ClearMissiles() {
  for (TStrela& s : SlotsInUse()) s.active = 0;
  DrawersState.MissilesEnd = 0;
}

void RegisterMissile(simulation::PQMUnit shooter, int32_t flight_time, int32_t x, int32_t y, int32_t node,
                     int32_t attack_type) {
  QUEL_ASSERT(shooter != nullptr, "strely: zadny strelec", kMissilesUnit);
  // -1 asks for the attack type the shooter has at this moment.
  if (attack_type == -1) attack_type = shooter->attack_type;
  const TFlightLook look = LookOf(attack_type, shooter->nation);
  if (look.beam != 0) {
    RegisterBeam(*shooter, look, flight_time, x, y, node);
    return;
  }
  TStrela* s = FirstFreeMissile();
  // A full pool is an error here, unlike in RestoreMissile, which drops the projectile.
  QUEL_ASSERT(s != nullptr, "nelze zaregistrovat strelu, too many", kMissilesUnit);
  // Attacks without a landing effect may end off the map, as Land is not called for them.
  QUEL_ASSERT(look.landing == -1 || hex_on_map(x, y), "neplatny hex, efektu dopadu strely", kMissilesUnit);

  // A person inside a building fires from the building.
  simulation::PQMUnit from = shooter;
  // Start point and first visibility come from the building, while nation, side and attack type
  // stay the person's.
  if (const simulation::TQMHuman* p = simulation::person_part(shooter)) {
    if (const simulation::PQMUnit home = p->inside.get(); simulation::is_building(home)) from = home;
  }
  const TShotOrigin start = ShotOriginOf(from);
  const TPoint end = NodePixel(x, y, node);
  const int32_t now = Now();

  // Built aside and copied over the slot in one go, so nothing of an earlier projectile survives.
  TStrela n{};
  n.kind = look.kind;
  n.start_tick = now;
  n.arrival_tick = now + flight_time;
  n.ticks_left = flight_time;
  n.start_x = n.cur_x = start.x;
  n.start_y = n.cur_y = start.y;
  n.start_z = n.cur_z = start.height;
  n.end_x = end.x;
  n.end_y = end.y;
  // Start and end height are equal, so for the arcing kinds z changes by the arc alone.
  n.end_z = start.height;
  n.arc = look.arc;
  n.side = look.coloured ? shooter->side : 0;
  n.landing = look.landing;
  n.landing_x = look.landing == -1 ? -1 : x;
  n.landing_y = look.landing == -1 ? -1 : y;
  n.landing_node = static_cast<uint8_t>(look.landing == -1 ? 0 : node);
  n.visible = LocalSideSees(*from) || MapViewData.SeeAll != 0 ? 1 : 0;
  // Without the marks, a projectile drawn before its first step would show smoke at points that
  // were not yet worked out.
  for (TTrailPoint& p : n.trail) p = {kNoTrailPoint, 0, 0};
  // The difference of two like draws scatters evenly to both sides of 0.
  n.jitter_x = VisualRandom(17, 100) - VisualRandom(17, 100);
  n.jitter_y = VisualRandom(17, 100) - VisualRandom(17, 100);
  n.active = 1;
  *s = n;
}

void StepMissiles() {
  // The end is read again after each step: a landing that fired anew is stepped
  // in this tick as it would be in a walk over the whole pool.
  std::vector<TStrela>& pool = Pool();
  // Walks upwards, so a shot that a landing puts into a higher slot moves in this tick, and one in
  // a lower slot waits for the next.
  for (int32_t i = 0; i < DrawersState.MissilesEnd; ++i) {
    TStrela& s = pool[static_cast<size_t>(i)];
    if (s.active != 0) StepMissile(s);
  }
}

void DrawMissiles() {
  for (const TStrela& s : SlotsInUse()) {
    if (s.active != 0 && s.visible != 0) DrawMissile(s);
  }
}

// --- Saved games ------------------------------------------------------------------------

TMissileRecord MissileRecordOf(const TStrela& s) {
  // The order of params and draw is the saved format: MissileRecordFault and RestoreMissile read
  // them by position, so all three must change together. Visible is written as 0 or 1 because the
  // check accepts nothing else.
  TMissileRecord r;
  r.params = {s.kind,      s.start_tick, s.arrival_tick, s.ticks_left, s.arc,      s.angle,    s.landing,
              s.landing_x, s.landing_y,  s.landing_node, s.jitter_x,   s.jitter_y, s.side,     s.visible != 0};
  r.draw = {s.cur_x, s.cur_y, s.cur_z, s.start_x, s.start_y, s.start_z, s.end_x, s.end_y, s.end_z};
  r.trail = s.trail;
  return r;
}

// Returns an empty text for a usable record, else the first fault found. Numbering in the messages
// starts at 1, so index 1 is reported as parameter 2.
std::string MissileRecordFault(const TMissileRecord& r) {
  const auto& p = r.params;
  const int32_t kind = p[0], landing = p[6], lx = p[7], ly = p[8], node = p[9], side = p[12], visible = p[13];
  if (kind < 1 || kind > 9) return "kind " + std::to_string(kind) + " is not 1..9";
  if (landing != -1 && (landing < 1 || landing > 4)) return "landing " + std::to_string(landing) + " is not -1 or 1..4";
  // A projectile without a landing is saved with hex -1, -1, so the map test applies when there is
  // a landing.
  if (landing != -1 && !hex_on_map(lx, ly)) {
    return "landing hex " + std::to_string(lx) + "," + std::to_string(ly) + " is off the map";
  }
  // Must hold before RestoreMissile narrows the node to a byte, which would wrap a larger number
  // unnoticed.
  if (node < 0 || node > 6) return "landing node " + std::to_string(node) + " is not 0..6";
  if (side < 0 || side > 8) return "side " + std::to_string(side) + " is not 0..8";
  if (visible != 0 && visible != 1) return "visible " + std::to_string(visible) + " is not 0 or 1";
  // The parameters without a check of their own: the three times, arc, angle and both jitters.
  for (size_t k : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{10}, size_t{11}}) {
    if (OutOfRecordRange(p[k])) return "parameter " + std::to_string(k + 1) + " value " + std::to_string(p[k]) + " is out of range";
  }
  for (size_t k = 0; k < r.draw.size(); ++k) {
    if (OutOfRecordRange(r.draw[k])) return "position " + std::to_string(k + 1) + " value " + std::to_string(r.draw[k]) + " is out of range";
  }
  for (size_t k = 0; k < r.trail.size(); ++k) {
    const TTrailPoint& t = r.trail[k];
    // The mark for an absent point is exempt in x alone; Trail stores 0 in y and z beside it.
    if ((t.x != kNoTrailPoint && OutOfRecordRange(t.x)) || OutOfRecordRange(t.y) || OutOfRecordRange(t.z)) {
      return "trail point " + std::to_string(k + 1) + " is out of range";
    }
  }
  return {};
}

void RestoreMissile(const TMissileRecord& r) {
  // Checked before a slot is taken, so a bad record leaves the pool as it was.
  const std::string fault = MissileRecordFault(r);
  if (!fault.empty()) throw foundation::ELoadError("Bad missile record: " + fault);
  TStrela* s = FirstFreeMissile();
  // With no slot free the projectile is left out and loading goes on. Projectiles already in the
  // pool are kept, so clearing it first is up to the caller.
  if (s == nullptr) return;
  const auto& p = r.params;
  TStrela n{};
  n.kind = p[0];
  n.start_tick = p[1];
  n.arrival_tick = p[2];
  n.ticks_left = p[3];
  n.arc = p[4];
  n.angle = p[5];
  n.landing = p[6];
  n.landing_x = p[7];
  n.landing_y = p[8];
  n.landing_node = static_cast<uint8_t>(p[9]);
  n.jitter_x = p[10];
  n.jitter_y = p[11];
  n.side = p[12];
  n.visible = static_cast<uint8_t>(p[13]);
  n.cur_x = r.draw[0], n.cur_y = r.draw[1], n.cur_z = r.draw[2];
  n.start_x = r.draw[3], n.start_y = r.draw[4], n.start_z = r.draw[5];
  n.end_x = r.draw[6], n.end_y = r.draw[7], n.end_z = r.draw[8];
  n.trail = r.trail;
  n.active = 1;
  *s = n;
}

}  // namespace map
