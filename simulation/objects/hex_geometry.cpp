#include "simulation/objects/hex_geometry.h"

#include <cmath>

#include "foundation/engine_start.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "simulation/objects/object_table.h"

namespace simulation {

namespace {

constexpr const char* kUnit = "umikroutils";

// The assertions of the reach tests hold in the editor; the game goes on past them.
bool editor_checks() { return foundation::ProcessState.isEditorProgram; }

// tan((10j + 5) degrees) x 2^60 for j = 0..8: the boundaries between the headings
// of one half-plane (computed once to 60 digits, rounded to the nearest integer).
constexpr uint64_t kTangents[9] = {
    100867561588350478ULL,  308924386095879564ULL,  537616126849756235ULL,
    807284328489794893ULL,  1152921504606846976ULL, 1646542548734388091ULL,
    2472448145433676306ULL, 4302761632331508340ULL, 13177953098634563678ULL,
};

// ln 2 in two parts whose sum is ln 2 to about 2^-100: the high part has its low
// bits clear, so k x high is exact for the k of any double.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kLn2 = 6.93147180559945309417e-01;

// ln x for x > 0: x = m 2^e with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh((m - 1) / (m + 1)).
double log_basic(double x) {
  int e = 0;
  double m = std::frexp(x, &e);  // exact
  if (m < 0.70710678118654752440) {
    m *= 2;
    --e;
  }
  const double z = (m - 1) / (m + 1);
  const double z2 = z * z;
  double term = z;
  double sum = 0;
  for (int n = 1; n <= 41; n += 2) {
    sum += term / n;
    term *= z2;
  }
  return e * kLn2 + 2 * sum;
}

// e^x: x = k ln 2 + r with |r| <= ln 2 / 2, e^r by its series, then scaled by 2^k.
double exp_basic(double x) {
  if (x > 710) return HUGE_VAL;
  if (x < -746) return 0;
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = (x - k * kLn2High) - k * kLn2Low;
  double term = 1;
  double sum = 1;
  for (int n = 1; n <= 24; ++n) {
    term = term * r / n;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));  // exact
}

// The hex a vehicle's rear end stands on, k steps behind its anchor.
TPoint behind(const TQMUnit* v, int32_t k) { return hex_step(v->x, v->y, WrapHexDir(v->dir + 3), k); }

// k for the rear hex of je_za and je_presne_za: 2 for footprint class 3, 3 for class
// 4, 0 for any other.
int32_t rear_steps(const TQMUnit* vehicle) { return vehicle->footprint == 3 ? 2 : vehicle->footprint == 4 ? 3 : 0; }

bool is_on(const TQMUnit* o, TPoint h) { return o->x == h.x && o->y == h.y; }

bool shape_holds(const tshape& shape, int32_t dx, int32_t dy) {
  for (const THexOffset& o : shape.items) {
    if (o.dx == dx && o.dy == dy) return true;
  }
  return false;
}

}  // namespace

int32_t rnd(double value) { return static_cast<int32_t>(foundation::Round(value)); }

int32_t RoundRatio(int64_t numerator, int64_t denominator) {
  if (denominator == 0) return 0;
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  int64_t q = numerator / denominator, r = numerator % denominator;
  if (r < 0) {
    q -= 1;
    r += denominator;
  }
  // numerator / denominator = q + r / denominator with 0 <= r < denominator.
  if (2 * r > denominator || (2 * r == denominator && (q & 1) != 0)) ++q;
  return static_cast<int32_t>(q);
}

double power_real(double base, double exponent) {
  if (base == 0) return 0;
  if (base < 0) throw foundation::ERangeError("power_real: negative base");
  return exp_basic(exponent * log_basic(base));
}

TPoint hex_to_node_with_dir(int32_t x, int32_t y, int32_t sm) {
  // The point indexes the offset tables: checked in both programs.
  QUEL_ASSERT(sm >= 0 && sm <= 6, " hex_to_node_with_dir: sm not in [0..6]!", kUnit);
  const TPoint centre = hex_to_node(x, y);
  return {centre.x + HexDirCol[static_cast<size_t>(sm)], centre.y + HexDirRow[static_cast<size_t>(sm)]};
}

TPoint node_to_hex(int32_t column, int32_t row) {
  const int32_t a = column + row - 2;
  const int32_t b = 2 * row - column - 1;
  if (editor_checks()) QUEL_ASSERT(a % 3 == 0 && b % 3 == 0, "node_to_hex: not a hex centre node", kUnit);
  return {a / 3, b / 3};
}

TPoint node_to_hex_nearest(int32_t column, int32_t row) {
  // The nearest integer to n / 3 (never a half): floor((n + 1) / 3).
  const auto nearest_third = [](int64_t n) {
    const int64_t m = n + 1;
    return static_cast<int32_t>(m >= 0 ? m / 3 : -((-m + 2) / 3));
  };
  return {nearest_third(int64_t{column} + row - 2), nearest_third(2 * int64_t{row} - column - 1)};
}

