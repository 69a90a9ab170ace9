// Ending the process when the connection to the display is lost.
//
// When the X server goes away (it was ended, or the connection broke), Xlib calls
// its I/O error handler, and the default one ends the process with exit(): the
// static destructors then run while other threads still use what they free and
// while the video layer's objects refer to a display that is gone, and the
// process dies of a damaged heap instead of ending.
//
// So when the video layer starts on X11 it installs a handler of its own. The
// handler writes kDisplayLostLine to standard error, hands it to the logs
// (PlatformHooks.display_lost, which also writes out their pending text) and ends
// the process at once with exit code 1: no destructor and no exit handler runs,
// since nothing that refers to the display can be closed any more.
//
// SDL loads libX11 itself when its X11 driver starts. The handler is installed
// through the library already loaded (found with dlopen without loading), so
// the engine links nothing of X; on any other video driver (Wayland, offscreen)
// nothing is installed.
#pragma once

#include <string_view>

namespace platform {

// The line written to standard error and to the logs when the display is lost.
inline constexpr std::string_view kDisplayLostLine = "The connection to the display was lost; the program ends.";

// Installs the handler when the running video driver is X11 and libX11 is loaded;
// true when it was installed. Called by InitHostVideo.
bool InstallLostDisplayHandler();

// What the handler does: writes kDisplayLostLine to standard error, passes it to
// PlatformHooks.display_lost and ends the process with exit code 1. A second
// thread that loses the display meanwhile waits for the first to end the process.
[[noreturn]] void EndOnLostDisplay();

}  // namespace platform
