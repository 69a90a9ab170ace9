// The interface definitions' step of the engine start-up.
#pragma once

#include <functional>

namespace toolkit {

// InitUserInterface: reads the interface definitions, creates the profile tree
// when none exists and reads its gamma and brightness. Installed by the interface
// definitions module; while it is empty the step only installs the prompt below.
extern std::function<void()> InitUserInterfaceHook;

// The step: makes AskMissingArchive the archives' missing-archive hook (it serves
// until the main window installs the in-game prompt), then runs the hook when set.
void StartUserInterface();

// The module start and end: StartUserInterface becomes the engine start-up's
// interface step (foundation::StartupHooks.startUserInterface), and leaves it.
void InitUserInterfaceStep();
void DoneUserInterfaceStep();

}  // namespace toolkit
