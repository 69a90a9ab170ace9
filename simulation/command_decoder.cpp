/*
 * Turns text command lines into tasks on objects, side settings and script events. DecodeCommand
 * reads a line through a cursor that throws on the first bad field; unit orders are read in full
 * into a TCommandLine before any object is touched, then applied unit by unit.
 * DecodeNetworkCommand puts a side check in front of it for lines sent by players. Checksum lines
 * are gathered per tick and compared between player slots to detect a desynchronised game.
 * CommandDecoderState, shared by all of this, holds side options, sync records and counters, and
 * ResetCommandDecoder clears it.
 */
#include "simulation/command_decoder.h"

#include <algorithm>
#include <string>

#include "foundation/display_clock.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/random_streams.h"
#include "foundation/text/language_texts.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_switches.h"
#include "simulation/objects/world_tables.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/target_actions.h"
#include "simulation/task_list.h"

namespace simulation {

TCommandDecoderState CommandDecoderState;

namespace decoder_impl {

constexpr int kUnitNumberWidth = 4;
constexpr int32_t kScriptEventCommand = 48;
constexpr int32_t kScriptEventDiplomacyChanged = 62;
constexpr int32_t kScriptEventCustomCommand = 64;
// A slot that has not reported by this many ticks after the record's tick counts as timed out,
// which alone is enough for a desync.
constexpr int32_t kSyncTimeoutTicks = 2100;
// Compared with the mismatch counter before the current tick is added to it, so the fifth
// mismatched tick in a row is the one that triggers.
constexpr int32_t kDesyncMismatchTicks = 4;
constexpr int32_t kCommandLogChannel = 7;
constexpr int32_t kCannotPayText = 455;

// Command characters above 127 (the emitters write them as single bytes).
constexpr uint8_t kCmdSideValue = 157;
constexpr uint8_t kCmdSideOption = 149;
constexpr uint8_t kOptionStandGround = 150;
constexpr uint8_t kOptionRunAwayWounded = 152;
constexpr uint8_t kOptionRunAwayNonCombat = 153;
constexpr uint8_t kOptionRunAwayVehicles = 154;
constexpr uint8_t kCmdCustom = 155;
constexpr uint8_t kCmdNothing = 156;

// A bad field: the line is dropped and the field named in the log.
struct TBadField {
  // Holds a bare pointer, so it must be a string literal or something else that outlives the
  // throw; the catch blocks read it after the reader's frame is gone.
  const char* field;
};

// Reads a command line field by field; any field that is not what it must be
// throws TBadField, so nothing is applied from a damaged line.
class TCommandCursor {
 public:
  // Keeps a view and copies nothing, so the text must stay alive as long as the cursor and the
  // views it hands out.
  explicit TCommandCursor(std::string_view line) : line_(line) {}

  bool at_end() const { return pos_ >= line_.size(); }
  size_t remaining() const { return at_end() ? 0 : line_.size() - pos_; }
  size_t position() const { return pos_; }

  char character(const char* field) {
    if (at_end()) throw TBadField{field};
    return line_[pos_++];
  }
  // Labels and separators are passed over by length alone; their characters are not compared with
  // anything.
  void skip(size_t count, const char* field) {
    if (remaining() < count) throw TBadField{field};
    pos_ += count;
  }
  // count characters, each a digit.
  int32_t digits(int count, const char* field) {
    // The length is tested first and the position moves only after each character has proved to be
    // a digit, so a throw leaves the cursor where it was. With count at most 9 the value fits an
    // int32_t; a longer field has to be read in pieces, as CheckSyncLine does.
    if (remaining() < static_cast<size_t>(count)) throw TBadField{field};
    int32_t value = 0;
    for (int i = 0; i < count; ++i) {
      const char c = line_[pos_ + static_cast<size_t>(i)];
      if (c < '0' || c > '9') throw TBadField{field};
      value = value * 10 + (c - '0');
    }
    pos_ += static_cast<size_t>(count);
    return value;
  }
  // Both bounds are inclusive. Values used later as an index or stored in a narrower type are
  // checked here, so the applying code can use them as they are.
  int32_t digits_in(int count, const char* field, int32_t low, int32_t high) {
    const int32_t value = digits(count, field);
    if (value < low || value > high) throw TBadField{field};
    return value;
  }
  // A run of digits of any length (at least one, at most nine).
  int32_t number(const char* field) {
    size_t end = pos_;
    while (end < line_.size() && line_[end] >= '0' && line_[end] <= '9') ++end;
    // Nine digits is the longest run that cannot overflow an int32_t (999999999); a tenth makes
    // the line bad instead of being cut off.
    if (end == pos_ || end - pos_ > 9) throw TBadField{field};
    int32_t value = 0;
    for (; pos_ < end; ++pos_) value = value * 10 + (line_[pos_] - '0');
    return value;
  }
  // The text up to (not including) the next stop character; false when none follows.
  bool text_until(char stop, std::string_view& text) {
    // The search starts at the cursor. On success the cursor stands behind the stop character; on
    // failure neither the cursor nor text changes.
    const size_t at = line_.find(stop, pos_);
    if (at == std::string_view::npos) return false;
    text = line_.substr(pos_, at - pos_);
    pos_ = at + 1;
    return true;
  }
  std::string_view rest() const { return at_end() ? std::string_view() : line_.substr(pos_); }

