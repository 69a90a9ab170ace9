// The engine's start-up: GlobalInit.
//
// It opens the archives and loads the texts, so it sits on top of the foundation
// in foundation/startup/, above foundation/archive/ and foundation/text/.
//
// Both main blocks call GlobalInit after the module initialisations and before
// any window exists. In order it: takes the program folder and starts the archive
// module; reads quel.ini and eset.ini; runs the archive build commands the command
// line asks for; opens the face archive (Data3) and the game archive (Data1) with
// data5 and the patches linked in, the community maps and the mod; loads the
// allow and disallow name lists; chooses the language and loads its texts; makes
// the player profile current; runs the start-up steps of the interface fonts,
// dialog captions, interface definitions and sound archives (FoundationHooks, set
// by their subsystems, skipped while empty); in the editor, puts the loose files beside
// the program into the data chain; creates the editor registry tree; and sets the
// process-wide folders.
//
// A missing Data1.QMP or Data3.QMP ends the process with the fatal stop
// "File not found: <path>". The build commands make_missions and make_common end
// the process from inside GlobalInit (exit code 0 after a good build, non-zero
// after a failed one); make_facepak builds and goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace foundation {

// The steps GlobalInit hands to the subsystems above it are hooks of
// foundation_hooks.h; each subsystem sets its step at its module start and
// empties it at its end; an empty step is skipped.

// The engine's start-up, as the banner says.
void GlobalInit();
// The module's finalisation: frees the engine's paks, the language texts and the
// trees the start-up made, and ends the archive module. Nothing when GlobalInit
// did not run.
void DoneGlobalInit();
bool GlobalInitDone();

// What the start-up opened, one line each: the paks, language, texts and profile.
std::vector<std::string> StartupSummary();

}  // namespace foundation
