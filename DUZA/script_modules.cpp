/*
 * Maps one index, which runs across two lists as if they were joined, to a source path.
 */
#include "DUZA/script_modules.h"

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "DUZA/script_threads.h"

namespace duza {

std::string GetScriptFileName(int32_t index) {
  const auto& lists = DuzaMachine.ScriptModuleLists;
  const int32_t own = static_cast<int32_t>(lists.modules.size());
  if (index >= 0 && index < own) {
    return lists.folder + foundation::Copy(lists.modules[static_cast<size_t>(index)], 2, INT32_MAX) + ".src";
  }
  // With 3 own modules, index 4 becomes include 1; a negative index skips both branches and
  // throws.
  const int32_t include = index - own;
  if (index >= 0 && include < static_cast<int32_t>(lists.includes.size())) {
    return lists.includes[static_cast<size_t>(include)] + ".src";
  }
  throw foundation::ERangeError();
}

}  // namespace duza
