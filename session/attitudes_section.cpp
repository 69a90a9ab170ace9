/*
 * Writes the square table of attitudes between sides and the flag of each side, and reads both
 * back into GameTables. PARAMS and FLAG each carry their own highest side number, checked by
 * read_side_count. The reader clears nothing first, so entries beyond that number keep the values
 * they had.
 */
#include "session/attitudes_section.h"

#include <algorithm>
#include <string>

#include "foundation/game_tables.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/definitions/definitions.h"

namespace session {

namespace {

// The highest side number a PARAMS or FLAG line may give.
int32_t read_side_count(savestream& s) {
  const int32_t m = s.sl_read_int();
  // This is the highest index, not a count: 3 means four sides, 0 to 3. It must therefore stay
  // below kSides, or the loops would run past the tables.
  if (m < 0 || m >= foundation::kSides) s.sl_error("Highest side " + std::to_string(m) + " out of 0..8");
  return m;
}

}  // namespace

void WriteAttitudesSection(savestream& s) {
  // Clamped to 0..kSides - 1, so even a negative setting writes one row, for side 0.
  const int32_t m = std::min<int32_t>(std::max<int32_t>(simulation::Definitions.def_max_sides, 0), foundation::kSides - 1);
  s.sl_write_keyword_ln(kw::ATTITUDES);
  s.sl_indent();
  s.sl_write_keyword(kw::PARAMS);
  s.sl_write_int(m);
  s.sl_write_eoln();
  for (int32_t i = 0; i <= m; ++i) {
    for (int32_t j = 0; j <= m; ++j) s.sl_write_int(foundation::GameTables.AttitudeTable[i][j]);
    s.sl_write_eoln();
  }
  s.sl_write_keyword(kw::FLAG);
  s.sl_write_int(m);
  s.sl_write_eoln();
  for (int32_t i = 0; i <= m; ++i) s.sl_write_bool(foundation::GameTables.AttitudeFlags[i]);
  s.sl_write_eoln();
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_ATTITUDES);
  s.sl_write_eoln();
}

void ReadAttitudesSection(savestream& s) {
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::PARAMS: {
        const int32_t m = read_side_count(s);
        for (int32_t i = 0; i <= m; ++i) {
          for (int32_t j = 0; j <= m; ++j) {
            const int32_t v = s.sl_read_int();
            // Tested before narrowing to a byte, where 256 would be stored as 0.
            if (v < 0 || v > 255) s.sl_error("Attitude " + std::to_string(v) + " out of 0..255");
            foundation::GameTables.AttitudeTable[i][j] = static_cast<uint8_t>(v);
          }
        }
        break;
      }
      case kw::FLAG: {
        const int32_t m = read_side_count(s);
        for (int32_t i = 0; i <= m; ++i) foundation::GameTables.AttitudeFlags[i] = s.sl_read_bool();
        break;
      }
      case kw::END_OF_ATTITUDES:
        return;
      default:
        s.sl_error_foreign_keyword(k);
    }
  }
}

}  // namespace session
