// The command text record: every order that changes the world, as one line.
//
//   tick (6+ digits) | mode ("+" append, ">" replace) | command byte |
//   count (4 digits) ":" unit ("," unit)... | parameter tail
//
// The decoder reads by position: all leading digits as the tick, one character
// of mode, one command byte, exactly 4 digits of count and, per unit, one
// separator and 4 digits, then each parameter by skipping its fixed text and
// reading 4 digits. The fixed texts of the tails, blanks included, are part of
// the format (" unit:0012  par:0003 "). Numbers are zero-padded decimals; one of
// 10000 or more keeps its 5 digits.
//
// The emitters name the selected units that the local player may command
// (is_orderable), in object-number order, 40 per record (the looping emitters
// write as many records as the selection needs; the others only the first 40),
// and hand each line to QueueCommandLine as due at the current tick. With the
// main-only flag only the selection's main unit is named. A selection in which
// no unit qualifies writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/objects/object_table.h"

namespace session {

using simulation::PQMUnit;

// Units named per record by the selection emitters, and the length at which a
// unit list stops early.
constexpr int32_t kUnitsPerRecord = 40;
constexpr size_t kUnitListLimit = 220;
// Formation entries per record; units per script record.
constexpr size_t kFormationEntriesPerRecord = 14;
constexpr size_t kScriptUnitsPerRecord = 31;
// The side-option record's command byte.
constexpr uint8_t kSideOptionCommand = 0x95;

// Zero-padded decimals of at least 4, 6 and 10 digits (negative values as 0).
std::string zero_pad4(int64_t n);
std::string zero_pad6(int64_t n);
std::string zero_pad10(int64_t n);
// "+" when append, else ">".
char append_mode_char(bool append);

// The object exists, is placed, is selected and belongs to the player's side
// (any side while the player has none).
bool is_orderable(PQMUnit object);
// The selection field from the start position (see the looping emitters): the
// count, ":" and up to maxUnits numbers; empty when none qualifies. start becomes
// the position of the next unit, or -1 when the walk reached the end.
std::string order_selection_text(bool mainOnly, int32_t& start, int32_t maxUnits);
// The selection field of the first 40 qualifying units.
std::string order_selection_first40(bool mainOnly);

// The tick, the mode and the command byte that start every order record.
std::string order_head(uint8_t code, bool append);

// The looping emitters, one per tail shape: nothing; " unit:" U; " unit:" U
// " to:" X "," Y; " unit:" U " par:" P; " to:" X "," Y; " to:" X "," Y " par:" P.
void order_plain(uint8_t code, bool append, bool mainOnly);  // no tail (not during an in-game sequence)
void order_unit(uint8_t code, bool append, bool mainOnly, int32_t unit);  // an object
void order_unit_to(uint8_t code, bool append, bool mainOnly, int32_t unit, int32_t x, int32_t y);  // an object and a hex
void order_unit_par(uint8_t code, bool append, bool mainOnly, int32_t unit, int32_t par);  // an object and a value
void order_to(uint8_t code, bool append, bool mainOnly, int32_t x, int32_t y);  // a hex
void order_to_par(uint8_t code, bool append, bool mainOnly, int32_t x, int32_t y, int32_t par);  // a hex and a value
// One record naming the given unit alone, with " par:" P.
void order_one_unit_par(uint8_t code, bool append, int32_t unit, int32_t par);
void order_move(bool append, bool mainOnly, int32_t x, int32_t y);  // "M" to a hex
// A building of definition k facing d at the hex.
void order_build(bool append, bool mainOnly, int32_t x, int32_t y, int32_t k, int32_t d);
// First-40 emitters that write nothing during an in-game sequence.
void order_upgrade(bool append, bool mainOnly, int32_t upgrade);  // "b" an upgrade
void order_profession(bool append, bool mainOnly, int32_t profession);  // "P" a class to retrain to
void order_construct(bool append, bool mainOnly, int32_t chassis, int32_t engine, int32_t control, int32_t weapon);  // "j" a vehicle
void order_research(bool append, bool mainOnly, int32_t technology);  // "i" a technology
// Placing at a hex naming what stands there (0: a crate or nothing).
void order_place(bool append, bool mainOnly, int32_t unit, int32_t x, int32_t y, bool flag);
void order_set_option(bool append, bool mainOnly, int32_t option, int32_t value);  // "o" an order option
void order_weapon(bool append, bool mainOnly, int32_t weapon);  // "w" a weapon to mount

// One unit of a formation and its offset from the base hex.
struct TFormationEntry {
  int32_t unit = 0;
  int32_t dx = 0, dy = 0;
};
// Moves each unit to the base hex plus its offset (append: Shift held).
void order_formation(const std::vector<TFormationEntry>& entries, int32_t baseX, int32_t baseY, bool append);
// The side-option record: sub-code and value for the player's side.
void send_side_option(uint8_t subCode, int32_t value);
// Script orders: head (tick, mode, command) and tail from the built-in, units
// from a script list, 31 per record. Numbers below 0 or above 20000 are skipped
// and reported through badUnit when it is given.
void script_order_text(std::string_view head, const std::vector<int64_t>& units, std::string_view tail,
                       void (*badUnit)(int64_t number) = nullptr);

}  // namespace session
