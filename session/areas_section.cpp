/*
 * Writes the table of map areas as keyword lines and rebuilds it from them. The writer walks areas
 * 1 to AreaCount in order. The reader resets the table first, then keeps the number of the latest
 * AREA line in current, and the lines that follow fill that area through current_area until
 * another AREA comes. Masks are read by read_mask, while the hot key table, missing masks and area
 * rectangles are settled only at END_OF_AREAS, once the areas are all known.
 */
#include "session/areas_section.h"

#include <memory>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "session/synchronised/keyword_stream.h"

namespace session {

namespace {

// The current area of the reader, refused before any AREA line.
map::tarea& current_area(savestream& s, int32_t n) {
  // Area numbers start at 1 and slots at 0, so 0 can stand for no area yet; without this check n -
  // 1 would become a huge index.
  if (n == 0) s.sl_error("Area line before any AREA");
  return *map::MapModel.Areas[static_cast<size_t>(n - 1)];
}

// Reads a mask box and its bytes: rows of '+'/'-' tokens, or one string (DATA).
map::PAreaMask read_mask(savestream& s, bool one_string) {
  const int32_t x0 = s.sl_read_int(), y0 = s.sl_read_int(), width = s.sl_read_int(), height = s.sl_read_int();
  // Checked before any row is read, because the sides set the loop bounds and width * height is
  // the length expected of a DATA string. A zero side passes and gives an empty mask.
  if (width < 0 || height < 0 || width > map::kHexRowCells || height > map::kMaxHexRows) {
    s.sl_error("Area mask of " + std::to_string(width) + " x " + std::to_string(height));
  }
  const bool empty = width == 0 || height == 0;
  std::vector<uint8_t> bytes;
  auto take = [&](const std::string& row, int32_t count) {
    // A longer row passes and its surplus is ignored; any character other than '+' counts as
    // outside the area.
    if (static_cast<int32_t>(row.size()) < count) s.sl_error("Area mask row shorter than " + std::to_string(count));
    for (int32_t i = 0; i < count; ++i) bytes.push_back(row[static_cast<size_t>(i)] == '+' ? 1 : 0);
  };
  // DATA reads its string even for an empty box, so the token is not left to be taken for the next
  // keyword. LINES has no rows in that case and reads nothing.
  if (one_string) {
    take(s.sl_read_token(), width * height);
  } else if (!empty) {
    for (int32_t r = 0; r < height; ++r) take(s.sl_read_token(), width);
  }
  if (empty) {
    auto mask = std::make_unique<map::TAreaMask>();
    mask->x0 = x0;
    mask->y0 = y0;
    return mask;
  }
  try {
    return map::CheckedAreaMask(x0, y0, width, height, bytes, s.file_name());
  } catch (const foundation::ELoadError& e) {
    // No return follows, so the function relies on sl_error not coming back.
    s.sl_error(e.what());
  }
}

}  // namespace

void WriteAreasSection(savestream& s) {
  s.sl_write_keyword_ln(kw::AREAS);
  s.sl_indent();
  s.sl_write_keyword(kw::ACTIVE);
  s.sl_write_int(map::MapModel.AreaEditorState1);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::LAST);
  s.sl_write_int(map::MapModel.AreaEditorState2);
  s.sl_write_eoln();
  for (int32_t n = 1; n <= map::MapModel.AreaCount; ++n) {
    const map::tarea& a = map::AreaAt(n);
    s.sl_write_keyword(kw::AREA);
    s.sl_write_int(n);
    s.sl_write_eoln();
    s.sl_indent();
    s.sl_write_keyword(kw::NAME);
    s.sl_write_string(a.name);
    s.sl_write_eoln();
    s.sl_write_keyword(kw::COLOR);
    s.sl_write_hex(a.colour, 6);
    s.sl_write_eoln();
    // Left out at 0, in which case the reader leaves the value a new area starts with.
    if (a.show_value != 0) {
      s.sl_write_keyword(kw::COLOR_MINIMAP);
      s.sl_write_int(a.show_value);
      s.sl_write_eoln();
    }
    if (a.editor_flag != 0) s.sl_write_keyword_ln(kw::VISIBLE);
    if (a.hot_key != ' ') {
      s.sl_write_keyword(kw::SHORTCUT);
      s.sl_write_string(std::string(1, a.hot_key));
      s.sl_write_eoln();
    }
    const bool has_box = a.mask && a.mask->width > 0 && a.mask->height > 0;
    s.sl_write_keyword(kw::LINES);
    s.sl_write_int(a.mask ? a.mask->x0 : 0);
    s.sl_write_int(a.mask ? a.mask->y0 : 0);
    s.sl_write_int(has_box ? a.mask->width : 0);
    s.sl_write_int(has_box ? a.mask->height : 0);
    s.sl_write_eoln();
    if (has_box) {
      s.sl_indent();
      for (int32_t r = 0; r < a.mask->height; ++r) {
        std::string row;
        for (int32_t c = 0; c < a.mask->width; ++c) {
          // Cells lie row by row: with width 3, the cell at r = 1, c = 2 is data[5]. Only the
          // lowest bit decides; the others are not saved.
          row += (a.mask->data[static_cast<size_t>(r * a.mask->width + c)] & 1) != 0 ? '+' : '-';
        }
        s.sl_write_string(row);
        s.sl_write_eoln();
      }
      s.sl_unindent();
    }
    s.sl_unindent();
  }
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_AREAS);
  s.sl_write_eoln();
}

