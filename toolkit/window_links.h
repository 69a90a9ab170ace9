// The toolkit's side of the main window: the desktop the window shows and the
// answers the window's hooks (graphics::GraphicsHooks.window_interface) get from the
// toolkit. InitWindowLinks, the toolkit's module start, sets those hooks; the end
// empties them and frees the desktop.
#pragma once

#include <memory>

#include "toolkit/desktop.h"

namespace toolkit {

// The desktop (toolkit::ToolkitState.Desktop) is made by the main window's creation and held
// here until the window frees it. SetDesktop puts one in its place (tests).
void SetDesktop(std::unique_ptr<TDXDesktop> desktop);

void InitWindowLinks();
void DoneWindowLinks();

}  // namespace toolkit
