#include "simulation/exact_math.h"

#include <cmath>

namespace simulation {

namespace {

// x taken into [-pi, pi].
double reduce_angle(double x) {
  const double turn = 2 * kExactPi;
  const double k = std::nearbyint(x / turn);  // exact: a whole number of turns
  return x - k * turn;
}

// sin of x in [-pi, pi] by its series up to the 23rd power.
double sine_series(double x) {
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int n = 1; n <= 11; ++n) {
    term = -term * x2 / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

// atan of x in [-0.42, 0.42] by its series up to the 41st power.
double atan_series(double x) {
  const double x2 = x * x;
  double power = x;
  double sum = x;
  for (int n = 1; n <= 20; ++n) {
    power *= -x2;
    sum += power / (2 * n + 1);
  }
  return sum;
}

}  // namespace

double exact_sqrt(double x) { return x <= 0 ? 0.0 : std::sqrt(x); }

double exact_sin(double x) {
  x = reduce_angle(x);
  // Fold into [-pi/2, pi/2], where the series converges fastest.
  if (x > kExactPi / 2) x = kExactPi - x;
  if (x < -kExactPi / 2) x = -kExactPi - x;
  return sine_series(x);
}

double exact_cos(double x) { return exact_sin(x + kExactPi / 2); }

double exact_atan(double x) {
  if (x < 0) return -exact_atan(-x);
  if (x > 1) return kExactPi / 2 - exact_atan(1 / x);
  if (x > 0.41421356237309503) return kExactPi / 4 + atan_series((x - 1) / (x + 1));
  return atan_series(x);
}

}  // namespace simulation
