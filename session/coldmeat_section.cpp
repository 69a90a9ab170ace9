/*
 * Saves the simulation's list of dead units as keyword text and rebuilds it from that text. The
 * writer walks the list from its head and the reader appends each unit behind the last, so the
 * order survives a round trip. Pixel positions and the colour digit are not written; they are
 * derived again when a unit's block ends.
 */
#include "session/coldmeat_section.h"

#include <memory>
#include <string>

#include "map/model/hex_geometry.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/timers.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"

namespace session {

namespace {

using simulation::TCorpse;

// More dead units than the object table ever made: a damaged file.
constexpr size_t kMaxDeadUnits = 200000;
// Hex positions a dead unit may have, on the map or just off it.
constexpr int32_t kCorpsePositionLimit = 4096;
// A longer code is cut to this length on reading, without an error.
constexpr size_t kCorpseCodeKept = 8;

void meat_line(savestream& s, kw k, std::initializer_list<int32_t> values) {
  s.sl_write_keyword(k);
  for (const int32_t v : values) s.sl_write_int(v);
  s.sl_write_eoln();
}

// POS accepts hexes off the map, negative ones included, and those take the flat conversion.
map::TPoint corpse_pixel(int32_t x, int32_t y) {
  return simulation::hex_out_of_map(x, y) ? map::hex2pixel_flat(x, y) : map::hex2pixel(x, y);
}

// The screen positions the list keeps beside the hex, as a death sets them.
void place_corpse(TCorpse& c) {
  // The hex the unit came from lies opposite its step direction: for direction 4, 4 + 3 = 7 wraps
  // to 1. Direction 6 means no step, so both pixel positions come from the unit's own hex.
  const simulation::TPoint from = c.step_dir < 6
                                      ? simulation::hex_step(c.x, c.y, simulation::WrapHexDir(c.step_dir + 3))
                                      : simulation::TPoint{c.x, c.y};
  const map::TPoint f = corpse_pixel(from.x, from.y), p = corpse_pixel(c.x, c.y);
  c.from_px = f.x;
  c.from_py = f.y;
  c.px = p.x;
  c.py = p.y;
}

uint8_t corpse_byte(savestream& s, const char* what) { return static_cast<uint8_t>(s.sl_read_int_in(0, 255, what)); }

// Fields may come in any order; a repeated one overwrites the earlier value and a missing one
// keeps its TCorpse default.
std::unique_ptr<TCorpse> read_dead_unit(savestream& s) {
  auto c = std::make_unique<TCorpse>();
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::SIDE: c->side = corpse_byte(s, "SIDE"); break;
      case kw::NATION: c->nation = corpse_byte(s, "NATION"); break;
      case kw::SEX: c->sex = corpse_byte(s, "SEX"); break;
      case kw::CLASS: c->class_ = corpse_byte(s, "CLASS"); break;
      case kw::CHASSIS: c->chassis = corpse_byte(s, "CHASSIS"); break;
      case kw::COLORS:
        c->color1 = s.sl_read_int();
        c->color2 = s.sl_read_int();
        break;
      case kw::COLOR_CODE:
        c->color_code = s.sl_read_token().substr(0, kCorpseCodeKept);
        break;
      case kw::POS:
        c->x = s.sl_read_int_in(-kCorpsePositionLimit, kCorpsePositionLimit, "Dead unit column");
        c->y = s.sl_read_int_in(-kCorpsePositionLimit, kCorpsePositionLimit, "Dead unit row");
        c->dir = static_cast<uint8_t>(s.sl_read_int_in(0, 5, "Dead unit heading"));
        c->step_dir = static_cast<uint8_t>(s.sl_read_int_in(0, 6, "Dead unit step direction"));
        break;
      case kw::STATE:
        c->kind_value = s.sl_read_int_in(0, 255, "Dead unit picture set");
        c->variant = s.sl_read_int_in(1, 4, "Dead unit variant");
        break;
      case kw::WORKING:
        // The writer always puts a count of 1 before the age, so the number is checked and
        // dropped.
        s.sl_read_int_in(1, 1, "Dead unit WORKING count");
        c->age = s.sl_read_int_in(0, simulation::kCorpseLifetime, "Dead unit age");
        break;
      case kw::END_OF_MEAT_DEF:
        // Both derived values wait for the end of the block, because COLOR_CODE and POS may stand
        // anywhere in it. A code starting with "3" gives the digit 3, an empty one 0.
        c->color_digit = c->color_code.empty() ? 0 : static_cast<uint8_t>(c->color_code[0] - '0');
        place_corpse(*c);
        return c;
      default:
        s.sl_error_foreign_keyword(k);
    }
  }
}

}  // namespace

void WriteColdmeatSection(savestream& s) {
  s.sl_write_keyword_ln(kw::COLDMEAT);
  s.sl_indent();
  for (const TCorpse* c : simulation::RulesState.CorpseList) {
    s.sl_write_keyword_ln(kw::MEAT_DEF);
    s.sl_indent();
    meat_line(s, kw::SIDE, {c->side});
    meat_line(s, kw::NATION, {c->nation});
    meat_line(s, kw::SEX, {c->sex});
    meat_line(s, kw::CLASS, {c->class_});
    meat_line(s, kw::CHASSIS, {c->chassis});
    meat_line(s, kw::COLORS, {c->color1, c->color2});
    s.sl_write_keyword(kw::COLOR_CODE);
    s.sl_write_string(c->color_code);
    s.sl_write_eoln();
    meat_line(s, kw::POS, {c->x, c->y, c->dir, c->step_dir});
    meat_line(s, kw::STATE, {c->kind_value, c->variant});
    meat_line(s, kw::WORKING, {1, c->age});
    s.sl_unindent();
    s.sl_write_keyword_ln(kw::END_OF_MEAT_DEF);
  }
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_COLDMEAT);
  s.sl_write_eoln();
}

void ReadColdmeatSection(savestream& s) {
  auto& list = simulation::RulesState.CorpseList;
  if (!list.empty()) s.sl_error("Dead units before COLDMEAT");
  // Inserting after the last unit keeps the file's order; inserting at the head would reverse it.
  auto last = list.before_begin();
  size_t count = 0;
  for (;;) {
    const int k = s.sl_read_keyword();
    if (k == static_cast<int>(kw::END_OF_COLDMEAT)) return;
    if (k != static_cast<int>(kw::MEAT_DEF)) s.sl_error_foreign_keyword(k);
    // Counted before the unit is read: number 200000 is accepted, 200001 is an error.
    if (++count > kMaxDeadUnits) s.sl_error("More than " + std::to_string(kMaxDeadUnits) + " dead units");
    std::unique_ptr<TCorpse> c = read_dead_unit(s);
    // The list holds plain pointers, so the unique_ptr gives up ownership here.
    last = list.insert_after(last, c.release());
  }
}

}  // namespace session