void ReadAreasSection(savestream& s) {
  map::ResetAreas();
  int32_t current = 0;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::ACTIVE:
        map::MapModel.AreaEditorState1 = s.sl_read_int();
        break;
      case kw::LAST:
        map::MapModel.AreaEditorState2 = s.sl_read_int();
        break;
      case kw::AREA: {
        const int32_t n = s.sl_read_int();
        if (n < 1 || n > map::kMaxAreas) s.sl_error("Area " + std::to_string(n) + " out of 1..200");
        // Gaps below n become empty areas; n itself starts afresh.
        for (int32_t i = map::MapModel.AreaCount + 1; i <= n; ++i) {
          map::MapModel.Areas[static_cast<size_t>(i - 1)] = std::make_unique<map::tarea>();
        }
        // With 2 areas, AREA 5 creates slots 3 to 5 and raises the count to 5. A later AREA 3
        // leaves the count at 5 and replaces area 3 alone, dropping what earlier lines gave it.
        map::MapModel.AreaCount = std::max(map::MapModel.AreaCount, n);
        map::MapModel.Areas[static_cast<size_t>(n - 1)] = std::make_unique<map::tarea>();
        current = n;
        break;
      }
      case kw::NAME:
        current_area(s, current).name = s.sl_read_token();
        break;
      case kw::COLOR:
        current_area(s, current).colour = s.sl_read_hex();
        break;
      case kw::COLOR_MINIMAP: {
        map::tarea& a = current_area(s, current);
        const int32_t v = s.sl_read_int();
        // Must come before the cast to a byte, which would turn 256 into 0.
        if (v < 0 || v > 255) s.sl_error("COLOR_MINIMAP " + std::to_string(v) + " out of 0..255");
        a.show_value = static_cast<uint8_t>(v);
        break;
      }
      case kw::VISIBLE:
        current_area(s, current).editor_flag = 1;
        break;
      case kw::SHORTCUT: {
        map::tarea& a = current_area(s, current);
        a.hot_key = s.sl_read_char();
        break;
      }
      case kw::LINES:
      case kw::DATA: {
        map::tarea& a = current_area(s, current);
        a.mask = read_mask(s, k == static_cast<int>(kw::DATA));
        break;
      }
      case kw::END_OF_AREAS: {
        for (int32_t n = 1; n <= map::MapModel.AreaCount; ++n) {
          map::tarea& a = map::AreaAt(n);
          // Entries hold area numbers, not slots: area 7 with hot key '3' puts 7 in entry 3. Areas
          // are visited upwards, so when two share a digit the higher number wins.
          if (a.hot_key >= '0' && a.hot_key <= '9') map::MapModel.AreaHotKeys[static_cast<size_t>(a.hot_key - '0')] = n;
          if (!a.mask) a.mask = std::make_unique<map::TAreaMask>();
          map::UpdateAreaRect(n);
        }
        map::ShowAllAreasOnMap();
        return;
      }
      default:
        s.sl_error_foreign_keyword(k);
    }
  }
}

}  // namespace session
