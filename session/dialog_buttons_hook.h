// The dialog captions' step of the engine start-up.
#pragma once

#include <functional>

namespace session {

// init_dialog_buttons: sets the button captions of the query dialogs from the
// language texts. Installed by the dialogs module; while it is empty the start-up
// skips the step.
extern std::function<void()> InitDialogButtonsHook;

}  // namespace session
