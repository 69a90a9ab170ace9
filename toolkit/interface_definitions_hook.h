// The interface definitions' step of the engine start-up.
#pragma once

namespace toolkit {

// The step: makes AskMissingArchive the archives' missing-archive hook (it serves
// until the main window installs the in-game prompt), then reads the interface
// definitions (InitUserInterface).
void StartUserInterface();

// The module start: StartUserInterface becomes the engine start-up's interface
// step (foundation::FoundationHooks.start_user_interface) until the module table's
// end empties it.
void InitUserInterfaceStep();

}  // namespace toolkit
