// The interface fonts' step of the engine start-up.
#pragma once

#include <functional>

namespace graphics {

// Creates the interface fonts (the Unicode ones for Japanese). Installed by the
// surfaces and fonts module; while it is empty the start-up skips the step.
extern std::function<void()> CreateUIFontsHook;

}  // namespace graphics
