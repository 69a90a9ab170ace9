/*
 * Saves the macro slot table to the game-state stream and reads it back. Writing walks the slots
 * up to Macros.used_count and puts a line with number and kind before each slot's body. Reading
 * clears the table first, derives the slot from each number it reads and fills it. Empty lists, a
 * zero importance and all-zero parameters are not written, so loading relies on the cleared slot
 * to supply them. Lines special to a kind go through that kind's own save and load functions,
 * picked by slot.kind, which must therefore be set before the body is read.
 */
#include "macros/macro_section.h"

#include <array>
#include <string>

#include "macros/attack_macro.h"
#include "macros/base_macro.h"
#include "macros/defend_macro.h"
#include "macros/repair_macro.h"
#include "macros/skirmish_macro.h"
#include "macros/macro_slots.h"
#include "macros/move_macro.h"
#include "macros/patrol_macro.h"
#include "macros/registry_macro.h"
#include "macros/withdraw_macro.h"
#include "session/synchronised/keyword_stream.h"

namespace macros {

using session::kw;
using session::savestream;

namespace {

// An empty list writes nothing, so to the reader a missing keyword means an empty list. Only the
// object numbers are stored.
void save_entries(savestream& s, kw keyword, const TMcList& list) {
  if (list.empty()) return;
  s.sl_write_line(keyword, {static_cast<int32_t>(list.size())});
  for (const TObjectRef& r : list) s.sl_write_int(r.number);
  s.sl_write_eoln();
}

// The references are rebuilt from the saved numbers. The old content is dropped first, so a second
// list under the same keyword replaces the first instead of adding to it.
void load_entries(savestream& s, TMcList& list) {
  const int32_t count = McReadCount(s, kMcListCapacity, "Member");
  list.clear();
  for (int32_t i = 0; i < count; ++i) list.push_back(McRefOf(McReadObjectNumber(s)));
}

// Whether the slot has lines of its kind to save.
bool has_specs(int32_t index) {
  const TMcSlot& slot = McSlot(index);
  switch (slot.kind) {
    case kMcBase: return true;
    case kMcMove: return McMoveHasSpecs(index);
    case kMcRegistry: return slot.registry != nullptr;
    case kMcAttack: return slot.attack != nullptr;
    case kMcPatrol: return slot.patrol != nullptr;
    case kMcWithdraw: return slot.withdraw != nullptr;
    case kMcDefend: return slot.defend != nullptr;
    case kMcRepair: return slot.repair != nullptr;
    case kMcSkirmish: return slot.skirmish != nullptr;
    default: return false;
  }
}

// Whether a live slot of the kind has everything its tick needs.
bool complete(const TMcSlot& slot) {
  // Base and move macros keep their data in the slot itself and a custom macro has no record, so
  // these kinds pass without a test.
  switch (slot.kind) {
    case kMcRegistry: return slot.registry != nullptr;
    case kMcAttack: return slot.attack != nullptr;
    case kMcPatrol: return slot.patrol != nullptr;
    case kMcWithdraw: return slot.withdraw != nullptr;
    case kMcDefend: return slot.defend != nullptr;
    case kMcRepair: return slot.repair != nullptr;
    case kMcSkirmish: return slot.skirmish != nullptr;
    default: return true;
  }
}

// A kind added here also needs its cases in has_specs, complete and the two SPECS switches, or its
// record is neither saved nor loaded.
bool kept_kind(int32_t kind) {
  return kind == kMcBase || kind == kMcMove || kind == kMcRegistry || kind == kMcAttack || kind == kMcPatrol ||
         kind == kMcCustom || kind == kMcWithdraw || kind == kMcDefend || kind == kMcRepair || kind == kMcSkirmish;
}

void write_slot(savestream& s, int32_t index) {
  const TMcSlot& slot = McSlot(index);
  s.sl_write_line(kw::IDENT, {slot.id, slot.kind});
  // A freed slot is its IDENT line alone, with no LAST after it. ReadMacroCommands mirrors this by
  // not calling McLoadSlot for kind 0.
  if (slot.kind == kMcFree) return;
  s.sl_indent();
  McSaveSlot(s, index);
  s.sl_unindent();
}

}  // namespace

void McSaveSlot(savestream& s, int32_t index) {
  const TMcSlot& slot = McSlot(index);
  if (slot.importance != 0) s.sl_write_line(kw::IMPORTANCE, {slot.importance});
  save_entries(s, kw::UNITS, slot.units);
  save_entries(s, kw::REMEMBER, slot.remembered);
  // Trailing zeros are cut but zeros in between are kept, since position gives the parameter its
  // index. With parameter 1 at 5, parameter 4 at 2 and the rest 0, last is 4 and the values
  // written are 5 0 0 2.
  int32_t last = 0;
  for (int32_t n = 1; n <= 10; ++n)
    if (slot.param(n) != 0) last = n;
  if (last > 0) {
    s.sl_write_line(kw::PARAMS, {last});
    for (int32_t n = 1; n <= last; ++n) s.sl_write_int(slot.param(n));
    s.sl_write_eoln();
  }
  // This test also guards the dereference of slot.registry in the switch below.
  if (has_specs(index)) {
    s.sl_write_keyword_ln(kw::SPECS);
    s.sl_indent();
    switch (slot.kind) {
      case kMcBase: McBaseSave(s, index); break;
      case kMcMove: McMoveSave(s, index); break;
      case kMcRegistry: McRegistrySave(s, *slot.registry); break;
      case kMcAttack: McAttackSave(s, index); break;
      case kMcPatrol: McPatrolSave(s, index); break;
      case kMcWithdraw: McWithdrawSave(s, index); break;
      case kMcDefend: McDefendSave(s, index); break;
      case kMcRepair: McRepairSave(s, index); break;
      case kMcSkirmish: McSkirmishSave(s, index); break;
      default: break;
    }
    s.sl_unindent();
    s.sl_write_keyword_ln(kw::END_OF_SPECS);
  }
  s.sl_write_keyword_ln(kw::LAST);
}

// The keywords may come in any order, and the loop ends at LAST. The caller must have set the
// slot's id and kind, because SPECS and the final check depend on them.
void McLoadSlot(savestream& s, int32_t index) {
  TMcSlot& slot = McSlot(index);
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::IMPORTANCE: slot.importance = static_cast<int8_t>(s.sl_read_int_in(-128, 127, "Importance")); break;
      case kw::UNITS: load_entries(s, slot.units); break;
      case kw::REMEMBER: load_entries(s, slot.remembered); break;
      case kw::PARAMS: {
        const int32_t last = s.sl_read_int_in(0, 10, "Parameter count");
        slot.params.fill(0);
        for (int32_t n = 1; n <= last; ++n)
          slot.params[static_cast<size_t>(n)] = static_cast<int8_t>(s.sl_read_int_in(-128, 127, "Parameter"));
        break;
      }
      case kw::SPECS:
        switch (slot.kind) {
          case kMcBase: McBaseLoad(s, index); break;
          case kMcMove: McMoveLoad(s, index); break;
          case kMcRegistry: McRegistryLoad(s, index); break;
          case kMcAttack: McAttackLoad(s, index); break;
          case kMcPatrol: McPatrolLoad(s, index); break;
          case kMcWithdraw: McWithdrawLoad(s, index); break;
          case kMcDefend: McDefendLoad(s, index); break;
          case kMcRepair: McRepairLoad(s, index); break;
          case kMcSkirmish: McSkirmishLoad(s, index); break;
          default: s.sl_error("Mc load error.");
        }
        break;
      case kw::LAST:
        if (!complete(slot)) s.sl_error("Macro " + std::to_string(slot.id) + " has no record of its kind");
        return;
      default: McUnexpected(s, k);
    }
  }
}

