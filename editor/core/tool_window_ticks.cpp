/*
 * Loads and stores one boolean per tool window, where the position in the tick array picks the
 * value's name from the shared table; without a settings tree, reading gives the fallbacks and
 * writing does nothing.
 */
#include "editor/core/tool_window_ticks.h"

#include "foundation/reg_tree.h"

namespace editor {

TToolWindowTicks ReadToolWindowTicks() {
  TToolWindowTicks ticks{};
  const foundation::TRegTree* tree = foundation::RegistryTrees.EditorRegTree.get();
  for (size_t i = 0; i < kToolWindowCount; ++i)
    ticks[i] = tree ? tree->ReadBool(kToolWindowTickValues[i].name, kToolWindowTickValues[i].fallback)
                    : kToolWindowTickValues[i].fallback;
  return ticks;
}

void WriteToolWindowTicks(const TToolWindowTicks& ticks) {
  foundation::TRegTree* tree = foundation::RegistryTrees.EditorRegTree.get();
  if (!tree) return;
  for (size_t i = 0; i < kToolWindowCount; ++i) tree->WriteBool(kToolWindowTickValues[i].name, ticks[i]);
}

}  // namespace editor
