// Integer steps: stretches of straight code that compute with integers only,
// decoded when the code is prepared, and the loop that runs them.
//
// A statement such as "t := t + i mod 7" compiles to eleven instructions that
// push and pop the value stack (load the target's address, push it, load t,
// push it, ...), and a counted loop's head to FOR_TO and IFFALSE. When every
// operand turns out to be an integer, such a stretch depends only on the
// operands' values, so it can read them, compute in machine registers and
// store the result, with no value stack traffic and no dispatch per
// instruction. Two kinds of stretch become steps:
//
// - An expression step: an optional assignment target (LD_ADDR_VAR/LOC/EXP/
//   GLOB, PUSH), an expression of operand loads (LD_INT, LD_VAR, LD_LOC,
//   LD_EXP, LD_GLOB), PUSH and integer operators that leaves the stack as it
//   found it, and a tail: the store to the target (ST_TO_ADDR, with the GO
//   after it), a conditional jump on the result (IFFALSE, IFTRUE), a push onto
//   the parameter stack (PPUSH) or nothing. The expression becomes a short
//   accumulator program (load an operand, combine the accumulator with an
//   operand, save it to a temporary and combine it back) run with threaded
//   jumps.
// - A count step: FOR_TO or FOR_DOWNTO and the IFFALSE after it, for a counter
//   that is a local holding an integer and an integer limit.
//
// A step that pushes a call's last argument goes on with the call itself when
// the called body's set-up of its slots is followed by a step: the run enters
// the function, counting the CALL (and testing the budget after it, as the
// machine does) and the set-up's instructions, and runs the body's steps.
//
// Five more kinds keep calls, returns and list loops in the loop:
// - An append step: "v := v ^ [e]" (the target's address pushed, v loaded and
//   pushed, an integer expression e, PUSH, EMPTY, LIST, ADD, ST_TO_ADDR and
//   the GO after it) for a v that holds a list no one else holds: e goes
//   behind its elements in place.
// - A return step: a function's result loaded and returned (LD_VAR of its own
//   local, RET) when the result is an integer; the PUSH at the caller's place
//   runs with it, and the run goes on with the step there, if any. A return
//   from a call the run made itself finds the caller's frame and step in the
//   run's record of that call, with no look-up; a store to the returned local
//   (and the GO after it) runs with the return that follows it.
// - An address step: an assignment's target pushed (LD_ADDR_VAR/LOC/EXP/GLOB,
//   PUSH) ahead of a step, such as one that pushes a call's argument.
// - A store step: an integer operator on the value stack's top and REG, and
//   ST_TO_ADDR to the address under it (with the GO after it): the end of
//   "v := a + f(x)" once f has returned.
// - A for-in step: FOR_IN and the IFFALSE after it, for a list on the value
//   stack that no one else holds: its next element goes to the loop's
//   variable.
//
// Steps are not only for integers. An expression may hold real constants
// (LD_REAL), real division (DIVREAL) and list reads by index (ARRAY, of a list
// held by a variable); its operands and list elements may turn out to be
// reals. Such a step (one with a real constant or a real division at once, any
// other as soon as an operand is found to be a real) runs its accumulator
// program on numbers that are integers or reals, with the instructions' rules
// for mixing them, and stores, pushes or tests a real result as they do. Only
// values that are no number (none, a string, a list where a number is read)
// leave the step to the instructions.
//
// A plain store step keeps "v := f(x)" in the loop: ST_TO_ADDR (and the GO
// after it) of the number in REG to the address on the value stack, the
// place a call from a step returns to. An argument's push (a load and PPUSH)
// is a step too when a step follows it, such as the last argument's push,
// which goes on with the call.
//
// The machine hands a step to DuzaRunIntSteps, which runs it and the steps that
// follow it in a small loop of its own, where the machine's state fits in
// registers. Until a step's effects, nothing has changed: so when an operand is
// no integer, a frame is bad, a divisor is 0 or a stack lacks room, the run
// stops before that step and the machine runs the step's instructions one by
// one, with exactly their results and errors. The budget counts every
// instruction of a step and is tested after a step's jump, where the machine
// tests it after the jump instruction.
#pragma once

#include <cstdint>
#include <vector>

#include "DUZA/script_threads.h"

