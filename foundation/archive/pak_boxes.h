// The message boxes of the archive module.
#pragma once

#include <string_view>

namespace foundation {

// "Error: Unable to find QMP <name>" with the caption "QMP Error" and OK.
void ShowQmpNotFound(std::string_view name);

enum class UnableToCreateChoice { Abort, Retry, Ignore };
// "Unable to create file:"<path>", file may be in use or drive is write
// protected..." with the caption "Problem": Abort, Retry (default) or Ignore.
UnableToCreateChoice AskUnableToCreate(std::string_view archivePath);

}  // namespace foundation
