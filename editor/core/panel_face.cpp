/*
 * Looks up a portrait in a face gallery, builds it and copies its still image out as plain RGB.
 * Each early return hands back what is known so far: a missing gallery leaves portrait_count at 0,
 * while a portrait that cannot be built still reports the count, with sex 0 and no picture.
 */
#include "editor/core/panel_face.h"

#include <algorithm>
#include <exception>

#include "foundation/archive/data_chain.h"
#include "foundation/archive/pak_paths.h"
#include "graphics/layers/sets/side_palettes.h"
#include "screens/faces/face_data.h"

namespace editor {

TPanelFace PanelGalleryFace(const std::string& gallery, int32_t number, int32_t nation, int32_t human_class,
                            int32_t side, bool important) {
  TPanelFace face;
  face.portrait = std::max(1, number);
  if (gallery.empty() || !foundation::DataFileExists("Gallery\\" + gallery + ".xgl", false)) return face;
  screens::TXichtGallery* g = screens::GetFaceGallery(gallery);
  if (g == nullptr || g->failed) return face;
  face.portrait_count = static_cast<int32_t>(g->portraits.size());
  // A number past the gallery's end steps back by one.
  if (face.portrait > face.portrait_count && face.portrait > 1) --face.portrait;
  // In a gallery of 12, number 13 has become 12, but 14 has become 13, is still past the end and
  // shows nothing.
  if (face.portrait > face.portrait_count || g->portraits[static_cast<size_t>(face.portrait) - 1] == nullptr) return face;
  std::unique_ptr<screens::TXichtPortret> p =
      screens::gallery_face(gallery, face.portrait, nation, human_class,
                            graphics::SideColour(std::clamp(side, 0, 8)), important, 0);
  if (p == nullptr) return face;
  try {
    p->LoadPictures();
    p->GenerujPortret();
  } catch (const std::exception&) {
    // A portrait whose pictures cannot be read shows nothing.
    return face;
  }
  const screens::FaceImage& still = p->still;
  // Negative sizes are raised to 0 before the cast, which would otherwise turn them into huge
  // counts.
  face.picture = {still.width, still.height,
                  std::vector<uint32_t>(static_cast<size_t>(std::max(0, still.width)) * static_cast<size_t>(std::max(0, still.height)))};
  // Stops at the shorter buffer, leaving pixels without a source black; the mask drops the top
  // byte.
  for (size_t i = 0; i < face.picture.pixels.size() && i < still.rgba.size(); ++i)
    face.picture.pixels[i] = still.rgba[i] & 0xFFFFFFu;
  const screens::TXichtKomp* first = p->components[1];
  face.sex = first != nullptr && foundation::StartsWithText("female", first->name) ? 2 : 1;
  return face;
}

}  // namespace editor
