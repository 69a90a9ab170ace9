// The pictures of the unit panel's building list: each building type of the
// nation shows its interface face, read through the data chain once and kept
// while the program runs.
//
// A type with an ICON shows "Interface\Faces\" + icon + ".tga"; any other the
// face its command menu shows for its kind, "Interface\" + the nation's folder
// + "Faces\" + the nation's number + the menu's name + ".tga". Kinds without a
// menu of their own (the factory extensions) have no picture.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "editor/core/rgb_picture.h"

namespace editor {

// The data-chain name of the type's picture; empty when it has none.
std::string BuildingPictureFile(int32_t type);
// The type's picture read through the data chain; an empty picture when it
// has none or the file is missing or broken.
TRgbPicture ReadBuildingPicture(int32_t type);

// The pictures the panel has shown, each type's read once.
class TBuildingPictures {
 public:
  const TRgbPicture& Of(int32_t type);

 private:
  std::map<int32_t, TRgbPicture> kept_;
};

}  // namespace editor
