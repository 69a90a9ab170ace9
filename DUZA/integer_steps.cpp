#include "DUZA/integer_steps.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "DUZA/script_code.h"
#include "DUZA/script_threads.h"

namespace duza {

namespace {

bool IsOperandLoad(int32_t op) {
  return op == LD_INT || op == LD_REAL || op == LD_VAR || op == LD_LOC || op == LD_EXP || op == LD_GLOB;
}

bool IsIntegerBinary(int32_t op) {
  return (op >= PLUS && op <= MOD && op != NEG) || (op >= EQUAL && op <= XOR);
}

bool IsIntegerUnary(int32_t op) { return op == NEG || op == INC || op == DEC || op == NOT; }

// The binary operators of expression steps: the integer ones, the real
// division and the read of a list element.
bool IsStepBinary(int32_t op) { return IsIntegerBinary(op) || op == DIVREAL || op == ARRAY; }

bool IsComparison(int32_t op) { return op >= EQUAL && op <= NONEQUAL; }

// The operand a load (LD_INT, LD_VAR/LOC/EXP/GLOB) or an address load
// (LD_ADDR_VAR/LOC/EXP/GLOB) at position q names.
TDuzaIntOperand OperandOf(const std::vector<int32_t>& code, size_t q) {
  TDuzaIntOperand v;
  v.number = code[q + 1];
  switch (code[q]) {
    case LD_INT: v.kind = kIntOperandConstant; break;
    case LD_REAL:
      v.kind = kIntOperandReal;
      v.distance = code[q + 2];
      break;
    case LD_VAR:
    case LD_ADDR_VAR:
      v.distance = code[q + 1];
      v.number = code[q + 2];
      v.kind = v.distance == 0 ? kIntOperandLocal : kIntOperandOuter;
      break;
    case LD_LOC:
    case LD_ADDR_LOC: v.kind = kIntOperandModule; break;
    case LD_EXP:
    case LD_ADDR_EXP: v.kind = kIntOperandExport; break;
    default: v.kind = kIntOperandGlobal; break;
  }
  return v;
}

// The expression as a tree: a leaf operand, or an operator with its operands
// (a unary one has no right).
struct Node {
  bool leaf;
  uint8_t op;
  TDuzaIntOperand operand;
  int left, right;
};

// The binary operators of steps, in the order of their micro operations.
constexpr int32_t kOperators[] = {PLUS, MINUS, MUL, DIV, MOD, EQUAL, LESS, LESSEQUAL, GREATER, GREATEREQUAL,
                                  NONEQUAL, AND, OR, XOR};

int OperatorIndex(int32_t op) {
  return static_cast<int>(std::find(std::begin(kOperators), std::end(kOperators), op) - std::begin(kOperators));
}

uint8_t BinaryCode(int32_t op, uint8_t form) {
  if (op == DIVREAL) return static_cast<uint8_t>(kIntDivReal + form);
  return static_cast<uint8_t>(kIntBinary + OperatorIndex(op) * kIntForms + form);
}

// The operation with a real constant: acc := acc op R, or (reversed) acc := R op acc.
uint8_t RealCode(int32_t op, bool reversed) {
  const int k = op == DIVREAL ? 14 : OperatorIndex(op);
  return static_cast<uint8_t>((reversed ? kIntRealConstantReversed : kIntRealConstant) + k);
}

uint8_t UnaryCode(int32_t op) { return op == NEG ? kIntNeg : op == INC ? kIntInc : op == DEC ? kIntDec : kIntNot; }

// Turns the tree into accumulator code.
class MicroWriter {
 public:
  MicroWriter(const Node* nodes, TDuzaIntStep& step) : nodes_(nodes), step_(step) {}

  bool Write(int n, int temporaries) {
    const Node& node = nodes_[n];
    if (node.leaf) return Put(node.operand, kIntLoadLocal, kIntLoadConstant, kIntLoadOther, kIntLoadReal);
    if (node.right < 0) return Write(node.left, temporaries) && Put(UnaryCode(node.op), 0);
    const Node& left = nodes_[node.left];
    const Node& right = nodes_[node.right];
    if (node.op == DIVREAL) step_.mixed = true;
    if (IsComparison(node.op)) step_.compares = true;
    if (node.op == ARRAY) {
      // The list must be a variable's: the index is computed, then read from it.
      if (!left.leaf || left.operand.kind == kIntOperandConstant || left.operand.kind == kIntOperandReal) return false;
      if (left.operand.kind == kIntOperandLocal && right.leaf && right.operand.kind == kIntOperandLocal) {
        step_.maxLocal = std::max({step_.maxLocal, left.operand.number, right.operand.number});
        if (!Put(kIntIndexLocalAtLocal, left.operand.number)) return false;
        step_.micro[count_ - 1].constant = right.operand.number;
        return true;
      }
      return Write(node.right, temporaries) && Put(left.operand, kIntIndexLocal, 0, kIntIndexOther, 0);
    }
    if (left.leaf && right.leaf && left.operand.kind == kIntOperandLocal && right.operand.kind == kIntOperandConstant &&
        node.op != DIVREAL) {
      step_.maxLocal = std::max(step_.maxLocal, left.operand.number);
      if (!Put(static_cast<uint8_t>(kIntLocalConstant + OperatorIndex(node.op)), left.operand.number)) return false;
      step_.micro[count_ - 1].constant = right.operand.number;
      return true;
    }
    if (right.leaf)
      return Write(node.left, temporaries) &&
             Put(right.operand, BinaryCode(node.op, kIntFormLocal), BinaryCode(node.op, kIntFormConstant),
                 BinaryCode(node.op, kIntFormOther), RealCode(node.op, false));
    if (left.leaf)
      return Write(node.right, temporaries) &&
             Put(left.operand, BinaryCode(node.op, kIntFormReversedLocal),
                 BinaryCode(node.op, kIntFormReversedConstant), BinaryCode(node.op, kIntFormReversedOther),
                 RealCode(node.op, true));
    if (temporaries == kDuzaIntTemporaries) return false;
    return Write(node.left, temporaries) && Put(kIntSave, temporaries) && Write(node.right, temporaries + 1) &&
           Put(BinaryCode(node.op, kIntFormReversedTemporary), temporaries);
  }
  bool Put(uint8_t code, int32_t arg) {
    if (count_ == kDuzaIntMicroOps - 1) return false;  // one is kept for the end
    step_.micro[count_++] = {code, arg};
    return true;
  }
  int count() const { return count_; }

 private:
  // The operation with operand o, in its form for a local, an integer
  // constant, another variable or a real constant.
  bool Put(const TDuzaIntOperand& o, uint8_t local, uint8_t constant, uint8_t other, uint8_t real) {
    if (o.kind == kIntOperandLocal) {
      step_.maxLocal = std::max(step_.maxLocal, o.number);
      return Put(local, o.number);
    }
    if (o.kind == kIntOperandConstant) return Put(constant, o.number);
    if (o.kind == kIntOperandReal) {
      step_.mixed = true;
      if (!Put(real, o.number)) return false;
      step_.micro[count_ - 1].constant = o.distance;
      return true;
    }
    if (step_.otherCount == kDuzaIntOthers) return false;
    step_.others[step_.otherCount] = o;
    return Put(other, step_.otherCount++);
  }