 private:
  std::string_view line_;
  size_t pos_ = 0;
};

// An optional signed integer of a text field (the environment and player lines).
bool parse_integer(std::string_view text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Refuses an empty text or a lone sign, and more than ten digits, so the int64_t sum below
  // cannot overflow. The range test at the end does the rest: 4294967295 has ten digits and passes
  // here but is refused there. value is written only on success.
  if (i == text.size() || text.size() - i > 10) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

void raise_script_event(int32_t event, std::vector<int32_t> args) {
  // The hook is optional; without one the event is simply dropped.
  if (SimulationHooks.script_event) SimulationHooks.script_event(event, args);
}

// What a command line says, read in full before anything is applied.
struct TCommandLine {
  char mode = '>';
  // Unsigned, so that command bytes above 127 compare equal to constants such as 155 whatever the
  // sign of char.
  uint8_t command = 0;
  std::vector<int32_t> units;  // as listed (the building filter comes later)
  int32_t x = 0, y = 0;
  // 0 means no target; apply_units looks up only numbers from 1 to kMaxObjects.
  int32_t target_number = 0;
  // The meaning depends on the layout: for 'B' they are building type and direction, for 'o'
  // option and its new value, for 'k' value is an area number.
  int32_t value = 0, value2 = 0;
  // In the order chassis, engine, control, weapon, which the packing of the 'j' command relies on.
  std::array<int32_t, 4> comb{};
  bool flag = false;  // 'p': the last character was '1'
  struct TOwnMove {
    int32_t number, x, y;
  };
  std::vector<TOwnMove> own_moves;  // 'f'
  // Element 0 is the unsigned custom number; 1 to 5 are signed and stay 0 when the line ends
  // early.
  std::array<int32_t, 6> custom{};  // 155
};

// Parameter layouts behind the unit list.
enum class TLayout {
  kNone,
  kTo,             // " to:" x, y
  kToPar,          // " to:" x, y, "  par:" value
  kToUnitcr2,      // " to:" x, y, " unitcr:" value, sep, value2 (B)
  kUnit,           // " unit:" target
  kUnitPar,        // " unit:" target, "  par:" value
  kUnitTo,         // " unit:" target, " to:" x, y
  kUnitXYFlag,     // " unit:" target, "  x:" x, "  y:" y, blank, flag (p)
  kValue6,         // a 6-character label, value
  kValue8,         // an 8-character label, value
  kComb,           // " comb:" four values, each with a blank
  kWeapon,         // " weapon:" value
  kOn,             // " on:" a, sep, b, sep
  kPar,            // " par:" value
  kOwnMoves,       // 'f': no unit list
  kCustom,         // 155
};

// Used twice: read_parameters picks the fields to read by it, and apply_to_object picks the fields
// to copy into the task. A command not listed gets kNone, so whatever follows its unit list is
// left unread.
TLayout layout_of(uint8_t c) {
  switch (c) {
    case 'M': case 'd': case 'a': case '|': case 'c': case '%': case '&': case 'G': case 'N': case 'g': case '/':
      return TLayout::kTo;
    case 'B': return TLayout::kToUnitcr2;
    case '7': case 'V': case 'X': case 'e': case 140: case 'q': return TLayout::kToPar;
    case '5': case '<': return TLayout::kUnitPar;
    case 'A': case 'L': case 'R': case 'r': case '\\': case 'D': case 'm':
    case '6': case 'E': case 'O': case 'Q': case 'Y': case ']': case 'h': case 'l': case 't': case 'v':
    case 130: case 132: case 134: case 135: case 136: case 137: case 138: case 139: case 143:
      return TLayout::kUnit;
    case 'T': return TLayout::kUnitTo;
    case 'p': return TLayout::kUnitXYFlag;
    case 'k': case 's': case ';': case 'P': case 'i': return TLayout::kValue6;
    case 'b': case '-': return TLayout::kValue8;
    case 'j': return TLayout::kComb;
    case 'w': return TLayout::kWeapon;
    case 'o': return TLayout::kOn;
    case '0': case '1': case '8': case '9': return TLayout::kPar;
    case 'f': return TLayout::kOwnMoves;
    case kCmdCustom: return TLayout::kCustom;
    default: return TLayout::kNone;
  }
}

// The target commands whose line is dropped when the target is missing.
bool needs_target(uint8_t c) {
  switch (c) {
    case 'A': case 'L': case 'R': case 'r': case '\\': case 'D': case 'm':
    case '6': case 'E': case 'O': case 'Q': case 'Y': case ']': case 'h': case 'l': case 't': case 'v':
    case 130: case 132: case 134: case 135: case 136: case 137: case 138: case 139: case 143:
      return true;
    default: return false;
  }
}

// The building orders, which keep factories and laboratories in a unit list.
bool is_building_order(uint8_t c) {
  switch (c) {
    case '7': case '8': case '9': case '_': case 'b': case 'i': case 'j': case 'w': case 'x': case '~': case 144:
      return true;
    default: return false;
  }
}

// Four characters of label, four digits, one separator, four digits: " to:0012,0034" gives x = 12
// and y = 34. Whether the hex lies on the map is not tested here; crate_on and building_on do that
// themselves.
void read_to(TCommandCursor& cur, TCommandLine& cmd) {
  cur.skip(4, "to label");
  cmd.x = cur.digits(4, "x");
  cur.skip(1, "x,y separator");
  cmd.y = cur.digits(4, "y");
}

// " unit:0057" gives 57. The number is not limited here, because apply_units treats an impossible
// one as no target.
int32_t read_unit(TCommandCursor& cur) {
  cur.skip(6, "unit label");
  return cur.digits(4, "target object");
}

// Expects the cursor directly behind the unit list. It fills cmd only, so a throw halfway leaves
// the game untouched.
void read_parameters(TCommandCursor& cur, TCommandLine& cmd) {
  switch (layout_of(cmd.command)) {
    case TLayout::kNone: break;
    case TLayout::kTo: read_to(cur, cmd); break;
    case TLayout::kToPar:
      read_to(cur, cmd);
      cur.skip(6, "par label");
      cmd.value = cur.digits(4, "par");
      break;
    case TLayout::kToUnitcr2:
      read_to(cur, cmd);
      cur.skip(8, "unitcr label");
      cmd.value = cur.digits_in(4, "building type", 1, Definitions.def_max_buildings);
      cur.skip(1, "unitcr separator");
      cmd.value2 = cur.digits_in(4, "direction", 0, 5);
      break;
    case TLayout::kUnit: cmd.target_number = read_unit(cur); break;
    case TLayout::kUnitPar:
      cmd.target_number = read_unit(cur);
      cur.skip(6, "par label");
      cmd.value = cur.digits(4, "par");
      break;
    case TLayout::kUnitTo:
      cmd.target_number = read_unit(cur);
      read_to(cur, cmd);
      break;
    case TLayout::kUnitXYFlag:
      cmd.target_number = read_unit(cur);
      cur.skip(4, "x label");
      cmd.x = cur.digits(4, "x");
      cur.skip(4, "y label");
      cmd.y = cur.digits(4, "y");
      cur.skip(1, "flag separator");
      cmd.flag = cur.character("flag") == '1';
      break;
    case TLayout::kValue6:
      cur.skip(6, "value label");
      // These two commands share the layout of 'k', 's' and ';' but carry a class or a technology
      // number, which must be at least 1 and within its table.
      if (cmd.command == 'P') {
        cmd.value = cur.digits_in(4, "class", 1, kMaxClasses);
      } else if (cmd.command == 'i') {
        cmd.value = cur.digits_in(4, "technology", 1, kMaxTechnologies);
      } else {
        cmd.value = cur.digits(4, "value");
      }
      break;
    case TLayout::kValue8:
      cur.skip(8, "value label");
      cmd.value = cur.digits(4, "value");
      break;
    case TLayout::kComb: {
      cur.skip(6, "comb label");
      const char* names[4] = {"chassis", "engine", "control", "weapon"};
      // The limits come from the loaded definitions, hence a run-time array. 0 is accepted for
      // each of the four parts.
      const int32_t limits[4] = {Definitions.def_max_chassis, Definitions.def_max_engines, Definitions.def_max_controls, Definitions.def_max_weapons};
      for (int i = 0; i < 4; ++i) {
        cmd.comb[static_cast<size_t>(i)] = cur.digits_in(4, names[i], 0, limits[i]);
        cur.skip(1, "comb separator");
      }
      break;
    }
    case TLayout::kWeapon:
      cur.skip(8, "weapon label");
      cmd.value = cur.digits_in(4, "weapon", 0, Definitions.def_max_weapons);
      break;
    case TLayout::kOn:
      cur.skip(4, "on label");
      // The option is later an index into the side options, and its value is stored in a single
      // byte, which explains both ranges.
      cmd.value = cur.digits_in(4, "option", 0, kSideOptionCount - 1);
      cur.skip(1, "option separator");
      cmd.value2 = cur.digits_in(4, "option value", 0, 255);
      break;
    case TLayout::kPar:
      cur.skip(5, "par label");
      // Commands '8' and '9' use this side as an index into the object's unsuitable array, so it
      // must be in range here.
      cmd.value = cur.digits_in(4, "side", 0, kSideCount - 1);
      break;
    case TLayout::kOwnMoves: break;  // read with the unit count
    case TLayout::kCustom: {
      cur.skip(3, "custom label");
      cmd.custom[0] = cur.digits(4, "custom number");
      cur.skip(3, "custom separator");
      // Each value ends with ';'. Text "5;-3;" gives 5 and -3 and leaves the other three at 0,
      // since text_until finds no further stop. An empty field between two semicolons is not a
      // number and drops the line.
      for (size_t i = 1; i < cmd.custom.size(); ++i) {
        std::string_view text;
        int32_t v = 0;
        if (cur.text_until(';', text)) {
          if (!parse_integer(text, v)) throw TBadField{"custom value"};
        }
        cmd.custom[i] = v;
      }
      break;
    }
  }
}

// The unit list, or the own moves of 'f'.
void read_units(TCommandCursor& cur, TCommandLine& cmd) {
  const int32_t count = cur.digits(4, "unit count");
  if (cmd.command == 'f') {
    cur.skip(1, "unit separator");
    constexpr size_t kEntry = 16;  // number ( x , y ) ,
    // An entry such as "0012(0034,0056)," takes 4 + 1 + 4 + 1 + 4 + 2 = 16 characters, with the
    // comma present behind the last one too. Testing the total first turns down a damaged count
    // before the loop starts.
    if (static_cast<size_t>(count) * kEntry > cur.remaining()) throw TBadField{"unit count"};
    for (int32_t i = 0; i < count; ++i) {
      TCommandLine::TOwnMove m{};
      m.number = cur.digits_in(kUnitNumberWidth, "object", 1, kMaxObjects);
      cur.skip(1, "(");
      m.x = cur.digits(4, "x");
      cur.skip(1, ",");
      m.y = cur.digits(4, "y");
      cur.skip(2, "),");
      cmd.own_moves.push_back(m);
    }
    return;
  }
  // Each unit takes a separator and four digits, so a count of 2 needs 10 more characters. The
  // test comes before reserve, which keeps the memory asked for in proportion to the line's real
  // length.
  if (static_cast<size_t>(count) * (kUnitNumberWidth + 1) > cur.remaining()) throw TBadField{"unit count"};
  cmd.units.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    cur.skip(1, "unit separator");
    cmd.units.push_back(cur.digits_in(kUnitNumberWidth, "object", 1, kMaxObjects));
  }
}

// --- Applying ----------------------------------------------------------------------

bool is_person(PQMUnit o) { return o != nullptr && o->kind == kKindPerson; }

// The kind test is what makes the static_cast valid; null and other kinds give null.
TQMHuman* as_person(PQMUnit o) { return is_person(o) ? static_cast<TQMHuman*>(o) : nullptr; }

// The container a person is in, nil outside.
PQMUnit container_of(PQMUnit o) {
  // Accepts null and objects of other kinds, for which it also returns null, so callers need no
  // test of their own.
  const TQMHuman* p = as_person(o);
  return p != nullptr ? p->inside.get() : nullptr;
}

PQMUnit crate_on(int32_t x, int32_t y) {
  // The bounds test must come first: x and y arrive as any four digits and are about to index the
  // map.
  if (hex_out_of_map(x, y)) return nullptr;
  const PQMUnit o = map::Hex(x, y).occupant;
  return o != nullptr && o->kind == kKindCrate ? o : nullptr;
}

PQMUnit building_on(int32_t x, int32_t y) {
  if (hex_out_of_map(x, y)) return nullptr;
  const PQMUnit o = map::Hex(x, y).occupant;
  return o != nullptr && o->kind == kKindBuilding ? o : nullptr;
}

// The acknowledgements of one line: "first ack" forces each person until one spoke.
struct TAckState {
  bool someone_spoke = false;
  void first(PQMUnit o, const TQMTask* node) {
    // A forced call succeeds for persons and fails for the rest, so vehicles and buildings at the
    // head of the list pass the duty on to the first person. After that the others speak only by
    // chance.
    if (AcknowledgeOrder(o, node, !someone_spoke)) someone_spoke = true;
  }
  void first_group(PQMUnit o) {
    if (AcknowledgeGroupOrder(o, !someone_spoke)) someone_spoke = true;
  }
};

// '+' queues behind the present tasks; the other mode DecodeCommand lets through for orders, '>',
// replaces them.
TQMTask* task_by_mode(PQMUnit o, char mode) { return mode == '+' ? AppendTask(o, true) : ReplaceTasks(o, true); }

// Sets just the code. The caller fills in target, coordinates and parameters, and settles any
// change of code before AcknowledgeOrder, which passes node->code to the voice hook.
TQMTask* make_task(PQMUnit o, char mode, char code) {
  TQMTask* t = task_by_mode(o, mode);
  t->code = code;
  return t;
}

void refresh_info(PQMUnit o, bool full) {
  if (o->selected) InvalidateUnitInfo(o, full);
}

// The simple commands: the code made, the layout's fields copied, patrol and ack.
struct TSimpleCommand {
  // The byte of the command line, which is often not the code of the task made: command '7' makes
  // task '9', while command '9' is a state command and makes no task.
  uint8_t command;
  char code;
  bool clears_patrol;
  enum { kNoAck, kAck, kFirstAck } ack;
};

// Consulted after the state commands and the switch of apply_to_object, so a command handled there
// would not get as far as a row here. The casts are needed because a task code is a char and the
// values 130 and 131 do not fit a signed one.
constexpr TSimpleCommand kSimpleCommands[] = {
    {'a', 'a', false, TSimpleCommand::kAck},   {'%', '%', true, TSimpleCommand::kAck},
    {'&', '&', true, TSimpleCommand::kAck},    {'N', 'C', true, TSimpleCommand::kAck},
    {'g', 'g', true, TSimpleCommand::kAck},    {'/', 'R', false, TSimpleCommand::kNoAck},
    {'7', '9', true, TSimpleCommand::kAck},    {'V', '6', true, TSimpleCommand::kAck},
    {'e', 'L', true, TSimpleCommand::kAck},    {140, '}', true, TSimpleCommand::kAck},
    {'5', '7', true, TSimpleCommand::kAck},    {'<', '<', true, TSimpleCommand::kAck},
    {'L', 'l', true, TSimpleCommand::kAck},    {'R', 'r', true, TSimpleCommand::kAck},
    {'\\', 'R', false, TSimpleCommand::kNoAck}, {'6', '8', true, TSimpleCommand::kAck},
    {'E', 'E', true, TSimpleCommand::kAck},    {'O', 'O', true, TSimpleCommand::kAck},
    {'Q', 'Q', true, TSimpleCommand::kAck},    {'Y', 'Y', true, TSimpleCommand::kAck},
    {']', ']', true, TSimpleCommand::kAck},    {'h', 'k', true, TSimpleCommand::kAck},
    {'l', 'd', true, TSimpleCommand::kAck},    {'t', 'n', true, TSimpleCommand::kAck},
    {'v', 'v', true, TSimpleCommand::kAck},    {130, 'M', true, TSimpleCommand::kAck},
    {132, 't', true, TSimpleCommand::kAck},    {134, 'h', true, TSimpleCommand::kAck},
    {135, 'e', true, TSimpleCommand::kAck},    {136, 'v', true, TSimpleCommand::kAck},
    {137, 'q', true, TSimpleCommand::kAck},    {138, 'X', true, TSimpleCommand::kAck},
    {139, '5', true, TSimpleCommand::kAck},    {143, static_cast<char>(130), true, TSimpleCommand::kAck},
    {'s', 'S', true, TSimpleCommand::kNoAck},  {';', ';', false, TSimpleCommand::kNoAck},
    {'w', 'W', false, TSimpleCommand::kNoAck}, {'-', '-', false, TSimpleCommand::kNoAck},
    {'*', '*', true, TSimpleCommand::kFirstAck}, {'F', 'F', true, TSimpleCommand::kNoAck},
    {'H', 'H', true, TSimpleCommand::kNoAck},  {'2', '2', true, TSimpleCommand::kNoAck},
    {'3', '3', true, TSimpleCommand::kNoAck},  {'4', '4', true, TSimpleCommand::kNoAck},
    {'I', 'I', true, TSimpleCommand::kNoAck},  {'J', 'm', true, TSimpleCommand::kNoAck},
    {'K', 'K', true, TSimpleCommand::kNoAck},  {'Z', 'Z', true, TSimpleCommand::kNoAck},
    {'n', 'D', true, TSimpleCommand::kNoAck},  {'u', 'u', true, TSimpleCommand::kNoAck},
    {'y', 'y', true, TSimpleCommand::kNoAck},  {'z', 'z', true, TSimpleCommand::kNoAck},
    {141, '\\', true, TSimpleCommand::kNoAck}, {142, 'I', true, TSimpleCommand::kNoAck},
    {144, static_cast<char>(131), true, TSimpleCommand::kNoAck},
};

// Null for an unknown command, which apply_to_object then ignores. Commands 155 and 156 end here
// as well, so they do nothing to the listed units.
const TSimpleCommand* simple_command(uint8_t c) {
  for (const TSimpleCommand& s : kSimpleCommands) {
    if (s.command == c) return &s;
  }
  return nullptr;
}

// The code of a right click on target ('D' and 'm').
char right_click_code(PQMUnit o, PQMUnit target, const TCommandLine& cmd, TQMTask& node) {
  // The first action the object can do on the target wins, so the order of choices is the
  // priority. An object that can both push and enter a building gets 't', not 'e'.
  const bool append = cmd.mode == '+';
  struct {
    uint8_t action;
    char code;
  } const choices[] = {{at_push, 't'},        {at_transfer, '5'},   {at_board, 'E'},
                     {at_help_build, 'h'},  {at_unload, 'v'},     {at_refuelling, 'X'},
                     {at_teleport, 'q'},    {at_transport, '<'},  {at_enter_building, 'e'}};
  for (const auto& c : choices) {
    if (!can_do_action_on(o, target, c.action, append, true)) continue;
    char code = c.code;
    // An engineer who right-clicks a building of his own side with something in its transport list
    // gets '<' instead of 'e'. This holds for 'D' alone; 'm' keeps 'e'.
    if (code == 'e' && !target->transport.empty() && is_person(o) &&
        class_type_of_class(static_cast<TQMHuman*>(o)->class_) == kClassTypeEngineer && o->side == target->side &&
        cmd.command == 'D') {
      code = '<';
    }
    if (code == '<') node.param1 = 0;
    return code;
  }
  // With none of the actions above possible, 'm' always becomes a plain move, while 'D' goes on to
  // the object's default action and may turn into an attack or another task.
  if (cmd.command == 'm') return 'M';
  switch (default_action_on(o, target, false)) {
    case 2: return 'A';
    case 3: return 'l';
    case 4: return 'r';
    case 6: return 'o';
    case 11:
    case 25:
      // These two actions need a position as well as a target, so the target's hex is handed back
      // through node.
      node.x = target->x;
      node.y = target->y;
      return 'T';
    case 18: return 'O';
    default: return 'M';
  }
}

// The commands that change no task but the object.
bool apply_state_command(PQMUnit o, const TCommandLine& cmd) {
  switch (cmd.command) {
    case '@': {
      // Stored for the '#' command, which sends the object back. 0 in remember_inside means it was
      // outside.
      o->remember_x = o->x;
      o->remember_y = o->y;
      const PQMUnit inside = container_of(o);
      o->remember_inside = static_cast<int16_t>(inside != nullptr ? inside->cislo : 0);
      return true;
    }
    case 'S':
      ClearPatrolFlags(o);
      ClearTasks(o);
      o->mode_x = o->x;
      o->mode_y = o->y;
      o->unitmode = true;
      // Buildings keep their state. Of the running activities only the two named below are cut
      // short; others go on to their end.
      if (o->kind != kKindBuilding) o->state = 3;
      InvalidateUnitInfo(o, true);
      if (o->activity == act_capture_building || o->activity == act_invisible) {
        o->activity = act_none;
        o->faze = 1;
        o->activity_duration = 2;
        o->activity_changed = true;
      }
      return true;
    case 'o':
      // Option 12 is not stored as an option: it chooses whether the object follows its side's
      // options or its own.
      if (cmd.value == 12) {
        o->use_side_options = cmd.value2 != 0;
      } else if (o->use_side_options) {
        // Written to the table of the whole side, so one listed unit changes the option for the
        // side's other objects that use side options.
        CommandDecoderState.side_options[o->side % kSideCount][static_cast<size_t>(cmd.value)] =
            static_cast<uint8_t>(cmd.value2);
      } else if (cmd.value < static_cast<int32_t>(o->own_options.size())) {
        o->own_options[static_cast<size_t>(cmd.value)] = static_cast<uint8_t>(cmd.value2);
      }
      return true;
    case '0':
    case '1':
      // Only orders for the side equal to PlayerSide are counted. The count stops at 0, so a
      // surplus '0' cannot make it negative.
      if (cmd.value == foundation::GameTables.PlayerSide) {
        if (cmd.command == '1') {
          ++o->sel_echo;
        } else if (o->sel_echo != 0) {
          --o->sel_echo;
        }
      }
      return true;
    case '8': {
      // Switches between 0 and -1, and any other value also goes to 0. Together with '9' below:
      // from 0, '9' gives -2, '9' again gives -1, and '8' then gives 0.
      int16_t& e = o->unsuitable[static_cast<size_t>(cmd.value)];
      e = e == 0 ? -1 : 0;
      return true;
    }
    case '9': {
      int16_t& e = o->unsuitable[static_cast<size_t>(cmd.value)];
      e = e == -2 ? -1 : -2;
      return true;
    }
    case '~': {
      // A producing building may have an empty queue, and then there would be no task to flag. The
      // vehicle in work is queued again as a 'j' task, packed as the 'j' command does it: parts 3
      // and 2 give param1 = 3 + 2 * 256 = 515.
      if (o->kind == kKindBuilding && o->tasks == nullptr && o->activity == act_produce) {
        const auto* b = static_cast<TQMBuilding*>(o);
        if (b->construct[0] != 0) {
          TQMTask* t = AppendTask(o, true);
          t->code = 'j';
          t->param1 = b->construct[0] + b->construct[1] * 256;
          t->param2 = b->construct[2] + b->construct[3] * 256;
        }
      }
      // Without tasks there is nothing to repeat, and a person inside something is left alone.
      if (o->tasks == nullptr || container_of(o) != nullptr) return true;
      // The flag of the first task decides for the whole queue: set clears the flags, unset sets
      // them.
      if (o->tasks->patrol) {
        ClearPatrolFlags(o);
      } else {
        SetPatrolFlags(o);
      }
      return true;
    }
    default: return false;
  }
}

// Applies one command to one listed object.
void apply_to_object(PQMUnit o, const TCommandLine& cmd, PQMUnit target, TAckState& acks, int32_t effective_count) {
  const uint8_t c = cmd.command;
  if (apply_state_command(o, cmd)) return;
  const char mode = cmd.mode;
  const bool plus = mode == '+';
  switch (c) {
    case 'M':
    case 'd': {
      TQMTask* t = make_task(o, mode, 'M');
      t->x = cmd.x;
      t->y = cmd.y;
      // One unit answers with the voice for its task; two or more use the group answer, which does
      // not depend on the task.
      if (effective_count < 2) {
        AcknowledgeOrder(o, t, false);
      } else {
        AcknowledgeGroupOrder(o, false);
      }
      // Patrol flags were not cleared for this command, unlike most below. An appended waypoint is
      // handed to CloseWaypointLoop with its hex, since there is no target object.
      if (plus) CloseWaypointLoop(o, 0, cmd.x, cmd.y, true, 'M');
      return;
    }
    case '|': {
      ClearPatrolFlags(o);
      TQMTask* t = make_task(o, mode, '|');
      t->x = cmd.x;
      t->y = cmd.y;
      // A crate on the hex changes the order into 'A' on that crate. This happens before the
      // acknowledgement, so the voice hook gets the final code.
      if (const PQMUnit crate = crate_on(cmd.x, cmd.y)) {
        t->code = 'A';
        t->target = crate;
      }
      AcknowledgeOrder(o, t, false);
      return;
    }
    case 'c': {
      ClearPatrolFlags(o);
      // The old transport list is dropped with the new order. param1 takes the crate's type only
      // when a crate lies on the hex at this moment.
      o->transport = nullptr;
      TQMTask* t = make_task(o, mode, 's');
      t->x = cmd.x;
      t->y = cmd.y;
      if (const PQMUnit crate = crate_on(cmd.x, cmd.y)) t->param1 = crate->CrateType;
      AcknowledgeOrder(o, t, false);
      return;
    }
    case 'G': {
      ClearPatrolFlags(o);
      TQMTask* t = make_task(o, mode, 'G');
      t->x = cmd.x;
      t->y = cmd.y;
      // May be null: the order is still made and keeps the hex when no building stands there.
      t->target = building_on(cmd.x, cmd.y);
      AcknowledgeOrder(o, t, false);
      return;
    }
    case 'B': {
      ClearPatrolFlags(o);
      TQMTask* t = make_task(o, mode, 'B');
      t->x = cmd.x;
      t->y = cmd.y;
      t->param1 = cmd.value;
      t->param2 = cmd.value2;
      if (TQMHuman* p = as_person(o)) p->taskdelay = 0;
      AcknowledgeOrder(o, t, false);
      return;
    }
    case 'X': {
      ClearPatrolFlags(o);
      TQMTask* t = make_task(o, mode, 'f');
      t->x = cmd.x;
      t->y = cmd.y;
      t->param1 = building_type_of(kBuildingBehemoth, kNationRussian);
      // The line's "par" value goes to param2 here because param1 holds the building type; the
      // table commands with the same layout put it in param1.
      t->param2 = cmd.value;
      AcknowledgeOrder(o, t, false);
      return;
    }
    case 'q': {
      // The line lists the units to be sent, but the order goes to the teleport named by "par".
      // The teleport gets the task, its own patrol flags are cleared, and the unit's number
      // travels in param1. If no such object exists the unit is skipped.
      const PQMUnit teleport = object_by_number(cmd.value);
      if (teleport == nullptr) return;
      ClearPatrolFlags(teleport);
      TQMTask* t = make_task(teleport, mode, 'L');
      t->x = cmd.x;
      t->y = cmd.y;
      t->param1 = o->cislo;
      AcknowledgeOrder(teleport, t, false);
      return;
    }
    case 'A': {
      ClearPatrolFlags(o);
      TQMTask* t = make_task(o, mode, 'A');
      // A person inside something is not targeted directly; the container becomes the target
      // instead.
      const PQMUnit inside = container_of(target);
      t->target = inside != nullptr ? inside : target;
      AcknowledgeOrder(o, t, false);
      return;
    }
    case 'r': {
      ClearPatrolFlags(o);
      // The same command helps to finish a site under construction ('h') or gives 'o' on any other
      // target.
      TQMTask* t = make_task(o, mode, target->activity == act_construction ? 'h' : 'o');
      t->target = target;
      AcknowledgeOrder(o, t, false);
      return;
    }
    case 'D':
    case 'm': {
      // The code is chosen before make_task touches the queue, so the checks in right_click_code
      // see the object with its present tasks. probe carries the position and parameter it sets
      // over to the real task.
      TQMTask probe;
      const char code = right_click_code(o, target, cmd, probe);
      TQMTask* t = make_task(o, mode, code);
      t->target = target;
      t->x = probe.x;
      t->y = probe.y;
      t->param1 = probe.param1;
      AcknowledgeOrder(o, t, false);
      if (plus) CloseWaypointLoop(o, target->cislo, 0, 0, true, code);
      return;
    }
    case 'T': {
      ClearPatrolFlags(o);
      TQMTask* t = make_task(o, mode, 'T');
      // A target that is gone or not placed does not cancel the order; the hex from the line is
      // still there to act on.
      t->target = target != nullptr && target->placed ? target : nullptr;
      t->x = cmd.x;
      t->y = cmd.y;
      AcknowledgeOrder(o, t, false);
      return;
    }
    case 'p': {
      ClearPatrolFlags(o);
      TQMTask* t = make_task(o, mode, 'p');
      t->target = target != nullptr && target->placed ? target : nullptr;
      t->x = cmd.x;
      t->y = cmd.y;
      t->param1 = cmd.flag ? 1 : 0;
      acks.first(o, t);
      return;
    }
    case 'k': {
      ClearPatrolFlags(o);
      TQMTask* t = make_task(o, mode, 'M');
      // An area number, already checked by target_missing to lie between 1 and AreaCount. No hex
      // is set, which tells this 'M' from an ordinary move.
      t->param2 = cmd.value;
      AcknowledgeOrder(o, t, false);
      return;
    }
    case 'P': {
      // A building takes this order only when it is appended; without '+' its queue stays as it
      // is.
      if (o->kind == kKindBuilding && !plus) return;
      ClearPatrolFlags(o);
      make_task(o, mode, '!')->param1 = cmd.value;
      return;
    }
    case 'i': {
      ClearPatrolFlags(o);
      // Buildings get the 'i' task, other objects '['. The 'j' command makes the same split.
      TQMTask* t = make_task(o, mode, o->kind == kKindBuilding ? 'i' : '[');
      t->param1 = cmd.value;
      if (o->kind == kKindBuilding) refresh_info(o, true);
      acks.first(o, t);
      return;
    }
    case 'b':
      ClearPatrolFlags(o);
      make_task(o, mode, 'b')->param1 = cmd.value;
      refresh_info(o, false);
      return;
    case 'j': {
      const bool building = o->kind == kKindBuilding;
      const int32_t kind = building_kind_of(o);
      const auto& k = cmd.comb;
      // The price is tested only for a new order, not for one appended with '+'. The kind test
      // also guards the cast to TQMBuilding. On refusal the function returns before the patrol
      // flags or the queue are touched, so earlier work goes on.
      if (!plus && (kind == kBuildingWorkshop || kind == kBuildingFactory) &&
          !CanAffordVehicle(k[0], k[1], k[2], static_cast<TQMBuilding*>(o)->base, k[3])) {
        // The hint, message and blinking alert are shown only when the building belongs to
        // PlayerSide, and not for side 0. The alert runs for 1000 ms of the display clock.
        if (o->side == foundation::GameTables.PlayerSide && foundation::GameTables.PlayerSide != 0) {
          if (SimulationObjectsHooks.add_hint) SimulationObjectsHooks.add_hint(foundation::GetText(kCannotPayText), 10000, 2, o->x, o->y);
          foundation::ShowTextMessage(o->side, kCannotPayText, 3000, 0);
          o->alert_clock = static_cast<int32_t>(foundation::DisplayNowMs()) + 1000;
        }
        return;
      }
      ClearPatrolFlags(o);
      TQMTask* t = make_task(o, mode, building ? 'j' : '[');
      // Two parts go into each parameter, the second multiplied by 256: chassis 3 and engine 2
      // give 515, control 1 and weapon 4 give 1025.
      t->param1 = k[0] + k[1] * 256;
      t->param2 = k[2] + k[3] * 256;
      if (building) refresh_info(o, true);
      return;
    }
    case 'C':
    case 'W': {
      // Without '+' these two use PushTask in place of ReplaceTasks, so unlike most orders they do
      // not go through task_by_mode.
      ClearPatrolFlags(o);
      const char code = c == 'C' ? 'c' : 'w';
      (plus ? AppendTask(o, true) : PushTask(o, true))->code = code;
      return;
    }
    case 'U': {
      ClearPatrolFlags(o);
      const PQMUnit inside = container_of(o);
      // For a person sitting in a vehicle the new order goes to the vehicle, whose tasks are
      // replaced; his own queue is not. With '+' it is queued on the person himself.
      if (!plus && inside != nullptr && inside->kind == kKindVehicle) {
        ReplaceTasks(inside, true)->code = 'U';
      } else {
        make_task(o, mode, 'U');
      }
      return;
    }
    case '_':
    case 'x':
      if (o->kind != kKindBuilding) return;
      if (c == 'x') ClearPatrolFlags(o);
      (plus ? AppendTask(o, true) : PushTask(o, true))->code = static_cast<char>(c);
      return;
    case '#': {
      ClearPatrolFlags(o);
      TQMTask* t = make_task(o, mode, 'M');
      t->x = o->remember_x;
      t->y = o->remember_y;
      const PQMUnit remembered = object_by_number(o->remember_inside);
      // The person goes back into the container only if one was remembered, still exists and is
      // not the one he is in now. In the other cases the task stays a move to the remembered hex.
      if (is_person(o) && o->remember_inside != 0 && remembered != nullptr && remembered != container_of(o)) {
        t->code = remembered->kind == kKindBuilding ? 'e' : 'E';
        t->target = remembered;
      }
      acks.first(o, t);
      return;
    }
    default: break;
  }
  const TSimpleCommand* s = simple_command(c);
  if (s == nullptr) return;
  // Dropped before the patrol flags and the queue are touched, so a unit whose side has another
  // attitude to the target carries on as before.
  if (c == 'Q' && attitude(o->side, target->side) != 1) return;
  if (s->clears_patrol) ClearPatrolFlags(o);
  TQMTask* t = make_task(o, mode, s->code);
  switch (layout_of(c)) {
    case TLayout::kTo:
      t->x = cmd.x;
      t->y = cmd.y;
      break;
    case TLayout::kToPar:
      t->x = cmd.x;
      t->y = cmd.y;
      t->param1 = cmd.value;
      break;
    case TLayout::kUnit: t->target = target; break;
    case TLayout::kUnitPar:
      t->target = target;
      t->param1 = cmd.value;
      break;
    case TLayout::kValue6:
    case TLayout::kValue8: t->param1 = cmd.value; break;
    // Puts the weapon where the 'j' packing has it, in the upper part of param2: weapon 5 gives
    // 1280, with 0 as the control.
    case TLayout::kWeapon: t->param2 = cmd.value * 256; break;
    default: break;
  }
  // Commands 'I' and 142 both make the task 'I'; this parameter is what tells them apart.
  if (c == 142) t->param1 = 1;
  if (s->ack == TSimpleCommand::kAck) AcknowledgeOrder(o, t, false);
  if (s->ack == TSimpleCommand::kFirstAck) acks.first(o, t);
  if (plus && c == 'a') CloseWaypointLoop(o, 0, cmd.x, cmd.y, true, 'a');
  // An appended 130 loops on the target object and as an 'M', which is the code the table gave its
  // task.
  if (plus && c == 130) CloseWaypointLoop(o, target->cislo, 0, 0, true, 'M');
}

void apply_own_moves(const TCommandLine& cmd) {
  TAckState acks;
  // Each unit has its own destination, so there is no shared target and no building filter.
  // Numbers without an object are skipped, and the first person found answers for the group.
  for (const TCommandLine::TOwnMove& m : cmd.own_moves) {
    const PQMUnit o = object_by_number(m.number);
    if (o == nullptr) continue;
    ClearPatrolFlags(o);
    TQMTask* t = make_task(o, cmd.mode, 'M');
    t->x = m.x;
    t->y = m.y;
    acks.first_group(o);
  }
}

// The unit list after the building filter: from the second entry on, factories
// and laboratories drop out unless the command is a building order.
std::vector<int32_t> effective_units(const TCommandLine& cmd) {
  std::vector<int32_t> kept;
  kept.reserve(cmd.units.size());
  for (size_t i = 0; i < cmd.units.size(); ++i) {
    const int32_t n = cmd.units[i];
    // The first unit always stays, whatever it is. For 'M' with a factory, a person and a
    // laboratory the result is the factory and the person; for 'j' all three remain.
    if (i > 0 && !is_building_order(cmd.command)) {
      const int32_t kind = building_kind_of(object_by_number(n));
      if (kind == kBuildingWorkshop || kind == kBuildingFactory ||
          (kind >= kBuildingLab && kind <= kBuildingLabFull)) {
        continue;
      }
    }
    kept.push_back(n);
  }
  return kept;
}

// Whether the line is dropped for its target (no tasks, no script event).
bool target_missing(const TCommandLine& cmd, PQMUnit target) {
  // 'k' has no target object; its value is an area number, and one outside the map's areas drops
  // the line in the same way.
  if (cmd.command == 'k') return cmd.value < 1 || cmd.value > map::MapModel.AreaCount;
  if (!needs_target(cmd.command)) return false;
  return target == nullptr || !target->placed;
}

void apply_units(const TCommandLine& cmd) {
  const uint8_t c = cmd.command;
  const PQMUnit target = cmd.target_number >= 1 && cmd.target_number <= kMaxObjects
                             ? object_by_number(cmd.target_number)
                             : nullptr;
  // Leaves before the loop and before the events, so scripts do not hear of an order that had no
  // valid target.
  if (target_missing(cmd, target)) return;
  const std::vector<int32_t> units = effective_units(cmd);
  const int32_t effective = static_cast<int32_t>(units.size());
  TAckState acks;
  for (const int32_t n : units) {
    const PQMUnit o = object_by_number(n);
    if (o == nullptr) continue;
    // A unit listed together with its own target is passed over, so it cannot be told to attack or
    // enter itself. 'T' and 'p' are not in the test and may name the unit itself.
    if (target != nullptr && o == target && (needs_target(c) || c == '5' || c == '<')) continue;
    apply_to_object(o, cmd, target, acks, effective);
  }
  // The events below are raised once per line, after the units have their tasks, and also when the
  // list was empty or none of the units existed.
  if (c == kCmdCustom) {
    raise_script_event(kScriptEventCustomCommand,
                       {cmd.custom[0], cmd.custom[1], cmd.custom[2], cmd.custom[3], cmd.custom[4], cmd.custom[5]});
    return;
  }
  if (c == kCmdNothing) return;
  raise_script_event(kScriptEventCommand, {static_cast<int32_t>(c)});
}

// 'P': key|value; pairs for the multiplayer players.
void player_options_line(TCommandCursor& cur) {
  // Pairs are applied one at a time, so those before a bad key stay in force. A value that is not
  // a number becomes -1: "3|1;4|x;" sets option 3 to 1 and option 4 to -1. Text without a closing
  // ';' is ignored.
  while (cur.rest().find(';') != std::string_view::npos) {
    std::string_view key_text, value_text;
    int32_t key = 0, value = 0;
    if (!cur.text_until('|', key_text) || !parse_integer(key_text, key) || key < 0) return;
    if (!cur.text_until(';', value_text)) return;
    if (!parse_integer(value_text, value)) value = -1;
    if (SimulationHooks.set_player_option) SimulationHooks.set_player_option(key, value);
  }
}

// '&': the replay's environment lines, read in full before anything changes.
void environment_line(TCommandCursor& cur) {
  const char which = cur.character("environment kind");
  // An unknown kind is ignored without an entry in the log, unlike a bad number, which throws.
  if (which != 'R' && which != 'S' && which != 'D') return;
  const std::string_view rest = cur.rest();
  std::vector<int32_t> numbers;
  size_t start = 0;
  // Each number must end with ';'; text behind the last one is not read. All of them are parsed
  // before the switch, so one bad number leaves seeds, speed and difficulty alone.
  for (size_t at = rest.find(';'); at != std::string_view::npos; at = rest.find(';', start)) {
    int32_t v = 0;
    if (!parse_integer(rest.substr(start, at - start), v)) throw TBadField{"environment number"};
    numbers.push_back(v);
    start = at + 1;
  }
  switch (which) {
    case 'R': {
      // The streams are stored from index 1, so numbers[0] goes to stream 1. A shorter list leaves
      // the remaining seeds alone, a longer one is cut. RestoreRandomStream must come after the
      // seeds are in place.
      const size_t count = std::min<size_t>(numbers.size(), foundation::kRandomStreamCount);
      for (size_t i = 0; i < count; ++i) foundation::RandomState.RandomStreams[i + 1] = numbers[i];
      foundation::RestoreRandomStream();
      break;
    }
    case 'S':
      if (numbers.empty()) throw TBadField{"game speed"};
      session::SessionValues.game_speed = std::min(numbers[0], 10);
      break;
    case 'D':
      if (numbers.empty() || numbers[0] < 0 || numbers[0] > 255) throw TBadField{"difficulty"};
      session::SessionValues.game_difficulty = numbers[0];
      break;
    default: break;
  }
}

void attitude_line(TCommandCursor& cur, uint8_t command) {
  const int32_t a = cur.digits_in(4, "side a", 0, kSideCount - 1);
  cur.skip(1, "side separator");
  const int32_t b = cur.digits_in(4, "side b", 0, kSideCount - 1);
  cur.skip(1, "side separator");
  const int32_t v = cur.digits_in(4, "attitude", 0, 3);
  // This variant has its fields checked like the other but changes nothing and raises no event.
  if (command == kCmdSideValue) return;
  // A side's value towards itself goes to a separate table of flags: a = b = 2 with value 1 sets
  // flag 2. Otherwise only the entry from a to b is written; the opposite direction needs a line
  // of its own.
  if (a == b) {
    foundation::GameTables.AttitudeFlags[static_cast<size_t>(a)] = v != 0;
  } else {
    foundation::GameTables.AttitudeTable[static_cast<size_t>(a)][static_cast<size_t>(b)] = static_cast<uint8_t>(v);
  }
  raise_script_event(kScriptEventDiplomacyChanged, {a, b, v});
}

void side_option_line(TCommandCursor& cur) {
  const auto option = static_cast<uint8_t>(cur.character("option"));
  const int32_t side = cur.digits_in(4, "side", 0, kSideCount - 1);
  cur.skip(1, "side separator");
  const bool on = cur.digits(4, "option value") != 0;
  cur.skip(1, "option separator");
  const auto s = static_cast<size_t>(side);
  // All fields are read before this point, so a damaged line changes no option. Any value other
  // than 0 switches on, and an unknown option byte is ignored.
  switch (option) {
    case kOptionStandGround: WorldState.holdfreemode[s] = on; break;
    case kOptionRunAwayWounded: WorldState.run_away_wounded[s] = on; break;
    case kOptionRunAwayNonCombat: WorldState.run_away_non_combat[s] = on; break;
    case kOptionRunAwayVehicles: WorldState.run_away_vehicles[s] = on; break;
    default: break;
  }
}

void log_rejected(std::string_view line, const char* field) {
  ++CommandDecoderState.rejected_lines;
  foundation::WriteLog(kCommandLogChannel,
                       "command line dropped, bad " + std::string(field) + ": \"" + std::string(line) + "\"");
}

// The part of a tick-stream line that acts for another side than sender_side,
// empty when none does. A line that does not read as a command is left to
// DecodeCommand, which drops it as damaged.
std::string foreign_part(std::string_view line, int32_t sender_side) {
  TCommandCursor cur(line);
  try {
    // Follows the field order of DecodeCommand up to the unit list without applying anything. A
    // change to the line format has to be made in both places.
    cur.number("tick");
    const char mode = cur.character("mode");
    if (mode != '+' && mode != '>') return {};  // player options; state lines are refused anyway
    const auto command = static_cast<uint8_t>(cur.character("command"));
    if (command == ':') return {};  // a sync record carries its sender's position already
    if (sender_side < 1 || sender_side >= kSideCount) return "a player of no side";
    if (command == '+' || command == kCmdSideValue || command == kCmdSideOption) {
      // The option byte stands before the side in this command; in the other two the side comes
      // first.
      if (command == kCmdSideOption) cur.character("option");
      const int32_t side = cur.digits_in(4, "side", 0, kSideCount - 1);
      return side == sender_side ? std::string() : "a row of side " + std::to_string(side);
    }
    TCommandLine cmd;
    cmd.command = command;
    read_units(cur, cmd);
    std::vector<int32_t> numbers = cmd.units;
    // For 'f' the numbers are in own_moves and units is empty, for the rest it is the other way
    // round, so both are joined into one list.
    for (const TCommandLine::TOwnMove& m : cmd.own_moves) numbers.push_back(m.number);
    for (const int32_t n : numbers) {
      const PQMUnit o = object_by_number(n);
      // A number without an object belongs to nobody and does not make the line foreign;
      // apply_units and apply_own_moves skip it later.
      if (o != nullptr && o->side != sender_side)
        return "unit " + std::to_string(n) + " of side " + std::to_string(o->side);
    }
  } catch (const TBadField&) {
  }
  return {};
}

bool speaks(PQMUnit o, bool force) {
  if (!is_person(o)) return false;
  // Returns before the draw below, so a forced answer uses up no number of random stream 7.
  if (force) return true;
  const PQMUnit leader = SimulationObjectsHooks.selection_leader ? SimulationObjectsHooks.selection_leader() : nullptr;
  // Out of 100: 40 when there is no selection leader, 80 for the leader himself and 10 for anybody
  // else while there is one.
  const int32_t chance = leader == nullptr ? 40 : leader == o ? 80 : 10;
  return foundation::RandStream7(100) < chance;
}

}  // namespace decoder_impl

// pos counts from 1. "000123>" with pos 1 and count 6 gives 123 and moves pos to 7. Any missing or
// wrong character gives -1 and leaves pos unmoved.
int32_t ReadDigits(std::string_view line, int32_t& pos, int32_t count) {
  int32_t value = 0;
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(pos - 1 + i);
    if (pos < 1 || at >= line.size() || line[at] < '0' || line[at] > '9') return -1;
    value = value * 10 + (line[at] - '0');
  }
  pos += count;
  return value;
}

