// The toolkit's side of the main window: the desktop the window shows and the
// answers the window's hooks (graphics::WindowInterfaceHooks) get from the
// toolkit. InitWindowLinks, the toolkit's module start, sets those hooks; the end
// empties them and frees the desktop.
#pragma once

#include <memory>

#include "toolkit/desktop.h"

namespace toolkit {

// The root of the interface's control tree, made by the main window's creation
// (nil before and after it).
extern std::unique_ptr<TDXDesktop> Desktop;

void InitWindowLinks();
void DoneWindowLinks();

}  // namespace toolkit