  const Node* nodes_;
  TDuzaIntStep& step_;
  int count_ = 0;
};

// The variables of an operand kind (global, export, module).
std::vector<TDuzaVar>& VariablesOf(uint8_t kind) {
  return kind == kIntOperandModule ? DuzaMachine.DuzaScripts.modules
         : kind == kIntOperandExport ? DuzaMachine.DuzaScripts.exports : DuzaMachine.DuzaScripts.globals;
}

}  // namespace

namespace {

// An expression step (or a count step) at start, of at least minCount
// instructions.
bool DecodeExpressionStep(const std::vector<int32_t>& code, int32_t start, TDuzaIntStep& step, int32_t minCount) {
  const size_t n = code.size();
  size_t q = static_cast<size_t>(start);
  auto fits = [&](size_t at) { return at < n && at + static_cast<size_t>(DuzaOpLength(code[at])) <= n; };
  if (q >= n) return false;
  const int32_t first = code[q];
  const bool target = first == LD_ADDR_VAR || first == LD_ADDR_LOC || first == LD_ADDR_EXP || first == LD_ADDR_GLOB;
  if (!target && !IsOperandLoad(first) && first != FOR_TO && first != FOR_DOWNTO) return false;
  if (!fits(q)) return false;
  if ((code[q] == FOR_TO || code[q] == FOR_DOWNTO) && fits(q + 1) && code[q + 1] == IFFALSE) {
    step = TDuzaIntStep();
    step.kind = kIntStepCount;
    step.down = code[q] == FOR_DOWNTO;
    step.count = 2;
    step.jump = code[q + 2];
    step.jumps = true;
    step.end = start + 3;
    return true;
  }
  int32_t count = 0;
  int depth = 0;  // value stack entries the stretch has pushed and not yet popped

  // The assignment's target, when the stretch starts with one.
  TDuzaIntOperand targetOperand;
  if (target) {
    const size_t push = q + static_cast<size_t>(DuzaOpLength(code[q]));
    if (!fits(push) || code[push] != PUSH) return false;
    targetOperand = OperandOf(code, q);
    q = push + 1;
    count = 2;
    depth = 1;
  }

  // The expression, simulated: REG holds node acc when filled, the stack the
  // pushed nodes. The longest prefix that leaves the stack as it found it with
  // REG filled is kept.
  constexpr int kMaxNodes = 2 * kDuzaIntMicroOps;
  Node nodes[kMaxNodes];  // filled as the code is read
  int stack[kMaxNodes];
  int nodeCount = 0, stackSize = 0;
  int acc = -1;
  bool filled = false;
  int good = -1;
  size_t goodEnd = 0;
  int32_t goodCount = 0;
  int maxDepth = depth, goodPushes = 0;
  while (q < n && nodeCount < kMaxNodes) {
    const int32_t op = code[q];
    const size_t length = static_cast<size_t>(DuzaOpLength(op));
    if (q + length > n) break;
    if (IsOperandLoad(op)) {
      if (filled) break;
      nodes[nodeCount] = {true, 0, OperandOf(code, q), -1, -1};
      acc = nodeCount++;
      filled = true;
    } else if (op == PUSH) {
      if (!filled) break;
      stack[stackSize++] = acc;
      filled = false;
      maxDepth = std::max(maxDepth, ++depth);
    } else if (IsStepBinary(op)) {
      if (!filled || stackSize == 0) break;
      nodes[nodeCount] = {false, static_cast<uint8_t>(op), {}, stack[--stackSize], acc};
      acc = nodeCount++;
      --depth;
    } else if (IsIntegerUnary(op)) {
      if (!filled) break;
      nodes[nodeCount] = {false, static_cast<uint8_t>(op), {}, acc, -1};
      acc = nodeCount++;
    } else {
      break;
    }
    q += length;
    ++count;
    if (filled && stackSize == 0) {
      good = acc;
      goodEnd = q;
      goodCount = count;
      goodPushes = maxDepth;
    }
  }
  if (good < 0) return false;
  q = goodEnd;
  count = goodCount;

  // The tail.
  uint8_t tail = kIntTailNone;
  int32_t jump = 0;
  if (target) {
    if (!fits(q) || code[q] != ST_TO_ADDR) return false;
    ++q;
    ++count;
    tail = kIntTailStore;
    if (fits(q) && code[q] == GO) {
      tail = kIntTailStoreGo;
      jump = code[q + 1];
      q += 2;
      ++count;
    }
  } else if (fits(q) && (code[q] == IFFALSE || code[q] == IFTRUE)) {
    tail = code[q] == IFFALSE ? kIntTailIfFalse : kIntTailIfTrue;
    jump = code[q + 1];
    q += 2;
    ++count;
  } else if (fits(q) && code[q] == PPUSH) {
    tail = kIntTailPPush;
    ++q;
    ++count;
  }
  if (count < minCount) return false;

  step = TDuzaIntStep();
  step.tail = tail;
  step.jump = jump;
  step.jumps = tail == kIntTailStoreGo || tail == kIntTailIfFalse || tail == kIntTailIfTrue;
  step.depthLimit = kDuzaStackSize - goodPushes;
  step.hasTarget = target;
  if (target) {
    step.target = targetOperand;
    if (targetOperand.kind == kIntOperandLocal) step.maxLocal = targetOperand.number;
  }
  MicroWriter writer(nodes, step);
  if (!writer.Write(good, 0)) return false;
  uint8_t end = kIntEndNone;
  int32_t endArg = 0;
  switch (step.tail) {
    case kIntTailPPush: end = kIntEndPPush; break;
    case kIntTailIfFalse: end = kIntEndIfFalse; break;
    case kIntTailIfTrue: end = kIntEndIfTrue; break;
    case kIntTailStore:
    case kIntTailStoreGo: {
      const bool local = step.target.kind == kIntOperandLocal;
      const bool go = step.tail == kIntTailStoreGo;
      end = local ? (go ? kIntEndStoreLocalGo : kIntEndStoreLocal) : (go ? kIntEndStoreOtherGo : kIntEndStoreOther);
      endArg = step.target.number;
      break;
    }
    default: break;
  }
  step.micro[writer.count()] = {end, endArg};
  // "local op constant" and a jump or a push on its result: one micro operation.
  const uint8_t only = step.micro[0].code;
  if (writer.count() == 1 && only >= kIntLocalConstant && only < kIntLocalConstant + 14) {
    const int k = only - kIntLocalConstant;
    if (end == kIntEndIfFalse) step.micro[0].code = static_cast<uint8_t>(kIntLocalConstantIfFalse + k);
    if (end == kIntEndPPush) step.micro[0].code = static_cast<uint8_t>(kIntLocalConstantPPush + k);
  }
  step.count = count;
  step.end = static_cast<int32_t>(q);
  return true;
}

bool IsAddressLoad(int32_t op) {
  return op == LD_ADDR_VAR || op == LD_ADDR_LOC || op == LD_ADDR_EXP || op == LD_ADDR_GLOB;
}

// The load of the variable an address load names.
int32_t LoadOf(int32_t addressLoad) {
  switch (addressLoad) {
    case LD_ADDR_VAR: return LD_VAR;
    case LD_ADDR_LOC: return LD_LOC;
    case LD_ADDR_EXP: return LD_EXP;
    default: return LD_GLOB;
  }
}

// The append step "v := v ^ [e]" at start (see the banner), whose target's
// address load and PUSH stand at start and push.
// A jump right after a step's store goes into the step: the step then ends
// past the jump and counts it among its instructions.
void TakeJumpAfterStore(const std::vector<int32_t>& code, size_t at, TDuzaIntStep& step) {
  step.tail = kIntTailStoreGo;
  step.jump = code[at + 1];
  step.jumps = true;
  step.count += 1;
  step.end = static_cast<int32_t>(at + 2);
}

bool DecodeAppendStep(const std::vector<int32_t>& code, size_t start, size_t push, TDuzaIntStep& step) {
  const size_t n = code.size();
  auto is = [&](size_t at, int32_t op) {
    return at < n && code[at] == op && at + static_cast<size_t>(DuzaOpLength(op)) <= n;
  };
  const size_t load = push + 1;
  if (!is(load, LoadOf(code[start])) || code[load + 1] != code[start + 1]) return false;
  if (code[load] == LD_VAR && code[load + 2] != code[start + 2]) return false;
  const size_t pushList = load + static_cast<size_t>(DuzaOpLength(code[load]));
  if (!is(pushList, PUSH)) return false;
  TDuzaIntStep e;
  // The element is appended as an integer only.
  if (!DecodeExpressionStep(code, static_cast<int32_t>(pushList + 1), e, 1) || e.kind != kIntStepExpression ||
      e.tail != kIntTailNone || e.mixed)
    return false;
  const size_t r = static_cast<size_t>(e.end);
  if (!is(r, PUSH) || !is(r + 1, EMPTY) || !is(r + 2, LIST) || !is(r + 3, ADD) || !is(r + 4, ST_TO_ADDR)) return false;
  step = e;
  step.kind = kIntStepAppend;
  step.hasTarget = true;
  step.target = OperandOf(code, start);
  if (step.target.kind == kIntOperandLocal) step.maxLocal = std::max(step.maxLocal, step.target.number);
  // The address and the list under the expression's pushes, then the element.
  step.depthLimit = kDuzaStackSize - std::max(2 + (kDuzaStackSize - e.depthLimit), 3);
  step.beforeWork = e.count + 8;
  step.count = e.count + 9;
  step.tail = kIntTailStore;
  step.end = static_cast<int32_t>(r + 5);
  if (is(r + 5, GO)) TakeJumpAfterStore(code, r + 5, step);
  for (TDuzaIntMicro& m : step.micro) {
    if (m.code != kIntEndNone) continue;
    m.code = kIntEndAppend;
    break;
  }
  return true;
}

}  // namespace

bool DuzaDecodeIntStep(const std::vector<int32_t>& code, int32_t start, TDuzaIntStep& step) {
  const size_t n = code.size();
  const size_t q = static_cast<size_t>(start);
  auto is = [&](size_t at, int32_t op) {
    return at < n && code[at] == op && at + static_cast<size_t>(DuzaOpLength(op)) <= n;
  };
  if (q >= n || q + static_cast<size_t>(DuzaOpLength(code[q])) > n) return false;
  const int32_t first = code[q];
  if (first == LD_VAR && code[q + 1] == 0 && is(q + 4, RET)) {
    step = TDuzaIntStep();
    step.kind = kIntStepReturn;
    step.target = OperandOf(code, q);
    step.maxLocal = step.target.number;
    step.count = 2;
    step.end = start + 5;
    return true;
  }
  if (first == FOR_IN && is(q + 1, IFFALSE)) {
    step = TDuzaIntStep();
    step.kind = kIntStepForIn;
    step.count = 2;
    step.jump = code[q + 2];
    step.jumps = true;
    step.end = start + 3;
    return true;
  }
  if (IsIntegerBinary(first) && is(q + 1, ST_TO_ADDR)) {
    step = TDuzaIntStep();
    step.kind = kIntStepStore;
    step.op = first;
    step.tail = kIntTailStore;
    step.count = 2;
    step.end = start + 2;
    if (is(q + 2, GO)) TakeJumpAfterStore(code, q + 2, step);
    return true;
  }
  if (first == ST_TO_ADDR) {
    step = TDuzaIntStep();
    step.kind = kIntStepAssign;
    step.tail = kIntTailStore;
    step.count = 1;
    step.end = start + 1;
    if (is(q + 1, GO)) TakeJumpAfterStore(code, q + 1, step);
    return true;
  }
  // Two instructions are no better than the machine's fused pairs, but for
  // an argument's push, which may go on with the next one or with the call.
  if (DecodeExpressionStep(code, start, step, 3)) return true;
  if (DecodeExpressionStep(code, start, step, 2) && step.tail == kIntTailPPush) return true;
  if (!IsAddressLoad(first)) return false;
  const size_t push = q + static_cast<size_t>(DuzaOpLength(first));
  if (!is(push, PUSH)) return false;
  if (DecodeAppendStep(code, q, push, step)) return true;
  step = TDuzaIntStep();
  step.kind = kIntStepAddress;
  step.hasTarget = true;
  step.target = OperandOf(code, q);
  if (step.target.kind == kIntOperandLocal) step.maxLocal = step.target.number;
  step.depthLimit = kDuzaStackSize - 1;
  step.count = 2;
  step.end = static_cast<int32_t>(push + 1);
  return true;
}


namespace {

// The loop of steps keeps the call depth and the parameter depth in locals of
// its own and the thread's fields hold them once it leaves; these take them
// as arguments, and cs is the thread's call stack.

// The room of the frame of distance-0 locals at call depth depth (its base is
// kDuzaStackSize - room); 0 when the frame does not exist.
inline int32_t FrameRoom(const int32_t* cs, int32_t depth) {
  const int32_t base = depth == 0 ? 0 : depth >= 2 ? cs[depth - 2] : -1;
  return base < 0 || base > kDuzaStackSize ? 0 : kDuzaStackSize - base;
}

// DuzaLocalSlot at call depth depth.
inline int32_t LocalSlot(const int32_t* cs, int32_t depth, int32_t distance, int32_t number) {
  int64_t index = number;
  if (depth > 0) {
    const int64_t entry = static_cast<int64_t>(depth) - 2 - distance;
    if (entry < 0 || entry >= depth) return 0;
    index += cs[entry];
  }
  return index >= 1 && index <= kDuzaStackSize ? static_cast<int32_t>(index) : 0;
}

// DuzaDesignated at call depth depth.
inline TDuzaVar* Designated(TDuzaVar* ps, const int32_t* cs, int32_t depth, const TDuzaVar& a) {
  if (a.scope == kDuzaScopeSlot) return a.word >= 1 && a.word <= kDuzaStackSize ? &ps[a.word] : nullptr;
  if (a.scope >= 0 && a.scope < kDuzaScopeSlot) {
    const int32_t slot = LocalSlot(cs, depth, a.scope, a.word);
    return slot ? &ps[slot] : nullptr;
  }
  std::vector<TDuzaVar>* vars;
  switch (a.scope) {
    case kScopeGlobal: vars = &DuzaMachine.DuzaScripts.globals; break;
    case kScopeExport: vars = &DuzaMachine.DuzaScripts.exports; break;
    case kScopeModule: vars = &DuzaMachine.DuzaScripts.modules; break;
    default: return nullptr;
  }
  return a.word >= 1 && a.word < static_cast<int32_t>(vars->size()) ? &(*vars)[a.word] : nullptr;
}

// Writes the call stack entries of the calls from up to to, which the run
// made one inside the other (the first at the depth the entries below it
// end): what the CALL instruction writes, the position after it, the display
// of enclosing frames' bases, the new frame's base and the display's length.
void WriteStepCalls(int32_t* cs, const TDuzaStepCall* from, const TDuzaStepCall* to) {
  for (const TDuzaStepCall* r = from; r < to; ++r) {
    const int32_t display = r->step->callDisplay;
    int32_t cd = r->depth;
    cs[cd++] = r->step->end + 4;
    for (int32_t j = 0; j < display; ++j) {
      const int32_t index = cd - display - 2;
      cs[cd] = index >= 0 ? cs[index] : 0;  // a body at call depth 0 has frame base 0
      ++cd;
    }
    cs[cd++] = r->base;
    cs[cd] = display;
  }
}

// The most calls one run of the loop makes without their returns: each takes
// at least three entries of the call stack.
constexpr int32_t kStepCalls = kDuzaStackSize / 3 + 1;

// x op y for a store step's operator, as the instruction computes it for two
// integers; false for a division by 0 (the instruction reports it).
[[gnu::always_inline]] inline bool StoreStepBinary(int32_t op, int32_t x, int32_t y, int32_t& r) {
  const uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
  switch (op) {
    case PLUS: r = static_cast<int32_t>(ux + uy); return true;
    case MINUS: r = static_cast<int32_t>(ux - uy); return true;
    case MUL: r = static_cast<int32_t>(ux * uy); return true;
    case DIV: if (y == 0) return false; r = y == -1 ? static_cast<int32_t>(0u - ux) : x / y; return true;
    case MOD: if (y == 0) return false; r = y == -1 ? 0 : x % y; return true;
    case EQUAL: r = x == y; return true;
    case LESS: r = x < y; return true;
    case LESSEQUAL: r = x <= y; return true;
    case GREATER: r = x > y; return true;
    case GREATEREQUAL: r = x >= y; return true;
    case NONEQUAL: r = x != y; return true;
    case AND: r = x != 0 && y != 0; return true;
    case OR: r = x != 0 || y != 0; return true;
    default: r = (x != 0) != (y != 0); return true;
  }
}

// An integer into a slot that holds no string or list (tested before: a
// step whose target holds one leaves it to the instructions, which release
// it, so the loop makes no call that would cost it its registers).
[[gnu::always_inline]] inline void PutInt(TDuzaVar& v, int32_t x) {
  v.tag = kVarInt;
  v.word = x;
}

// What REG holds after the steps run so far: as before the run, an integer,
// nothing (a value was pushed), or a copy of an append step's list.
enum : uint8_t { kRegAsBefore = 0, kRegInt, kRegNone, kRegList, kRegReal };

// A real into a slot that holds no string or list, as the instructions leave it.
[[gnu::always_inline]] inline void PutReal(TDuzaVar& v, double x) {
  v.tag = kVarReal;
  v.scope = 0;
  v.word = 0;
  v.real = x;
}

// --- The run on integers and reals ---

// A number as the instructions see it: an integer or a real.
struct TNumber {
  double d;
  int32_t i;
  bool real;
};

[[gnu::always_inline]] inline bool ReadNumber(const TDuzaVar& v, TNumber& n) {
  if (v.tag == kVarInt) {
    n.real = false;
    n.i = v.word;
    return true;
  }
  if (v.tag != kVarReal) return false;
  n.real = true;
  n.d = v.real;
  return true;
}
[[gnu::always_inline]] inline TNumber IntNumber(int32_t x) { return {0.0, x, false}; }
[[gnu::always_inline]] inline TNumber RealNumber(double x) { return {x, 0, true}; }
[[gnu::always_inline]] inline double AsReal(const TNumber& n) { return n.real ? n.d : static_cast<double>(n.i); }
inline int32_t AsInt(const TNumber& n) { return n.real ? RealToInt(n.d) : n.i; }
[[gnu::always_inline]] inline bool AsBool(const TNumber& n) { return n.real ? n.d != 0.0 : n.i != 0; }
[[gnu::always_inline]] inline int SignOf(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The operator with index k of the steps' operators (kDivRealIndex: DIVREAL)
// on x and y, as its instruction computes it: sums, differences and products
// of two integers wrap, of anything else are reals; div and mod round reals
// to integers; comparisons compare integers as integers and anything else as
// reals; a real division is a real. False for a division by 0, which the
// instruction reports.
constexpr int kDivRealIndex = 14;
[[gnu::always_inline]] inline bool MixedBinary(int k, const TNumber& x, const TNumber& y, TNumber& r) {
  switch (k) {
    case 0:
    case 1:
    case 2:
      if (!x.real && !y.real) {
        const uint32_t a = static_cast<uint32_t>(x.i), b = static_cast<uint32_t>(y.i);
        r = IntNumber(static_cast<int32_t>(k == 0 ? a + b : k == 1 ? a - b : a * b));
      } else {
        const double a = AsReal(x), b = AsReal(y);
        r = RealNumber(k == 0 ? a + b : k == 1 ? a - b : a * b);
      }
      return true;
    case 3:
    case 4: {
      const int32_t a = AsInt(x), d = AsInt(y);
      if (d == 0) return false;
      if (d == -1) r = IntNumber(k == 3 ? static_cast<int32_t>(0u - static_cast<uint32_t>(a)) : 0);
      else r = IntNumber(k == 3 ? a / d : a % d);
      return true;
    }
    case kDivRealIndex: {
      const double a = AsReal(x), d = AsReal(y);
      if (d == 0.0) return false;
      r = RealNumber(a / d);
      return true;
    }
    case 11: r = IntNumber(AsBool(x) && AsBool(y)); return true;
    case 12: r = IntNumber(AsBool(x) || AsBool(y)); return true;
    case 13: r = IntNumber(AsBool(x) != AsBool(y)); return true;
    default: {
      const int c = !x.real && !y.real ? (x.i < y.i ? -1 : (x.i > y.i ? 1 : 0)) : SignOf(AsReal(x), AsReal(y));
      bool v;
      switch (k) {
        case 5: v = c == 0; break;
        case 6: v = c < 0; break;
        case 7: v = c <= 0; break;
        case 8: v = c > 0; break;
        case 9: v = c >= 0; break;
        default: v = c != 0; break;
      }
      r = IntNumber(v);
      return true;
    }
  }
}

// Element index of the list v holds, as ARRAY reads it (an index below 1
// reads the first); false when v holds no list, the index is beyond its end or
// the element is no number.
[[gnu::always_inline]] inline bool MixedIndex(const TDuzaVar& v, const TNumber& index, TNumber& r) {
  if (v.tag != kVarList) return false;
  const TDuzaList* const l = v.list;
  const int32_t i = AsInt(index);
  const size_t at = i <= 1 ? 1u : static_cast<size_t>(i);
  if (at > l->items.size() - l->head) return false;
  return ReadNumber(l->items[l->head + at - 1], r);
}

// The real constant of a micro operation.
[[gnu::always_inline]] inline double RealOf(const TDuzaIntMicro& m) {
  const uint64_t bits = static_cast<uint32_t>(m.arg) | (static_cast<uint64_t>(static_cast<uint32_t>(m.constant)) << 32);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Runs the step's accumulator program from its first micro operation on
// integers and reals, up to the micro operation of its tail (end); false
// when the instructions must run the step (an operand that is no number, a
// division by 0, a read beyond a list's end). Threaded as the loop of steps
// is, each micro operation jumping straight to the next one's code.
[[gnu::noinline]] bool RunMixed(const TDuzaIntStep& s, const TDuzaVar* frame, const TDuzaVar* const* others,
                                TNumber& result, const TDuzaIntMicro*& end) {
  TNumber temporaries[kDuzaIntTemporaries];
  TNumber acc = IntNumber(0), x;
  const TDuzaIntMicro* m = s.micro;
#define MIXED_OPERATORS(X) X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13)
#define MIXED_FORM_LABELS(k) &&B##k##L, &&B##k##K, &&B##k##O, &&B##k##RL, &&B##k##RK, &&B##k##RO, &&B##k##RT,
#define MIXED_LOCAL_CONSTANT_LABEL(k) &&LC##k,
#define MIXED_REAL_LABEL(k) &&R##k,
#define MIXED_REVERSED_REAL_LABEL(k) &&RR##k,
  static const void* const kCodes[] = {
      &&LOAD_LOCAL, &&LOAD_CONSTANT, &&LOAD_OTHER, &&SAVE, &&NEG_, &&INC_, &&DEC_, &&NOT_,
      &&done, &&done, &&done, &&done, &&done, &&done, &&done, &&done, &&done, &&done, &&done,
      &&LOAD_LOCAL, &&LOAD_LOCAL,  // a load that the store and return follow
      MIXED_OPERATORS(MIXED_FORM_LABELS)
      // "local op constant", alone or with its tail (whose own micro operation follows it)
      MIXED_OPERATORS(MIXED_LOCAL_CONSTANT_LABEL) MIXED_OPERATORS(MIXED_LOCAL_CONSTANT_LABEL)
      MIXED_OPERATORS(MIXED_LOCAL_CONSTANT_LABEL)
      MIXED_FORM_LABELS(14)
      &&INDEX_LOCAL, &&INDEX_OTHER,
      MIXED_OPERATORS(MIXED_REAL_LABEL) &&R14, MIXED_OPERATORS(MIXED_REVERSED_REAL_LABEL) &&RR14, &&LOAD_REAL,
      &&INDEX_LOCAL_AT_LOCAL};
  static_assert(sizeof kCodes / sizeof kCodes[0] == kIntMicroCodes);
#undef MIXED_FORM_LABELS
#undef MIXED_LOCAL_CONSTANT_LABEL
#undef MIXED_REAL_LABEL
#undef MIXED_REVERSED_REAL_LABEL
#define NEXT() goto* kCodes[(++m)->code]
#define READ(source) \
  if (!ReadNumber((source), x)) return false
#define APPLY(k, a, b) \
  if (!MixedBinary(k, a, b, acc)) return false; \
  NEXT()
#define MIXED_CODE(k)                                    \
  B##k##L : READ(frame[m->arg]); APPLY(k, acc, x);       \
  B##k##K : x = IntNumber(m->arg); APPLY(k, acc, x);     \
  B##k##O : READ(*others[m->arg]); APPLY(k, acc, x);     \
  B##k##RL : READ(frame[m->arg]); APPLY(k, x, acc);      \
  B##k##RK : x = IntNumber(m->arg); APPLY(k, x, acc);    \
  B##k##RO : READ(*others[m->arg]); APPLY(k, x, acc);    \
  B##k##RT : x = temporaries[m->arg]; APPLY(k, x, acc);     \
  R##k : x = RealNumber(RealOf(*m)); APPLY(k, acc, x);     \
  RR##k : x = RealNumber(RealOf(*m)); APPLY(k, x, acc);
#define MIXED_LOCAL_CONSTANT_CODE(k) \
  LC##k : READ(frame[m->arg]); APPLY(k, x, IntNumber(m->constant));
  goto* kCodes[m->code];
MIXED_OPERATORS(MIXED_CODE)
MIXED_CODE(14)
MIXED_OPERATORS(MIXED_LOCAL_CONSTANT_CODE)
LOAD_LOCAL:
  if (!ReadNumber(frame[m->arg], acc)) return false;
  NEXT();
LOAD_CONSTANT:
  acc = IntNumber(m->arg);
  NEXT();
LOAD_REAL:
  acc = RealNumber(RealOf(*m));
  NEXT();
LOAD_OTHER:
  if (!ReadNumber(*others[m->arg], acc)) return false;
  NEXT();
SAVE:
  temporaries[m->arg] = acc;
  NEXT();
NEG_:
  acc = IntNumber(static_cast<int32_t>(0u - static_cast<uint32_t>(AsInt(acc))));
  NEXT();
INC_:
  acc = IntNumber(static_cast<int32_t>(static_cast<uint32_t>(AsInt(acc)) + 1u));
  NEXT();
DEC_:
  acc = IntNumber(static_cast<int32_t>(static_cast<uint32_t>(AsInt(acc)) - 1u));
  NEXT();
NOT_:
  acc = IntNumber(!AsBool(acc));
  NEXT();
INDEX_LOCAL:
  if (!MixedIndex(frame[m->arg], acc, acc)) return false;
  NEXT();
INDEX_LOCAL_AT_LOCAL:
  if (!ReadNumber(frame[m->constant], x) || !MixedIndex(frame[m->arg], x, acc)) return false;
  NEXT();
INDEX_OTHER:
  if (!MixedIndex(*others[m->arg], acc, acc)) return false;
  NEXT();
done:
  result = acc;
  end = m;
  return true;
#undef MIXED_CODE
#undef MIXED_LOCAL_CONSTANT_CODE
#undef MIXED_OPERATORS
#undef APPLY
#undef READ
#undef NEXT
}

}  // namespace

TDuzaStepRun DuzaRunIntSteps(TDuzaThread& t, int32_t vd, int32_t pc, int64_t left) {
  TDuzaVar* const ps = t.params.get();
  TDuzaVar* const vs = t.values.get();
  // The thread's call depth and parameter depth, stored back as the run leaves.
  int32_t cd = t.callDepth, pd = t.paramDepth;
  // The calls made in this run that have not returned (up to top): a return
  // to one of them needs no look-up and no check of the call stack, which
  // holds what the call put there.
  if (!t.stepCalls) t.stepCalls.reset(new TDuzaStepCall[kStepCalls]);
  TDuzaStepCall* const bottom = t.stepCalls.get();
  TDuzaStepCall* top = bottom;
  // The call stack holds the entries of the calls below written; the others'
  // are written when a step reads the call stack (for a local of an enclosing
  // frame) and when the run leaves. Until then the call stack above the depth
  // where the run's unwritten calls began is out of date; the records are in
  // order, so writing them in turn copies each display from entries written.
  TDuzaStepCall* written = bottom;
  int32_t* const cs = t.calls.get();
#define SYNC_CALLS()                          \
  do {                                        \
    if (written != top) {                     \
      WriteStepCalls(cs, written, top);       \
      written = top;                          \
    }                                         \
  } while (0)
  // The frame of distance-0 locals, as DuzaLocalSlot finds it; it changes only
  // where a step goes on with a call or returns. A step reads and writes only
  // locals up to frameRoom.
  int32_t frameRoom = FrameRoom(cs, cd);
  TDuzaVar* frame = ps + (frameRoom ? kDuzaStackSize - frameRoom : 0);
  // The parameter slots above cleanAbove hold integers or nothing: the run
  // pushed them, and its steps store only integers (but for-in steps, which
  // end this). A return releases such slots with no test of what they hold.
  int32_t cleanAbove = pd;
  // Only the last step's REG is stored.
  uint8_t regKind = kRegAsBefore;
  int32_t regValue = 0;
  const TDuzaVar* regList = nullptr;
  double regReal = 0.0;
  double real = 0.0;  // a step's real result
  // The run leaves at three places: "leave" (the step at pc cannot run as
  // one), "leave_at" (pc starts no step, or the machine runs the instruction
  // there) and "leave_stop" (the budget ran out).
  // The count steps' counter and limit: they are checked once while the value
  // stack stays the same (steps that push or pop forget them); steps store
  // only integers, so the counter stays one.
  TDuzaVar* counter = nullptr;
  int32_t limit = 0;
  const TDuzaVar* others[kDuzaIntOthers];
  int32_t temporaries[kDuzaIntTemporaries];

  const TDuzaIntStep* s = &DuzaCode.intSteps[static_cast<size_t>(DuzaCode.intStepAt[static_cast<size_t>(pc)])];
  const TDuzaIntStep* next;
  const TDuzaIntMicro* m = nullptr;
  const TDuzaVar* v;
  int32_t acc = 0;

  // The accumulator program runs threaded: each micro operation jumps straight
  // to the next one's code. Integers wrap; div and mod by -1 have the
  // machine's defined results, by 0 the instruction's run-time error (the
  // step fails and the instructions report it).
#define INT_OPERATORS(X)                                                                               \
  X(0, acc = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y)))                \
  X(1, acc = static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(y)))                \
  X(2, acc = static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(y)))                \
  X(3, if (y == 0) goto leave; acc = y == -1 ? static_cast<int32_t>(0u - static_cast<uint32_t>(x)) : x / y) \
  X(4, if (y == 0) goto leave; acc = y == -1 ? 0 : x % y)                                              \
  X(5, acc = x == y)                                                                                   \
  X(6, acc = x < y)                                                                                    \
  X(7, acc = x <= y)                                                                                   \
  X(8, acc = x > y)                                                                                    \
  X(9, acc = x >= y)                                                                                   \
  X(10, acc = x != y)                                                                                  \
  X(11, acc = x != 0 && y != 0)                                                                        \
  X(12, acc = x != 0 || y != 0)                                                                        \
  X(13, acc = (x != 0) != (y != 0))
