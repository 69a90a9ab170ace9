/*
 * Lists the object table's named entries and registers that listing as a hook, so names are read
 * afresh at each call.
 */
#include "simulation/objects/script_object_names.h"

#include "DUZA/script_lexer.h"
#include "foundation/hook_ledger.h"
#include "simulation/objects/object_table.h"
#include "DUZA/duza_hooks.h"

namespace simulation {

std::vector<std::pair<int32_t, std::string>> named_objects() {
  std::vector<std::pair<int32_t, std::string>> names;
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    // Numbering starts at 1, and a number can have an empty slot, which is skipped.
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o != nullptr && !o->ident.empty()) names.emplace_back(n, o->ident);
  }
  return names;
}

void InstallScriptObjectNames() { foundation::SetHook(duza::DuzaHooks.named_object_source, named_objects); }

}  // namespace simulation
