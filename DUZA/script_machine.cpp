#include "DUZA/script_machine.h"

#include <climits>
#include <cstring>

#include "DUZA/builtin_table.h"
#include "DUZA/game_variables.h"
#include "DUZA/script_code.h"
#include "DUZA/script_report.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"

namespace duza {

bool DuzaAnyBreakpoint = false;

namespace {

constexpr int8_t kScopeSlot = 100;  // an address resolved to an absolute parameter slot

// The parameter slot of local (distance, number), 0 when there is none.
int32_t LocalSlotIndex(const TDuzaThread& t, int32_t distance, int32_t number) {
  int64_t index = number;
  if (t.callDepth > 0) {
    const int64_t entry = static_cast<int64_t>(t.callDepth) - 2 - distance;
    if (entry < 0 || entry >= t.callDepth) return 0;
    index += t.calls[entry];
  }
  return index >= 1 && index <= kDuzaStackSize ? static_cast<int32_t>(index) : 0;
}

TDuzaVar* VariableAt(std::vector<TDuzaVar>& vars, int32_t k) {
  return k >= 1 && k < static_cast<int32_t>(vars.size()) ? &vars[k] : nullptr;
}

// The storage an address designates; nullptr for a game variable or a bad address.
TDuzaVar* Designated(TDuzaThread& t, const TDuzaVar& a) {
  switch (a.scope) {
    case kScopeGlobal: return VariableAt(DuzaScripts.globals, a.word);
    case kScopeExport: return VariableAt(DuzaScripts.exports, a.word);
    case kScopeModule: return VariableAt(DuzaScripts.modules, a.word);
    case kScopeSlot: return a.word >= 1 && a.word <= kDuzaStackSize ? &t.params[a.word] : nullptr;
    default:
      if (a.scope >= 0 && a.scope < kScopeSlot) {
        const int32_t slot = LocalSlotIndex(t, a.scope, a.word);
        return slot ? &t.params[slot] : nullptr;
      }
      return nullptr;
  }
}

bool Comparable(const TDuzaVar& x, const TDuzaVar& y) { return var_types_comparable(x.tag, y.tag); }

}  // namespace

int64_t DuzaExecute(TDuzaThread& t, int64_t max, bool stopAtBreakpoints) {
  DuzaCurrentThread = &t;
  const int32_t* code = DuzaCode.code.data();
  const uint8_t* breaks = DuzaCode.breakpoints.data();
  const bool testBreaks = stopAtBreakpoints && DuzaAnyBreakpoint && !DuzaCode.breakpoints.empty();
  TDuzaVar& reg = t.reg;
  TDuzaVar* vs = t.values.get();
  TDuzaVar* ps = t.params.get();
  int32_t pc = t.pc;
  int32_t vd = t.valueDepth;
  int32_t at = pc;
  int64_t n = 0;

#define SYNC() (t.pc = pc, t.valueDepth = vd)
  // A run-time error after which the thread goes on.
#define SOFT_ERROR(msg)           \
  do {                            \
    t.pc = at;                    \
    t.valueDepth = vd;            \
    DuzaRuntimeError(&t, (msg));  \
  } while (0)
  // A run-time error that ends the thread.
#define FATAL(msg)                \
  do {                            \
    t.pc = at;                    \
    t.valueDepth = vd;            \
    DuzaEndThread(t, (msg));      \
    return n;                     \
  } while (0)
#define NEED(k) \
  if (vd < (k)) FATAL("value stack underflow")
#define ROOM() \
  if (vd >= kDuzaStackSize) FATAL("value stack overflow")

  const uint32_t length = static_cast<uint32_t>(DuzaCode.code.size());
  while (n < max) {
    ++n;
    at = pc;
    if (static_cast<uint32_t>(pc) >= length) FATAL("code position outside the code");
    const int32_t op = code[pc++];
    switch (op) {
      case IFFALSE: {
        const int32_t target = code[pc++];
        if (reg.tag == kVarInt ? reg.word == 0 : var_to_int(reg) == 0) pc = target;
        break;
      }
      case IFTRUE: {
        const int32_t target = code[pc++];
        if (reg.tag == kVarInt ? reg.word != 0 : var_to_int(reg) != 0) pc = target;
        break;
      }
      case GO: pc = code[pc]; break;
      case ENABLE:
        if (t.record) t.record->enabled = true;
        break;
      case DISABLE:
        if (t.record) t.record->enabled = false;
        break;
      case ENABLE_MARKED:
      case DISABLE_MARKED: {
        const int32_t m = var_to_int(reg);
        const bool on = op == ENABLE_MARKED;
        for (auto& tr : DuzaScripts.triggers)
          if (tr->mark == m) tr->enabled = on;
        for (auto& h : DuzaScripts.events)
          if (h && h->mark == m) h->enabled = on;
        break;
      }
      case MARK:
        if (t.record) t.record->mark = var_to_int(reg);
        break;
      case SYNC: t.sync = 1; break;
      case ASYNC: t.sync = 0; break;
      case PLUS:
      case MINUS:
      case MUL: {
        NEED(1);
        TDuzaVar& x = vs[--vd];
        if (x.tag == kVarInt && reg.tag == kVarInt) {
          const uint32_t a = static_cast<uint32_t>(x.word), b = static_cast<uint32_t>(reg.word);
          reg.word = static_cast<int32_t>(op == PLUS ? a + b : op == MINUS ? a - b : a * b);
          break;
        }
        if (x.tag == kVarReal || reg.tag == kVarReal) {
          const double a = var_to_real(x), b = var_to_real(reg);
          set_var_real(reg, op == PLUS ? a + b : op == MINUS ? a - b : a * b);
        } else {
          const uint32_t a = static_cast<uint32_t>(var_to_int(x)), b = static_cast<uint32_t>(var_to_int(reg));
          set_var_int(reg, static_cast<int32_t>(op == PLUS ? a + b : op == MINUS ? a - b : a * b));
        }
        x.Clear();
        break;
      }
      case NEG: set_var_int(reg, static_cast<int32_t>(0u - static_cast<uint32_t>(var_to_int(reg)))); break;
      case DIV:
      case MOD: {
        NEED(1);
        TDuzaVar& x = vs[--vd];
        const int32_t a = x.tag == kVarInt ? x.word : var_to_int(x);
        const int32_t d = reg.tag == kVarInt ? reg.word : var_to_int(reg);
        x.Clear();
        if (d == 0) {
          set_var_int(reg, 0);
          SOFT_ERROR(op == DIV ? "division by zero (div), result counts as 0"
                               : "division by zero (mod), result counts as 0");
          break;
        }
        int32_t r;
        if (d == -1) r = op == DIV ? static_cast<int32_t>(0u - static_cast<uint32_t>(a)) : 0;
        else r = op == DIV ? a / d : a % d;
        set_var_int(reg, r);
        break;
      }
      case DIVREAL: {
        NEED(1);
        TDuzaVar& x = vs[--vd];
        const double a = var_to_real(x), d = var_to_real(reg);
        x.Clear();
        if (d == 0.0) {
          set_var_real(reg, 0.0);
          SOFT_ERROR("division by zero (/), result counts as 0.0");
          break;
        }
        set_var_real(reg, a / d);
        break;
      }
      case INC: set_var_int(reg, static_cast<int32_t>(static_cast<uint32_t>(var_to_int(reg)) + 1u)); break;
      case DEC: set_var_int(reg, static_cast<int32_t>(static_cast<uint32_t>(var_to_int(reg)) - 1u)); break;
      case EQUAL:
      case LESS:
      case LESSEQUAL:
      case GREATER:
      case GREATEREQUAL:
      case NONEQUAL: {
        NEED(1);
        TDuzaVar& x = vs[--vd];
        int r;
        if (x.tag == kVarInt && reg.tag == kVarInt) {
          r = x.word < reg.word ? -1 : (x.word > reg.word ? 1 : 0);
        } else if (Comparable(x, reg)) {
          r = var_compare(x, reg);
        } else {
          const int32_t a = var_to_int(x), b = var_to_int(reg);
          r = a < b ? -1 : (a > b ? 1 : 0);
        }
        x.Clear();
        bool v;
        switch (op) {
          case EQUAL: v = r == 0; break;
          case LESS: v = r < 0; break;
          case LESSEQUAL: v = r <= 0; break;
          case GREATER: v = r > 0; break;
          case GREATEREQUAL: v = r >= 0; break;
          default: v = r != 0; break;
        }
        set_var_bool(reg, v);
        break;
      }
      case AND:
      case OR:
      case XOR: {
        NEED(1);
        TDuzaVar& x = vs[--vd];
        const bool a = var_to_bool(x), b = var_to_bool(reg);
        x.Clear();
        set_var_bool(reg, op == AND ? (a && b) : op == OR ? (a || b) : (a != b));
        break;
      }
      case NOT: set_var_bool(reg, !var_to_bool(reg)); break;
      case EMPTY: set_var_empty_list(reg); break;
      case LIST: {
        NEED(1);
        TDuzaVar x = std::move(vs[--vd]);
        var_as_list(reg);
        auto& items = reg.MutableItems();
        items.insert(items.begin(), std::move(x));
        break;
      }
      case ADD: {
        NEED(1);
        TDuzaVar x = std::move(vs[--vd]);
        var_list_concat(reg, x);
        break;
      }
      case STR: {
        NEED(1);
        TDuzaVar x = std::move(vs[--vd]);
        if (x.tag == kVarString && x.str->refs == 1) {
          var_append_text(reg, x.str->bytes);
          reg = std::move(x);
        } else {
          std::string s = var_to_text(x);
          var_append_text(reg, s);
          reg = TDuzaVar::String(s);
        }
        break;
      }
      case ARRAY: {
        NEED(1);
        const int32_t i = var_to_int(reg);
        TDuzaVar x = std::move(vs[--vd]);
        var_as_list(x);
        const int32_t count = x.Count();
        const int64_t index = i <= 1 ? 1 : i;
        if (index <= count) {
          reg = x.Items()[index - 1];
        } else {
          set_var_int(reg, 0);
          if (!DuzaListRangeIgnored) {
            t.pc = at;
            t.valueDepth = vd;
            if (DuzaRuntimeErrorYesNo(&t, "reading beyond end of list: " + foundation::IntToStr(i) + " of " +
                                              var_to_text(x) + ", result set to 0, ignore further errors?") == 6)
              DuzaListRangeIgnored = true;
          }
        }
        break;
      }
      case IN: {
        NEED(1);
        TDuzaVar x = std::move(vs[--vd]);
        set_var_bool(reg, var_in(x, reg));
        break;
      }
      case UNION:
      case ISECT:
      case DIFF: {
        NEED(1);
        TDuzaVar x = std::move(vs[--vd]);
        if (op == UNION) var_union(x, reg);
        else if (op == ISECT) var_isect(x, reg);
        else var_diff(x, reg);
        break;
      }
      case DOUBLE:
        NEED(1);
        ROOM();
        vs[vd] = vs[vd - 1];
        ++vd;
        break;
      case PUSH:
        ROOM();
        vs[vd++] = std::move(reg);
        break;
      case POP:
        NEED(1);
        reg = std::move(vs[--vd]);
        break;
      case FOR_IN: {
        NEED(2);
        TDuzaVar& list = vs[vd - 1];
        var_as_list(list);
        if (list.Count() == 0) {
          set_var_bool(reg, false);
          break;
        }
        const TDuzaVar& a = vs[vd - 2];
        if (a.tag != kVarAddress) FATAL("cannot read address, loop ended");
        TDuzaVar element = list.PopFront();
        if (a.scope == kScopeQm) {
          DuzaSetQmVar(a.word, element);
        } else {
          TDuzaVar* target = Designated(t, a);
          if (!target) FATAL("bad address");
          *target = std::move(element);
        }
        set_var_bool(reg, true);
        break;
      }
      case FOR_TO:
      case FOR_DOWNTO: {
        NEED(2);
        const TDuzaVar& a = vs[vd - 2];
        if (a.tag != kVarAddress) FATAL("cannot read address, loop ended");
        const TDuzaVar& limit = vs[vd - 1];
        const int32_t lim = limit.tag == kVarInt ? limit.word : var_to_int(limit);
        int32_t v;
        if (a.scope == kScopeQm) {
          v = var_to_int(DuzaGetQmVar(a.word));
          v = static_cast<int32_t>(static_cast<uint32_t>(v) + (op == FOR_TO ? 1u : 0xFFFFFFFFu));
          DuzaSetQmVar(a.word, TDuzaVar::Int(v));
        } else {
          TDuzaVar* target = Designated(t, a);
          if (!target) FATAL("bad address");
          v = target->tag == kVarInt ? target->word : var_to_int(*target);
          v = static_cast<int32_t>(static_cast<uint32_t>(v) + (op == FOR_TO ? 1u : 0xFFFFFFFFu));
          if (target->tag == kVarInt) target->word = v;
          else set_var_int(*target, v);
        }
        set_var_bool(reg, op == FOR_TO ? lim >= v : lim <= v);
        break;
      }
      case PPUSH:
        if (t.paramDepth >= kDuzaStackSize) FATAL("parameter stack overflow");
        ps[++t.paramDepth] = reg;
        break;
      case PPOPN: {
        int32_t count = code[pc++];
        while (count-- > 0) {
          if (t.paramDepth > 0) --t.paramDepth;
          ps[t.paramDepth + 1].Clear();
        }
        break;
      }
      case LD_GLOB: reg = DuzaScripts.globals[code[pc]]; pc += 3; break;
      case LD_EXP: reg = DuzaScripts.exports[code[pc]]; pc += 3; break;
      case LD_LOC: reg = DuzaScripts.modules[code[pc]]; pc += 3; break;
      case LD_QMVAR: reg = DuzaGetQmVar(code[pc]); pc += 3; break;
      case LD_VAR: {
        const int32_t slot = LocalSlotIndex(t, code[pc], code[pc + 1]);
        pc += 3;
        if (!slot) FATAL("bad address");
        reg = ps[slot];
        break;
      }
      case LD_FROM_GLOB:
      case LD_FROM_EXP:
      case LD_FROM_LOC:
      case LD_FROM_VAR: {
        const TDuzaVar* holder;
        if (op == LD_FROM_VAR) {
          const int32_t slot = LocalSlotIndex(t, code[pc], code[pc + 1]);
          if (!slot) FATAL("bad address");
          holder = &ps[slot];
        } else {
          auto& vars = op == LD_FROM_GLOB ? DuzaScripts.globals : op == LD_FROM_EXP ? DuzaScripts.exports
                                                                                     : DuzaScripts.modules;
          holder = &vars[code[pc]];
        }
        pc += 3;
        if (holder->tag != kVarAddress) {
          set_var_int(reg, 0);
          SOFT_ERROR("cannot use address, result set to 0");
          break;
        }
        if (holder->scope == kScopeQm) {
          reg = DuzaGetQmVar(holder->word);
          break;
        }
        TDuzaVar* target = Designated(t, *holder);
        if (!target) FATAL("bad address");
        reg = *target;
        break;
      }
      case LD_FROM_QMVAR:
        SYNC();
        throw foundation::EQuelError("Unexpected instruction LD_FROM_QMVAR");
      case LD_ADDR_GLOB: reg = TDuzaVar::Address(kScopeGlobal, code[pc]); pc += 3; break;
      case LD_ADDR_EXP: reg = TDuzaVar::Address(kScopeExport, code[pc]); pc += 3; break;
      case LD_ADDR_LOC: reg = TDuzaVar::Address(kScopeModule, code[pc]); pc += 3; break;
      case LD_ADDR_QMVAR: reg = TDuzaVar::Address(kScopeQm, code[pc]); pc += 3; break;
      case LD_ADDR_VAR: {
        // Resolved now, so that the address keeps designating this frame's slot
        // when it is passed to a function.
        const int32_t slot = LocalSlotIndex(t, code[pc], code[pc + 1]);
        pc += 3;
        if (!slot) FATAL("bad address");
        reg = TDuzaVar::Address(kScopeSlot, slot);
        break;
      }
      case ST_TO_ADDR: {
        NEED(1);
        TDuzaVar x = std::move(vs[--vd]);
        if (x.tag != kVarAddress) {
          SOFT_ERROR("cannot read address, instruction ignored");
          break;
        }
        if (x.scope == kScopeQm) {
          SYNC();
          DuzaSetQmVar(x.word, reg);
          break;
        }
        TDuzaVar* target = Designated(t, x);
        if (!target) FATAL("bad address");
        *target = reg;
        break;
      }
      case LD_INT: reg = TDuzaVar::Int(code[pc++]); break;
      case LD_REAL: {
        const uint64_t bits = static_cast<uint32_t>(code[pc]) | (static_cast<uint64_t>(static_cast<uint32_t>(code[pc + 1])) << 32);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        pc += 2;
        set_var_real(reg, d);
        break;
      }
      case LD_STRING: reg = DuzaCode.strings[code[pc++] - 1]; break;
      case CALL_QM: {
        const int32_t k = code[pc];
        pc += 3;
        reg.Clear();
        SYNC();
        lastDuza = at;
        DuzaCallBuiltinChecked(k, reg, t);
        const int removed = DuzaBuiltinArgCount(k);
        for (int i = 0; i < removed; ++i) {
          if (t.paramDepth > 0) --t.paramDepth;
          ps[t.paramDepth + 1].Clear();
        }
        if (!t.active || t.waitKind != kWaitNone) {
          t.valueDepth = vd;
          return n;
        }
        break;
      }
      case CALL: {
        const int32_t target = code[pc], display = code[pc + 1], args = code[pc + 2];
        pc += 3;
        if (static_cast<int64_t>(t.callDepth) + display + 3 > kDuzaStackSize) FATAL("call stack overflow");
        if (args > t.paramDepth) FATAL("bad address");
        int32_t* cs = t.calls.get();
        cs[t.callDepth++] = pc;
        for (int32_t j = 0; j < display; ++j) {
          const int32_t index = t.callDepth - display - 2;
          // A body at call depth 0 has frame base 0.
          cs[t.callDepth] = index >= 0 ? cs[index] : 0;
          ++t.callDepth;
        }
        cs[t.callDepth++] = t.paramDepth - args;
        cs[t.callDepth++] = display;
        pc = target;
        break;
      }
      case RET: {
        int32_t* cs = t.calls.get();
        if (t.callDepth < 3) FATAL("bad address");
        const int32_t display = cs[--t.callDepth];
        const int32_t base = cs[--t.callDepth];
        if (display < 0 || display > t.callDepth - 1 || base < 0 || base > t.paramDepth) FATAL("bad address");
        while (t.paramDepth > base) ps[t.paramDepth--].Clear();
        t.callDepth -= display;
        pc = cs[--t.callDepth];
        break;
      }
      case END:
        t.active = false;
        SYNC();
        return n;
      case NOP: break;
      case NOP2: case NOP3: case NOP4: case NOP5: case NOP6: pc += op - NOP; break;
      default:
        SOFT_ERROR("unknown instruction code " + foundation::IntToStr(op) + ", instruction ignored");
        break;
    }
    if (testBreaks && static_cast<uint32_t>(pc) < length && breaks[pc] != 0) break;
  }
  SYNC();
  return n;
#undef SYNC
#undef SOFT_ERROR
#undef FATAL
#undef NEED
#undef ROOM
}

void DuzaExecInstruction(TDuzaThread& t) { DuzaExecute(t, 1, false); }

}  // namespace duza
