// The real functions that decide hexes in the fighting rules: square root,
// sine, cosine and arc tangent of our own, built from + - x / alone in a fixed
// order, so that every machine and every replay computes the same bits (the
// system maths library may differ between builds and processors). The square
// root is IEEE's correctly rounded one, exactly specified by the standard.
// Accuracy is far below a map pixel: about 1e-12 over the ranges used.
#pragma once

namespace simulation {

inline constexpr double kExactPi = 3.14159265358979323846;

double exact_sqrt(double x);
double exact_sin(double x);
double exact_cos(double x);
double exact_atan(double x);

}  // namespace simulation