namespace duza {

// The most temporaries, micro operations and operands other than locals and
// constants of one step; a larger expression is left to the machine's
// instructions.
constexpr int kDuzaIntTemporaries = 8;
constexpr int kDuzaIntMicroOps = 16;
constexpr int kDuzaIntOthers = 8;

enum : uint8_t { kIntStepExpression = 0, kIntStepCount, kIntStepAppend, kIntStepReturn, kIntStepAddress, kIntStepStore,
                 kIntStepForIn, kIntStepAssign,
                 kIntStepNone };  // no step: a call's returnKind when no step follows its return
// Where the loop enters a step (its entry): at its kind's code, or, for an
// expression step that is one "local op constant" with a jump on the result
// or a push of it (+ the operator's index), or one local stored to the local
// that the return after it returns (with the GO between them or not), at
// that micro operation's code, with no dispatch of it.
constexpr uint8_t kIntEntryLocalConstantIfFalse = kIntStepNone + 1;
constexpr uint8_t kIntEntryLocalConstantPPush = kIntEntryLocalConstantIfFalse + 14;
constexpr uint8_t kIntEntryLoadStoreReturn = kIntEntryLocalConstantPPush + 14;
constexpr uint8_t kIntEntryLoadStoreGoReturn = kIntEntryLoadStoreReturn + 1;
// An expression step with a real constant or a real division: straight to
// the run on integers and reals.
constexpr uint8_t kIntEntryMixed = kIntEntryLoadStoreGoReturn + 1;
// An argument's push of one local ("LD_VAR, PPUSH"): the push at once.
constexpr uint8_t kIntEntryPushLocal = kIntEntryMixed + 1;
constexpr uint8_t kIntEntries = kIntEntryPushLocal + 1;

enum : uint8_t {
  kIntOperandLocal = 0,  // a local at distance 0 (the running function's own)
  kIntOperandOuter,      // a local of an enclosing function (distance >= 1)
  kIntOperandGlobal,
  kIntOperandExport,
  kIntOperandModule,
  kIntOperandConstant,
  kIntOperandReal,  // a real constant: its low word in number, its high word in distance
};

// The micro operations. acc is the accumulator, X the operand: a local (its
// number), a constant, another variable (an index into others) or a
// temporary. The last one does the step's tail.
enum : uint8_t {
  kIntLoadLocal = 0, kIntLoadConstant, kIntLoadOther,  // acc := X
  kIntSave,                                            // temporary X := acc
  kIntNeg, kIntInc, kIntDec, kIntNot,                  // acc := op acc
  kIntEndNone, kIntEndPPush, kIntEndIfFalse, kIntEndIfTrue,
  kIntEndStoreLocal, kIntEndStoreLocalGo, kIntEndStoreOther, kIntEndStoreOtherGo,  // X: the target
  kIntEndAppend,  // an append step's element
  // A store to a local (then the GO after it) that the function's return of
  // that local follows: the store, and the return.
  kIntEndStoreLocalReturn, kIntEndStoreLocalGoReturn,
  // A local loaded (X), then the next micro operation's store and return.
  kIntLoadLocalStoreReturn, kIntLoadLocalStoreGoReturn,
  kIntBinary,  // + the operator's index * kIntForms + the form
};
// The forms of a binary micro operation: acc := acc op X, or (reversed)
// acc := X op acc.
enum : uint8_t {
  kIntFormLocal = 0, kIntFormConstant, kIntFormOther,
  kIntFormReversedLocal, kIntFormReversedConstant, kIntFormReversedOther, kIntFormReversedTemporary,
  kIntForms
};
// acc := a local op a constant, the most common expression ("n - 1", "i < 10"),
// in one micro operation: + the operator's index.
constexpr uint8_t kIntLocalConstant = kIntBinary + 14 * kIntForms;
// The same as a step's whole expression, with its tail (IfFalse, PPush) in
// the same micro operation: + the operator's index.
constexpr uint8_t kIntLocalConstantIfFalse = kIntLocalConstant + 14;
constexpr uint8_t kIntLocalConstantPPush = kIntLocalConstantIfFalse + 14;
// acc := acc / X as reals (DIVREAL), + the form; always a real, so only the
// run on integers and reals computes it.
constexpr uint8_t kIntDivReal = kIntLocalConstantPPush + 14;
// acc := element acc of the list X holds (ARRAY), X a local or another variable.
constexpr uint8_t kIntIndexLocal = kIntDivReal + kIntForms;
constexpr uint8_t kIntIndexOther = kIntIndexLocal + 1;
// A real constant R (its low word in arg, its high word in constant), which
// only the run on integers and reals reads: acc := acc op R (+ the operator's
// index, DIVREAL's 14), acc := R op acc (the same), acc := R.
constexpr uint8_t kIntRealConstant = kIntIndexOther + 1;
constexpr uint8_t kIntRealConstantReversed = kIntRealConstant + 15;
constexpr uint8_t kIntLoadReal = kIntRealConstantReversed + 15;
// acc := element L of the list X holds, both locals (L in constant).
constexpr uint8_t kIntIndexLocalAtLocal = kIntLoadReal + 1;
constexpr uint8_t kIntMicroCodes = kIntIndexLocalAtLocal + 1;

// What an expression step does with its result.
enum : uint8_t {
  kIntTailNone = 0,  // leaves it in REG
  kIntTailStore,     // stores it to the target
  kIntTailStoreGo,   // stores it to the target, then jumps
  kIntTailIfFalse,   // jumps when it is 0
  kIntTailIfTrue,    // jumps when it is not 0
  kIntTailPPush,     // pushes it onto the parameter stack
};

struct TDuzaIntOperand {
  uint8_t kind = kIntOperandLocal;
  int32_t distance = 0;  // locals: the nesting distance
  int32_t number = 0;    // the variable's or local's number; the constant
};

struct TDuzaIntMicro {
  uint8_t code;
  int32_t arg;  // local number, constant, index into others, temporary
  int32_t constant = 0;  // kIntLocalConstant: the constant (arg is the local)
};

struct TDuzaIntStep {
  uint8_t kind = kIntStepExpression;
  uint8_t entry = kIntStepExpression;  // see kIntEntryLocalConstantIfFalse
  uint8_t tail = kIntTailNone;
  bool down = false;       // count steps: FOR_DOWNTO
  bool hasTarget = false;
  bool jumps = false;      // the step ends with a jump (taken or not): the budget is tested after it
  bool mixed = false;      // a real constant or a real division: the step runs on integers and reals at once
  bool compares = false;   // a comparison, which charges the work of comparing a real (see DuzaRunIntSteps)
  uint8_t otherCount = 0;
  uint8_t fallback = 0;    // the machine's dispatch number for the step's first instruction
  int32_t depthLimit = 0;  // the most value stack entries below the stretch's own pushes
  int32_t maxLocal = 0;    // the highest distance-0 local number read or written (0: none)
  int32_t count = 0;       // instructions in the stretch
  int32_t beforeWork = 0;  // append steps: the instructions up to ADD, after which the machine charges work
  int32_t op = 0;          // store steps: the operator
  int32_t end = 0;         // the position after the stretch
  int32_t jump = 0;        // the jump target of tails StoreGo, IfFalse, IfTrue and count steps
  // The steps that start at end and at jump (nullptr: none), set once the
  // table of steps is complete.
  const TDuzaIntStep* endNext = nullptr;
  const TDuzaIntStep* jumpNext = nullptr;
  TDuzaIntOperand target;  // the assignment's variable (tails Store, StoreGo); a return step's local
  TDuzaIntMicro micro[kDuzaIntMicroOps];
  TDuzaIntOperand others[kDuzaIntOthers];  // operands other than distance-0 locals and constants
  // A step that pushes the last argument of a call (tail PPush, a CALL at
  // end) whose function body begins by setting its result and locals (LD_INT,
  // PPUSH for each) and then with a step: the run makes the call, sets up the
  // slots and goes on with that step (callNext) in the called function.
  const TDuzaIntStep* callNext = nullptr;
  int32_t callSlots = 0;  // the PPUSHes of the body's set-up
  // Such a step's CALL: its operands, and the body's LD_INT operand.
  int32_t callTarget = 0, callDisplay = 0, callArgs = 0, callValue = 0;
  // What follows the return: whether a PUSH of the result follows the CALL,
  // and the step at the caller's place after the return (and that PUSH), if
  // any, and its entry (kIntStepNone: none).
  bool returnPush = false;
  uint8_t returnKind = kIntStepNone;
  const TDuzaIntStep* returnNext = nullptr;
  // Store steps, and expression steps that end with kIntEndStoreLocal(Go)Return:
  // the return step that follows (at end or at the jump), which returns the
  // local they may store to.
  const TDuzaIntStep* returnStep = nullptr;
};

// The step that starts at position p of the code (an instruction boundary), if
// the code there has that form; expression steps are longer than two
// instructions (shorter ones are no better than the machine's fused pairs).
bool DuzaDecodeIntStep(const std::vector<int32_t>& code, int32_t p, TDuzaIntStep& step);

// Where a run of steps left the machine.
struct TDuzaStepRun {
  int32_t pc = 0;     // the position to go on from
  int64_t left = 0;   // the budget left
  int32_t valueDepth = 0;  // the value stack's depth (address, store and return steps change it)
  bool stop = false;  // the budget ran out at a step's jump: the thread stops at pc
  bool failed = false;  // the step at pc could not run as one: its instructions run one by one
};

// Runs the step at pc of the thread (whose value stack holds valueDepth
// entries) and the steps that follow, until an instruction that starts no step,
// a step that cannot run as one, or the budget running out at a jump; left is
// the budget before the first step.
TDuzaStepRun DuzaRunIntSteps(TDuzaThread& t, int32_t valueDepth, int32_t pc, int64_t left);

}  // namespace duza
