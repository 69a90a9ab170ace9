/*
 * Moves the ground of the current map between memory and the game-state file as keyword-led lines
 * of packed tokens. The write functions walk the rows of the map and leave out default values. The
 * read functions loop on keywords until their end keyword, and check rows and hexes against the
 * map before touching a cell. Saved grass summaries take two steps: reading a hex stores the value
 * and also queues it in GameStateLoad, and ApplySavedGrassSummaries later puts the queued values
 * back. The map must therefore exist before any of these sections is read or written.
 */
#include "session/hexes_section.h"

#include <string>

#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "session/game_state_file.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/grass_summary.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/movement_cost_tables.h"
#include "simulation/object_creation.h"
#include "map/model/sight_reach_memo.h"

namespace session {

namespace {

// Reads LINE <row> <first> <last> and checks the range against the map's rows
// and columns (hex rows, or node rows with nodes set).
struct TRowRange {
  // first and last are both inclusive; first equal to last + 1 stands for a row without cells.
  int32_t row = 0, first = 0, last = 0;
};

// The braces fix the reading order: row, first, last, as they stand in the file. The row is
// checked before it serves as an index into the column tables, and the code after each check
// counts on sl_error not returning.
TRowRange read_row_range(savestream& s, bool nodes) {
  const map::TMapGrid* grid = map::MapModel.CurrentMap;
  if (grid == nullptr) s.sl_error("Rows before the map's SIZE");
  TRowRange r{s.sl_read_int(), s.sl_read_int(), s.sl_read_int()};
  const bool row_ok = nodes ? r.row >= grid->first_node_row && r.row <= grid->last_node_row
                            : r.row >= grid->first_row && r.row <= grid->last_row;
  if (!row_ok) s.sl_error((nodes ? "Node row " : "Hex row ") + std::to_string(r.row) + " outside the map");
  const size_t at = static_cast<size_t>(r.row);
  const int32_t lo = nodes ? grid->first_node_column[at] : grid->first_column[at];
  const int32_t hi = nodes ? grid->last_node_column[at] : grid->last_column[at];
  // With map columns 3..10, the range 5..4 passes as empty and the callers' loops run zero times,
  // while 5..3 is refused. Testing last against hi first also keeps last + 1 from overflowing.
  if (r.first < lo || r.last > hi || r.first > r.last + 1) {
    s.sl_error("Columns " + std::to_string(r.first) + ".." + std::to_string(r.last) + " of row " +
               std::to_string(r.row) + " outside the map's " + std::to_string(lo) + ".." + std::to_string(hi));
  }
  return r;
}

// Only fields whose letter occurs are set. The cell must already hold the defaults that
// WriteHexesSection leaves out: 1 for terrain_kind and ground_kind, 0 for the other plain fields.
void read_hex_token(savestream& s, map::THexCell& hex, int32_t col, int32_t row) {
  s.sl_digits_read();
  while (!s.sl_digits_at_end()) {
    switch (s.sl_digits_next_char()) {
      case 't': hex.terrain_kind = static_cast<uint8_t>(s.sl_digits_next()); break;
      case 'r': hex.ground_kind = static_cast<uint8_t>(s.sl_digits_next()); break;
      case 'v': hex.height_level = static_cast<uint8_t>(s.sl_digits_next()); break;
      case 's': hex.slope = static_cast<uint8_t>(s.sl_digits_next()); break;
      case 'h': hex.height_level2 = static_cast<uint8_t>(s.sl_digits_next()); break;
      case 'f': hex.explored() = static_cast<uint8_t>(s.sl_digits_next()); break;
      case 'u': hex.blocked = static_cast<uint8_t>(s.sl_digits_next()); break;
      case 'S': hex.selection = 1; break;
      case 'g': {
        // The range is tested on the full int, before the cast to a byte could fold a large value
        // into the permitted range.
        const int v = s.sl_digits_next();
        if (v < 0 || v > simulation::kImpassableSummary) s.sl_error("Grass summary g" + std::to_string(v) + " out of 0..64");
        hex.grass_summary = static_cast<uint8_t>(v);
        // Queued as well as stored, because the summaries are rebuilt from the nodes after
        // reading, which would lose the value set on the hex.
        GameStateLoad.grass_summaries.push_back({col, row, hex.grass_summary});
        break;
      }
      // The value is taken and dropped, so that the next character read is a letter again.
      case 'p': s.sl_digits_next(); break;
      default: break;
    }
  }
}

// For the two signed byte fields of a node: 127 is the largest value they hold, and 128 would turn
// into -128 in the cast.
int32_t node_byte_below_128(savestream& s, char letter) {
  const int v = s.sl_digits_next();
  if (v > 127) s.sl_error(std::string("Node value ") + letter + std::to_string(v) + " out of 0..127");
  return v;
}

// Like read_hex_token, this changes only the fields named in the token. The grass amount, variant
// and kind go into the drawn copy too, so both start out equal.
void read_node_token(savestream& s, map::TNodeCell& node) {
  s.sl_digits_read();
  while (!s.sl_digits_at_end()) {
    const char letter = s.sl_digits_next_char();
    switch (letter) {
      case 'v': node.height = static_cast<uint8_t>(s.sl_digits_next()); break;
      case 'c': node.slope = static_cast<int8_t>(node_byte_below_128(s, letter)); break;
      case 'h': node.roughness = static_cast<int8_t>(node_byte_below_128(s, letter)); break;
      case 't': node.grass_amount = node.drawn_grass_amount = static_cast<uint8_t>(s.sl_digits_next()); break;
      // The two top bits are forced on: a value of 5 is stored as 0xC5.
      case '~': node.grass_variant = node.drawn_grass_variant = static_cast<uint8_t>(s.sl_digits_next() | 0xC0); break;
      // The lowest bit is cleared: 7 is stored as 6.
      case 'o': node.grass_kind = node.drawn_grass_kind = static_cast<uint8_t>(s.sl_digits_next() & ~1); break;
      case 'x': node.ground_picture = static_cast<int16_t>(s.sl_digits_next()); break;
      default: break;
    }
  }
}

// Makes one element from an ON_HEX line; a refused one is tried as set 1,
// element 1, else dropped.
void make_element(int32_t column, int32_t row, int32_t set, int32_t number, int32_t checked) {
  simulation::tenvcreate r;
  r.x = column;
  r.y = row;
  r.type = static_cast<uint8_t>(set);
  r.variant = static_cast<uint8_t>(number);
  r.highest_variant = static_cast<uint16_t>(checked);
  // The set number is tested as an int because type is one byte: 257 would become 1 and pass as
  // another set. A token without a set leaves 0 here and so takes the fallback too.
  if (set < 1 || set > 255 || !simulation::can_create_enviroment(r)) {
    r.type = 1;
    r.variant = 1;
    r.highest_variant = 1;
    if (!simulation::can_create_enviroment(r)) return;
  }
  simulation::create_enviroment(r);
}

}  // namespace

// ReadHexesSection only appends to the list, so for a hex listed twice the later entry wins.
// Emptying the list at the end makes a second call without another read do nothing.
void ApplySavedGrassSummaries() {
  for (const TGameStateLoad::TSavedGrassSummary& g : GameStateLoad.grass_summaries) {
    if (!simulation::hex_out_of_map(g.col, g.row)) map::Hex(g.col, g.row).grass_summary = g.summary;
  }
  GameStateLoad.grass_summaries.clear();
}

void WriteHexesSection(savestream& s) {
  const map::TMapGrid& grid = *map::MapModel.CurrentMap;
  // Worked out once before the rows, as the yardstick for which hexes need a grass summary of
  // their own.
  simulation::TGrassSummaryGrid of_nodes;
  simulation::GrassSummariesOfNodes(of_nodes);
  s.sl_write_keyword_ln(kw::HEXES);
  s.sl_indent();
  for (int32_t row = grid.first_row; row <= grid.last_row; ++row) {
    const int32_t first = grid.first_column[static_cast<size_t>(row)], last = grid.last_column[static_cast<size_t>(row)];
    s.sl_write_keyword(kw::LINE);
    s.sl_write_int(row);
    s.sl_write_int(first);
    s.sl_write_int(last);
    s.sl_write_eoln();
    for (int32_t col = first; col <= last; ++col) {
      const map::THexCell& h = map::Hex(col, row);
      s.sl_digits_clear();
      if (h.terrain_kind != 1) s.sl_digits_add_tagged('t', h.terrain_kind);
      if (h.ground_kind != 1) s.sl_digits_add_tagged('r', h.ground_kind);
      if (h.height_level != 0) s.sl_digits_add_tagged('v', h.height_level);
      if (h.slope != 0) s.sl_digits_add_tagged('s', h.slope);
      if (h.height_level2 != 0) s.sl_digits_add_tagged('h', h.height_level2);
      if (h.explored() != 0) s.sl_digits_add_tagged('f', h.explored());
      if (h.blocked != 0) s.sl_digits_add_tagged('u', h.blocked);
      // A bare flag: any nonzero selection comes back as 1.
      if (h.selection != 0) s.sl_digits_add_char('S');
      if (h.grass_summary != of_nodes.at(col, row)) s.sl_digits_add_tagged('g', h.grass_summary);
      // Called even when no letter was added. The reader takes one token per column, so a skipped
      // hex would shift the rest of the row.
      s.sl_digits_write();
    }
    s.sl_write_eoln();
    s.sl_hand_on_point();
  }
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_HEXES);
  s.sl_write_eoln();
}