int32_t hex_direction(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t dx = x2 - x1, dy = y2 - y1, base = 0;
  if (dx < 0) {
    dx = -dx;
    dy = -dy;
    base = 3;
  }
  int32_t d;
  if (dy < 0) {
    d = dx > -dy ? 1 : 0;
  } else {
    const int32_t hi = max_int(dx, dy), lo = min_int(dx, dy);
    d = hi - lo > lo ? (dy > dx ? 3 : 1) : 2;
  }
  return WrapHexDir(base + d);
}

int32_t heading36(int32_t h, int32_t v) {
  // The angle is measured clockwise from up: arctan(0.866 h / -v), plus 180 degrees
  // when v > 0; the heading is rnd(angle / 10 degrees + 33) mod 36.
  if (v == 0) return h >= 0 ? 6 : 24;
  const int32_t side = v > 0 ? 18 : 0;
  // The angle's part within its half-plane, beta = arctan(|0.866 h| / |v|), in
  // steps of 10 degrees: its nearest integer m counts the boundaries below it.
  const unsigned __int128 a = static_cast<unsigned __int128>(433) * static_cast<uint32_t>(h < 0 ? -int64_t{h} : h);
  const unsigned __int128 b = static_cast<unsigned __int128>(500) * static_cast<uint32_t>(v < 0 ? -int64_t{v} : v);
  int32_t m = 0;
  for (const uint64_t t : kTangents) {
    if ((a << 60) > b * t) ++m;
  }
  // beta is positive for h > 0 when v < 0 and for h < 0 when v > 0.
  const int32_t sign = (h > 0) == (v < 0) ? 1 : -1;
  if (a == b) {
    // Exactly 45 degrees: the half goes to the even neighbour.
    const int32_t twice = 2 * (33 + side) + sign * 9;  // twice the value, odd
    const int32_t down = (twice - 1) / 2;
    return (down % 2 == 0 ? down : down + 1) % 36;
  }
  return (33 + side + (h == 0 ? 0 : sign * m)) % 36;
}

int32_t hex_heading36(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return heading36(20 * (x2 - x1) - 10 * (y2 - y1), 15 * (y2 - y1));
}

int32_t object_distance(const TQMUnit* a, const TQMUnit* b) { return hex_distance(a->x, a->y, b->x, b->y); }

int32_t world_distance(int32_t dx, int32_t dy) {
  const int64_t across = kHexWorldWidth * int64_t{dx} - kHexWorldRowShift * int64_t{dy};
  const int64_t down = kHexWorldRowHeight * int64_t{dy};
  const unsigned __int128 s = static_cast<unsigned __int128>(static_cast<__int128>(across) * across) +
                              static_cast<unsigned __int128>(static_cast<__int128>(down) * down);
  // The integer square root r, then r + 1 when sqrt(s) lies past r + 1/2, which
  // (r + 1/2)^2 = r^2 + r + 1/4 puts at s > r^2 + r.
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(s)));
  while (static_cast<unsigned __int128>(r) * r > s) --r;
  while (static_cast<unsigned __int128>(r + 1) * (r + 1) <= s) ++r;
  const unsigned __int128 rest = s - static_cast<unsigned __int128>(r) * r;
  return static_cast<int32_t>(rest > r ? r + 1 : r);
}

bool je_za(const TQMUnit* self, const TQMUnit* vehicle) {
  const int32_t k = rear_steps(vehicle);
  if (k == 0) {
    if (editor_checks()) foundation::AssertFail("Unit type error in je_za", kUnit, __LINE__);
    return false;
  }
  const TPoint rear = behind(vehicle, k);
  return is_on(self, rear) || is_on(self, hex_step(rear.x, rear.y, WrapHexDir(vehicle->dir + 1))) ||
         is_on(self, hex_step(rear.x, rear.y, WrapHexDir(vehicle->dir + 5)));
}

bool je_presne_za(const TQMUnit* self, const TQMUnit* vehicle) {
  const int32_t k = rear_steps(vehicle);
  if (k == 0) {
    if (editor_checks()) foundation::AssertFail("Unit type error in je_presne_za", kUnit, __LINE__);
    return is_on(self, {0, 0});
  }
  return is_on(self, behind(vehicle, k));
}

bool je_ve_vchodu(const TQMUnit* unit, const TQMBuilding* building) {
  TPoint point{0, 0};
  if (unit->kind == kKindPerson) {
    point = {unit->x, unit->y};
  } else if (unit->kind == kKindVehicle) {
    if (unit->footprint == 3) point = behind(unit, 1);
    if (unit->footprint == 4) point = behind(unit, 2);
  } else if (editor_checks()) {
    foundation::AssertFail("Error in je_ve_vchodu", kUnit, __LINE__);
  }
  const int32_t dx = point.x - building->x, dy = point.y - building->y;
  if (dx < -32 || dx > 32 || dy < -32 || dy > 32) return false;
  return shape_holds(building->entrances.count() > 0 ? building->entrances : building->ring, dx, dy);
}

TQMBuilding* building_at_entrance(const TQMUnit* unit) {
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o != nullptr && o->kind == kKindBuilding && je_ve_vchodu(unit, static_cast<TQMBuilding*>(o))) {
      return static_cast<TQMBuilding*>(o);
    }
  }
  return nullptr;
}

}  // namespace simulation