#define INT_LOCAL_CONSTANT_LABEL(index, compute) &&LC##index,
#define INT_LOCAL_CONSTANT_IFFALSE_LABEL(index, compute) &&LCF##index,
#define INT_LOCAL_CONSTANT_PPUSH_LABEL(index, compute) &&LCP##index,
#define INT_LABELS(index, compute) \
  &&B##index##L, &&B##index##K, &&B##index##O, &&B##index##RL, &&B##index##RK, &&B##index##RO, &&B##index##RT,
  static const void* const kMicro[] = {
      &&LOAD_LOCAL, &&LOAD_CONSTANT, &&LOAD_OTHER, &&SAVE, &&NEG_, &&INC_, &&DEC_, &&NOT_,
      &&END_NONE, &&END_PPUSH, &&END_IFFALSE, &&END_IFTRUE,
      &&END_STORE_LOCAL, &&END_STORE_LOCAL_GO, &&END_STORE_OTHER, &&END_STORE_OTHER_GO, &&END_APPEND,
      &&END_STORE_LOCAL_RETURN, &&END_STORE_LOCAL_GO_RETURN, &&LOAD_LOCAL_STORE_RETURN, &&LOAD_LOCAL_STORE_GO_RETURN,
      INT_OPERATORS(INT_LABELS) INT_OPERATORS(INT_LOCAL_CONSTANT_LABEL)
      INT_OPERATORS(INT_LOCAL_CONSTANT_IFFALSE_LABEL) INT_OPERATORS(INT_LOCAL_CONSTANT_PPUSH_LABEL)
      // A real division gives a real: the run on integers and reals computes it.
      &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed,
      &&INDEX_LOCAL, &&INDEX_OTHER,
      // Real constants, only in steps that run on integers and reals at once.
      &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed, &&mixed,
      &&INDEX_LOCAL_AT_LOCAL};
