#include "toolkit/dialog_frames.h"

#include <algorithm>

#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/desktop.h"

namespace toolkit {

namespace {

// The main window's shutdown frees every unowned surface: a pointer whose surface
// is gone is taken as none.
bool Alive(graphics::TSurf* s) {
  return s && std::find(graphics::DisplayState.GlobalSurfaces.begin(), graphics::DisplayState.GlobalSurfaces.end(),
                        s) != graphics::DisplayState.GlobalSurfaces.end();
}

void Give(graphics::TSurf*& surface, const char* name, const std::string& picture) {
  if (!Alive(surface)) surface = new graphics::TSurf(name, nullptr);
  surface->colourKey = 255;
  surface->SetPicture(picture);
}

}  // namespace

std::string DialogFramesFolder(int32_t interfaceType) {
  switch (interfaceType) {
    case 2: case 5: case 8: return "Rus\\Dialogs\\";
    case 3: case 6: case 9: return "Arab\\Dialogs\\";
    default: return interfaceType == 0 || interfaceType > 9 ? "Dialogs\\" : "Amer\\Dialogs\\";
  }
}

void LoadDialogFrames(int32_t interfaceType) {
  const std::string folder = DialogFramesFolder(interfaceType);
  Give(ToolkitState.DFrameCorners, "DFrameCorners", folder + "Corners.tga");
  Give(ToolkitState.DFrameHoriz, "DFrameHoriz", folder + "Horizontal.tga");
  Give(ToolkitState.DFrameVert, "DFrameVert", folder + "Vertical.tga");
  Give(ToolkitState.DFrameTexture, "DFrameTexture", folder + "Texture.tga");
}

void FreeDialogFrames() {
  for (graphics::TSurf** s : {&ToolkitState.DFrameCorners, &ToolkitState.DFrameHoriz, &ToolkitState.DFrameVert,
                              &ToolkitState.DFrameTexture}) {
    if (Alive(*s)) delete *s;
    *s = nullptr;
  }
}

}  // namespace toolkit
