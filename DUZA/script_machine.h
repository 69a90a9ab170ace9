// The virtual machine: executes compiled script code for one thread.
//
// Every expression step leaves its value in the thread's accumulator (REG);
// binary operators take their left operand off the value stack. Arguments,
// locals and event parameters live in the parameter area; script function calls
// keep their frames on the call stack (return position, display entries, frame
// base, display count). Every stack and every address is checked: an overflow,
// an underflow or an address outside its array is a run-time error that ends the
// thread. The code itself was checked when it was loaded or compiled (see
// code_verifier.h), so operands and jump targets are trusted here.
//
// Values keep their limits (script_values.h): an operation, a built-in or a
// game variable's setter that would make a value beyond one ends the thread
// with a run-time error at that instruction, and the variable an assignment
// was to change keeps its value. The work an operation counts is taken from
// the run's budget right after it, and a spent budget stops the run there.
#pragma once

#include <cstdint>

#include "DUZA/script_threads.h"

namespace duza {

// Executes one instruction of the thread (the debugger's single step).
void DuzaExecInstruction(TDuzaThread& t);

// Executes instructions until the thread ends, starts to wait, reaches a
// breakpoint (when stopAtBreakpoints) or has run max instructions and units of
// work; returns the number of both. A built-in's failure passes to the caller
// as an exception.
int64_t DuzaExecute(TDuzaThread& t, int64_t max, bool stopAtBreakpoints);

// Builds the dispatch tables of the current code: each instruction's operation,
// and the same with common pairs (a load and a push, a load and an arithmetic
// step, a loop test and its jump, a store and a jump) run as one step, and the
// integer steps (see integer_steps.h). The compiler and the code file loader
// call it; the machine rebuilds stale tables.
void DuzaPrepareDispatch();


}  // namespace duza
