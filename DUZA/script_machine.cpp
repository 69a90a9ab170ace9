#include "DUZA/script_machine.h"

#include <climits>
#include <cstring>

#include "DUZA/builtin_table.h"
#include "DUZA/game_variables.h"
#include "DUZA/integer_steps.h"
#include "DUZA/script_code.h"
#include "DUZA/script_report.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "DUZA/script_threads.h"

namespace duza {

namespace {

// The storage an address designates; nullptr for a game variable or a bad address.
[[gnu::always_inline]] inline TDuzaVar* Designated(TDuzaThread& t, const TDuzaVar& a) { return DuzaDesignated(t, a); }

bool Comparable(const TDuzaVar& x, const TDuzaVar& y) { return var_types_comparable(x.tag, y.tag); }

// The text of a number or an address is shorter than this.
constexpr size_t kShortTextBytes = 64;

// A run counts the work of value operations for its own thread: the count its
// caller had not taken yet (a built-in that raised an event whose handler runs
// here) waits, and goes back when this run ends.
class ValueWorkOfThisRun {
 public:
  ValueWorkOfThisRun() : callers_(DuzaTakeValueWork()) {}
  ~ValueWorkOfThisRun() {
    DuzaTakeValueWork();
    DuzaPutValueWork(callers_);
  }
  ValueWorkOfThisRun(const ValueWorkOfThisRun&) = delete;
  ValueWorkOfThisRun& operator=(const ValueWorkOfThisRun&) = delete;

