// The dialog frame surfaces of the interface's template dialogs.
#pragma once

#include <cstdint>
#include <functional>

namespace toolkit {

// Loads the four dialog frame surfaces for the interface type. The template
// frames that draw them come with the toolkit's controls, which install the hook;
// until then the step is skipped.
extern std::function<void(int32_t interfaceType)> LoadDialogFramesHook;
void LoadDialogFrames(int32_t interfaceType);

}  // namespace toolkit
