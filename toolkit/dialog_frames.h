// The dialog frame surfaces of the interface's dialogs.
//
// Four unowned surfaces made once, "DFrameCorners", "DFrameHoriz", "DFrameVert"
// and "DFrameTexture" (colour key 255), get the pictures Corners.tga,
// Horizontal.tga, Vertical.tga and Texture.tga of <nation>\Dialogs\ for the
// interface type: "Rus\" for types 2, 5 and 8, "Arab\" for 3, 6 and 9, none for
// 0 and above 9, "Amer\" for the others. The game screen and the window creation
// load them; the dialogs that draw them read the four pointers.
#pragma once

#include <cstdint>
#include <string>

namespace graphics {
class TSurf;
}

namespace toolkit {


// The folder of the interface type's dialog frames ("Amer\Dialogs\", "Dialogs\", ...).
std::string DialogFramesFolder(int32_t interfaceType);

// Creates the four surfaces once and gives them the type's pictures.
void LoadDialogFrames(int32_t interfaceType);
// Frees the four surfaces (the toolkit's end).
void FreeDialogFrames();

}  // namespace toolkit