 private:
  int64_t callers_;
};

// In "v := v ^ e" and "v := v & e" the left operand shares its list or string
// with v, which the next instruction overwrites with the result. Dropping v's
// hold first lets the operation extend the value in place instead of copying
// it; nothing can read v in between, so the result is the same.
void ReleaseAssignedTwin(TDuzaThread& t, int32_t nextOp, int32_t vd, const TDuzaVar& x) {
  if (nextOp != ST_TO_ADDR || vd < 1) return;
  const TDuzaVar& a = t.values[vd - 1];
  if (a.tag != kVarAddress || a.scope == kScopeQm) return;
  TDuzaVar* target = Designated(t, a);
  if (target && target->tag == x.tag && target->raw == x.raw) target->Clear();
}

// Fast stores for the common cases; the general ones go through TDuzaVar.
// A value that holds no string or list is copied as one block, so a later
// read of the whole value finds it in one store.
[[gnu::always_inline]] inline void SetInt(TDuzaVar& v, int32_t value) { v.SetInt(value); }
[[gnu::always_inline]] inline void Assign(TDuzaVar& target, const TDuzaVar& source) {
  if (target.tag < kVarString && source.tag < kVarString) {
    std::memcpy(static_cast<void*>(&target), &source, sizeof target);
  } else {
    target = source;
  }
}

// Empties the parameter slots above base up to depth, a frame's slots on its
// return; gives the new depth. Slots that hold no string or list are cleared
// without a call.
[[gnu::always_inline]] inline int32_t ReleaseSlotsAbove(TDuzaVar* ps, int32_t depth, int32_t base) {
  for (; depth > base; --depth) {
    TDuzaVar& v = ps[depth];
    if (v.IsHeap()) v.Clear();
    else std::memset(static_cast<void*>(&v), 0, sizeof v);
  }
  return depth;
}

// Dispatch numbers beyond the instruction set: pairs run as one step.
enum : uint8_t {
  kFusedPushValue = kDuzaOpCount + 1,  // LD_INT/VAR/LOC/EXP/GLOB, PUSH
  kFusedPushAddress,                   // LD_ADDR_VAR/LOC/EXP/GLOB, PUSH
  kFusedBinary,                        // LD_INT/VAR/LOC/EXP, an arithmetic or comparison
  kFusedForIfFalse,                    // FOR_TO/FOR_DOWNTO, IFFALSE
  kFusedStoreGo,                       // ST_TO_ADDR, GO
  kFusedLoadBinary,                    // a load, PUSH, a load, an arithmetic or comparison
  kFusedBinaryStore,                   // an arithmetic or comparison, ST_TO_ADDR (and a GO after it)
  kFusedIntStep,                       // an integer step (see integer_steps.h)
  kFusedAppendOne,                     // EMPTY, LIST, ADD: "l ^ [e]"
  kFusedIntParam,                      // LD_INT, PPUSH: a local's or an argument's slot
  kFusedReturnVar,                     // LD_VAR, RET: a function's result and its return
  kFusedCallEnter,                     // CALL, and the callee's LD_INT and PPUSHes: its locals set up
  kDispatchCount
};

bool IsBinary(int32_t op) { return (op >= PLUS && op <= MOD && op != NEG) || (op >= EQUAL && op <= NONEQUAL); }
bool IsIntLoad(int32_t op) { return op == LD_INT || op == LD_VAR || op == LD_LOC || op == LD_EXP; }

// What the load instruction at position p (LD_INT, LD_VAR, LD_LOC, LD_EXP,
// LD_GLOB) gives: a stored value, or (source none) the immediate integer; false
// when the local slot does not exist.
[[gnu::always_inline]] inline bool LoadSource(TDuzaThread& t, const int32_t* code, int32_t p,
                                              const TDuzaVar*& source, int32_t& immediate) {
  source = nullptr;
  switch (code[p]) {
    case LD_INT: immediate = code[p + 1]; return true;
    case LD_VAR: {
      const int32_t slot = DuzaLocalSlot(t, code[p + 1], code[p + 2]);
      if (slot) source = &t.params[slot];
      return slot != 0;
    }
    case LD_LOC: source = &DuzaMachine.DuzaScripts.modules[code[p + 1]]; return true;
    case LD_EXP: source = &DuzaMachine.DuzaScripts.exports[code[p + 1]]; return true;
    default: source = &DuzaMachine.DuzaScripts.globals[code[p + 1]]; return true;
  }
}

// The integer a load instruction at position p gives; false when it gives
// something else or the slot does not exist.
[[gnu::always_inline]] inline bool IntOperand(TDuzaThread& t, const int32_t* code, int32_t p, int32_t& value) {
  const TDuzaVar* v;
  if (!LoadSource(t, code, p, v, value)) return false;
  if (!v) return true;
  value = v->word;
  return v->tag == kVarInt;
}

// a op b for two integers; false for a division by 0 or -1 (the plain
// instruction reports or defines those).
[[gnu::always_inline]] inline bool IntBinary(int32_t op, int32_t a, int32_t b, int32_t& r) {
  const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  switch (op) {
    case PLUS: r = static_cast<int32_t>(ua + ub); return true;
    case MINUS: r = static_cast<int32_t>(ua - ub); return true;
    case MUL: r = static_cast<int32_t>(ua * ub); return true;
    case DIV: if (b == 0 || b == -1) return false; r = a / b; return true;
    case MOD: if (b == 0 || b == -1) return false; r = a % b; return true;
    case EQUAL: r = a == b; return true;
    case LESS: r = a < b; return true;
    case LESSEQUAL: r = a <= b; return true;
    case GREATER: r = a > b; return true;
    case GREATEREQUAL: r = a >= b; return true;
    case NONEQUAL: r = a != b; return true;
    default: return false;
  }
}

}  // namespace

void DuzaPrepareDispatch() {
  const auto& code = DuzaCode.code;
  const size_t n = code.size();
  DuzaCode.plainOps.assign(n, 0);
  for (size_t p = 0; p < n; p += static_cast<size_t>(DuzaOpLength(code[p]))) {
    const int32_t op = code[p];
    const bool known = op >= 1 && op <= kDuzaOpCount && op != TICKTEST && op != TIME && op != LD_FROM_QMVAR &&
                       !(op >= LAND && op <= LNOT);
    DuzaCode.plainOps[p] = known ? static_cast<uint8_t>(op) : 0;
  }
  DuzaCode.fusedOps = DuzaCode.plainOps;
  for (size_t p = 0; p < n; p += static_cast<size_t>(DuzaOpLength(code[p]))) {
    const int32_t op = code[p];
    const size_t next = p + static_cast<size_t>(DuzaOpLength(op));
    if (DuzaCode.plainOps[p] == 0 || next >= n) continue;
    const int32_t op2 = code[next];
    uint8_t fused = 0;
    if (IsIntLoad(op) && op2 == PUSH && next + 1 < n && IsIntLoad(code[next + 1])) {
      const size_t last = next + 1 + static_cast<size_t>(DuzaOpLength(code[next + 1]));
      if (last < n && IsBinary(code[last])) {
        DuzaCode.fusedOps[p] = kFusedLoadBinary;
        continue;
      }
    }
    if (op == LD_INT && op2 == PPUSH) {
      DuzaCode.fusedOps[p] = kFusedIntParam;
      continue;
    }
    if (op == CALL && p + 1 < n) {
      // A function body begins by setting its result and locals to 0.
      const int32_t target = code[p + 1];
      if (target >= 0 && static_cast<size_t>(target) + 2 < n && DuzaCode.plainOps[static_cast<size_t>(target)] == LD_INT &&
          code[static_cast<size_t>(target) + 2] == PPUSH) {
        DuzaCode.fusedOps[p] = kFusedCallEnter;
        continue;
      }
    }
    if (op == LD_VAR && op2 == RET) {
      DuzaCode.fusedOps[p] = kFusedReturnVar;
      continue;
    }
    if (op == EMPTY && op2 == LIST && next + 1 < n && code[next + 1] == ADD) {
      DuzaCode.fusedOps[p] = kFusedAppendOne;
      continue;
    }
    if (IsBinary(op) && op2 == ST_TO_ADDR) {
      DuzaCode.fusedOps[p] = kFusedBinaryStore;
      continue;
    }
    if (op2 == PUSH && (op == LD_INT || op == LD_VAR || op == LD_LOC || op == LD_EXP || op == LD_GLOB))
      fused = kFusedPushValue;
    else if (op2 == PUSH && (op == LD_ADDR_VAR || op == LD_ADDR_LOC || op == LD_ADDR_EXP || op == LD_ADDR_GLOB))
      fused = kFusedPushAddress;
    else if (IsBinary(op2) && (op == LD_INT || op == LD_VAR || op == LD_LOC || op == LD_EXP))
      fused = kFusedBinary;
    else if (op2 == IFFALSE && (op == FOR_TO || op == FOR_DOWNTO))
      fused = kFusedForIfFalse;
    else if (op2 == GO && op == ST_TO_ADDR)
      fused = kFusedStoreGo;
    if (fused) DuzaCode.fusedOps[p] = fused;
  }
  DuzaCode.intSteps.clear();
  DuzaCode.intStepAt.assign(n, -1);
  // Steps do not overlap: compiled code enters a stretch only at its start
  // (a position inside one without a step of its own just runs its
  // instructions).
  TDuzaIntStep step;
  size_t covered = 0;
  for (size_t p = 0; p < n; p += static_cast<size_t>(DuzaOpLength(code[p]))) {
    if (p < covered || DuzaCode.plainOps[p] == 0 || !DuzaDecodeIntStep(code, static_cast<int32_t>(p), step))
      continue;
    covered = static_cast<size_t>(step.end);
    step.fallback = DuzaCode.fusedOps[p];
    DuzaCode.fusedOps[p] = kFusedIntStep;
    DuzaCode.intStepAt[p] = static_cast<int32_t>(DuzaCode.intSteps.size());
    DuzaCode.intSteps.push_back(step);
  }
  auto stepAt = [&](int32_t p) -> const TDuzaIntStep* {
    const int32_t k = p >= 0 && p < static_cast<int32_t>(n) ? DuzaCode.intStepAt[static_cast<size_t>(p)] : -1;
    return k < 0 ? nullptr : &DuzaCode.intSteps[static_cast<size_t>(k)];
  };
  for (TDuzaIntStep& s : DuzaCode.intSteps) {
    s.endNext = stepAt(s.end);
    s.jumpNext = s.jumps ? stepAt(s.jump) : nullptr;
    if (s.tail == kIntTailPPush && static_cast<size_t>(s.end) + 3 < n && DuzaCode.plainOps[static_cast<size_t>(s.end)] == CALL) {
      const int32_t target = code[static_cast<size_t>(s.end) + 1];
      if (target < 0 || static_cast<size_t>(target) + 2 >= n || DuzaCode.plainOps[static_cast<size_t>(target)] != LD_INT)
        continue;
      size_t body = static_cast<size_t>(target) + 2;
      while (body < n && code[body] == PPUSH && DuzaCode.plainOps[body] == PPUSH) ++body;
      s.callSlots = static_cast<int32_t>(body - static_cast<size_t>(target) - 2);
      s.callNext = s.callSlots > 0 ? stepAt(static_cast<int32_t>(body)) : nullptr;
    }
  }
  // A step that no step follows, and that the machine runs as one fused pair
  // as well (a count or for-in step, an address or a store step, an
  // argument's push, or a load, PUSH, a load
  // and an operator whose result stays in REG), is left to the machine:
  // entering the loop of steps for it alone costs more. Return steps stay:
  // the step they go on with is found as they return.
  // Dropping a step may leave the one before it alone in turn.
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (size_t p = 0; p < n; ++p) {
      const int32_t k = DuzaCode.intStepAt[p];
      if (k < 0) continue;
      const TDuzaIntStep& s = DuzaCode.intSteps[static_cast<size_t>(k)];
      if (s.endNext || s.jumpNext || s.callNext) continue;
      if (s.kind == kIntStepAddress || s.kind == kIntStepStore || s.kind == kIntStepForIn || s.kind == kIntStepAssign ||
          s.fallback == kFusedForIfFalse || (s.kind == kIntStepExpression && s.count < 3) ||
          (s.fallback == kFusedLoadBinary && s.tail == kIntTailNone && s.count == 4)) {
        DuzaCode.fusedOps[p] = s.fallback;
        DuzaCode.intStepAt[p] = -1;
        dropped = true;
      }
    }
    if (!dropped) break;
    for (TDuzaIntStep& s : DuzaCode.intSteps) {
      s.endNext = stepAt(s.end);
      s.jumpNext = s.jumps ? stepAt(s.jump) : nullptr;
      if (s.callNext) {
        const size_t body = static_cast<size_t>(code[static_cast<size_t>(s.end) + 1]) + 2 + static_cast<size_t>(s.callSlots);
        s.callNext = stepAt(static_cast<int32_t>(body));
      }
    }
  }
  // What a call from a step goes on with once it returns, and the stores to a
  // local that its function's return of that local follows.
  auto returnOf = [](const TDuzaIntStep* next) {
    return next && next->kind == kIntStepReturn ? next : nullptr;
  };
  for (TDuzaIntStep& s : DuzaCode.intSteps) {
    if (s.callNext) {
      const int32_t resume = s.end + 4;
      s.returnPush = static_cast<size_t>(resume) < n && DuzaCode.fusedOps[static_cast<size_t>(resume)] == PUSH;
      s.returnNext = stepAt(resume + (s.returnPush ? 1 : 0));
      s.callTarget = code[static_cast<size_t>(s.end) + 1];
      s.callDisplay = code[static_cast<size_t>(s.end) + 2];
      s.callArgs = code[static_cast<size_t>(s.end) + 3];
      s.callValue = code[static_cast<size_t>(s.callTarget) + 1];
    }
    const TDuzaIntStep* const ret = returnOf(s.tail == kIntTailStoreGo ? s.jumpNext : s.endNext);
    if (!ret) continue;
    if (s.kind == kIntStepStore || s.kind == kIntStepAssign) {
      s.returnStep = ret;
    } else if (s.kind == kIntStepExpression && s.target.kind == kIntOperandLocal &&
               s.target.number == ret->target.number) {
      for (TDuzaIntMicro& m : s.micro) {
        if (m.code != kIntEndStoreLocal && m.code != kIntEndStoreLocalGo) continue;
        const bool go = m.code == kIntEndStoreLocalGo;
        m.code = go ? kIntEndStoreLocalGoReturn : kIntEndStoreLocalReturn;
        s.returnStep = ret;
        // "v := local": the load runs on into the store and return.
        if (&m == &s.micro[1] && s.micro[0].code == kIntLoadLocal)
          s.micro[0].code = go ? kIntLoadLocalStoreGoReturn : kIntLoadLocalStoreReturn;
        break;
      }
    }
  }
  // Where the loop enters each step, once the micro operations are final.
  for (TDuzaIntStep& s : DuzaCode.intSteps) {
    s.entry = s.kind;
    if (s.kind == kIntStepExpression && s.mixed) {
      s.entry = kIntEntryMixed;
      continue;
    }
    const uint8_t only = s.micro[0].code;
    if (s.kind != kIntStepExpression || s.otherCount != 0) continue;
    if (only >= kIntLocalConstantIfFalse && only < kIntLocalConstantIfFalse + 14)
      s.entry = static_cast<uint8_t>(kIntEntryLocalConstantIfFalse + (only - kIntLocalConstantIfFalse));
    else if (only >= kIntLocalConstantPPush && only < kIntLocalConstantPPush + 14)
      s.entry = static_cast<uint8_t>(kIntEntryLocalConstantPPush + (only - kIntLocalConstantPPush));
    else if (only == kIntLoadLocalStoreReturn)
      s.entry = kIntEntryLoadStoreReturn;
    else if (only == kIntLoadLocalStoreGoReturn)
      s.entry = kIntEntryLoadStoreGoReturn;
    else if (only == kIntLoadLocal && s.micro[1].code == kIntEndPPush)
      s.entry = kIntEntryPushLocal;
  }
  for (TDuzaIntStep& s : DuzaCode.intSteps) {
    if (!s.callNext) continue;
    s.returnKind = s.returnNext ? s.returnNext->entry : static_cast<uint8_t>(kIntStepNone);
  }
}

