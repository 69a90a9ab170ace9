// The software cursor.
//
// Over the main window the system's cursor is hidden and the frame step draws the
// program's own as the last thing of every frame: the 64 x 64 RGBA texture of the
// surface "MouseSurf", with its hot spot at (17, 17) of the picture. The texture
// comes from one of the three cursor pictures (the arrow, the hourglass and the
// "dead" arrow) or, during play, from the order code's cursor layer, which
// UpdateCursorPicture converts every frame. Black pixels are transparent. Videos
// hide the cursor and show it again afterwards.
#pragma once

#include <array>
#include <cstdint>

namespace graphics {

class TSurf;

inline constexpr int kCursorSize = 64;
inline constexpr int kCursorHotSpot = 17;


// Makes the three cursor surfaces anew and activates them.
void LoadCursorPictures();
// Makes cursor picture k (0..2) the cursor texture, when it has a texture.
void LoadCursorPicture(int k);
// Stops drawing the cursor.
void HideMouseCursor();
// Shows the cursor again with picture 0.
void ShowMouseCursor();
// Every frame before drawing: the cursor layer into the texture while shown; the
// texture cleared once the cursor is hidden.
void UpdateCursorPicture();
// The hidden flag as the frame step reads it (copied by UpdateCursorPicture).
bool CursorHiddenInFrame();

// Converts 64 x 64 pixels of 5-6-5 (rows of pitchBytes, reversed with flip) into
// the cursor texture of MouseSurf: black (all channels at their lowest) becomes
// transparent, everything else opaque.
void SetCursorPixels(const uint16_t* pixels, int pitchBytes, bool flip);

// Frees the cursor surfaces and the conversion buffer; the cursor shows again.
void ResetSoftwareCursor();

}  // namespace graphics
