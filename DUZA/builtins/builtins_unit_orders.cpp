// The order built-ins (ComMoveXY ... ComBuildBehemoth, ComCraneBuild) and their
// appending twins (AddCom...): scripts command units exactly as the player does.
//
// Every order becomes command text records (session/command_record.h): the head
// is the simulation's tick, the mode ("+" append while com_queue is true, ">"
// replace) and the order code; the units come from the script's list, 31 to a
// record; the tail carries the order's values in fixed texts with four-digit
// numbers. The records go through the command queue, so script orders reach the
// units through the same decoder as the player's, are recorded in replays and
// travel to every peer of a multiplayer game.
//
// Most orders differ only in code and tail shape: they are one table, run by one
// handler. The few with rules of their own (the attacker expansion, entering,
// linking and the three build orders) have handlers of their own. An AddCom
// built-in runs its twin with com_queue forced true and restores it afterwards.
#include <algorithm>
#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/script_report.h"
#include "DUZA/script_threads.h"
#include "foundation/process_helpers.h"
#include "session/command_record.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_services.h"

namespace duza {

namespace {

using session::zero_pad4;
using simulation::PQMUnit;

// The first and last order built-in, the distance to their twins, and the crane
// order with its twin.
constexpr int32_t kFirstOrder = 111;
constexpr int32_t kLastOrder = 170;
constexpr int32_t kTwinDistance = 60;
constexpr int32_t kCraneBuild = 566;
constexpr int32_t kAddCraneBuild = 567;

// The tail shapes of the table orders; the arguments after the unit list are
// read in the order the shape names them.
enum class TTail : uint8_t {
  kPlain,       // nothing
  kXY,          // " to:" X "," Y " "                         (x, y)
  kUnit,        // " unit:" U " "                             (unit)
  kTame,        // " unit:0000  to:" X "," Y " "              (x, y)
  kUnitPar,     // " unit:" U "  par:" P " "                  (unit, par)
  kXYPar,       // " to:" X "," Y "  par:" P " "              (x, y, par)
  kPlace,       // " unit:" U "  x:" X "  y:" Y " 0 " / " 1 " (x, y, unit)
  kPrefix,      // prefix P " "                               (par)
  kPrefixZero,  // prefix "0000 "                             ()
  kFour,        // " comb:" A " " B " " C " " D " "           (four numbers)
};

struct TOrderSpec {
  int32_t number;
  char code;
  TTail tail;
  const char* text = "";  // the prefix, or the remote flag " 1 " / " 0 " of a charge
};

constexpr TOrderSpec kOrders[] = {
    {111, 'M', TTail::kXY},          {112, 'm', TTail::kUnit},
    {113, 'k', TTail::kUnit},        {114, 'a', TTail::kXY},
    {116, '|', TTail::kXY},          {117, 'c', TTail::kXY},
    {118, '/', TTail::kXY},          {119, '\\', TTail::kUnit},
    {121, 'U', TTail::kPlain},       {122, 'u', TTail::kPlain},
    {123, 'P', TTail::kPrefix, " prof:"},
    {124, 'i', TTail::kPrefix, " tech:"},
    {125, 'j', TTail::kFour},        {126, '_', TTail::kPlain},
    {127, 'x', TTail::kPlain},       {128, 'L', TTail::kUnit},
    {129, 'R', TTail::kUnit},        {130, 'r', TTail::kUnit},
    {131, 'T', TTail::kTame},        {132, 'p', TTail::kPlace, " 0 "},
    {133, 'p', TTail::kPlace, " 1 "},
    {134, '*', TTail::kPlain},       {136, 'n', TTail::kPlain},
    {137, 'C', TTail::kPlain},       {138, 'W', TTail::kPlain},
    {139, 'F', TTail::kPlain},       {140, 'H', TTail::kPlain},
    {141, 'S', TTail::kPlain},       {142, 's', TTail::kPrefix, " wait:"},
    {143, '@', TTail::kPlain},       {144, '#', TTail::kPlain},
    {146, 'b', TTail::kPrefixZero, " unitcr:"},
    {147, 'b', TTail::kPrefix, " unitcr:"},
    {148, 'w', TTail::kPrefix, " weapon:"},
    {149, '-', TTail::kPrefix, " a_type:"},
    {150, 'O', TTail::kUnit},        {151, '<', TTail::kUnitPar},
    {152, 'I', TTail::kPlain},       {153, '%', TTail::kXY},
    {154, '&', TTail::kXY},          {155, 'h', TTail::kUnit},
    {156, 'e', TTail::kXYPar},       {157, 'g', TTail::kXY},
    {158, 'G', TTail::kXY},          {159, 'J', TTail::kPlain},
    {160, 'N', TTail::kXY},          {161, 'v', TTail::kUnit},
    {162, 'Z', TTail::kPlain},       {163, 'z', TTail::kPlain},
    {164, ';', TTail::kPrefix, " duza:"},
    {165, '4', TTail::kPlain},       {166, 't', TTail::kUnit},
    {167, 'Y', TTail::kUnit},        {168, 'Q', TTail::kUnit},
    {169, ']', TTail::kUnit},
};

const TOrderSpec* FindOrder(int32_t number) {
  for (const TOrderSpec& s : kOrders)
    if (s.number == number) return &s;
  return nullptr;
}

// The Com built-in an AddCom built-in runs.
int32_t TwinOf(int32_t addNumber) { return addNumber == kAddCraneBuild ? kCraneBuild : addNumber - kTwinDistance; }

// The editor reports list elements that are no object number; the game skips
// them silently.
void ReportBadUnit(int64_t number) {
  if (!foundation::ProcessState.isEditorProgram) return;
  const TDuzaThread* t = DuzaMachine.DuzaCurrentThread;
  DuzaRuntimeError(t, "Command error at " + std::to_string(t ? t->pc : 0) + ": Unit " + std::to_string(number) + "!");
}

std::vector<int64_t> UnitNumbers(TDuzaBuiltinCall& c) {
  std::vector<int64_t> units;
  for (const TDuzaVar& v : c.List(1).Items()) units.push_back(var_to_int(v));
  return units;
}

// DuzaOrderModeChar: "+" while com_queue, else ">".
char DuzaOrderModeChar() { return session::append_mode_char(DuzaBuiltinState.com_queue); }

// DuzaComSend: the head (tick, mode, code) and the units' records with the tail.
void DuzaComSend(const std::vector<int64_t>& units, char code, const std::string& tail) {
  const std::string head = session::zero_pad6(session::SessionValues.current_tick) + DuzaOrderModeChar() + code;
  session::script_order_text(head, units, tail, ReportBadUnit);
}

std::string XYTail(int32_t x, int32_t y) { return " to:" + zero_pad4(x) + "," + zero_pad4(y) + " "; }
std::string UnitTail(int32_t unit) { return " unit:" + zero_pad4(unit) + " "; }

// The hex check of the orders that name a hex: off the map nothing is sent.
bool HexChecked(TDuzaBuiltinCall& c, int32_t x, int32_t y) {
  if (!simulation::hex_out_of_map(x, y)) return true;
  DuzaRuntimeError(&c.thread, "Command to invalid hex!");
  return false;
}

void TableOrder(TDuzaBuiltinCall& c, const TOrderSpec& s) {
  std::string tail;
  switch (s.tail) {
    case TTail::kPlain: break;
    case TTail::kXY:
    case TTail::kTame:
    case TTail::kXYPar:
    case TTail::kPlace: {
      const int32_t x = c.Int(2), y = c.Int(3);
      if (!HexChecked(c, x, y)) return;
      if (s.tail == TTail::kXY) tail = XYTail(x, y);
      else if (s.tail == TTail::kTame) tail = UnitTail(0) + XYTail(x, y);
      else if (s.tail == TTail::kXYPar) tail = XYTail(x, y) + " par:" + zero_pad4(c.Int(4)) + " ";
      else tail = " unit:" + zero_pad4(c.Int(4)) + "  x:" + zero_pad4(x) + "  y:" + zero_pad4(y) + s.text;
      break;
    }
    case TTail::kUnit: tail = UnitTail(c.Int(2)); break;
    case TTail::kUnitPar: tail = " unit:" + zero_pad4(c.Int(2)) + "  par:" + zero_pad4(c.Int(3)) + " "; break;
    case TTail::kPrefix: tail = std::string(s.text) + zero_pad4(c.Int(2)) + " "; break;
    case TTail::kPrefixZero: tail = std::string(s.text) + zero_pad4(0) + " "; break;
    case TTail::kFour:
      tail = " comb:";
      for (int k = 2; k <= 5; ++k) tail += zero_pad4(c.Int(k)) + " ";
      break;
  }
  DuzaComSend(UnitNumbers(c), s.code, tail);
}

void TableOrderHandler(TDuzaBuiltinCall& c) {
  if (const TOrderSpec* s = FindOrder(c.number)) TableOrder(c, *s);
}

// The building kinds whose occupants fight for them.
bool FightsFromInside(const simulation::TQMUnit* o) {
  using namespace simulation;
  const int32_t kind = building_kind_of(o);
  return kind == kBuildingArmoury || kind == kBuildingBarracks || kind == kBuildingBreastwork || kind == kBuildingFort;
}

// DuzaComAttackUnits: a garrisoned building in the list attacks through its
// occupants (those not listed themselves); missing objects are dropped.
void ComAttackUnit(TDuzaBuiltinCall& c) {
  const std::vector<int64_t> given = UnitNumbers(c);
  std::vector<int64_t> attackers;
  const auto listed = [](const std::vector<int64_t>& list, int64_t n) {
    return std::find(list.begin(), list.end(), n) != list.end();
  };
  for (int64_t n : given) {
    const PQMUnit o = n >= 1 && n <= simulation::kMaxObjects ? simulation::object_by_number(static_cast<int32_t>(n)) : nullptr;
    if (!o) continue;
    if (o->placed && FightsFromInside(o)) {
      const auto* b = static_cast<const simulation::TQMBuilding*>(o);
      for (int i = 1; i <= b->occupant_count && i <= simulation::kMaxOccupants; ++i) {
        const PQMUnit p = b->occupants[static_cast<size_t>(i)];
        if (p && !listed(given, p->cislo) && !listed(attackers, p->cislo)) attackers.push_back(p->cislo);
      }
      continue;
    }
    attackers.push_back(n);
  }
  DuzaComSend(attackers, 'A', UnitTail(c.Int(2)));
}

void ComEnterUnit(TDuzaBuiltinCall& c) {
  const int32_t target = c.Int(2);
  const PQMUnit o = simulation::object_by_number(target);
  if (!o) return;
  DuzaComSend(UnitNumbers(c), o->kind == simulation::kKindVehicle ? 'E' : 'm', UnitTail(target));
}

void ComLinkTo(TDuzaBuiltinCall& c) {
  const int32_t person = c.Int(2);
  if (person <= 0) return;
  const PQMUnit op = simulation::find_link_operator(simulation::object_by_number(person));
  if (op) DuzaComSend(UnitNumbers(c), 'l', UnitTail(op->cislo));
}

// The three build orders: units, kind, x, y, direction; the result is the
// highest object number in use once the order is sent, 0 when nothing is sent.
enum class TBuildOrder { kPerson, kBehemoth, kCrane };

void BuildOrder(TDuzaBuiltinCall& c, TBuildOrder order) {
  set_var_int(c.result, 0);
  const std::vector<int64_t> units = UnitNumbers(c);
  const int32_t kind = c.Int(2), x = c.Int(3), y = c.Int(4), direction = c.Int(5);
  if (!HexChecked(c, x, y)) return;
  if (units.empty()) {
    if (order != TBuildOrder::kBehemoth) DuzaRuntimeError(&c.thread, "Units is nil!");
    return;
  }
  if (order != TBuildOrder::kBehemoth && foundation::ProcessState.isEditorProgram && (direction < 0 || direction > 5)) {
    DuzaRuntimeError(&c.thread, "Direction <" + std::to_string(direction) + "> not within [0..5]!");
    return;
  }
  const PQMUnit first =
      units.front() >= 1 && units.front() <= simulation::kMaxObjects ? simulation::object_by_number(static_cast<int32_t>(units.front())) : nullptr;
  if (!first) return;
  if (order == TBuildOrder::kCrane) {
    if (first->kind != simulation::kKindVehicle) return;
    const int32_t base = simulation::base_weapon(static_cast<const simulation::TQMVehicle*>(first)->weapon);
    if (base != simulation::kWeaponAmericanCrane && base != simulation::kWeaponRussianCrane) return;
  }
  const int32_t type = simulation::find_building_type(kind, first->nation);
  if (type == 0) return;
  if (order != TBuildOrder::kCrane && first->kind != simulation::kKindPerson) return;
  set_var_int(c.result, simulation::WorldState.ObjectTableCount);
  const std::string to = " to:" + zero_pad4(x) + "," + zero_pad4(y);
  if (order == TBuildOrder::kBehemoth)
    DuzaComSend(units, 'X', to + "  par:" + zero_pad4(direction) + " ");
  else
    DuzaComSend(units, 'B', to + " unitcr:" + zero_pad4(type) + "," + zero_pad4(direction) + " ");
}

void ComBuild(TDuzaBuiltinCall& c) { BuildOrder(c, TBuildOrder::kPerson); }
void ComBuildBehemoth(TDuzaBuiltinCall& c) { BuildOrder(c, TBuildOrder::kBehemoth); }
void ComCraneBuild(TDuzaBuiltinCall& c) { BuildOrder(c, TBuildOrder::kCrane); }

TDuzaBuiltinHandler OrderHandler(int32_t number) {
  switch (number) {
    case 115: return ComAttackUnit;
    case 120: return ComEnterUnit;
    case 135: return ComLinkTo;
    case 145: return ComBuild;
    case 170: return ComBuildBehemoth;
    case kCraneBuild: return ComCraneBuild;
    default: return FindOrder(number) ? TableOrderHandler : nullptr;
  }
}

// An AddCom built-in: its twin with com_queue true, the old value restored even
// when the twin fails.
void AppendingOrder(TDuzaBuiltinCall& c) {
  struct TRestore {
    bool saved = DuzaBuiltinState.com_queue;
    ~TRestore() { DuzaBuiltinState.com_queue = saved; }
  } restore;
  DuzaBuiltinState.com_queue = true;
  const int32_t twin = TwinOf(c.number);
  const TDuzaBuiltinHandler handler = OrderHandler(twin);
  if (!handler) return;
  const int32_t own = c.number;
  c.number = twin;  // the table handler finds its order by number
  handler(c);
  c.number = own;
}

}  // namespace

void DuzaSendOrder(const std::vector<int64_t>& units, char code, const std::string& tail) {
  DuzaComSend(units, code, tail);
}

void RegisterUnitOrderBuiltins() {
  for (int32_t n = kFirstOrder; n <= kLastOrder; ++n) {
    if (const TDuzaBuiltinHandler h = OrderHandler(n)) {
      DuzaRegisterBuiltin(n, h);
      DuzaRegisterBuiltin(n + kTwinDistance, AppendingOrder);
    }
  }
  DuzaRegisterBuiltin(kCraneBuild, ComCraneBuild);
  DuzaRegisterBuiltin(kAddCraneBuild, AppendingOrder);
}

}  // namespace duza