int64_t DuzaExecute(TDuzaThread& t, int64_t max, bool stopAtBreakpoints) {
  DuzaMachine.DuzaCurrentThread = &t;
  const ValueWorkOfThisRun work;
  const int32_t* code = DuzaCode.code.data();
  const int32_t codeLength = DuzaCode.length();
  const uint8_t* breaks = DuzaCode.breakpoints.data();
  const bool testBreaks = stopAtBreakpoints && DuzaMachine.DuzaAnyBreakpoint && !DuzaCode.breakpoints.empty();
  // Short runs (single steps, small budgets) and runs that stop at breakpoints
  // count every instruction and take them one by one.
  const bool exact = testBreaks || max < (1 << 16);
  if (DuzaCode.plainOps.size() != DuzaCode.code.size()) DuzaPrepareDispatch();
  const uint8_t* const ops = exact ? DuzaCode.plainOps.data() : DuzaCode.fusedOps.data();
  TDuzaVar& reg = t.reg;
  TDuzaVar* vs = t.values.get();
  TDuzaVar* ps = t.params.get();
  int32_t pc = t.pc;
  int32_t vd = t.valueDepth;
  int32_t at = pc;
  int64_t left = max;
  int32_t op = 0;

  // Each handler ends with NEXT(), a computed goto; it never jumps out of a block
  // that still holds a value with a destructor (those blocks close first).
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
    return max - left;                     \
  } while (0)
// The work of the value operation just done, taken from the budget; a spent
// budget stops the run here, after the completed instruction, in both kinds of
// run, so the straight code between two jumps cannot hide work.
#define CHARGE()                        \
  do {                                  \
    left -= DuzaTakeValueWork();        \
    if (left <= 0) goto stop;           \
  } while (0)
// Runs a statement that may make a value beyond a limit (an operation, a
// built-in, a game variable's setter): EDuzaLimitError ends the thread at the
// instruction. Only these places catch, so the rest of the loop keeps its
// registers.
#define LIMITED(statement)                  \
  try {                                     \
    statement;                              \
  } catch (const EDuzaLimitError& e) {      \
    FATAL(e.what());                        \
  }
#define NEED(k) \
  if (vd < (k)) FATAL("value stack underflow")
