// The unit panel's gallery portrait: portrait n of the chosen face gallery,
// dressed for the person being made (nation, class, side colour), as the
// panel shows it. The portrait also says the person's sex: a first component
// whose name begins with "female" makes a woman.
#pragma once

#include <cstdint>
#include <string>

#include "editor/core/rgb_picture.h"

namespace editor {

// The still portrait's size.
constexpr int32_t kPanelFaceWidth = 80;
constexpr int32_t kPanelFaceHeight = 100;

struct TPanelFace {
  int32_t portrait_count = 0;  // the gallery's portraits; 0 without a gallery
  int32_t portrait = 1;        // the number shown: 1 at least, one back past the end
  int32_t sex = 0;             // 1 male, 2 female; 0 when no portrait is shown
  TRgbPicture picture;         // the 80 x 100 still portrait; empty when none
};

// The face of "Gallery\" + gallery + ".xgl" of the data chain (nothing when
// that file is missing or broken).
TPanelFace PanelGalleryFace(const std::string& gallery, int32_t number, int32_t nation, int32_t human_class,
                            int32_t side, bool important);

}  // namespace editor
