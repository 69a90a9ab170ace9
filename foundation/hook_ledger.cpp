/*
 * Keeps the list of hook notes: setting a hook replaces its earlier note, and ending a setter
 * empties that setter's hooks in reverse order.
 */
#include "foundation/hook_ledger.h"

#include <algorithm>

namespace foundation {

THookLedger HookLedger;

void NoteHookSet(void* hook, void (*empty)(void* hook)) {
  std::vector<THookNote>& notes = HookLedger.notes;
  // Removing the old note first keeps one note per hook, so its earlier setter's end no longer
  // empties it.
  notes.erase(std::remove_if(notes.begin(), notes.end(), [hook](const THookNote& n) { return n.hook == hook; }),
              notes.end());
  notes.push_back(THookNote{hook, empty, HookLedger.setter});
}

void EmptyHooksSetBy(std::string_view setter) {
  std::vector<THookNote>& notes = HookLedger.notes;
  for (auto n = notes.rbegin(); n != notes.rend(); ++n)
    if (n->setter == setter) n->empty(n->hook);
  notes.erase(std::remove_if(notes.begin(), notes.end(), [setter](const THookNote& n) { return n.setter == setter; }),
              notes.end());
}

THookSetterScope::THookSetterScope(std::string_view setter) : previous_(std::move(HookLedger.setter)) {
  HookLedger.setter = setter;
}

// Nested scopes unwind in reverse, each giving back the name it displaced.
THookSetterScope::~THookSetterScope() { HookLedger.setter = std::move(previous_); }

}  // namespace foundation