// Each LINE names its own row and columns, so the rows may come in any order, and a row that is
// not named keeps its values.
void ReadHexesSection(savestream& s) {
  map::SightTerrainChanged();  // the heights are read anew
  for (;;) {
    const int k = s.sl_read_keyword();
    if (k == static_cast<int>(kw::END_OF_HEXES)) return;
    if (k != static_cast<int>(kw::LINE)) s.sl_error_foreign_keyword(k);
    const TRowRange r = read_row_range(s, false);
    for (int32_t col = r.first; col <= r.last; ++col) read_hex_token(s, map::Hex(col, r.row), col, r.row);
  }
}

// The same loop as ReadHexesSection, but checked against the map's node rows and columns, which
// are kept apart from the hex ones.
void ReadNodesSection(savestream& s) {
  for (;;) {
    const int k = s.sl_read_keyword();
    if (k == static_cast<int>(kw::END_OF_NODES)) return;
    if (k != static_cast<int>(kw::LINE)) s.sl_error_foreign_keyword(k);
    const TRowRange r = read_row_range(s, true);
    for (int32_t col = r.first; col <= r.last; ++col) read_node_token(s, map::Node(col, r.row));
  }
}

void WriteEnvironmentSection(savestream& s) {
  const map::TMapGrid& grid = *map::MapModel.CurrentMap;
  const auto& defs = simulation::Definitions.def_enviroments;
  s.sl_write_keyword_ln(kw::ENVIROMENT);
  s.sl_indent();
  for (int32_t n = 1; n <= simulation::kMaxEnviroments; ++n) {
    if (!defs.types[static_cast<size_t>(n)].declared) continue;
    s.sl_write_keyword(kw::SET);
    s.sl_write_int(n);
    s.sl_write_string(defs.set_names[static_cast<size_t>(n)]);
    s.sl_write_eoln();
  }
  for (int32_t row = grid.first_row; row <= grid.last_row; ++row) {
    for (int32_t col = grid.first_column[static_cast<size_t>(row)]; col <= grid.last_column[static_cast<size_t>(row)];
         ++col) {
      const simulation::tenvelement* e = map::Hex(col, row).environment_object;
      // An element is written only from its own hex. One with x 5 and y 7 that is also reached
      // from hex 6,7 is skipped there, so it enters the file once.
      if (e == nullptr || e->x != col || e->y != row) continue;
      s.sl_write_keyword(kw::ON_HEX);
      s.sl_write_int(col);
      s.sl_write_int(row);
      s.sl_digits_clear();
      s.sl_digits_add_tagged('s', e->type);
      s.sl_digits_add_tagged('i', e->variant);
      if (e->work1 != 0) s.sl_digits_add_tagged('o', e->work1);
      s.sl_digits_write();
      s.sl_write_eoln();
    }
  }
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_ENVIROMENT);
  s.sl_write_eoln();
}

