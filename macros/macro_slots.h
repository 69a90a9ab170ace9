// The macro manager: the table of 256 macro slots of the computer players, the
// numbering of macros, the membership of game objects in them, the per-tick pass
// and the events the macros raise to the scripts.
//
// Numbers. A macro's number is what scripts see; its slot is the number mod 256.
// A slot's first number is its index (slot 0: 256), and every reuse adds 256 to
// the number it had, so numbers stay unique for a session; a freed slot keeps its
// number (and is saved with it) so the numbering goes on after a load.
//
// Membership. Every object carries the number of the one macro it belongs to
// (mc_commands, 0 none). A more important macro takes an object from a less
// important one, which remembers it; an object that a macro of equal or higher
// importance holds is only remembered by the newcomer. When a member leaves (it
// is removed, its macro ends, a taking tick is over) it goes back to the most
// important macro that remembers it, the lowest slot first among equals.
// Importances compare as signed bytes. The defend, repair and withdraw kinds
// hold their members only during their own acting tick (the taking bracket).
//
// Lists name objects by reference (macro_utilities.h): an entry whose object is
// gone names no object, even when a new object has its number.
//
// The tick. Every live slot runs once per tick: registries first (highest slot
// first), then the others by falling importance, the higher slot first among
// equal importance. A slot that an event handler ended (or reused) earlier in the
// same pass does not run. Events are raised at once (the handler may end or make
// macros); a kind re-checks its slot after every event it raises and stops when
// the slot is no longer the macro it was.
//
// The editor checks internal consistency and raises "Mc - internal error n."
// assertion failures; the game takes the same paths silently. Saved games are
// outside bytes in both programs: every slot, object, count and kind read is
// checked and a bad one refused with the line (macro_section.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "macros/macro_records.h"
#include "macros/macro_utilities.h"
#include "macros/skirmish_macro.h"

namespace duza {
struct TDuzaVar;
}

namespace macros {

constexpr int32_t kMacroSlots = 256;

// Macro kinds (the kind byte of a slot), named after the built-ins that make them.
constexpr uint8_t kMcFree = 0;
constexpr uint8_t kMcBase = 1;
constexpr uint8_t kMcMove = 2;
constexpr uint8_t kMcRegistry = 3;
constexpr uint8_t kMcDefend = 4;
constexpr uint8_t kMcAttack = 5;
constexpr uint8_t kMcPatrol = 6;
constexpr uint8_t kMcSkirmish = 7;
constexpr uint8_t kMcCustom = 8;
constexpr uint8_t kMcRepair = 9;
constexpr uint8_t kMcWithdraw = 10;
constexpr uint8_t kMcLastKind = 10;

// The script events the macros raise.
constexpr int32_t kEventMcDone = 24;
constexpr int32_t kEventMcRegistryResultChanges = 32;
constexpr int32_t kEventMcDefendTakesUnit = 33;
constexpr int32_t kEventMcDefendReturnsUnit = 34;
constexpr int32_t kEventMcAttackOutOfFuel = 35;
constexpr int32_t kEventMcAttackDone = 36;
constexpr int32_t kEventMcPatrolOutOfFuel = 37;
constexpr int32_t kEventMcPatrolSeesEnemy = 38;
constexpr int32_t kEventMcSVehicleAdded = 49;
constexpr int32_t kEventMcSNeedCrates = 50;
constexpr int32_t kEventMcRepairTakesUnit = 51;
constexpr int32_t kEventMcRepairReturnsUnit = 52;
constexpr int32_t kEventMcRepairCapturedVehicle = 53;
constexpr int32_t kEventMcRepairSavedVehicle = 54;
constexpr int32_t kEventMcWithdrawTakesUnit = 55;
constexpr int32_t kEventMcWithdrawReturnsUnit = 56;

// The states McDone reports (the script constants mc_done_*).
constexpr int32_t kMcDoneNormal = 0;       // mc_done_normal
constexpr int32_t kMcDoneNoPeople = 1;     // mc_done_no_people
constexpr int32_t kMcDoneKilled = -1;      // mc_done_killed
constexpr int32_t kMcDoneKilledByReg = -2;  // mc_done_killed_by_reg

// The importance a registry stores: 128, which reads as -128.
constexpr int8_t kRegistryImportance = -128;

// `TMcSlot`: one macro slot.
struct TMcSlot {
  int32_t id = 0;             // `id`: the number scripts see; 0 = never used; kept when freed
  uint8_t kind = kMcFree;     // `kind`: 0 free, 1..10
  int8_t importance = 0;      // `importance`: the priority the creating script gave
  TMcList units;              // the members (a move macro keeps 0 in vacated places)
  TMcList remembered;         // objects of this macro held by a more important one
  std::array<int8_t, 11> params{};  // `params` 1..10, meaning per kind
  // Base macro.
  std::vector<TMcBuildOrder> build_orders;
  std::vector<uint8_t> research;
  std::vector<TMcBaseJob> jobs;  // rebuilt from the orders when empty; not saved
  // Move macro.
  std::vector<TMcWaypoint> waypoints;
  std::vector<TMcMoveMember> member_states;  // parallel to units while made
  bool member_states_made = false;
  TObjectRef stuck;           // the member the movement code reported stuck this tick
  int16_t front_waypoint = 0;
  int16_t wait_gap = 0;
  // The separately allocated records of the kinds that have one.
  std::unique_ptr<TMcRegistry> registry;
  std::unique_ptr<TMcAttack> attack;
  std::unique_ptr<TMcPatrol> patrol;
  std::unique_ptr<TMcWithdraw> withdraw;
  std::unique_ptr<TMcDefend> defend;
  std::unique_ptr<TMcRepair> repair;
  std::unique_ptr<TMcSkirmish> skirmish;

