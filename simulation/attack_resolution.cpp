/*
 * Turns one fired attack into damage. resolve_attack picks the kind and either applies the wound
 * at once through vyhodnot_zraneni or queues a hit whose delay usually grows with the hex
 * distance. Its announce flag controls what goes with the damage: sight of the attacker, side
 * contacts and the attacker's own animation. Shrapnel is spread geometrically by shrapnel_fan,
 * which finds each landing node with hex_under_flat_point. Scatter and hit directions are drawn
 * from random stream 11, so the number and order of the draws affect every later user of that
 * stream.
 */
#include "simulation/attack_resolution.h"

#include <cmath>

#include "foundation/errors.h"
#include "foundation/process_helpers.h"
#include "foundation/random_streams.h"
#include "map/model/seeing_sources.h"
#include "simulation/damage.h"
#include "simulation/exact_math.h"
#include "simulation/impacts.h"
#include "simulation/side_contacts.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"
#include "simulation/step_services.h"
#include "simulation/upgrades.h"

namespace simulation {

namespace {

constexpr const char* kAttackUnit = "uwounds";
constexpr double kRowSquash = 0.7414285714285714;  // screen rows against world rows
constexpr int32_t kSeenAttackerTicks = 50;

// Null for anything but a vehicle and for weapon numbers outside the table, so callers must be
// ready to do without the attack data.
const tdefattack* weapon_attack(const TQMUnit* attacker) {
  const TQMVehicle* v = vehicle_part(attacker);
  if (v == nullptr || v->weapon < 1 || v->weapon > kMaxWeapons) return nullptr;
  return &Definitions.def_vehicles.weapons[v->weapon].attack;
}

const tdefattack* class_attack(const TQMHuman* p) {
  // Both the class and the active attack, 1 to 3, are checked before they serve as indices.
  if (p->class_ < 1 || p->class_ > kMaxClasses || p->aktivniutok < 1 || p->aktivniutok > 3) return nullptr;
  return &Definitions.def_people.classes[p->class_].attack[static_cast<size_t>(p->aktivniutok)];
}

void start_activity(PQMUnit o, int32_t activity, int32_t duration) {
  o->activity = activity;
  o->activity_duration = duration;
  o->faze = 1;
  o->activity_changed = true;
}

void special_sound(PQMUnit o, int32_t type) {
  if (SimulationObjectsHooks.unit_special_sound) SimulationObjectsHooks.unit_special_sound(o, type);
}

// Attackers that match none of the cases get no animation and keep their current activity. Where
// the duration comes from the attack data it is the sum of both frequencies, or 0 without data.
void melee_animation(PQMUnit attacker, int32_t x, int32_t y) {
  if (is_chassis31(attacker)) {
    attacker->anim_state = 14;
    const tdefattack* a = weapon_attack(attacker);
    start_activity(attacker, act_anim, a != nullptr ? a->frequency + a->frequency2 : 0);
    special_sound(attacker, 8);
    return;
  }
  TQMHuman* p = person_part(attacker);
  if (p == nullptr) return;
  const tdefattack* a = class_attack(p);
  const int32_t both = a != nullptr ? a->frequency + a->frequency2 : 0;
  if (p->class_ == kClassTiger) {
    p->anim_state = 19;
    start_activity(p, act_anim, both);
    int32_t turn = hex_direction(p->x, p->y, x, y) - p->dir;
    if (turn > 1) turn -= 6;
    if (turn < -2) turn = 0;
    p->turret_dir = static_cast<int8_t>(turn);
    special_sound(p, 5);
  } else if (p->class_ == kClassApeman || p->class_ == kClassApemanEngineer) {
    p->anim_state = 15;
    start_activity(p, act_anim, both);
    special_sound(p, 3);
  } else if (p->class_ == kClassDesertWarrior) {
    // The draw picks one of several animations starting at number 22; the duration is a fixed 20
    // ticks.
    p->anim_state = 22 + foundation::RandStream6(4);
    start_activity(p, act_anim, 20);
    special_sound(p, 11);
  }
}

// The attacked side sees the attacker for a while, and the side contacts count the hit.
void announce_attack(PQMUnit attacker, PQMUnit target, int32_t x, int32_t y) {
  PQMUnit attacked = target;
  // An attack aimed at a hex counts against whoever stands there, except that a crate is nobody.
  if (attacked == nullptr && !hex_out_of_map(x, y)) {
    attacked = hex_occupant(x, y);
    if (is_crate(attacked)) attacked = nullptr;
  }
  if (attacked == nullptr) return;
  // Only sides 1 to 8 are given sight of the attacker, for 50 ticks, while the contact below is
  // counted for any side.
  if (attacked->side >= 1 && attacked->side <= 8) {
    map::PlaceSeeingSource(attacked->side, attacker->x, attacker->y, 1, kSeenAttackerTicks, 1);
  }
  TrackSideAttack(attacker->side, attacked->side);
}

TDamageValues own_values(const TQMUnit* attacker) { return attacker->attack_values; }

}  // namespace

// Finds the hex and node nearest to a point on the flat map, where hex (c, r) has its centre at
// (28c - 14r, 18r). The point (14, 18) is the centre of hex (1, 1).
TFanPoint hex_under_flat_point(double px, double py) {
  const auto screen_distance = [&](double cx, double cy) {
    // Rows are drawn squashed, so the vertical difference is stretched back before distances are
    // compared.
    const double dx = px - cx, dy = (py - cy) / kRowSquash;
    return dx * dx + dy * dy;
  };
  TFanPoint best;
  double best_distance = 0;
  bool found = false;
  // The divisions only give a first guess; the 4 by 4 candidates around it are then measured,
  // because a hex border does not follow these straight cuts.
  const int32_t r0 = static_cast<int32_t>(std::floor(py / 18));
  for (int32_t r = r0 - 1; r <= r0 + 2; ++r) {
    const int32_t c0 = static_cast<int32_t>(std::floor((px + 14.0 * r) / 28));
    for (int32_t c = c0 - 1; c <= c0 + 2; ++c) {
      const double d = screen_distance(28.0 * c - 14.0 * r, 18.0 * r);
      if (!found || d < best_distance) {
        best = TFanPoint{c, r, 6};
        best_distance = d;
        found = true;
      }
    }
  }
  // A point off the map yields the default value and is not moved to the nearest valid hex.
  if (hex_out_of_map(best.x, best.y)) return TFanPoint{};
  // The nearest of the seven nodes: corners by direction, then the centre.
  const TPoint centre = hex_to_node(best.x, best.y);
  double nearest = 0;
  for (int32_t d = 0; d <= 6; ++d) {
    const int32_t nc = centre.x + HexDirCol[static_cast<size_t>(d)], nr = centre.y + HexDirRow[static_cast<size_t>(d)];
    const double dist = screen_distance(14.0 * nc - 14, 12.0 * nr - 6.0 * nc - 6);
    // The strict comparison leaves a tie with the lower direction, which keeps the result
    // repeatable.
    if (d == 0 || dist < nearest) {
      best.node = d;
      nearest = dist;
    }
  }
  return best;
}

TShrapnelFan shrapnel_fan(int32_t xa_hex, int32_t ya_hex, int32_t xt_hex, int32_t yt_hex) {
  const double xa = 28.0 * xa_hex - 14.0 * ya_hex, ya = 18.0 * ya_hex;
  const double xt = 28.0 * xt_hex - 14.0 * yt_hex, yt = 18.0 * yt_hex;
  const double a = (yt - ya) / kRowSquash;
  const double b = xt - xa;
  const double length = exact_sqrt(a * a + b * b);
  double e;
  // The angle is 0 towards smaller rows and grows clockwise. The arctangent covers only half a
  // circle, so targets at larger rows get half a turn added, and a target in the same row is
  // handled apart to avoid dividing by zero.
  if (a > 0) {
    e = exact_atan(-b / a) + kExactPi;
  } else if (a < 0) {
    e = exact_atan(-b / a);
  } else {
    e = b >= 0 ? kExactPi / 2 : 3 * kExactPi / 2;
  }
  TShrapnelFan fan;
  for (int32_t i = 1; i <= 5; ++i) {
    // Two draws per fragment, angle first and then length, make ten per fan whatever the target.
    const int32_t f = foundation::RandStream11(41);
    const int32_t g = foundation::RandStream11(41);
    // The five fragments start from -20, -10, 0, 10 and 20 degrees, scaled by (f + 80) percent.
    // For the first, f = 0 gives -16 and f = 40 gives -24; the middle one always flies straight.
    const double angle = e + (10.0 * i - 30) * (f + 80) / 100 * kExactPi / 180;
    const double l = length * (g + 80) / 100;
    const double px = rnd(xa + exact_sin(angle) * l);
    // The sign is turned because angle 0 points to smaller rows, and the squash is put back to
    // return to flat coordinates.
    const double py = rnd(ya - exact_cos(angle) * l * kRowSquash);
    fan[static_cast<size_t>(i - 1)] = hex_under_flat_point(px, py);
  }
  return fan;
}

void resolve_attack(PQMUnit attacker, PQMUnit target, int32_t x, int32_t y, bool announce, int32_t attack_type) {
  if (attacker == nullptr) return;
  // An explicit attack_type takes precedence; 0 means the attacker's own.
  const int32_t type = attack_type != 0 ? attack_type : attacker->attack_type;
  if (announce) announce_attack(attacker, target, x, y);
  // Measured to the aimed hex, before any scatter moves x and y, so the delay does not depend on
  // where a mortar shell lands.
  const int32_t distance = hex_distance(attacker->x, attacker->y, x, y);
  const TDamageValues values = own_values(attacker);
  const auto random_direction = [] { return foundation::RandStream11(6); };
  switch (type) {
    case kAttackNone:
    case kAttackBurst:
    case kAttackSniperShot:
    case kAttackRifleShot: vyhodnot_zraneni(values, target, attacker->side, 1.0, attacker, 1.0); break;
    case kAttackDismantling:
      vyhodnot_zraneni(values, target, attacker->side, 1.0, attacker, 0.5);
      break;
    // The delays scale with distance: at 6 hexes a shell takes 6, a rocket 12 and a mortar shell
    // 18.
    case kAttackShell: queue_hit(distance, kAttackShell, attacker, values, x, y, random_direction()); break;
    case kAttackBazooka:
    case kAttackRocket:
    case kAttackSpaceShift:
    case kAttackTimeShift:
    case kAttackSiberiteRocket: queue_hit(2 * distance, type, attacker, values, x, y, random_direction()); break;
    case kAttackMortar: {
      // With the upgrade no number is drawn and the direction is 6, the centre entry of the
      // direction tables; otherwise the shell may drift to a neighbouring hex.
      const int32_t s = upgrade_value(kUpgradeMortarAim, attacker->side) > 0 ? 6 : foundation::RandStream11(7);
      const TPoint moved = hex_step(x, y, s);
      // A drift that would leave the map is ignored, and the aimed hex is hit instead.
      if (!hex_out_of_map(moved.x, moved.y)) {
        x = moved.x;
        y = moved.y;
      }
      queue_hit(3 * distance, kAttackMortar, attacker, values, x, y, 6);
      break;
    }
    case kAttackLaser:
    // Whole division keeps beams quick: 7 hexes give 7 / 3 + 3 = 5, and even a distance of 0 takes
    // 3.
    case kAttackSniperBeam: queue_hit(distance / 3 + 3, type, attacker, values, x, y, 6); break;
    case kAttackShrapnel:
      for (const TFanPoint& p : shrapnel_fan(attacker->x, attacker->y, x, y)) {
        // Fragments outside the map are dropped. The rest share the delay of the aimed distance
        // and so arrive together.
        if (p.x >= 0) queue_hit(3 * distance, kAttackShrapnel, attacker, values, p.x, p.y, p.node);
      }
      break;
    case kAttackIncendiary: {
      // One number carries both the direction and closeness: direction 4 gives 4 from far away and
      // 11 at two hexes or less.
      const int32_t strength = hex_direction(attacker->x, attacker->y, x, y) + (distance <= 2 ? 7 : 0);
      queue_hit(4 * distance + 10, kAttackIncendiary, attacker, values, x, y, strength);
      break;
    }
    case kAttackMelee:
      vyhodnot_zraneni(values, target, attacker->side, 1.0, attacker, 1.0);
      if (announce) melee_animation(attacker, x, y);
      break;
    case kAttackFlame: {
      // The flame lands two hexes along the attacker's heading, whatever x and y were passed.
      const TPoint ahead = hex_step(attacker->x, attacker->y, attacker->dir, 2);
      queue_hit(1, kAttackFlame, attacker, values, ahead.x, ahead.y, attacker->dir);
      if (announce) {
        const tdefattack* a = weapon_attack(attacker);
        start_activity(attacker, act_weapon_prepare, a != nullptr ? a->frequency : 0);
      }
      break;
    }
    case kAttackHeavyBeam: {
      TDamageValues v = values;
      // Only the values 1 to 3 are scaled, in a copy, so the attacker's own values stay as they
      // are.
      for (int32_t i = 1; i <= 3; ++i) v[static_cast<size_t>(i)] *= 4;
      queue_hit(10, kAttackHeavyBeam, attacker, v, x, y, 6);
      break;
    }
    case kAttackDoubleLaser: {
      TDamageValues v = values;
      for (int32_t i = 1; i <= 3; ++i) v[static_cast<size_t>(i)] /= 4;
      queue_hit(10, kAttackDoubleLaser, attacker, v, x, y, 6);
      break;
    }
    case kAttackKamikaze:
      // The hit is queued on the attacker's own hex, not on the target's.
      queue_hit(1, kAttackKamikaze, attacker, values, attacker->x, attacker->y, 6);
      break;
    default:
      QUEL_ASSERT(!foundation::ProcessState.isEditorProgram, "Unknown typutoku", kAttackUnit);
      break;
  }
}

}  // namespace simulation