void ReadEnvironmentSection(savestream& s) {
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::SET:
        // Number and name must both be consumed to reach the next keyword, though neither is used:
        // elements refer to sets by number.
        s.sl_read_int();
        s.sl_read_token();
        break;
      case kw::ON_HEX: {
        const int32_t column = s.sl_read_int();
        const int32_t row = s.sl_read_int();
        if (!map::hex_in_map(column, row)) {
          s.sl_error("Environment element at " + std::to_string(column) + "," + std::to_string(row) +
                     " outside the map");
        }
        int32_t set = 0, number = 0, checked = 0;
        s.sl_digits_read();
        while (!s.sl_digits_at_end()) {
          switch (s.sl_digits_next_char()) {
            case 's': set = s.sl_digits_next(); break;
            // Sets both values, so a c must follow the i to count: i 4 with c 9 gives number 4 and
            // checked 9, while i 4 alone gives 4 for both.
            case 'i': number = checked = s.sl_digits_next(); break;
            // The counter is consumed but not restored.
            case 'o': s.sl_digits_next(); break;
            case 'c': checked = s.sl_digits_next(); break;
            default: break;
          }
        }
        make_element(column, row, set, number, checked);
        break;
      }
      case kw::TREE:
        // Older files: the tree's own values as one token, dropped.
        s.sl_read_token();
        break;
      case kw::END_OF_ENVIROMENT:
        return;
      default:
        s.sl_error_foreign_keyword(k);
    }
  }
}

}  // namespace session
