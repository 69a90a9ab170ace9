// Which module set which hook, so that the module table's end empties it.
//
// A hook (a member of a `<folder>_hooks.h` record) is set by the module start of
// the folder that answers it and emptied at that module's end. The start sets
// each hook through SetHook, which notes the hook under the name of the module
// table's row whose start runs (HookLedger.setter, named by engine/
// engine_modules.cpp around each start); the row's end, after its own end step,
// empties every hook noted for it, newest first, and forgets them
// (EmptyHooksSetBy). No module's end empties hooks by hand, so a hook is never
// left set because an end step forgot it.
//
// A hook is noted once: set again, its note moves to the latest setter. The
// programs' own modules, and tests that set one module's hooks by hand, name
// themselves the same way (THookSetterScope) and empty what they set at their end.
// A hook set under no name (by GlobalInit, a window's creation) is noted under
// the empty name and emptied only by EmptyHooksSetBy("").
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation {

// One hook set through SetHook: where it is, how to empty it (the only code that
// knows its type) and the row that set it.
struct THookNote {
  void* hook = nullptr;
  void (*empty)(void* hook) = nullptr;
  std::string setter;
};

// The hook ledger's owner record.
struct THookLedger {
  // The module table's row whose start runs; empty between starts.
  std::string setter;
  // Every hook noted, oldest first.
  std::vector<THookNote> notes;
};
extern THookLedger HookLedger;

// Notes a hook set under the current setter (or moves its note there).
void NoteHookSet(void* hook, void (*empty)(void* hook));

// Sets a hook and notes it for the end of the row whose start sets it.
template <class Signature, class Value>
void SetHook(std::function<Signature>& hook, Value&& value) {
  hook = std::forward<Value>(value);
  NoteHookSet(&hook, [](void* h) { *static_cast<std::function<Signature>*>(h) = nullptr; });
}

// Empties every hook noted for the setter, newest first, and forgets their notes.
void EmptyHooksSetBy(std::string_view setter);

// Names the setter of the hooks set while it lives; the name before it comes back
// at its end, also when the start throws.
class THookSetterScope {
 public:
  explicit THookSetterScope(std::string_view setter);
  ~THookSetterScope();
  THookSetterScope(const THookSetterScope&) = delete;
  THookSetterScope& operator=(const THookSetterScope&) = delete;

 private:
  std::string previous_;
};

}  // namespace foundation