int32_t ReadNumber(std::string_view line, int32_t& pos) {
  if (pos < 1) return -1;
  int32_t value = 0;
  int32_t digits = 0;
  // Stops after nine digits instead of failing, so a tenth digit stays at pos for the caller to
  // deal with; the cursor's number() throws in that case.
  while (static_cast<size_t>(pos - 1) < line.size() && line[static_cast<size_t>(pos - 1)] >= '0' &&
         line[static_cast<size_t>(pos - 1)] <= '9' && digits < 9) {
    value = value * 10 + (line[static_cast<size_t>(pos - 1)] - '0');
    ++pos;
    ++digits;
  }
  return digits == 0 ? -1 : value;
}

bool ReadTick(std::string_view line, int32_t& pos, int32_t& tick, bool fixed) {
  // Both readers answer -1 on failure, so tick is -1 whenever the result is false.
  tick = fixed ? ReadDigits(line, pos, 6) : ReadNumber(line, pos);
  return tick >= 0;
}

bool AcknowledgeOrder(PQMUnit object, const TQMTask* node, bool force) {
  if (!decoder_impl::speaks(object, force)) return false;
  // The result says whether the person was chosen to speak, not whether anything was heard: it is
  // true even without a node or a hook. TAckState counts on that to stop forcing.
  if (node != nullptr && SimulationObjectsHooks.unit_exclamation) SimulationObjectsHooks.unit_exclamation(1, object, 0, false, node->code);
  return true;
}