#undef INT_LABELS
#undef INT_LOCAL_CONSTANT_LABEL
#undef INT_LOCAL_CONSTANT_IFFALSE_LABEL
#undef INT_LOCAL_CONSTANT_PPUSH_LABEL
  static_assert(sizeof kMicro / sizeof kMicro[0] == kIntMicroCodes);
#define NEXT() goto* kMicro[(++m)->code]
#define FETCH(pointer) \
  v = (pointer);       \
  if (v->tag != kVarInt) goto mixed
#define INT_CODE(index, compute)                           \
  B##index##L : {                                          \
    FETCH(&frame[m->arg]);                                 \
    const int32_t x = acc, y = v->word;                    \
    compute;                                               \
    NEXT();                                                \
  }                                                        \
  B##index##K : {                                          \
    const int32_t x = acc, y = m->arg;                     \
    compute;                                               \
    NEXT();                                                \
  }                                                        \
  B##index##O : {                                          \
    FETCH(others[m->arg]);                                 \
    const int32_t x = acc, y = v->word;                    \
    compute;                                               \
    NEXT();                                                \
  }                                                        \
  B##index##RL : {                                         \
    FETCH(&frame[m->arg]);                                 \
    const int32_t x = v->word, y = acc;                    \
    compute;                                               \
    NEXT();                                                \
  }                                                        \
  B##index##RK : {                                         \
    const int32_t x = m->arg, y = acc;                     \
    compute;                                               \
    NEXT();                                                \
  }                                                        \
  B##index##RO : {                                         \
    FETCH(others[m->arg]);                                 \
    const int32_t x = v->word, y = acc;                    \
    compute;                                               \
    NEXT();                                                \
  }                                                        \
  B##index##RT : {                                         \
    const int32_t x = temporaries[m->arg], y = acc;        \
    compute;                                               \
    NEXT();                                                \
  }                                                        \
  LC##index : {                                            \
    FETCH(&frame[m->arg]);                                 \
    const int32_t x = v->word, y = m->constant;            \
    compute;                                               \
    NEXT();                                                \
  }                                                        \
  LCF##index : {                                           \
    FETCH(&frame[m->arg]);                                 \
    const int32_t x = v->word, y = m->constant;            \
    compute;                                               \
    goto END_IFFALSE;                                      \
  }                                                        \
  LCP##index : {                                           \
    FETCH(&frame[m->arg]);                                 \
    const int32_t x = v->word, y = m->constant;            \
    compute;                                               \
    goto END_PPUSH;                                        \
  }

