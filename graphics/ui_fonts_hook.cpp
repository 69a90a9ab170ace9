/*
 * Defines the start-up hook, which stays empty until something installs it.
 */
#include "graphics/ui_fonts_hook.h"

namespace graphics {

std::function<void()> CreateUIFontsHook;

}  // namespace graphics