void WriteMacroCommands(savestream& s) {
  s.sl_write_keyword_ln(kw::MC_COMMANDS);
  s.sl_indent();
  // Registries get a pass of their own so that they precede the macros that look them up while
  // loading.
  for (int32_t i = 0; i < Macros.used_count; ++i)
    if (McSlot(i).kind == kMcRegistry) write_slot(s, i);
  for (int32_t i = 0; i < Macros.used_count; ++i) {
    const TMcSlot& slot = McSlot(i);
    // A slot with id 0 was never used and is left out. A freed one still has its number, which
    // McAllocate needs to work out the next.
    if (slot.kind != kMcRegistry && (slot.kind != kMcFree || slot.id > 0)) write_slot(s, i);
  }
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_MC_COMMANDS);
  s.sl_write_eoln();
}

void ReadMacroCommands(savestream& s) {
  McClearAll();
  std::array<bool, kMacroSlots> given{};
  for (;;) {
    const int k = s.sl_read_keyword();
    if (k == static_cast<int>(kw::END_OF_MC_COMMANDS)) return;
    if (k != static_cast<int>(kw::IDENT)) McUnexpected(s, k);
    const int32_t number = s.sl_read_int_in(1, INT32_MAX, "Macro number");
    const int32_t kind = s.sl_read_int_in(0, kMcLastKind, "Macro kind");
    // The slot is not stored but taken from the low byte: number 517 goes to slot 5 and raises
    // used_count to at least 6. Numbers 5 and 261 share that slot too, so giving both in one
    // section is an error.
    const int32_t index = McSlotOf(number);
    if (given[static_cast<size_t>(index)]) s.sl_error("Macro slot " + std::to_string(index) + " given twice");
    given[static_cast<size_t>(index)] = true;
    if (kind != kMcFree && !kept_kind(kind))
      s.sl_error("Computer-player macro kind " + std::to_string(kind) + " is not kept by this program");
    TMcSlot& slot = McSlot(index);
    slot.id = number;
    slot.kind = static_cast<uint8_t>(kind);
    Macros.used_count = std::max(Macros.used_count, index + 1);
    if (kind != kMcFree) McLoadSlot(s, index);
  }
}

}  // namespace macros