#define INT_ENTRY_IFFALSE_LABEL(index, compute) &&EF##index,
#define INT_ENTRY_PPUSH_LABEL(index, compute) &&EP##index,
  static const void* const kKinds[] = {&&EXPRESSION, &&COUNT, &&EXPRESSION, &&RETURN, &&ADDRESS, &&STORE, &&FOR_IN,
                                       &&ASSIGN, &&resume_none,
                                       INT_OPERATORS(INT_ENTRY_IFFALSE_LABEL) INT_OPERATORS(INT_ENTRY_PPUSH_LABEL)
                                       &&ENTRY_LOAD_STORE_RETURN, &&ENTRY_LOAD_STORE_GO_RETURN, &&MIXED_ENTRY,
                                       &&ENTRY_PUSH_LOCAL};
#undef INT_ENTRY_IFFALSE_LABEL
#undef INT_ENTRY_PPUSH_LABEL
  static_assert(sizeof kKinds / sizeof kKinds[0] == kIntEntries);

  // The end of a step: its instructions counted, the budget tested after a
  // jump (where the machine tests it), a call made, or the next step run.
  // Each step's end dispatches the next one itself, which predicts better
  // than one shared jump.
#define FINISH()                                                \
  do {                                                          \
    left -= s->count;                                           \
    if (s->jumps && left <= 0) {                                \
      goto leave_stop;                                          \
    }                                                           \
    if (__builtin_expect(s->callNext != nullptr, 0)) goto call; \
    s = next;                                                   \
    if (!s) {                                                   \
      goto leave_at; /* at an instruction that starts no step */ \
    }                                                           \
    goto* kKinds[s->entry];                                     \
  } while (0)
