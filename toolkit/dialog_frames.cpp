#include "toolkit/dialog_frames.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/desktop.h"

namespace toolkit {

namespace {

// The main window's shutdown frees every unowned surface: a pointer whose surface
// is gone is taken as none. The name is compared too, as a later surface may be
// made at the freed one's address; taking it for the frame would give another
// surface (the work buffer, say) the frame's picture.
bool Alive(graphics::TSurf* s, std::string_view name) {
  return s &&
         std::find(graphics::DisplayState.GlobalSurfaces.begin(), graphics::DisplayState.GlobalSurfaces.end(), s) !=
             graphics::DisplayState.GlobalSurfaces.end() &&
         s->name() == name;
}

void Give(graphics::TSurf*& surface, const char* name, const std::string& picture) {
  if (!Alive(surface, name)) surface = new graphics::TSurf(name, nullptr);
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
  const std::pair<graphics::TSurf**, const char*> frames[] = {{&ToolkitState.DFrameCorners, "DFrameCorners"},
                                                              {&ToolkitState.DFrameHoriz, "DFrameHoriz"},
                                                              {&ToolkitState.DFrameVert, "DFrameVert"},
                                                              {&ToolkitState.DFrameTexture, "DFrameTexture"}};
  for (const auto& [s, name] : frames) {
    if (Alive(*s, name)) delete *s;
    *s = nullptr;
  }
}

}  // namespace toolkit
