/*
 * Writes the list of seeing sources into a game-state stream and reads it back through
 * map::AddSeeingSource. The reader replaces the whole list and takes the fields in the order the
 * writer puts them, so both functions must change together.
 */
#include "session/see_area_section.h"

#include <string>

#include "foundation/errors.h"
#include "map/model/hex_geometry.h"
#include "map/model/seeing_sources.h"
#include "session/synchronised/keyword_stream.h"

namespace session {

void WriteSeeAreaSection(savestream& s) {
  const auto& sources = map::SeeingSources();
  if (sources.empty()) return;
  s.sl_write_keyword_ln(kw::SEE_AREA);
  s.sl_indent();
  for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
    s.sl_write_keyword(kw::AREA_EXTRA);
    s.sl_write_int(it->side);
    s.sl_write_int(it->x);
    s.sl_write_int(it->y);
    s.sl_write_int(it->range);
    s.sl_write_int(it->remaining);
    // Any nonzero mode is written as T and comes back as 1.
    s.sl_write_bool(it->mode != 0);
    s.sl_write_eoln();
  }
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_SEE_AREA);
  s.sl_write_eoln();
}

void ReadSeeAreaSection(savestream& s) {
  map::ClearSeeingSources();
  for (;;) {
    const int k = s.sl_read_keyword();
    if (k == static_cast<int>(kw::END_OF_SEE_AREA)) return;
    if (k == kKeywordEnd) s.sl_error_keyword_expected(keyword_word(static_cast<int>(kw::END_OF_SEE_AREA)));
    if (k != static_cast<int>(kw::AREA_EXTRA) && k != static_cast<int>(kw::AREA)) continue;
    const int32_t side = s.sl_read_int();
    const int32_t x = s.sl_read_int();
    const int32_t y = s.sl_read_int();
    const int32_t range = s.sl_read_int();
    const int32_t remaining = s.sl_read_int();
    // The short-circuit leaves the bool unread for AREA, whose line has none; reading it would run
    // into the next line.
    const bool mode = k == static_cast<int>(kw::AREA_EXTRA) && s.sl_read_bool();
    if (side > 8 || side < -128) s.sl_error("Seeing source of side " + std::to_string(side));
    if (!map::hex_in_map(x, y)) {
      s.sl_error("Seeing source at " + std::to_string(x) + "," + std::to_string(y) + " outside the map");
    }
    // Remaining comes before range here, the reverse of their order in the file.
    map::AddSeeingSource(side, x, y, mode ? 1 : 0, remaining, range);
  }
}

}  // namespace session