#define DONE()         \
  do {                 \
    regKind = kRegInt; \
    regValue = acc;    \
    FINISH();          \
  } while (0)

  goto* kKinds[s->entry];
COUNT:
  {
    if (!counter) {
      if (vd < 2) goto leave;
      const TDuzaVar& a = t.values[vd - 2];
      const TDuzaVar& l = t.values[vd - 1];
      if (a.tag != kVarAddress || a.scope != kDuzaScopeSlot || l.tag != kVarInt ||
          static_cast<uint32_t>(a.word) - 1u >= static_cast<uint32_t>(kDuzaStackSize) || ps[a.word].tag != kVarInt)
        goto leave;
      counter = &ps[a.word];
      limit = l.word;
    }
    const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(counter->word) + (s->down ? 0xFFFFFFFFu : 1u));
    counter->word = n;
    acc = s->down ? limit <= n : limit >= n;
    if (acc) {
      pc = s->end;
      next = s->endNext;
    } else {
      pc = s->jump;
      next = s->jumpNext;
    }
    DONE();
  }
  // The operands other than the frame's locals and integer constants.
#define RESOLVE_OTHERS()                                          \
  for (int j = 0; j < s->otherCount; ++j) {                       \
    const TDuzaIntOperand& o = s->others[j];                      \
    if (o.kind == kIntOperandOuter) {                             \
      SYNC_CALLS();                                               \
      const int32_t slot = LocalSlot(cs, cd, o.distance, o.number); \
      if (!slot) goto leave;                                      \
      others[j] = &ps[slot];                                      \
    } else {                                                      \
      others[j] = &VariablesOf(o.kind)[o.number];                 \
    }                                                             \
  }
EXPRESSION:
  if (vd > s->depthLimit || s->maxLocal > frameRoom) goto leave;
  RESOLVE_OTHERS();
  acc = 0;
  m = s->micro;
  goto* kMicro[m->code];

LOAD_LOCAL:
  FETCH(&frame[m->arg]);
  acc = v->word;
  NEXT();
LOAD_CONSTANT:
  acc = m->arg;
  NEXT();
LOAD_OTHER:
  FETCH(others[m->arg]);
  acc = v->word;
  NEXT();
SAVE:
  temporaries[m->arg] = acc;
  NEXT();
NEG_:
  acc = static_cast<int32_t>(0u - static_cast<uint32_t>(acc));
  NEXT();
INC_:
  acc = static_cast<int32_t>(static_cast<uint32_t>(acc) + 1u);
  NEXT();
DEC_:
  acc = static_cast<int32_t>(static_cast<uint32_t>(acc) - 1u);
  NEXT();
NOT_:
  acc = acc == 0;
  NEXT();
INT_OPERATORS(INT_CODE)
#undef INT_CODE
  // The entries of one-operation expression steps: the expression step's
  // checks (it reads one local of its frame and pushes nothing onto the value
  // stack), then the operation.
#define INT_ENTRY_CODE(index, compute)                                 \
  EF##index : {                                                        \
    if (vd > s->depthLimit || s->maxLocal > frameRoom) goto leave;     \
    m = s->micro;                                                      \
    goto LCF##index;                                                   \
  }                                                                    \
  EP##index : {                                                        \
    if (vd > s->depthLimit || s->maxLocal > frameRoom) goto leave;     \
    m = s->micro;                                                      \
    goto LCP##index;                                                   \
  }
INT_OPERATORS(INT_ENTRY_CODE)
#undef INT_ENTRY_CODE
ENTRY_LOAD_STORE_RETURN:
  if (vd > s->depthLimit || s->maxLocal > frameRoom) goto leave;
  m = s->micro;
  goto LOAD_LOCAL_STORE_RETURN;
ENTRY_LOAD_STORE_GO_RETURN:
  if (vd > s->depthLimit || s->maxLocal > frameRoom) goto leave;
  m = s->micro;
  goto LOAD_LOCAL_STORE_GO_RETURN;
ENTRY_PUSH_LOCAL:
  if (vd > s->depthLimit || s->maxLocal > frameRoom) goto leave;
  m = s->micro;
  if (frame[m->arg].tag != kVarInt) goto mixed;
  acc = frame[m->arg].word;
  ++m;
  goto END_PPUSH;
  // An element of a list read by its index, as ARRAY reads it; a list that is
  // not yet one, an index beyond the end and an element that is no integer
  // take the instructions, or the run on integers and reals.
INDEX_LOCAL_AT_LOCAL:
  FETCH(&frame[m->constant]);
  acc = v->word;
INDEX_LOCAL:
  v = &frame[m->arg];
  goto index_read;
INDEX_OTHER:
  v = others[m->arg];
index_read: {
  if (v->tag != kVarList) goto leave;
  const TDuzaList* const l = v->list;
  const size_t at = acc <= 1 ? 1u : static_cast<size_t>(acc);
  if (at > l->items.size() - l->head) goto leave;
  v = &l->items[l->head + at - 1];
  if (v->tag != kVarInt) goto mixed;
  acc = v->word;
  NEXT();
}
#undef INT_OPERATORS
#undef FETCH
#undef NEXT

  // The tails: first what could still fail, then the effects.
#define TAKE(way)    \
  pc = s->way;         \
  next = s->way##Next; \
  DONE()
END_NONE:
  TAKE(end);
END_PPUSH:
  if (pd >= kDuzaStackSize || ps[pd + 1].IsHeap()) goto leave;
  PutInt(ps[++pd], acc);
  TAKE(end);
END_IFFALSE:
  if (acc == 0) {
    TAKE(jump);
  }
  TAKE(end);
END_IFTRUE:
  if (acc != 0) {
    TAKE(jump);
  }
  TAKE(end);
END_STORE_LOCAL:
  if (frame[m->arg].IsHeap()) goto leave;
  PutInt(frame[m->arg], acc);
  TAKE(end);
END_STORE_LOCAL_GO:
  if (frame[m->arg].IsHeap()) goto leave;
  PutInt(frame[m->arg], acc);
  TAKE(jump);
  // A store (and the GO after it) that the return of the stored local
  // follows: in a call of this run the two run as one, the budget tested
  // after the GO; otherwise the return step runs next.
#define STORE_RETURN(way)                            \
  do {                                               \
    if (top == bottom) {                             \
      TAKE(way);                                     \
    }                                                \
    left -= s->count;                                \
    if (s->jumps && left <= 0) {                     \
      pc = s->way;                                   \
      regKind = kRegInt;                             \
      regValue = acc;                                \
      goto leave_stop;                               \
    }                                                \
    left -= s->returnStep->count;                    \
    goto returned;                                   \
  } while (0)
LOAD_LOCAL_STORE_RETURN:
  if (frame[m->arg].tag != kVarInt) goto mixed;
  acc = frame[m->arg].word;
  ++m;
  goto END_STORE_LOCAL_RETURN;
