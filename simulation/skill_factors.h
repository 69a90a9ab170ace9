// The skill factor table: the factors by which skills scale attributes and rates.
//
// Row r (1..6) holds (1 + 0.02 r)^e for the exponents e = -10..50; row 0 holds
// zeros. F2, F4, F6 and F8 are rows 1..4 (bases 1.02, 1.04, 1.06, 1.08). The
// values are shipped as constants: each is the exact power rounded once to the
// nearest double (tools/make_skill_factors.py writes them from exact fractions),
// so every machine scales with the same bits and no maths library is asked at run
// time. Rows and exponents outside the table are clamped to its edges.
#pragma once

#include <cstdint>

namespace simulation {

constexpr int32_t kSkillFactorRows = 7;       // rows 0..6
constexpr int32_t kSkillFactorMinExponent = -10;
constexpr int32_t kSkillFactorMaxExponent = 50;

// The factor of a row and an exponent, both clamped to the table.
double skill_factor(int32_t row, int32_t exponent);
inline double F2(int32_t e) { return skill_factor(1, e); }
inline double F4(int32_t e) { return skill_factor(2, e); }
inline double F6(int32_t e) { return skill_factor(3, e); }
inline double F8(int32_t e) { return skill_factor(4, e); }

// rnd(value x the factor of row r and exponent e), both clamped (a script built-in).
int32_t skill_scaled(int32_t value, int32_t r, int32_t e);

}  // namespace simulation