#define ROOM() \
  if (vd >= kDuzaStackSize) FATAL("value stack overflow")

  static const void* const kLabels[kDispatchCount] = {
      &&L_UNKNOWN, &&L_IFFALSE, &&L_IFTRUE, &&L_GO, &&L_UNKNOWN, &&L_ENABLE, &&L_DISABLE, &&L_ENABLE_MARKED, &&L_DISABLE_MARKED, &&L_MARK, &&L_SYNC, &&L_ASYNC, &&L_PLUS, &&L_MINUS, &&L_NEG, &&L_MUL, &&L_DIV, &&L_MOD, &&L_DIVREAL, &&L_INC, &&L_DEC, &&L_EQUAL, &&L_LESS, &&L_LESSEQUAL, &&L_GREATER, &&L_GREATEREQUAL, &&L_NONEQUAL, &&L_AND, &&L_OR, &&L_XOR, &&L_NOT, &&L_UNKNOWN, &&L_UNKNOWN, &&L_UNKNOWN, &&L_UNKNOWN, &&L_EMPTY, &&L_LIST, &&L_ADD, &&L_STR, &&L_ARRAY, &&L_UNKNOWN, &&L_IN, &&L_UNION, &&L_ISECT, &&L_DIFF, &&L_DOUBLE, &&L_PUSH, &&L_POP, &&L_FOR_IN, &&L_FOR_TO, &&L_FOR_DOWNTO, &&L_PPUSH, &&L_PPOPN, &&L_LD_GLOB, &&L_LD_EXP, &&L_LD_LOC, &&L_LD_QMVAR, &&L_LD_VAR, &&L_LD_FROM_GLOB, &&L_LD_FROM_EXP, &&L_LD_FROM_LOC, &&L_LD_FROM_QMVAR, &&L_LD_FROM_VAR, &&L_LD_ADDR_GLOB, &&L_LD_ADDR_EXP, &&L_LD_ADDR_LOC, &&L_LD_ADDR_QMVAR, &&L_LD_ADDR_VAR, &&L_ST_TO_ADDR, &&L_LD_INT, &&L_LD_REAL, &&L_LD_STRING, &&L_CALL_QM, &&L_CALL, &&L_RET, &&L_END, &&L_NOP, &&L_NOP2, &&L_NOP3, &&L_NOP4, &&L_NOP5, &&L_NOP6, &&L_F_PUSH_VALUE, &&L_F_PUSH_ADDRESS, &&L_F_BINARY, &&L_F_FOR_IFFALSE, &&L_F_ST_GO, &&L_F_LOAD_BINARY, &&L_F_BINARY_STORE, &&L_F_INT_STEP, &&L_F_APPEND_ONE, &&L_F_INT_PARAM, &&L_F_RETURN_VAR, &&L_F_CALL_ENTER};
  const uint8_t* const breaksAt = breaks;
  // The budget is tested at every jump and call, and at every instruction when
  // the run is short or stops at breakpoints; code without a jump is straight
  // and ends by itself, so the count stays exact to within one stretch of it.
#define DISPATCH()     \
  do {                 \
    --left;            \
    at = pc;           \
    op = ops[pc++];    \
    goto* kLabels[op]; \
  } while (0)
#define NEXT()                                                                \
  do {                                                                        \
    if (exact && (left <= 0 || (testBreaks && breaksAt[pc] != 0))) goto stop; \
    DISPATCH();                                                               \
  } while (0)
#define FOR_STEP() \
    { \
      NEED(2); \
      const TDuzaVar& a = vs[vd - 2]; \
      if (a.tag != kVarAddress) FATAL("cannot read address, loop ended"); \
      const TDuzaVar& limit = vs[vd - 1]; \
      const int32_t lim = limit.tag == kVarInt ? limit.word : var_to_int(limit); \
      int32_t v; \
      if (a.scope == kScopeQm) { \
        v = var_to_int(DuzaGetQmVar(a.word)); \
        v = static_cast<int32_t>(static_cast<uint32_t>(v) + (op == FOR_TO ? 1u : 0xFFFFFFFFu)); \
        DuzaSetQmVar(a.word, TDuzaVar::Int(v)); \
      } else { \
        TDuzaVar* target = Designated(t, a); \
        if (!target) FATAL("bad address"); \
        v = target->tag == kVarInt ? target->word : var_to_int(*target); \
        v = static_cast<int32_t>(static_cast<uint32_t>(v) + (op == FOR_TO ? 1u : 0xFFFFFFFFu)); \
        if (target->tag == kVarInt) target->word = v; \
        else set_var_int(*target, v); \
      } \
      SetInt(reg, (op == FOR_TO ? lim >= v : lim <= v) ? 1 : 0); \
    }
#define CALL_STEP()                                                                             \
  do {                                                                                          \
    const int32_t target = code[pc], display = code[pc + 1], args = code[pc + 2];               \
    pc += 3;                                                                                    \
    if (static_cast<int64_t>(t.callDepth) + display + 3 > kDuzaStackSize) FATAL("call stack overflow"); \
    if (args > t.paramDepth) FATAL("bad address");                                              \
    int32_t* cs = t.calls.get();                                                                \
    int32_t depth = t.callDepth;                                                                \
    cs[depth++] = pc;                                                                           \
    for (int32_t j = 0; j < display; ++j) {                                                     \
      const int32_t index = depth - display - 2;                                                \
      /* A body at call depth 0 has frame base 0. */                                            \
      cs[depth] = index >= 0 ? cs[index] : 0;                                                   \
      ++depth;                                                                                  \
    }                                                                                           \
    cs[depth++] = t.paramDepth - args;                                                          \
    cs[depth++] = display;                                                                      \
    t.callDepth = depth;                                                                        \
    pc = target;                                                                                \
    if (left <= 0) goto stop;                                                                   \
  } while (0)
// After a return, a PUSH of the result at the caller's place runs with it
// (in runs that take fused steps; the others count and test each one).
#define RETURN_PUSH()                                               \
  if (!exact && ops[pc] == PUSH && vd < kDuzaStackSize) {           \
    std::memcpy(static_cast<void*>(&vs[vd++]), &reg, sizeof reg);   \
    reg.tag = kVarNone;                                             \
    --left;                                                         \
    at = pc++;                                                      \
  }