LOAD_LOCAL_STORE_GO_RETURN:
  if (frame[m->arg].tag != kVarInt) goto mixed;
  acc = frame[m->arg].word;
  ++m;
  goto END_STORE_LOCAL_GO_RETURN;
END_STORE_LOCAL_RETURN:
  if (frame[m->arg].IsHeap()) goto leave;
  PutInt(frame[m->arg], acc);
  STORE_RETURN(end);
END_STORE_LOCAL_GO_RETURN:
  if (frame[m->arg].IsHeap()) goto leave;
  PutInt(frame[m->arg], acc);
  STORE_RETURN(jump);
END_STORE_OTHER:
END_STORE_OTHER_GO: {
  const TDuzaIntOperand& o = s->target;
  TDuzaVar* target;
  if (o.kind == kIntOperandOuter) {
    SYNC_CALLS();
    const int32_t slot = LocalSlot(cs, cd, o.distance, o.number);
    if (!slot) goto leave;
    target = &ps[slot];
  } else {
    std::vector<TDuzaVar>& vars = VariablesOf(o.kind);
    if (o.number < 1 || o.number >= static_cast<int32_t>(vars.size())) goto leave;
    target = &vars[o.number];
  }
  target->SetInt(acc);
  if (m->code == kIntEndStoreOtherGo) {
    TAKE(jump);
  }
  TAKE(end);
}

END_APPEND: {
  // The target holds a list that no one else holds (REG may hold it too: the
  // instructions overwrite REG before the ADD), whose array no for-in loop
  // has started to walk, with room for one more element; the machine charges
  // the work after the ADD, which must leave budget.
  const TDuzaIntOperand& o = s->target;
  TDuzaVar* target;
  if (o.kind == kIntOperandLocal) {
    target = &frame[o.number];
  } else if (o.kind == kIntOperandOuter) {
    SYNC_CALLS();
    const int32_t slot = LocalSlot(cs, cd, o.distance, o.number);
    if (!slot) goto leave;
    target = &ps[slot];
  } else {
    std::vector<TDuzaVar>& vars = VariablesOf(o.kind);
    if (o.number < 1 || o.number >= static_cast<int32_t>(vars.size())) goto leave;
    target = &vars[o.number];
  }
  if (target->tag != kVarList) goto leave;
  TDuzaList* const list = target->list;
  const bool regHolds = t.reg.tag == kVarList && t.reg.list == list;
  if (list->refs != 1 + static_cast<int32_t>(regHolds) || list->head != 0) goto leave;
  const TDuzaValueSize& size = list->sized ? list->size : DuzaRecountList(list);
  if (size.elements >= kDuzaMaxListElements || size.bytes > kDuzaMaxTextBytes || size.depth > kDuzaMaxListDepth)
    goto leave;
  // Building [e] counts one unit, joining it to a list that has elements one more.
  const int64_t work = list->items.empty() ? 1 : 2;
  if (left - s->beforeWork - work <= 0) goto leave;
  if (t.reg.IsHeap()) t.reg.Clear();
  TDuzaVar& element = list->items.emplace_back();
  element.tag = kVarInt;
  element.word = acc;
  ++list->size.elements;
  left -= work;
  regKind = kRegList;
  regList = target;
  if (s->tail == kIntTailStoreGo) {
    pc = s->jump;
    next = s->jumpNext;
  } else {
    pc = s->end;
    next = s->endNext;
  }
  FINISH();
}

MIXED_ENTRY:
  if (vd > s->depthLimit || s->maxLocal > frameRoom) goto leave;
  RESOLVE_OTHERS();
mixed: {
  // The step run again from its start on integers and reals (nothing has
  // changed yet). Comparing a real charges the work of var_compare, after
  // which the instructions test the budget: a step that compares runs only
  // where that test cannot stop them within it.
  if (s->kind != kIntStepExpression && s->kind != kIntStepAppend) goto leave;
  if (s->compares && left - s->count <= 0) goto leave;
  TNumber r;
  const TDuzaIntMicro* end;
  if (!RunMixed(*s, frame, others, r, end)) goto leave;
  m = end;
  if (!r.real) {
    acc = r.i;
    goto* kMicro[m->code];
  }
  real = r.d;
}
  // The tails of a real result, which stays in REG.
#define TAKE_REAL(way) \
  pc = s->way;           \
  next = s->way##Next;   \
  regKind = kRegReal;    \
  regReal = real;        \
  FINISH()
  switch (m->code) {
    case kIntEndNone: TAKE_REAL(end);
    case kIntEndPPush:
      if (pd >= kDuzaStackSize || ps[pd + 1].IsHeap()) goto leave;
      PutReal(ps[++pd], real);
      TAKE_REAL(end);
    case kIntEndIfFalse:
      if (RealToInt(real) == 0) {
        TAKE_REAL(jump);
      }
      TAKE_REAL(end);
    case kIntEndIfTrue:
      if (RealToInt(real) != 0) {
        TAKE_REAL(jump);
      }
      TAKE_REAL(end);
    case kIntEndStoreLocal:
    case kIntEndStoreLocalReturn:
    case kIntEndStoreLocalGo:
    case kIntEndStoreLocalGoReturn: {
      if (frame[m->arg].IsHeap()) goto leave;
      PutReal(frame[m->arg], real);
      // The local may be a count step's counter, which is no integer now.
      counter = nullptr;
      if (m->code == kIntEndStoreLocalGo || m->code == kIntEndStoreLocalGoReturn) {
        TAKE_REAL(jump);
      }
      TAKE_REAL(end);
    }
    case kIntEndStoreOther:
    case kIntEndStoreOtherGo: {
      const TDuzaIntOperand& o = s->target;
      TDuzaVar* target;
      if (o.kind == kIntOperandOuter) {
        SYNC_CALLS();
        const int32_t slot = LocalSlot(cs, cd, o.distance, o.number);
        if (!slot) goto leave;
        target = &ps[slot];
      } else {
        std::vector<TDuzaVar>& vars = VariablesOf(o.kind);
        if (o.number < 1 || o.number >= static_cast<int32_t>(vars.size())) goto leave;
        target = &vars[o.number];
      }
      *target = TDuzaVar::Real(real);
      counter = nullptr;
      if (m->code == kIntEndStoreOtherGo) {
        TAKE_REAL(jump);
      }
      TAKE_REAL(end);
    }
    default: goto leave;  // an append step's element is appended as an integer only
  }

ASSIGN: {
  // The number in REG stored to the address on top of the value stack.
  bool isReal;
  int32_t x = 0;
  double d = 0.0;
  if (regKind == kRegInt) {
    isReal = false;
    x = regValue;
  } else if (regKind == kRegReal) {
    isReal = true;
    d = regReal;
  } else if (regKind == kRegAsBefore && (t.reg.tag == kVarInt || t.reg.tag == kVarReal)) {
    isReal = t.reg.tag == kVarReal;
    x = t.reg.word;
    d = t.reg.real;
  } else {
    goto leave;
  }
  if (vd < 1 || vs[vd - 1].tag != kVarAddress || vs[vd - 1].scope == kScopeQm) goto leave;
  TDuzaVar* target;
  if (const TDuzaVar& a = vs[vd - 1]; a.scope == kDuzaScopeSlot) {
    target = a.word >= 1 && a.word <= kDuzaStackSize ? &ps[a.word] : nullptr;
  } else {
    SYNC_CALLS();
    target = Designated(ps, cs, cd, a);
  }
  if (!target || target->IsHeap()) goto leave;
  --vd;
  counter = nullptr;
  if (isReal) {
    PutReal(*target, d);
    real = d;
    if (s->tail == kIntTailStoreGo) {
      TAKE_REAL(jump);
    }
    TAKE_REAL(end);
  }
  PutInt(*target, x);
  acc = x;
  if (s->returnStep && target == frame + s->returnStep->target.number) {
    if (s->tail == kIntTailStoreGo) STORE_RETURN(jump);
    STORE_RETURN(end);
  }
  if (s->tail == kIntTailStoreGo) {
    TAKE(jump);
  }
  TAKE(end);
}
#undef TAKE_REAL

ADDRESS: {
  // The target's address onto the value stack, REG left empty.
  if (vd >= kDuzaStackSize || s->maxLocal > frameRoom) goto leave;
  const TDuzaIntOperand& o = s->target;
  int8_t scope = kDuzaScopeSlot;
  int32_t number = o.number;
  switch (o.kind) {
    case kIntOperandLocal: number = static_cast<int32_t>(frame - ps) + o.number; break;
    case kIntOperandOuter:
      SYNC_CALLS();
      number = LocalSlot(cs, cd, o.distance, o.number);
      if (!number) goto leave;
      break;
    case kIntOperandModule: scope = kScopeModule; break;
    case kIntOperandExport: scope = kScopeExport; break;
    default: scope = kScopeGlobal; break;
  }
  // Slots above the depth hold no string or list.
  TDuzaVar& pushed = vs[vd++];
  pushed.tag = kVarAddress;
  pushed.scope = scope;
  pushed.word = number;
  counter = nullptr;
  regKind = kRegNone;
  pc = s->end;
  next = s->endNext;
  FINISH();
}