bool AcknowledgeGroupOrder(PQMUnit object, bool force) {
  if (!decoder_impl::speaks(object, force)) return false;
  if (SimulationObjectsHooks.unit_exclamation) SimulationObjectsHooks.unit_exclamation(3, object, 0, false, ' ');
  return true;
}

void CheckSyncLine(std::string_view line, int32_t pos) {
  using namespace decoder_impl;
  TCommandDecoderState& st = CommandDecoderState;
  // Once a desync is found, later checksum lines are ignored until the state is reset.
  if (st.desynchronised) return;
  TCommandCursor cur(line);
  int32_t t = 0, slot = 0;
  uint32_t sum = 0;
  try {
    // pos counts from 1 while the cursor counts from 0, hence the minus one. DecodeCommand adds it
    // for the same reason.
    cur.skip(static_cast<size_t>(pos - 1), "sync position");
    t = cur.digits(6, "sync tick");
    cur.skip(1, "sync separator");
    slot = cur.digits_in(4, "player slot", 0, kSyncSlots - 1);
    cur.skip(1, "sync separator");
    // A checksum has ten digits, one more than digits() can hold, so it is read as 1 + 9. 4 and
    // 294967295 join to 4294967295, the largest value accepted.
    const int32_t high = cur.digits(1, "checksum");
    const int32_t low = cur.digits(9, "checksum");
    const uint64_t full = static_cast<uint64_t>(high) * 1000000000ull + static_cast<uint64_t>(low);
    if (full > UINT32_MAX) throw TBadField{"checksum"};
    sum = static_cast<uint32_t>(full);
  } catch (const TBadField& bad) {
    log_rejected(line, bad.field);
    return;
  }
  auto it = std::find_if(st.sync_records.begin(), st.sync_records.end(), [t](const TSyncRecord& r) { return r.tick == t; });
  // The first report for a tick opens its record at the front; reports of the other slots are then
  // added to it. A second report of the same slot overwrites the first.
  if (it == st.sync_records.end()) {
    st.sync_records.insert(st.sync_records.begin(), TSyncRecord{t, {}, {}});
    it = st.sync_records.begin();
  }
  TSyncRecord& record = *it;
  record.reported[static_cast<size_t>(slot)] = true;
  record.checksum[static_cast<size_t>(slot)] = sum;

  bool timeout = false, missing = false, mismatch = false, have_first = false;
  uint32_t first = 0;
  for (int32_t i = 0; i < kSyncSlots; ++i) {
    // Inactive slots are not waited for. Without the hook no slot counts, the record is complete
    // at once and is removed below.
    if (!SimulationHooks.sync_slot_active || !SimulationHooks.sync_slot_active(i)) continue;
    if (!record.reported[static_cast<size_t>(i)]) {
      // A record for tick 1000 still waits at tick 3100 and times out from 3101 on.
      if (t + kSyncTimeoutTicks < session::SessionValues.current_tick) {
        timeout = true;
      } else {
        missing = true;
      }
      continue;
    }
    const uint32_t s = record.checksum[static_cast<size_t>(i)];
    // Every later active slot is compared with the first one that reported; one difference is
    // enough for a mismatch.
    if (!have_first) {
      first = s;
      have_first = true;
    } else if (s != first) {
      mismatch = true;
    }
  }
  // Worked out before the counter below is raised. Four complete mismatched ticks bring the
  // counter from 0 to 4, and the fifth then meets the condition, provided detection is on. A
  // timeout needs neither the counter nor desync_detection.
  const bool desync = timeout || (!missing && mismatch && st.consecutive_mismatches >= kDesyncMismatchTicks &&
                                  st.desync_detection);
  // Only complete ticks count, and the same tick is not counted twice in succession. One matching
  // tick sets the run back to 0 but keeps the total.
  if (!missing && t != st.last_full_tick) {
    st.last_full_tick = t;
    st.last_full_mismatch = mismatch;
    if (mismatch) {
      // The counters stop at their top instead of wrapping back to 0.
      if (st.consecutive_mismatches < UINT8_MAX) ++st.consecutive_mismatches;
      if (st.total_mismatches < UINT8_MAX) ++st.total_mismatches;
    } else {
      st.consecutive_mismatches = 0;
    }
  }
  if (desync) {
    if (SimulationHooks.write_desync_dump) SimulationHooks.write_desync_dump(t);
    // The copy has to be made before the erase, because record refers to the entry inside
    // sync_records.
    st.desync_record = record;
    st.desynchronised = true;
    st.sync_records.erase(it);
  } else if (!missing) {
    st.sync_records.erase(it);
  }
}