  int8_t param(int32_t n) const { return params[static_cast<size_t>(n)]; }
};

// The macros' owner record.
struct TMacrosState {
  std::array<TMcSlot, kMacroSlots> slots;
  // One past the highest slot index handed out since the last clear; every loop
  // over the slots stops there.
  int32_t used_count = 0;
  // The slot of kind 4, 9 or 10 whose taking bracket is open, -1 none.
  int32_t taking_slot = -1;
  // The editor showed a skirmish main-list problem in this run (later ones are
  // passed over).
  bool main_list_error_shown = false;
  // The strength ratio's two weight vectors (macro_utilities.h).
  std::array<double, 3> weight_u{}, weight_v{};
};
extern TMacrosState Macros;

// Slot index of a macro number (its low byte).
inline int32_t McSlotOf(int32_t number) { return number & 0xFF; }
inline TMcSlot& McSlot(int32_t index) { return Macros.slots[static_cast<size_t>(index)]; }

// `McClearAll`: every slot and the used count zeroed (a new session).
void McClearAll();
// `McClearSlot`: every field of the slot zeroed except `id`.
void McClearSlot(int32_t index);
// `McAllocate`: the first free slot made ready, its new number returned, -1
// when all are in use. The creator writes id, kind and importance.
int32_t McAllocate();
// `McExists`: the number is a live macro.
bool McExists(int32_t number);
// The slot of a live macro of this number and kind, -1 otherwise.
int32_t McLiveSlot(int32_t number, uint8_t kind);
// Whether slot index still holds the live macro numbered id (after an event).
bool McStillLive(int32_t index, int32_t id);

// `set_unit_macro`: makes the object a member of the slot; the slot's unit count,
// or 0 when it went to the remembered list (or the list is full).
int32_t set_unit_macro(PQMUnit object, int32_t index);
// `McSetUnits`: the slot's lists start empty and take the listed objects; with
// crews a manual vehicle brings its driver and a driver his vehicle.
void McSetUnits(int32_t index, const duza::TDuzaVar& list, bool with_crews);
// `McSetParams`: the ten parameters from a list of [index, value] or bare indexes.
// A value outside -128..127 raises ERangeError.
void McSetParams(int32_t index, const duza::TDuzaVar& list);
// The parameters such a list gives (McSetParams without a slot).
std::array<int8_t, 11> McParseParams(const duza::TDuzaVar& list);
// `McGetUnits`: the members and then the remembered objects (a candidate list for
// the taking kinds); an empty list for none.
std::vector<int32_t> McGetUnits(int32_t index, int32_t spec);
// `McAddUnit`, `McRemoveUnit`: a script adds or removes one object.
bool McAddUnit(int32_t index, int32_t number, int32_t spec);
bool McRemoveUnit(int32_t index, int32_t number, int32_t spec);
// `McReleaseUnit`: a member leaves; it goes back to the most important macro that
// remembers it, or to none.
void McReleaseUnit(PQMUnit object);
// `McCompactUnits`: places of 0 go; places of gone objects go too when the list
// held 100 or more.
void McCompactUnits(int32_t index);

// `Close_mc`: ends the live macro (members released, the kind's close run, the
// slot freed); false when the number is not live. Raises no event.
bool Close_mc(int32_t number);
// `McCloseAll`: every live macro closed, no events (the end of a session).
void McCloseAll();
// Raises McDone(number, state) and closes the macro.
void McDoneAndClose(int32_t number, int32_t state);

// `McTickAll`: every live macro's tick in the manager's order.
void McTickAll();
// The slot indexes in the order McTickAll runs them (tests read it).
std::vector<int32_t> McTickOrder();

// The taking bracket of kinds 4, 9 and 10.
void McBeginTaking(int32_t index);           // `McBeginTaking`
bool McCanTake(int32_t index, PQMUnit object);  // `McCanTake`
int32_t McTakeUnit(PQMUnit object);           // `McTakeUnit`
int32_t McEndTaking(int32_t index);           // `McEndTaking`

// `McReportCapturedVehicle`: a macro's member captured a vehicle.
void McReportCapturedVehicle(PQMUnit capturer, PQMUnit vehicle);

// `McTaskUnreachable`: the object's head task was dropped as unreachable; a
// skirmish macro it belongs to gives up a crate place.
void McTaskUnreachable(PQMUnit object);
// A macro's mechanic brought a vehicle out of the red: a repair macro tells its
// scripts (McRepairSavedVehicle).
void McReportSavedVehicle(PQMUnit mechanic, PQMUnit vehicle);

// Raises a macro event with two arguments to the scripts.
void McRaise(int32_t event, int32_t a, int32_t b);
// The same with four arguments.
void McRaise(int32_t event, int32_t a, int32_t b, int32_t c, int32_t d);
// A script warning of the running thread (the scripts' run-time error report).
void McScriptWarning(const char* text);
// An internal consistency check: the editor raises "Mc - internal error n.",
// the game goes on.
void McCheck(bool holds, int32_t n);
// Another consistency check of the editor with its own text.
void McAssert(bool holds, const char* text);

}  // namespace macros
