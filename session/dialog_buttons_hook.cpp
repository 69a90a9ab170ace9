/*
 * Defines the hook object itself, which starts out empty until assigned.
 */
#include "session/dialog_buttons_hook.h"

namespace session {

std::function<void()> InitDialogButtonsHook;

}  // namespace session
