// The interface's start-up and the toolkit module's start and end.
#pragma once

#include <cstdint>

namespace toolkit {


// The interface start-up, in order: interface type 1; ui.txt and the colours;
// the nation's sizes, templates and looks; the profile's registry tree when it
// does not exist yet; gamma and brightness; the screen modes; the missing-archive
// prompt.
void InitUserInterface();

// The module's start: the surfaces made for a control join its list. The end
// frees the dialog frames and the template parts and empties what the start-up
// read and the toolkit-wide state.
void InitToolkitModule();
void DoneToolkitModule();

}  // namespace toolkit
