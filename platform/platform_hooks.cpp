/*
 * Defines the process's single hook record, whose hook starts out empty.
 */
#include "platform/platform_hooks.h"

namespace platform {

TPlatformHooks PlatformHooks;

}  // namespace platform
