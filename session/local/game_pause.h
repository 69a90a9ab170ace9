// The session's pause flags and the map view's scroll speeds, as the interface
// sees them.
//
// The first pause flag is the one the pause form toggles and saved games keep
// (GAMEWASPAUSED); modal dialogs set it while they are open. The second is the
// tactical pause. The map-scroll speeds are set by the scroll keys and applied by
// the per-frame view scroll; a modal dialog stops a running scroll by zeroing them.
#pragma once

#include <cstdint>

namespace session {


// Both flags clear and the scroll stopped (tests, a new start).
void ResetGamePause();

// A modal dialog opens: the first flag is set, or cleared in a multiplayer game
// (which never pauses for one player's dialog), and the scroll stops. Returns the
// flag as it was, which ResumeAfterModalDialog gives back when the dialog closes.
bool PauseForModalDialog();
void ResumeAfterModalDialog(bool saved_pause);

}  // namespace session
