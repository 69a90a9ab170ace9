#include "toolkit/interface_definitions_hook.h"

#include "foundation/archive/pak_module.h"
#include "foundation/engine_startup.h"
#include "toolkit/missing_archive_prompt.h"

namespace toolkit {

std::function<void()> InitUserInterfaceHook;

void StartUserInterface() {
  foundation::PakMissingHandler = AskMissingArchive;
  if (InitUserInterfaceHook) InitUserInterfaceHook();
}

void InitUserInterfaceStep() { foundation::StartupHooks.startUserInterface = StartUserInterface; }

void DoneUserInterfaceStep() { foundation::StartupHooks.startUserInterface = nullptr; }

}  // namespace toolkit
