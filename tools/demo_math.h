// Sine, cosine and exponential for the demo data generators, made of additions,
// multiplications and divisions only, so that the generated data (and the golden
// pictures drawn from it) come out the same on every machine: the C library picks
// different implementations of its own by processor.
#pragma once

#include <cstdint>

namespace demo {

inline constexpr double kDemoPi = 3.14159265358979323846;

// sin(x) by reduction to -pi..pi and a Taylor series to x^19 (error below 1e-9).
inline double DemoSin(double x) {
  const double turn = 2 * kDemoPi;
  const double k = static_cast<double>(static_cast<int64_t>(x / turn + (x >= 0 ? 0.5 : -0.5)));
  const double r = x - k * turn, r2 = r * r;
  double term = r, sum = r;
  for (int n = 1; n <= 9; ++n) {
    term = -term * r2 / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

inline double DemoCos(double x) { return DemoSin(x + kDemoPi / 2); }

// e^(-x) for x >= 0: a series for e^(x/64), squared six times, inverted.
inline double DemoExpNegative(double x) {
  if (x > 60) return 0;
  const double y = x / 64;
  double term = 1, sum = 1;
  for (int n = 1; n <= 12; ++n) {
    term = term * y / n;
    sum += term;
  }
  for (int i = 0; i < 6; ++i) sum *= sum;
  return 1 / sum;
}

}  // namespace demo
