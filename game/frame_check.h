// The real-window tests' check of the map view's incremental drawing.
//
// QUEL_TEST_FRAME_CHECK=<folder> in the environment makes every program frame
// in which the session ran a tick compare the map picture it composed (only
// what changed was repainted: the dirty rectangles, the scroll by copy, the fog
// and grass redraws) and the picture the map window's texture holds (only what
// changed was uploaded) with the same state composed from scratch: the ground
// and object layers made anew at the view's size, no saved backgrounds of the
// animation layer, the whole view repainted, as after a fresh start. The
// composition from scratch leaves nothing behind: the layers, the saved
// backgrounds, the change list and the compositor's counters are put back, so
// the game's next frame is drawn incrementally as it would have been.
// Each check prints
//   "QuelOGL: frame check <tick> equal[ in the layer and the window]" or
//   "QuelOGL: frame check <tick> differs in the layer|window|ground <n> pixels in
//     <left>,<top>,<right>,<bottom> (view at <x>,<y>)"
// ("ground" when the layer differs because the ground layer under it does),
// and the first difference of each kind writes both pictures into the folder
// (<kind>_shown.tga, <kind>_from_scratch.tga).
#pragma once

namespace game {

// Adds the check to the program's frame step when the environment asks for it
// (once, after the game window opened).
void InstallFrameCheckIfAsked();

}  // namespace game
