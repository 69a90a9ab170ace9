/*
 * Turns orders into text lines and hands them to the command queue. An order function builds its
 * parameter tail, then emit_all or emit_first40 puts the record head and the selected units before
 * it and queues the line. order_selection_text picks those units, and its start argument carries
 * the walk from one record to the next. Formation, side-option, single-unit and script orders
 * build their lines without that walk. The blanks and fixed words of the tails belong to the
 * record format, so a change to them must be matched where the lines are decoded.
 */
#include "session/command_record.h"

#include "DUZA/builtin_state.h"
#include "foundation/game_tables.h"
#include "session/command_queue.h"
#include "session/synchronised/mission_state.h"
#include "simulation/objects/world_links.h"

namespace session {

namespace {

// Pads on the left and never cuts: with width 4, 7 gives "0007", 12345 keeps its five digits and
// -3 gives "0000".
std::string zero_pad(int64_t n, size_t width) {
  std::string digits = std::to_string(n < 0 ? 0 : n);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// The emitters that write nothing while an in-game sequence runs.
bool in_game_video() { return duza::DuzaBuiltinState.ingame_video; }

void queue(const std::string& line) { QueueCommandLine(line, false); }

// One record per 40 units of the selection, each with the same head and tail.
void emit_all(uint8_t code, bool append, bool mainOnly, const std::string& tail) {
  // start is a position among the orderable units, not an object number, and order_selection_text
  // moves it on. With 95 such units of four-digit numbers the calls start at 1, 41 and 81, then -1
  // ends the loop.
  int32_t start = 1;
  while (start > 0) {
    const std::string units = order_selection_text(mainOnly, start, kUnitsPerRecord);
    if (units.empty()) return;
    queue(order_head(code, append) + units + tail);
  }
}

// One record naming the first 40 units of the selection.
void emit_first40(uint8_t code, bool append, bool mainOnly, const std::string& tail) {
  const std::string units = order_selection_first40(mainOnly);
  if (!units.empty()) queue(order_head(code, append) + units + tail);
}

// Each of these tails brings its own leading and trailing blank, so two joined tails have two
// blanks between them.
std::string unit_tail(int32_t unit) { return " unit:" + zero_pad4(unit) + " "; }
std::string to_tail(int32_t x, int32_t y) { return " to:" + zero_pad4(x) + "," + zero_pad4(y) + " "; }
std::string par_tail(int32_t par) { return " par:" + zero_pad4(par) + " "; }

}  // namespace

std::string zero_pad4(int64_t n) { return zero_pad(n, 4); }
std::string zero_pad6(int64_t n) { return zero_pad(n, 6); }
std::string zero_pad10(int64_t n) { return zero_pad(n, 10); }
char append_mode_char(bool append) { return append ? '+' : '>'; }

// The null test comes first, so table slots and lookup results can be passed in directly.
bool is_orderable(PQMUnit object) {
  return object != nullptr && object->placed != 0 && object->selected != 0 &&
         (foundation::GameTables.PlayerSide == 0 || object->side == foundation::GameTables.PlayerSide);
}

std::string order_selection_text(bool mainOnly, int32_t& start, int32_t maxUnits) {
  if (mainOnly) {
    // An unset hook counts as having no leader, which is_orderable then refuses. The empty text
    // ends emit_all even though start keeps its value.
    const PQMUnit main = simulation::SimulationObjectsHooks.selection_leader ? simulation::SimulationObjectsHooks.selection_leader() : nullptr;
    if (!is_orderable(main)) return std::string();
    start = -1;
    return "0001:" + zero_pad4(main->cislo);
  }
  std::string list;
  int32_t counted = 0, taken = 0, last = 0;
  bool cut = false;
  // The table is walked from number 1 on each call, so positions before start are counted again
  // and passed over. If the selection changed between two calls, units could be missed or named
  // twice.
  for (int32_t n = 1; n <= simulation::WorldState.ObjectTableCount; ++n) {
    const PQMUnit object = simulation::WorldState.ObjectTable[static_cast<size_t>(n)];
    if (!is_orderable(object)) continue;
    if (++counted < start) continue;
    // The test runs when a further orderable unit turns up, so exactly 40 units end the walk uncut
    // and no empty record follows. Four-digit numbers reach 199 characters at 40 units, so the
    // count stops them; five-digit numbers reach 221 at the 37th, so the length does.
    if (taken == maxUnits || list.size() >= kUnitListLimit) {
      cut = true;
      break;
    }
    if (taken > 0) list += ',';
    list += zero_pad4(n);
    ++taken;
    last = counted;
  }
  // An empty walk ends the caller's loop too.
  if (list.empty()) {
    start = -1;
    return list;
  }
  // last is the position of the last unit taken, so a walk cut after position 40 resumes at 41.
  start = cut ? last + 1 : -1;
  return zero_pad4(taken) + ":" + list;
}

std::string order_selection_first40(bool mainOnly) {
  int32_t start = 1;
  return order_selection_text(mainOnly, start, kUnitsPerRecord);
}

// Tick 1234 with append and 'M' gives "001234+M"; for units 5 and 9 and the hex 12,7 order_move
// completes it to "001234+M0002:0005,0009 to:0012,0007 ".
std::string order_head(uint8_t code, bool append) {
  return zero_pad6(SessionValues.current_tick) + append_mode_char(append) + static_cast<char>(code);
}

void order_plain(uint8_t code, bool append, bool mainOnly) {
  if (!in_game_video()) emit_all(code, append, mainOnly, std::string());
}

void order_unit(uint8_t code, bool append, bool mainOnly, int32_t unit) {
  emit_all(code, append, mainOnly, unit_tail(unit));
}

void order_unit_to(uint8_t code, bool append, bool mainOnly, int32_t unit, int32_t x, int32_t y) {
  emit_all(code, append, mainOnly, unit_tail(unit) + to_tail(x, y));
}

void order_unit_par(uint8_t code, bool append, bool mainOnly, int32_t unit, int32_t par) {
  emit_all(code, append, mainOnly, unit_tail(unit) + par_tail(par));
}

void order_to(uint8_t code, bool append, bool mainOnly, int32_t x, int32_t y) {
  emit_all(code, append, mainOnly, to_tail(x, y));
}

void order_to_par(uint8_t code, bool append, bool mainOnly, int32_t x, int32_t y, int32_t par) {
  emit_all(code, append, mainOnly, to_tail(x, y) + par_tail(par));
}

// Names the given unit without consulting the selection or is_orderable, so that choice rests with
// the caller.
void order_one_unit_par(uint8_t code, bool append, int32_t unit, int32_t par) {
  queue(order_head(code, append) + "0001:" + zero_pad4(unit) + par_tail(par));
}

void order_move(bool append, bool mainOnly, int32_t x, int32_t y) { order_to('M', append, mainOnly, x, y); }

void order_build(bool append, bool mainOnly, int32_t x, int32_t y, int32_t k, int32_t d) {
  emit_first40('B', append, mainOnly,
               " to:" + zero_pad4(x) + "," + zero_pad4(y) + " unitcr:" + zero_pad4(k) + "," + zero_pad4(d) + " ");
}

void order_upgrade(bool append, bool mainOnly, int32_t upgrade) {
  if (!in_game_video()) emit_first40('b', append, mainOnly, " unitcr:" + zero_pad4(upgrade) + " ");
}

void order_profession(bool append, bool mainOnly, int32_t profession) {
  if (!in_game_video()) emit_first40('P', append, mainOnly, " prof:" + zero_pad4(profession) + " ");
}

// The four parts follow one "comb:" word and are parted by single blanks, not commas.
void order_construct(bool append, bool mainOnly, int32_t chassis, int32_t engine, int32_t control, int32_t weapon) {
  if (in_game_video()) return;
  emit_first40('j', append, mainOnly,
               " comb:" + zero_pad4(chassis) + " " + zero_pad4(engine) + " " + zero_pad4(control) + " " +
                   zero_pad4(weapon) + " ");
}

void order_research(bool append, bool mainOnly, int32_t technology) {
  if (!in_game_video()) emit_first40('i', append, mainOnly, " tech:" + zero_pad4(technology) + " ");
}

void order_place(bool append, bool mainOnly, int32_t unit, int32_t x, int32_t y, bool flag) {
  emit_first40('p', append, mainOnly,
               unit_tail(unit) + " x:" + zero_pad4(x) + " " + " y:" + zero_pad4(y) + " " + (flag ? "1 " : "0 "));
}

void order_set_option(bool append, bool mainOnly, int32_t option, int32_t value) {
  emit_first40('o', append, mainOnly, " on:" + zero_pad4(option) + "," + zero_pad4(value) + " ");
}

void order_weapon(bool append, bool mainOnly, int32_t weapon) {
  if (!in_game_video()) emit_first40('w', append, mainOnly, " weapon:" + zero_pad4(weapon) + " ");
}

void order_formation(const std::vector<TFormationEntry>& entries, int32_t baseX, int32_t baseY, bool append) {
  // Groups are cut by position in entries, before the orderable test, so a skipped unit makes its
  // record shorter instead of pulling in a later entry. 20 entries make groups of 14 and 6.
  for (size_t first = 0; first < entries.size(); first += kFormationEntriesPerRecord) {
    std::string list;
    int32_t taken = 0;
    for (size_t i = first; i < entries.size() && i < first + kFormationEntriesPerRecord; ++i) {
      const TFormationEntry& e = entries[i];
      if (!is_orderable(simulation::object_by_number(e.unit))) continue;
      if (taken++ > 0) list += ',';
      list += zero_pad4(e.unit) + "(" + zero_pad4(baseX + e.dx) + "," + zero_pad4(baseY + e.dy) + ")";
    }
    // The count goes before the list, so the line can be put together only once the group has been
    // walked. A group without an orderable unit queues nothing.
    if (taken > 0) queue(order_head('f', append) + zero_pad4(taken) + ":" + list);
  }
}

void send_side_option(uint8_t subCode, int32_t value) {
  queue(zero_pad6(SessionValues.current_tick) + ">" + static_cast<char>(kSideOptionCommand) + static_cast<char>(subCode) +
        zero_pad4(foundation::GameTables.PlayerSide) + " " + zero_pad4(value) + " ");
}

void script_order_text(std::string_view head, const std::vector<int64_t>& units, std::string_view tail,
                       void (*badUnit)(int64_t number)) {
  std::string list;
  size_t taken = 0;
  // Doing nothing on an empty list lets the last call below follow a full record: 62 valid units
  // give two records, 70 give 31, 31 and 8.
  auto flush = [&] {
    if (taken == 0) return;
    queue(std::string(head) + zero_pad4(static_cast<int64_t>(taken)) + ":" + list + std::string(tail));
    list.clear();
    taken = 0;
  };
  for (int64_t n : units) {
    // Just the range is tested here, not whether the object exists. A skipped number does not
    // count towards the 31.
    if (n < 0 || n > simulation::kMaxObjects) {
      if (badUnit) badUnit(n);
      continue;
    }
    if (taken > 0) list += ',';
    list += zero_pad4(n);
    if (++taken == kScriptUnitsPerRecord) flush();
  }
  flush();
}

}  // namespace session