#define ST_STEP()                                           \
  do {                                                      \
    NEED(1);                                                \
    TDuzaVar& x = vs[--vd];                                 \
    if (x.tag != kVarAddress) {                             \
      x.Clear();                                            \
      SOFT_ERROR("cannot read address, instruction ignored"); \
    } else if (x.scope == kScopeQm) {                       \
      SYNC();                                               \
      LIMITED(DuzaSetQmVar(x.word, reg));                   \
      CHARGE();                                             \
    } else {                                                \
      TDuzaVar* target = Designated(t, x);                  \
      if (!target) FATAL("bad address");                    \
      Assign(*target, reg);                                 \
    }                                                       \
  } while (0)

  if (left <= 0) goto stop;
  DISPATCH();
  L_IFFALSE:
    {
      const int32_t target = code[pc++];
      if (reg.tag == kVarInt ? reg.word == 0 : var_to_int(reg) == 0) pc = target;
      if (left <= 0) goto stop;
      NEXT();
    }
  L_IFTRUE:
    {
      const int32_t target = code[pc++];
      if (reg.tag == kVarInt ? reg.word != 0 : var_to_int(reg) != 0) pc = target;
      if (left <= 0) goto stop;
      NEXT();
    }
  L_GO:
    pc = code[pc];
    if (left <= 0) goto stop;
    NEXT();
  L_ENABLE:
    if (t.record) t.record->enabled = true;
      NEXT();
  L_DISABLE:
    if (t.record) t.record->enabled = false;
      NEXT();
  L_ENABLE_MARKED:
  L_DISABLE_MARKED:
    {
      const int32_t m = var_to_int(reg);
      const bool on = op == ENABLE_MARKED;
      for (auto& tr : DuzaMachine.DuzaScripts.triggers)
        if (tr->mark == m) tr->enabled = on;
      for (auto& h : DuzaMachine.DuzaScripts.events)
        if (h && h->mark == m) h->enabled = on;
      NEXT();
    }
  L_MARK:
    if (t.record) t.record->mark = var_to_int(reg);
      NEXT();
  L_SYNC:
    t.sync = 1; NEXT();
  L_ASYNC:
    t.sync = 0; NEXT();
  L_PLUS:
  L_MINUS:
  L_MUL:
    {
      NEED(1);
      TDuzaVar& x = vs[--vd];
      if (x.tag == kVarInt && reg.tag == kVarInt) {
        const uint32_t a = static_cast<uint32_t>(x.word), b = static_cast<uint32_t>(reg.word);
        reg.word = static_cast<int32_t>(op == PLUS ? a + b : op == MINUS ? a - b : a * b);
        NEXT();
      }
      if (x.tag == kVarReal || reg.tag == kVarReal) {
        const double a = var_to_real(x), b = var_to_real(reg);
        set_var_real(reg, op == PLUS ? a + b : op == MINUS ? a - b : a * b);
      } else {
        const uint32_t a = static_cast<uint32_t>(var_to_int(x)), b = static_cast<uint32_t>(var_to_int(reg));
        SetInt(reg, static_cast<int32_t>(op == PLUS ? a + b : op == MINUS ? a - b : a * b));
      }
      x.Clear();
      NEXT();
    }
  L_NEG:
    SetInt(reg, static_cast<int32_t>(0u - static_cast<uint32_t>(var_to_int(reg)))); NEXT();
  L_DIV:
  L_MOD:
    {
      NEED(1);
      TDuzaVar& x = vs[--vd];
      const int32_t a = x.tag == kVarInt ? x.word : var_to_int(x);
      const int32_t d = reg.tag == kVarInt ? reg.word : var_to_int(reg);
      x.Clear();
      if (d == 0) {
        SetInt(reg, 0);
        SOFT_ERROR(op == DIV ? "division by zero (div), result counts as 0"
                             : "division by zero (mod), result counts as 0");
        NEXT();
      }
      int32_t r;
      if (d == -1) r = op == DIV ? static_cast<int32_t>(0u - static_cast<uint32_t>(a)) : 0;
      else r = op == DIV ? a / d : a % d;
      SetInt(reg, r);
      NEXT();
    }
  L_DIVREAL:
    {
      NEED(1);
      TDuzaVar& x = vs[--vd];
      const double a = var_to_real(x), d = var_to_real(reg);
      x.Clear();
      if (d == 0.0) {
        set_var_real(reg, 0.0);
        SOFT_ERROR("division by zero (/), result counts as 0.0");
        NEXT();
      }
      set_var_real(reg, a / d);
      NEXT();
    }
  L_INC:
    SetInt(reg, static_cast<int32_t>(static_cast<uint32_t>(var_to_int(reg)) + 1u)); NEXT();
  L_DEC:
    SetInt(reg, static_cast<int32_t>(static_cast<uint32_t>(var_to_int(reg)) - 1u)); NEXT();
  L_EQUAL:
  L_LESS:
  L_LESSEQUAL:
  L_GREATER:
  L_GREATEREQUAL:
  L_NONEQUAL:
    {
      NEED(1);
      TDuzaVar& x = vs[--vd];
      int r;
      bool scanned = false;
      if (x.tag == kVarInt && reg.tag == kVarInt) {
        r = x.word < reg.word ? -1 : (x.word > reg.word ? 1 : 0);
      } else if (Comparable(x, reg)) {
        r = var_compare(x, reg);
        scanned = true;
      } else {
        const int32_t a = var_to_int(x), b = var_to_int(reg);
        r = a < b ? -1 : (a > b ? 1 : 0);
      }
      x.Clear();
      const bool v = op == EQUAL ? r == 0 : op == LESS ? r < 0 : op == LESSEQUAL ? r <= 0 : op == GREATER ? r > 0
                     : op == GREATEREQUAL ? r >= 0 : r != 0;
      SetInt(reg, (v) ? 1 : 0);
      if (scanned) CHARGE();
      NEXT();
    }
  L_AND:
  L_OR:
  L_XOR:
    {
      NEED(1);
      TDuzaVar& x = vs[--vd];
      const bool a = var_to_bool(x), b = var_to_bool(reg);
      x.Clear();
      SetInt(reg, (op == AND ? (a && b) : op == OR ? (a || b) : (a != b)) ? 1 : 0);
      NEXT();
    }
  L_NOT:
    SetInt(reg, (!var_to_bool(reg)) ? 1 : 0); NEXT();
  L_EMPTY:
    set_var_empty_list(reg); NEXT();
  L_LIST:
    {
      NEED(1);
      TDuzaVar x = std::move(vs[--vd]);
      LIMITED(list_push_var(reg, std::move(x)));
      CHARGE();
    }
    NEXT();
  L_ADD:
    {
      NEED(1);
      TDuzaVar x = std::move(vs[--vd]);
      if (x.tag == kVarList) {
        // Checked before the variable lets go of the list, so a failure leaves it whole.
        LIMITED(DuzaCheckListConcat(reg, x));
        ReleaseAssignedTwin(t, code[pc], vd, x);
      }
      LIMITED(var_list_concat(reg, x));
      CHARGE();
    }
    NEXT();
  L_STR:
    {
      NEED(1);
      TDuzaVar x = std::move(vs[--vd]);
      if (x.tag == kVarString && reg.tag < kVarString &&
          x.str->bytes.size() <= static_cast<size_t>(kDuzaMaxTextBytes) - kShortTextBytes) {
        // A number or an address after a string: its text is too short to
        // pass the limit, and goes straight behind the string.
        ReleaseAssignedTwin(t, code[pc], vd, x);
        if (x.str->refs == 1) {
          var_append_text(reg, x.str->bytes);
          reg = std::move(x);
        } else {
          std::string joined;
          joined.reserve(x.str->bytes.size() + kShortTextBytes);
          joined = x.str->bytes;
          var_append_text(reg, joined);
          DuzaPutValueWork(static_cast<int64_t>(x.str->bytes.size()) / kDuzaTextBytesPerWorkUnit);
          reg = TDuzaVar::StringMove(std::move(joined));
        }
      } else {
        // Both texts are measured against the limit before the variable lets
        // go of its string, so a failure leaves it whole.
        std::string leftText, rightText;
        const std::string* front = &leftText;
        const std::string* back = &rightText;
        LIMITED({
          if (x.tag == kVarString) front = &x.str->bytes;
          else var_append_text(x, leftText);
          if (reg.tag == kVarString) back = &reg.str->bytes;
          else var_append_text(reg, rightText);
          DuzaCheckSize({0, static_cast<int64_t>(front->size() + back->size()), 0});
        });
        if (x.tag == kVarString) ReleaseAssignedTwin(t, code[pc], vd, x);
        if (x.tag == kVarString && x.str->refs == 1) {
          x.str->bytes += *back;
          DuzaStringChanged(x.str);
          DuzaPutValueWork(static_cast<int64_t>(back->size()) / kDuzaTextBytesPerWorkUnit);
          reg = std::move(x);
        } else {
          std::string joined;
          joined.reserve(front->size() + back->size());
          joined += *front;
          joined += *back;
          DuzaPutValueWork(static_cast<int64_t>(joined.size()) / kDuzaTextBytesPerWorkUnit);
          reg = TDuzaVar::StringMove(std::move(joined));
        }
      }
      CHARGE();
    }
    NEXT();
  L_ARRAY:
    {
      NEED(1);
      const int32_t i = var_to_int(reg);
      TDuzaVar x = std::move(vs[--vd]);
      var_as_list(x);
      const int32_t count = x.Count();
      const int64_t index = i <= 1 ? 1 : i;
      if (index <= count) {
        reg = x.Items()[index - 1];
      } else {
        SetInt(reg, 0);
        if (!DuzaMachine.DuzaListRangeIgnored) {
          t.pc = at;
          t.valueDepth = vd;
          std::string shown;
          LIMITED(shown = var_to_text(x));
          if (DuzaRuntimeErrorYesNo(&t, "reading beyond end of list: " + foundation::IntToStr(i) + " of " + shown +
                                            ", result set to 0, ignore further errors?") == 6)
            DuzaMachine.DuzaListRangeIgnored = true;
          CHARGE();
        }
      }
    }
    NEXT();
  L_IN:
    {
      NEED(1);
      TDuzaVar x = std::move(vs[--vd]);
      SetInt(reg, (var_in(x, reg)) ? 1 : 0);
      CHARGE();
    }
    NEXT();
  L_UNION:
  L_ISECT:
  L_DIFF:
    {
      NEED(1);
      TDuzaVar x = std::move(vs[--vd]);
      LIMITED({
        if (op == UNION) var_union(x, reg);
        else if (op == ISECT) var_isect(x, reg);
        else var_diff(x, reg);
      });
      CHARGE();
    }
    NEXT();
  L_DOUBLE:
    NEED(1);
      ROOM();
      vs[vd] = vs[vd - 1];
      ++vd;
      NEXT();
  L_PUSH:
    ROOM();
    // Slots above the depth hold no string or list, so the move is a plain copy.
    std::memcpy(static_cast<void*>(&vs[vd++]), &reg, sizeof reg);
    reg.tag = kVarNone;
    NEXT();
  L_POP:
    NEED(1);
      reg = std::move(vs[--vd]);
      NEXT();
  L_FOR_IN:
    {
      NEED(2);
      TDuzaVar& list = vs[vd - 1];
      var_as_list(list);
      if (list.Count() == 0) {
        SetInt(reg, (false) ? 1 : 0);
        NEXT();
      }
      const TDuzaVar& a = vs[vd - 2];
      if (a.tag != kVarAddress) FATAL("cannot read address, loop ended");
      TDuzaVar element = list.PopFront();
      if (a.scope == kScopeQm) {
        LIMITED(DuzaSetQmVar(a.word, element));
      } else {
        TDuzaVar* target = Designated(t, a);
        if (!target) FATAL("bad address");
        *target = std::move(element);
      }
      SetInt(reg, (true) ? 1 : 0);
      CHARGE();
    }
    NEXT();
  L_FOR_TO:
  L_FOR_DOWNTO:
    FOR_STEP();
    NEXT();
  L_F_FOR_IFFALSE:
    // FOR_TO or FOR_DOWNTO, then IFFALSE.
    op = code[at];
    FOR_STEP();
    --left;
    at = pc;
    if (reg.word == 0) pc = code[pc + 1];
    else pc += 2;
    if (left <= 0) goto stop;
    NEXT();
  L_PPUSH:
    if (t.paramDepth >= kDuzaStackSize) FATAL("parameter stack overflow");
    Assign(ps[++t.paramDepth], reg);
    NEXT();
  L_PPOPN:
    {
      int32_t count = code[pc++];
      while (count-- > 0) {
        if (t.paramDepth > 0) --t.paramDepth;
        ps[t.paramDepth + 1].Clear();
      }
      NEXT();
    }
  L_LD_GLOB:
    Assign(reg, DuzaMachine.DuzaScripts.globals[code[pc]]);
    pc += 3;
    NEXT();
  L_LD_EXP:
    Assign(reg, DuzaMachine.DuzaScripts.exports[code[pc]]);
    pc += 3;
    NEXT();
  L_LD_LOC:
    Assign(reg, DuzaMachine.DuzaScripts.modules[code[pc]]);
    pc += 3;
    NEXT();
  L_LD_QMVAR:
    LIMITED(reg = DuzaGetQmVar(code[pc]));
    pc += 3;
    CHARGE();
    NEXT();
  L_LD_VAR:
    {
      const int32_t slot = DuzaLocalSlot(t, code[pc], code[pc + 1]);
      pc += 3;
      if (!slot) FATAL("bad address");
      Assign(reg, ps[slot]);
      NEXT();
    }
  L_LD_FROM_GLOB:
  L_LD_FROM_EXP:
  L_LD_FROM_LOC:
  L_LD_FROM_VAR:
    {
      const TDuzaVar* holder;
      if (op == LD_FROM_VAR) {
        const int32_t slot = DuzaLocalSlot(t, code[pc], code[pc + 1]);
        if (!slot) FATAL("bad address");
        holder = &ps[slot];
      } else {
        auto& vars = op == LD_FROM_GLOB  ? DuzaMachine.DuzaScripts.globals
                     : op == LD_FROM_EXP ? DuzaMachine.DuzaScripts.exports
                                         : DuzaMachine.DuzaScripts.modules;
        holder = &vars[code[pc]];
      }
      pc += 3;
      if (holder->tag != kVarAddress) {
        SetInt(reg, 0);
        SOFT_ERROR("cannot use address, result set to 0");
        NEXT();
      }
      if (holder->scope == kScopeQm) {
        LIMITED(reg = DuzaGetQmVar(holder->word));
        CHARGE();
        NEXT();
      }
      TDuzaVar* target = Designated(t, *holder);
      if (!target) FATAL("bad address");
      reg = *target;
      NEXT();
    }
  L_LD_FROM_QMVAR:
    SYNC();
      throw foundation::EQuelError("Unexpected instruction LD_FROM_QMVAR");
  L_LD_ADDR_GLOB:
    reg = TDuzaVar::Address(kScopeGlobal, code[pc]); pc += 3; NEXT();
  L_LD_ADDR_EXP:
    reg = TDuzaVar::Address(kScopeExport, code[pc]); pc += 3; NEXT();
  L_LD_ADDR_LOC:
    reg = TDuzaVar::Address(kScopeModule, code[pc]); pc += 3; NEXT();
  L_LD_ADDR_QMVAR:
    reg = TDuzaVar::Address(kScopeQm, code[pc]); pc += 3; NEXT();
  L_LD_ADDR_VAR:
    {
      // Resolved now, so that the address keeps designating this frame's slot
      // when it is passed to a function.
      const int32_t slot = DuzaLocalSlot(t, code[pc], code[pc + 1]);
      pc += 3;
      if (!slot) FATAL("bad address");
      reg = TDuzaVar::Address(kDuzaScopeSlot, slot);
      NEXT();
    }
  L_ST_TO_ADDR:
    ST_STEP();
    NEXT();
  L_F_ST_GO:
    // ST_TO_ADDR, then GO.
    ST_STEP();
    --left;
    at = pc;
    pc = code[pc + 1];
    if (left <= 0) goto stop;
    NEXT();
  L_LD_INT:
    SetInt(reg, code[pc++]);
    NEXT();
  L_LD_REAL:
    {
      const uint64_t bits = static_cast<uint32_t>(code[pc]) | (static_cast<uint64_t>(static_cast<uint32_t>(code[pc + 1])) << 32);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      pc += 2;
      set_var_real(reg, d);
      NEXT();
    }
  L_LD_STRING:
    reg = DuzaCode.strings[code[pc++] - 1]; NEXT();
  L_CALL_QM:
    {
      const int32_t k = code[pc];
      pc += 3;
      reg.Clear();
      SYNC();
      DuzaMachine.lastDuza = at;
      LIMITED(DuzaCallBuiltinChecked(k, reg, t));
      const int removed = DuzaBuiltinArgCount(k);
      for (int i = 0; i < removed; ++i) {
        if (t.paramDepth > 0) --t.paramDepth;
        ps[t.paramDepth + 1].Clear();
      }
      if (!t.active || t.waitKind != kWaitNone) {
        t.valueDepth = vd;
        return max - left;
      }
      CHARGE();
      NEXT();
    }
  L_CALL:
    CALL_STEP();
    NEXT();
  L_F_CALL_ENTER:
    // CALL, then the body's LD_INT and the PPUSH of each of its locals: the
    // slots are set up at once. A budget spent at the call stops the run
    // there, as the instruction does; a parameter stack without room for the
    // slots runs the body's instructions one by one, which report it.
    CALL_STEP();
    {
      const int32_t value = code[pc + 1];
      int32_t p = pc + 2;
      while (p < codeLength && code[p] == PPUSH) ++p;
      const int32_t slots = p - (pc + 2);
      if (t.paramDepth > kDuzaStackSize - slots) NEXT();
      SetInt(reg, value);
      TDuzaVar* slot = ps + t.paramDepth;
      for (int32_t j = 1; j <= slots; ++j) Assign(slot[j], reg);
      t.paramDepth += slots;
      left -= 1 + slots;
      at = p - 1;
      pc = p;
    }
    NEXT();
  L_RET:
    {
      int32_t* cs = t.calls.get();
      if (t.callDepth < 3) FATAL("bad address");
      const int32_t display = cs[--t.callDepth];
      const int32_t base = cs[--t.callDepth];
      if (display < 0 || display > t.callDepth - 1 || base < 0 || base > t.paramDepth) FATAL("bad address");
      t.paramDepth = ReleaseSlotsAbove(ps, t.paramDepth, base);
      t.callDepth -= display;
      pc = cs[--t.callDepth];
      RETURN_PUSH();
      NEXT();
    }
  L_END:
    t.active = false;
      SYNC();
      return max - left;
  L_NOP:
    NEXT();
  L_NOP2:
  L_NOP3:
  L_NOP4:
  L_NOP5:
  L_NOP6:
    pc += op - NOP; NEXT();
  L_F_PUSH_VALUE:
    // A load (LD_INT, LD_VAR, LD_LOC, LD_EXP, LD_GLOB), then PUSH: the value
    // goes onto the stack and REG is left empty.
    {
      const TDuzaVar* source;
      int32_t immediate = 0;
      if (!LoadSource(t, code, at, source, immediate)) FATAL("bad address");
      pc = at + DuzaOpLength(code[at]);
      at = pc++;
      --left;
      if (vd >= kDuzaStackSize) {
        // The load has run when the push fails, as with the two instructions.
        if (source) Assign(reg, *source);
        else SetInt(reg, immediate);
        FATAL("value stack overflow");
      }
      if (source) Assign(vs[vd++], *source);
      else SetInt(vs[vd++], immediate);
      reg.Clear();
    }
    NEXT();
  L_F_PUSH_ADDRESS:
    // An address load (LD_ADDR_VAR, LD_ADDR_LOC, LD_ADDR_EXP, LD_ADDR_GLOB), then PUSH.
    {
      int8_t scope;
      int32_t number = code[pc];
      switch (code[at]) {
        case LD_ADDR_VAR:
          number = DuzaLocalSlot(t, code[pc], code[pc + 1]);
          if (!number) FATAL("bad address");
          scope = kDuzaScopeSlot;
          break;
        case LD_ADDR_LOC: scope = kScopeModule; break;
        case LD_ADDR_EXP: scope = kScopeExport; break;
        default: scope = kScopeGlobal; break;
      }
      pc += 3;
      at = pc++;
      --left;
      if (vd >= kDuzaStackSize) {
        reg = TDuzaVar::Address(scope, number);
        FATAL("value stack overflow");
      }
      TDuzaVar& slot = vs[vd++];
      slot.tag = kVarAddress;
      slot.scope = scope;
      slot.word = number;
      reg.Clear();
    }
    NEXT();
  L_F_BINARY:
    // A load of the right operand (LD_INT, LD_VAR, LD_LOC, LD_EXP), then an
    // arithmetic or comparison instruction; integers take the short way.
    {
      const int32_t next = at + DuzaOpLength(code[at]);
      const TDuzaVar* source;
      int32_t immediate = 0;
      if (!LoadSource(t, code, at, source, immediate)) FATAL("bad address");
      const int32_t binop = code[next];
      --left;
      if (vd >= 1 && vs[vd - 1].tag == kVarInt && (!source || source->tag == kVarInt)) {
        const int32_t a = vs[vd - 1].word, b = source ? source->word : immediate;
        const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
        int32_t r = 0;
        bool done = true;
        switch (binop) {
          case PLUS: r = static_cast<int32_t>(ua + ub); break;
          case MINUS: r = static_cast<int32_t>(ua - ub); break;
          case MUL: r = static_cast<int32_t>(ua * ub); break;
          case DIV: done = b != 0 && b != -1; if (done) r = a / b; break;
          case MOD: done = b != 0 && b != -1; if (done) r = a % b; break;
          case EQUAL: r = a == b; break;
          case LESS: r = a < b; break;
          case LESSEQUAL: r = a <= b; break;
          case GREATER: r = a > b; break;
          case GREATEREQUAL: r = a >= b; break;
          default: r = a != b; break;
        }
        if (done) {
          --vd;
          SetInt(reg, r);
          pc = next + 1;
          NEXT();
        }
      }
      if (source) Assign(reg, *source);
      else SetInt(reg, immediate);
      at = next;
      pc = next + 1;
      op = binop;
      goto* kLabels[binop];
    }
  L_F_LOAD_BINARY:
    // A load, PUSH, a load and an arithmetic or comparison instruction: with
    // two integers the result goes straight to REG; otherwise the steps run
    // one pair at a time.
    {
      int32_t a = 0, b = 0;
      const int32_t second = at + DuzaOpLength(code[at]) + 1;
      // The push in between needs room, as the instructions do.
      if (vd >= kDuzaStackSize || !IntOperand(t, code, at, a) || !IntOperand(t, code, second, b))
        goto L_F_PUSH_VALUE;
      const int32_t last = second + DuzaOpLength(code[second]);
      int32_t r;
      if (!IntBinary(code[last], a, b, r)) goto L_F_PUSH_VALUE;
      left -= 3;
      SetInt(reg, r);
      pc = last + 1;
    }
    NEXT();
  L_F_BINARY_STORE:
    // An arithmetic instruction on two integers, then ST_TO_ADDR to a variable.
    {
      int32_t r;
      if (vd < 2 || vs[vd - 1].tag != kVarInt || reg.tag != kVarInt || vs[vd - 2].tag != kVarAddress ||
          vs[vd - 2].scope == kScopeQm || !IntBinary(code[at], vs[vd - 1].word, reg.word, r)) {
        op = code[at];
        goto* kLabels[op];
      }
      TDuzaVar* target = Designated(t, vs[vd - 2]);
      if (!target) goto* kLabels[op = code[at]];
      vd -= 2;
      SetInt(reg, r);
      SetInt(*target, r);
      --left;
      at = pc;
      ++pc;
      if (code[pc] == GO) {  // the end of a loop body: take the jump at once
        --left;
        at = pc;
        pc = code[pc + 1];
        if (left <= 0) goto stop;
      }
    }
    NEXT();
  L_F_INT_STEP:
    // Integer steps run in a loop of their own (see integer_steps.h), which
    // counts their instructions itself; it leaves at an instruction that
    // starts no step, or at a step that must run instruction by instruction.
    {
      const TDuzaStepRun run = DuzaRunIntSteps(t, vd, at, left + 1);
      pc = run.pc;
      left = run.left;
      vd = run.valueDepth;
      if (run.stop) goto stop;
      --left;
      at = pc++;
      op = run.failed ? DuzaCode.intSteps[static_cast<size_t>(DuzaCode.intStepAt[at])].fallback : ops[at];
      goto* kLabels[op];
    }
  L_F_APPEND_ONE:
    // EMPTY, LIST, ADD with the element and the left operand on the stack:
    // "l ^ [e]". When the left operand's list has no holder but the stack
    // (once the variable the next instruction assigns has let go of it, as in
    // ADD), the element goes straight behind its elements; otherwise the three
    // instructions run one by one.
    {
      if (vd < 2 || vs[vd - 2].tag != kVarList) {
        op = EMPTY;
        goto L_EMPTY;
      }
      TDuzaVar& x = vs[vd - 2];
      ReleaseAssignedTwin(t, code[pc + 2], vd - 2, x);
      if (!var_list_append_sole(x, std::move(vs[vd - 1]))) {
        op = EMPTY;
        goto L_EMPTY;
      }
      vd -= 2;
      reg = std::move(vs[vd]);
      left -= 2;
      at = pc + 1;
      pc += 2;
      CHARGE();
    }
    NEXT();
  L_F_INT_PARAM:
    // LD_INT, then PPUSH: the integer in REG and in a new parameter slot.
    if (t.paramDepth >= kDuzaStackSize) {
      op = LD_INT;
      goto L_LD_INT;
    }
    SetInt(reg, code[pc]);
    SetInt(ps[++t.paramDepth], code[pc]);
    --left;
    at = pc + 1;
    pc += 2;
    NEXT();
  L_F_RETURN_VAR:
    // LD_VAR, then RET: the local's value in REG, the frame's parameters
    // released and the caller's code resumed. A frame the return would refuse
    // runs the two instructions one by one, which report it.
    {
      const int32_t slot = DuzaLocalSlot(t, code[pc], code[pc + 1]);
      int32_t* cs = t.calls.get();
      const int32_t depth = t.callDepth;
      if (!slot || depth < 3) {
        op = LD_VAR;
        goto L_LD_VAR;
      }
      const int32_t display = cs[depth - 1], base = cs[depth - 2];
      if (display < 0 || display > depth - 3 || base < 0 || base > t.paramDepth) {
        op = LD_VAR;
        goto L_LD_VAR;
      }
      Assign(reg, ps[slot]);
      t.paramDepth = ReleaseSlotsAbove(ps, t.paramDepth, base);
      t.callDepth = depth - 2 - display - 1;
      pc = cs[t.callDepth];
      --left;
      at += DuzaOpLength(LD_VAR);
      RETURN_PUSH();
    }
    NEXT();
  L_UNKNOWN:
      SOFT_ERROR("unknown instruction code " + foundation::IntToStr(op) + ", instruction ignored");
      NEXT();

stop:
  SYNC();
  return max - left;
#undef SYNC
#undef SOFT_ERROR
#undef FATAL
#undef CHARGE
#undef LIMITED
#undef NEED
#undef CALL_STEP
#undef RETURN_PUSH
#undef ST_STEP
#undef FOR_STEP
#undef ROOM
#undef DISPATCH
#undef NEXT
}

void DuzaExecInstruction(TDuzaThread& t) { DuzaExecute(t, 1, false); }

}  // namespace duza
