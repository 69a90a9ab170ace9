/*
 * Links the toolkit to the engine start-up: the module start stores StartUserInterface in a hook.
 */
#include "toolkit/interface_definitions_hook.h"

#include "foundation/archive/pak_module.h"
#include "foundation/hook_ledger.h"
#include "foundation/startup/engine_startup.h"
#include "toolkit/interface_startup.h"
#include "toolkit/missing_archive_prompt.h"
#include "foundation/foundation_hooks.h"

namespace toolkit {

void StartUserInterface() {
  // This comes first because InitUserInterface already opens definition files.
  foundation::FoundationHooks.archive_missing = AskMissingArchive;
  InitUserInterface();
}

void InitUserInterfaceStep() {
  foundation::SetHook(foundation::FoundationHooks.start_user_interface, StartUserInterface);
}

}  // namespace toolkit