STORE: {
  // REG's integer and the one on top of the value stack, stored to the
  // address under it.
  int32_t y;
  if (regKind == kRegInt) y = regValue;
  else if (regKind == kRegAsBefore && t.reg.tag == kVarInt) y = t.reg.word;
  else goto leave;
  if (vd < 2 || vs[vd - 1].tag != kVarInt || vs[vd - 2].tag != kVarAddress || vs[vd - 2].scope == kScopeQm)
    goto leave;
  // An address steps pushed names its slot; others take the look-up.
  TDuzaVar* target;
  if (const TDuzaVar& a = vs[vd - 2]; a.scope == kDuzaScopeSlot) {
    target = a.word >= 1 && a.word <= kDuzaStackSize ? &ps[a.word] : nullptr;
  } else {
    SYNC_CALLS();
    target = Designated(ps, cs, cd, a);
  }
  if (!target || target->IsHeap() || !StoreStepBinary(s->op, vs[vd - 1].word, y, acc)) goto leave;
  vd -= 2;
  PutInt(*target, acc);
  counter = nullptr;
  if (s->returnStep && target == frame + s->returnStep->target.number) {
    if (s->tail == kIntTailStoreGo) STORE_RETURN(jump);
    STORE_RETURN(end);
  }
  if (s->tail == kIntTailStoreGo) {
    TAKE(jump);
  }
  TAKE(end);
}

FOR_IN: {
  // The list on the value stack and the loop's variable under it; a list that
  // another holder shares is copied by the instruction, which counts work.
  if (vd < 2 || vs[vd - 1].tag != kVarList) goto leave;
  TDuzaVar& list = vs[vd - 1];
  if (list.list->head == list.list->items.size()) {
    acc = 0;
  } else {
    if (list.list->refs != 1 || vs[vd - 2].tag != kVarAddress || vs[vd - 2].scope == kScopeQm) goto leave;
    if (vs[vd - 2].scope != kDuzaScopeSlot) SYNC_CALLS();
    TDuzaVar* target = Designated(ps, cs, cd, vs[vd - 2]);
    // The machine tests the budget right after FOR_IN.
    if (!target || left - 1 <= 0) goto leave;
    *target = list.PopFront();
    cleanAbove = kDuzaStackSize;
    // The variable may be a count step's counter.
    counter = nullptr;
    acc = 1;
  }
  if (acc == 0) {
    TAKE(jump);
  }
  TAKE(end);
}

RETURN: {
  // The result an integer, and the frame as the return finds it: one that a
  // call of this run entered holds what the call put there.
  if (s->maxLocal > frameRoom || frame[s->target.number].tag != kVarInt) goto leave;
  acc = frame[s->target.number].word;
  if (top != bottom) {
    left -= s->count;
    goto returned;
  }
  // No call of this run is open: the call stack is up to date.
  if (cd < 3) goto leave;
  const int32_t display = cs[cd - 1], base = cs[cd - 2];
  if (display < 0 || display > cd - 3 || base < 0 || base > pd) goto leave;
  for (; pd > base; --pd) {
    TDuzaVar& slot = ps[pd];
    if (slot.IsHeap()) slot.Clear();
    else std::memset(static_cast<void*>(&slot), 0, sizeof slot);
  }
  cleanAbove = std::min(cleanAbove, pd);
  cd -= 3 + display;
  pc = cs[cd];
  left -= s->count;
  frameRoom = FrameRoom(cs, cd);
  frame = ps + (frameRoom ? kDuzaStackSize - frameRoom : 0);
  counter = nullptr;
  regKind = kRegInt;
  regValue = acc;
  if (pc < 0 || pc >= DuzaCode.length()) goto leave_at;
  if (DuzaCode.fusedOps[static_cast<size_t>(pc)] == PUSH) {
    // The caller pushes the result, as the machine does right after a return.
    if (vd >= kDuzaStackSize) goto leave_at;
    TDuzaVar& pushed = vs[vd++];
    pushed.tag = kVarInt;
    pushed.word = acc;
    regKind = kRegNone;
    --left;
    if (++pc >= DuzaCode.length()) goto leave_at;
  }
  {
    const int32_t k = DuzaCode.intStepAt[static_cast<size_t>(pc)];
    if (k < 0) goto leave_at;
    s = &DuzaCode.intSteps[static_cast<size_t>(k)];
  }
  goto* kKinds[s->entry];
}

returned: {
  // The return, with the result in acc and its instructions counted, to a
  // call of this run: its frame's slots released and the caller's state as
  // the call left it; the caller pushes the result, as the machine does
  // right after a return, and goes on with its step.
  const TDuzaStepCall& r = *--top;
  written = std::min(written, top);
  if (r.base >= cleanAbove) {
    for (; pd > r.base; --pd) std::memset(static_cast<void*>(&ps[pd]), 0, sizeof ps[pd]);
  } else {
    for (; pd > r.base; --pd) {
      TDuzaVar& slot = ps[pd];
      if (slot.IsHeap()) slot.Clear();
      else std::memset(static_cast<void*>(&slot), 0, sizeof slot);
    }
  }
  const TDuzaIntStep* const made = r.step;
  cd = r.depth;
  pc = made->end + 4;
  frameRoom = r.frameRoom;
  frame = ps + (frameRoom ? kDuzaStackSize - frameRoom : 0);
  counter = nullptr;
  regKind = kRegInt;
  regValue = acc;
  if (made->returnPush) {
    if (vd >= kDuzaStackSize) goto leave_at;
    TDuzaVar& pushed = vs[vd++];
    pushed.tag = kVarInt;
    pushed.word = acc;
    regKind = kRegNone;
    --left;
    ++pc;
  }
  s = made->returnNext;
  goto* kKinds[made->returnKind];
}
resume_none:
  // No step at the caller's place: the machine goes on there.
  goto leave_at;

#undef TAKE
#undef STORE_RETURN
#undef DONE
#undef FINISH

  bool stop, failed;
leave:
  stop = false;
  failed = true;
  goto out;
leave_at:
  stop = false;
  failed = false;
  goto out;
leave_stop:
  stop = true;
  failed = false;
out:
  SYNC_CALLS();
  switch (regKind) {
    case kRegInt: t.reg.SetInt(regValue); break;
    case kRegNone: t.reg.Clear(); break;
    case kRegList: t.reg = *regList; break;
    case kRegReal: set_var_real(t.reg, regReal); break;
    default: break;
  }
  t.callDepth = cd;
  t.paramDepth = pd;
  return {pc, left, vd, stop, failed};

  // Kept apart from the loop of steps, which it leaves or enters again.
call: {
    // The CALL at pc, as the machine runs it; a call it would refuse is left
    // to it, which reports it.
    const int32_t target = s->callTarget, display = s->callDisplay, args = s->callArgs;
    if (static_cast<int64_t>(cd) + display + 3 > kDuzaStackSize || args > pd) goto leave_at;
    // The call stack's room bounds the calls of a run below kStepCalls. The
    // CALL is at pc, the step's end.
    const int32_t base = pd - args;
    TDuzaStepCall& r = *top++;
    r.step = s;
    r.frameRoom = frameRoom;
    r.depth = cd;
    r.base = base;
    cd += 3 + display;
    pc = target;
    if (--left <= 0) goto leave_stop;
    // The body's LD_INT and PPUSHes; without room, or when a slot holds a
    // string or a list (the PPUSH releases it), the machine runs them.
    const int32_t slots = s->callSlots, value = s->callValue;
    if (pd > kDuzaStackSize - slots) goto leave_at;
    TDuzaVar* const first = ps + pd + 1;
    for (int32_t j = 0; j < slots; ++j)
      if (first[j].IsHeap()) goto leave_at;
    for (int32_t j = 0; j < slots; ++j) PutInt(first[j], value);
    pd += slots;
    regKind = kRegInt;
    regValue = value;
    left -= 1 + slots;
    pc = target + 2 + slots;
    // The new frame's base is the one just pushed.
    frameRoom = kDuzaStackSize - base;
    frame = ps + (frameRoom ? base : 0);
    counter = nullptr;
    s = s->callNext;
    goto* kKinds[s->entry];
  }
#undef SYNC_CALLS
#undef RESOLVE_OTHERS
}

}  // namespace duza
