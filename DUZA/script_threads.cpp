/*
 * Creates, schedules and retires the script threads held in DuzaMachine. A tick adds threads for
 * due triggers, updates the waits and then runs the list in order, while a raised event appends a
 * thread and normally runs it at once inside the raising call. A thread that ends is only marked
 * inactive; the tick erases it after its runs, so list positions hold while threads are running. A
 * thread halted at a breakpoint stays in DuzaStoppedThread, and the next tick resumes the list
 * from it.
 */
#include "DUZA/script_threads.h"

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/script_code.h"
#include "DUZA/script_events.h"
#include "DUZA/script_lexer.h"
#include "DUZA/script_machine.h"
#include "DUZA/script_report.h"
#include "foundation/pascal.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "DUZA/duza_hooks.h"

namespace duza {

TDuzaMachine DuzaMachine;

// params has one slot more than the others because its slots count from 1.
TDuzaThread::TDuzaThread()
    : values(new TDuzaVar[kDuzaStackSize]), params(new TDuzaVar[kDuzaStackSize + 1]), calls(new int32_t[kDuzaStackSize]()) {}

// Added as unsigned so that an overflow wraps instead of being undefined.
int32_t DuzaScriptTime() {
  return static_cast<int32_t>(static_cast<uint32_t>(session::SessionValues.current_tick) +
                              static_cast<uint32_t>(DuzaMachine.DuzaScriptTimeOffset));
}

// The list owns each thread through a pointer, so the returned address stays good when the list
// grows, until the thread is erased.
TDuzaThread* DuzaNewThread() {
  DuzaMachine.DuzaScripts.threads.push_back(std::make_unique<TDuzaThread>());
  TDuzaThread* t = DuzaMachine.DuzaScripts.threads.back().get();
  DuzaInitThread(*t);
  return t;
}

void DuzaInitThread(TDuzaThread& t) {
  // Only the slots in use are cleared, so this must come before the depths are reset.
  for (int32_t i = 0; i < t.valueDepth; ++i) t.values[i].Clear();
  for (int32_t i = 1; i <= t.paramDepth; ++i) t.params[i].Clear();
  t.valueDepth = t.paramDepth = t.callDepth = 0;
  t.pc = 0;
  t.waitKind = kWaitNone;
  t.waitCounter = 0;
  t.waitHandle = 0;
  t.reg.Clear();
  t.active = false;
  t.record = nullptr;
  t.sync = 1;
}

void DuzaStartThread(TDuzaThread& t, TDuzaTrigger* record) {
  DuzaInitThread(t);
  t.pc = record->entry;
  t.record = record;
  t.active = true;
}

void DuzaFreeFinishedThreads() {
  auto& threads = DuzaMachine.DuzaScripts.threads;
  // Erasing moves the next thread into position i, so i advances only past a thread that is kept.
  for (size_t i = 0; i < threads.size();) {
    if (threads[i]->active) {
      ++i;
      continue;
    }
    TDuzaThread* t = threads[i].get();
    // These three pointers do not own the thread; each is dropped before the erase so that none
    // dangles.
    if (DuzaMachine.DuzaCurrentThread == t) DuzaMachine.DuzaCurrentThread = nullptr;
    if (DuzaMachine.DuzaExclusiveThread == t) DuzaMachine.DuzaExclusiveThread = nullptr;
    if (DuzaMachine.DuzaStoppedThread == t) DuzaMachine.DuzaStoppedThread = nullptr;
    threads.erase(threads.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void DuzaFreeAllThreads() {
  DuzaMachine.DuzaScripts.threads.clear();
  DuzaMachine.DuzaCurrentThread = DuzaMachine.DuzaExclusiveThread = DuzaMachine.DuzaStoppedThread = nullptr;
}

void DuzaEnableAllTriggers() {
  for (auto& tr : DuzaMachine.DuzaScripts.triggers) tr->enabled = true;
  for (auto& h : DuzaMachine.DuzaScripts.events)
    if (h) h->enabled = true;
}

// Threads keep raw pointers to these records, so a thread's record must not be read after this.
void DuzaFreeTriggers() {
  DuzaMachine.DuzaScripts.starting.reset();
  DuzaMachine.DuzaScripts.final.reset();
  DuzaMachine.DuzaScripts.triggers.clear();
  for (auto& h : DuzaMachine.DuzaScripts.events) h.reset();
}

// The counts must be set beforehand; any earlier values are discarded.
void DuzaAllocVariables() {
  DuzaMachine.DuzaScripts.globals.assign(DuzaMachine.DuzaScripts.globalCount + 1, TDuzaVar());
  DuzaMachine.DuzaScripts.exports.assign(DuzaMachine.DuzaScripts.exportCount + 1, TDuzaVar());
  DuzaMachine.DuzaScripts.modules.assign(DuzaMachine.DuzaScripts.moduleCount + 1, TDuzaVar());
}

// Keeps the array sizes, so variable numbers remain valid.
void DuzaClearVariables() {
  for (auto* vars :
       {&DuzaMachine.DuzaScripts.globals, &DuzaMachine.DuzaScripts.exports, &DuzaMachine.DuzaScripts.modules})
    for (TDuzaVar& v : *vars) v.Clear();
}

void DuzaFreeVariables() {
  DuzaMachine.DuzaScripts.globals.clear();
  DuzaMachine.DuzaScripts.exports.clear();
  DuzaMachine.DuzaScripts.modules.clear();
  DuzaMachine.DuzaScripts.globalCount = DuzaMachine.DuzaScripts.exportCount = DuzaMachine.DuzaScripts.moduleCount = 0;
}

// The thread object stays in the list, so callers may still use t afterwards.
void DuzaEndThread(TDuzaThread& t, const std::string& message) {
  DuzaRuntimeError(&t, message + ", thread ended");
  t.active = false;
}

namespace {

bool HasBreakpoint(int32_t pc) {
  return DuzaMachine.DuzaAnyBreakpoint && pc >= 0 && pc < static_cast<int32_t>(DuzaCode.breakpoints.size()) &&
         DuzaCode.breakpoints[pc] != 0;
}

// Runs the thread until it ends, waits or stops at a breakpoint; enforces the budget.
void RunOne(TDuzaThread& t) {
  const int64_t budget = DuzaMachine.DuzaInstructionBudget;
  const int64_t done = DuzaExecute(t, budget, true);
  // Using up the budget is an error only for a thread that could go on. One that ended, began a
  // wait or reached a breakpoint on its last instruction is left as it is.
  if (done >= budget && t.active && t.waitKind == kWaitNone && !HasBreakpoint(t.pc))
    DuzaEndThread(t, "instruction budget of " + foundation::IntToStr(budget) + " exceeded");
}

}  // namespace

void DuzaRunThreads(size_t first) {
  auto& threads = DuzaMachine.DuzaScripts.threads;
  // The size is read again each round, so threads appended by a running thread also get their turn
  // in this pass.
  for (size_t i = first; i < threads.size(); ++i) {
    TDuzaThread* t = threads[i].get();
    if (!t->active) continue;
    if (DuzaMachine.DuzaExclusiveThread && DuzaMachine.DuzaExclusiveThread != t) continue;
    // The stopped thread may run although it stands on a breakpoint; otherwise it could never
    // leave it.
    if ((t == DuzaMachine.DuzaStoppedThread || !HasBreakpoint(t->pc)) && t->waitKind == kWaitNone) {
      DuzaMachine.DuzaStoppedThread = nullptr;
      RunOne(*t);
    }
    // A mark of 2 works once: it is erased when a thread is found resting on it.
    if (t->pc >= 0 && t->pc < static_cast<int32_t>(DuzaCode.breakpoints.size()) && DuzaCode.breakpoints[t->pc] == 2)
      DuzaCode.breakpoints[t->pc] = 0;
    // A thread still ready after its run has halted at a breakpoint, since an exhausted budget
    // would have ended it. The threads behind it are left for the tick that resumes from here.
    if (t->active && t->waitKind == kWaitNone) {
      DuzaMachine.DuzaStoppedThread = t;
      return;
    }
  }
}

void RaiseDuzaEventList(int32_t event, const std::vector<int32_t>& args) {
  if (!DuzaMachine.DuzaScriptsEnabled || event < 1 || event > kDuzaEventCount) return;
  TDuzaTrigger* handler = DuzaMachine.DuzaScripts.events[event].get();
  if (!handler || !handler->enabled) return;
  // With 64 handlers running, the next raise is refused. An exclusive thread lifts the limit
  // because the handler is then only queued, not run nested.
  if (DuzaMachine.DuzaScripts.eventNesting >= kDuzaMaxEventNesting && !DuzaMachine.DuzaExclusiveThread) {
    const std::string message = "events nested deeper than " + foundation::IntToStr(kDuzaMaxEventNesting) +
                                " levels, " + DuzaEventInfo(event).name + " not raised";
    if (DuzaMachine.DuzaCurrentThread) DuzaEndThread(*DuzaMachine.DuzaCurrentThread, message);
    else DuzaRuntimeError(nullptr, message);
    return;
  }
  TDuzaThread* t = DuzaNewThread();
  DuzaStartThread(*t, handler);
  // Arguments fill the parameter slots from 1 upwards; those beyond the stack size are dropped.
  for (size_t i = 0; i < args.size() && i < static_cast<size_t>(kDuzaStackSize); ++i)
    t->params[++t->paramDepth] = TDuzaVar::Int(args[i]);
  // The new thread stays active in the list and gets its turn in a later pass, once the exclusive
  // thread is released.
  if (DuzaMachine.DuzaExclusiveThread) return;
  TDuzaThread* current = DuzaMachine.DuzaCurrentThread;
  // The destructor lowers the count however the scope is left, so the nesting cannot drift.
  struct Nested {
    Nested() { ++DuzaMachine.DuzaScripts.eventNesting; }
    ~Nested() { --DuzaMachine.DuzaScripts.eventNesting; }
  } nested;
  // Starts at the thread just appended, so older threads do not run inside the raising call.
  DuzaRunThreads(DuzaMachine.DuzaScripts.threads.size() - 1);
  // Puts the raiser back as the current thread, which a later raise that is too deep would end.
  DuzaMachine.DuzaCurrentThread = current;
}

void RaiseDuzaEvent(int32_t event) { RaiseDuzaEventList(event, {}); }
void RaiseDuzaEvent1(int32_t event, int32_t a1) { RaiseDuzaEventList(event, {a1}); }
void RaiseDuzaEvent2(int32_t event, int32_t a1, int32_t a2) { RaiseDuzaEventList(event, {a1, a2}); }
void RaiseDuzaEvent3(int32_t event, int32_t a1, int32_t a2, int32_t a3) { RaiseDuzaEventList(event, {a1, a2, a3}); }
void RaiseDuzaEvent4(int32_t event, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  RaiseDuzaEventList(event, {a1, a2, a3, a4});
}
void RaiseDuzaEvent5(int32_t event, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
  RaiseDuzaEventList(event, {a1, a2, a3, a4, a5});
}

void DuzaStartDueTriggers() {
  if (DuzaMachine.DuzaExclusiveThread) return;
  // Held in 64 bits so that subtracting a negative firstTick cannot overflow.
  const int64_t time = DuzaScriptTime();
  // Triggers started by this pass's threads join the list behind; walk by index.
  for (size_t i = 0; i < DuzaMachine.DuzaScripts.triggers.size(); ++i) {
    TDuzaTrigger* tr = DuzaMachine.DuzaScripts.triggers[i].get();
    // The first start comes one full period after firstTick: with firstTick 10 and period 5 the
    // trigger starts at 15, 20, 25. Periods below 1 are skipped, which also keeps the remainder
    // from dividing by zero.
    if (!tr->enabled || tr->period < 1 || tr->firstTick >= time) continue;
    if ((time - tr->firstTick) % tr->period != 0) continue;
    DuzaStartThread(*DuzaNewThread(), tr);
  }
}

void DuzaUpdateWaits() {
  for (auto& owned : DuzaMachine.DuzaScripts.threads) {
    TDuzaThread& t = *owned;
    if (t.waitKind == kWaitNone) continue;
    if (DuzaMachine.DuzaExclusiveThread && DuzaMachine.DuzaExclusiveThread != &t) continue;
    bool ended = false;
    switch (t.waitKind) {
      // A counter of 3 ends on the third update; 0 or less ends on the next one.
      case kWaitTicks: ended = --t.waitCounter <= 0; break;
      // Without a hook the sound counts as finished, so the thread cannot wait forever.
      case kWaitSound: ended = !(DuzaHooks.sound_playing && DuzaHooks.sound_playing(t.waitHandle)); break;
      case kWaitSkippableThenSound:
      case kWaitSkippable: ended = DuzaBuiltinState.dialogue_skipped || --t.waitCounter <= 0; break;
      case kWaitMacro: ended = !(DuzaHooks.macro_running && DuzaHooks.macro_running(t.waitHandle)); break;
      default: ended = true; break;
    }
    if (!ended) continue;
    // An ended wait may turn into another, which is first examined on the next update. With a
    // pause of 3, a sound found finished in tick N lets the thread run in tick N+3.
    if (t.waitKind == kWaitSkippableThenSound) {
      t.waitKind = kWaitSound;
    } else if (t.waitKind == kWaitSound && DuzaBuiltinState.pause_after_speech > 0) {
      t.waitKind = kWaitTicks;
      t.waitCounter = DuzaBuiltinState.pause_after_speech;
    } else {
      t.waitKind = kWaitNone;
    }
  }
}

void DuzaSchedulerTick() {
  if (!DuzaMachine.DuzaScriptsEnabled) return;
  if (!DuzaMachine.DuzaStartingStarted) {
    DuzaMachine.DuzaStartingStarted = true;
    DuzaBuildNamedObjects();
    // Queued before this tick's triggers, so the starting block runs ahead of them.
    if (DuzaMachine.DuzaScripts.starting) DuzaStartThread(*DuzaNewThread(), DuzaMachine.DuzaScripts.starting.get());
  }
  // While a thread is halted, the tick it interrupted is still being completed: no triggers start
  // and no waits count down, or they would advance twice for one pass through the list.
  if (!DuzaMachine.DuzaStoppedThread || DuzaMachine.DuzaStoppedThread->waitKind != kWaitNone) {
    if (session::SessionValues.current_tick != 0) DuzaStartDueTriggers();
    DuzaUpdateWaits();
    DuzaRunThreads(0);
  } else {
    auto& threads = DuzaMachine.DuzaScripts.threads;
    size_t from = 0;
    while (from < threads.size() && threads[from].get() != DuzaMachine.DuzaStoppedThread) ++from;
    DuzaRunThreads(from);
  }
  // Without this release the ended thread would keep all the others from running.
  if (DuzaMachine.DuzaExclusiveThread && !DuzaMachine.DuzaExclusiveThread->active)
    DuzaMachine.DuzaExclusiveThread = nullptr;
  DuzaTickTimedHints();
  // Nothing is erased while a thread is halted in the middle of the list.
  if (!DuzaMachine.DuzaStoppedThread || DuzaMachine.DuzaStoppedThread->waitKind != kWaitNone) DuzaFreeFinishedThreads();
}

// Executes at least one instruction, then goes on until the module or line changes, the thread
// ends or waits, or a breakpoint is reached. With DuzaLineStep off it is exactly one instruction.
bool DuzaStepLine() {
  TDuzaThread* t = DuzaMachine.DuzaStoppedThread;
  if (!t || t->waitKind != kWaitNone || !t->active) return false;
  auto location = [](int32_t pc) {
    int32_t module = 0, line = 0;
    // Positions without a line all compare equal, so a run of them is passed in one step.
    return DuzaLineAt(pc, module, line) ? std::make_pair(module, line) : std::make_pair(-1, -1);
  };
  const auto noted = location(t->pc);
  DuzaExecute(*t, 1, false);
  while (DuzaMachine.DuzaLineStep && t->active && t->waitKind == kWaitNone && location(t->pc) == noted &&
         !HasBreakpoint(t->pc))
    DuzaExecute(*t, 1, false);
  if (t->pc >= 0 && t->pc < static_cast<int32_t>(DuzaCode.breakpoints.size()) && DuzaCode.breakpoints[t->pc] == 2)
    DuzaCode.breakpoints[t->pc] = 0;
  return t->active && t->waitKind == kWaitNone;
}

}  // namespace duza