void DecodeCommand(std::string_view line) {
  using namespace decoder_impl;
  if (multiplayer_game()) {
    foundation::WriteLog(kCommandLogChannel, std::to_string(session::SessionValues.current_tick) + " \"" + std::string(line) + "\"");
  }
  const bool replaying = SimulationHooks.replay_playing && SimulationHooks.replay_playing();
  // Recorded before parsing, so a recording also contains lines that are dropped below. During a
  // replay nothing is recorded again.
  if (!replaying && SimulationHooks.record_command_line) SimulationHooks.record_command_line(line);
  TCommandCursor cur(line);
  try {
    // The tick is checked for form and then discarded; the line is applied at once, so the caller
    // must choose the right moment.
    cur.number("tick");
    const char c1 = cur.character("mode");
    // 'P' here stands in the place of the mode. As a command byte behind '+' or '>' it is a
    // different order, the one that sets a class.
    if (c1 == 'P') {
      player_options_line(cur);
      return;
    }
    if (c1 == '&') {
      // The seeds, speed and difficulty change only from a replay's own lines,
      // never from a player's order or a peer.
      if (!replaying) throw TBadField{"state line outside a replay"};
      environment_line(cur);
      return;
    }
    if (c1 != '+' && c1 != '>') throw TBadField{"mode"};
    TCommandLine cmd;
    cmd.mode = c1;
    cmd.command = static_cast<uint8_t>(cur.character("command"));
    switch (cmd.command) {
      case ':':
        CheckSyncLine(line, static_cast<int32_t>(cur.position()) + 1);
        return;
      case '+':
      case kCmdSideValue: attitude_line(cur, cmd.command); return;
      case kCmdSideOption: side_option_line(cur); return;
      default: break;
    }
    // Both readers must finish before anything is applied; this is what keeps a damaged order from
    // reaching half of its units.
    read_units(cur, cmd);
    read_parameters(cur, cmd);
    if (cmd.command == 'f') {
      apply_own_moves(cmd);
      raise_script_event(kScriptEventCommand, {'f'});
      return;
    }
    apply_units(cmd);
  } catch (const TBadField& bad) {
    log_rejected(line, bad.field);
  }
}

void DecodeNetworkCommand(std::string_view line, int32_t sender_player, int32_t sender_side) {
  using namespace decoder_impl;
  // The side is checked before DecodeCommand, so a refused line is not recorded for the replay,
  // raises no event and is counted apart from damaged lines.
  const std::string foreign = foreign_part(line, sender_side);
  if (foreign.empty()) {
    DecodeCommand(line);
    return;
  }
  ++CommandDecoderState.refused_lines;
  foundation::WriteLog(kCommandLogChannel, "command line of player " + std::to_string(sender_player) + " (side " +
                                               std::to_string(sender_side) + ") refused, it acts for " + foreign +
                                               ": \"" + std::string(line) + "\"");
}

// Drops the side options and waiting sync records too, and lifts a desync, so checksum lines are
// examined again.
void ResetCommandDecoder() { CommandDecoderState = TCommandDecoderState{}; }

}  // namespace simulation
