/*
 * Refreshes a dialogue on screen in one pass: the labels are filled first, then the speaker's face
 * is composed, roughened with static if the line comes by radio, and handed to the layer hook. A
 * missing speaker, a speaker that is not a person or a failed composition hides the face instead.
 * The two pictures and the shown flag live in the drawers' record, so they last from call to call
 * until FreeTalkingFace.
 */
#include "map/drawers/talking_face.h"

#include <algorithm>
#include <string>

#include "foundation/random_streams.h"
#include "graphics/layers/colour_utils.h"
#include "map/drawers/drawers_state.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/drawers/anim_layer_marks.h"
#include "map/drawers/subtitles.h"
#include "simulation/objects/object_parts.h"

namespace map {

namespace {

constexpr int kFaceStream = 18;

int32_t R(int32_t n) { return foundation::RandStream(kFaceStream, n); }

// The face's pictures, in the drawers' owner record.
std::vector<uint16_t>& face16 = DrawersState.Face16;
std::vector<uint32_t>& face32 = DrawersState.Face32;
bool& face_shown = DrawersState.FaceShown;

void HideFace() {
  // A null picture of size 0 is the hide request. The flag holds it back when no face is up, so
  // repeated calls do not repeat it.
  if (MapDrawersHooks.anim_layer.show_face && face_shown) MapDrawersHooks.anim_layer.show_face(nullptr, 0, 0);
  face_shown = false;
}

// Tears the rows and lays the runs; colour(r, g, b) packs one pixel.
template <class Pixel, class Pack>
void AddNoise(std::vector<Pixel>& pixels, int32_t width, int32_t height, Pack colour) {
  // The product is taken in size_t so that large sizes do not overflow 32 bits. A positive width
  // is also needed by the modulo below.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
  // Drawn once per picture, so the rows share this extra shift and differ just by their own R(4).
  const int32_t s = R(100) == 0 ? 2 + R(3) : 0;
  for (int32_t y = 0; y < height; ++y) {
    Pixel* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    // Wrapped into the row, as std::rotate needs a middle point inside it: a shift of 5 in a row 3
    // wide becomes 2. Pixels pushed out on the left come back on the right.
    const int32_t shift = (s + R(4)) % width;
    std::rotate(row, row + shift, row + width);
    for (int32_t x = 0; x < width; ++x) {
      if (R(100) >= 5) continue;
      const int32_t run = R(4) + R(4);
      // A run of 0 still paints one pixel. The outer loop steps x once more afterwards, so a pixel
      // is skipped after a run.
      for (int32_t k = 0; k <= run && x < width; ++k, ++x) {
        const int32_t base = 80 + R(64);
        row[x] = colour(static_cast<uint8_t>(base + R(16)), static_cast<uint8_t>(base + R(16)),
                        static_cast<uint8_t>(base + R(16)));
      }
    }
  }
}

void FillDialogueLabels() {
  if (!MapDrawersHooks.anim_layer.dialogue_label) return;
  std::vector<std::u16string> texts;
  if (MapDrawersHooks.anim_layer.dialogue_name) texts.push_back(MapDrawersHooks.anim_layer.dialogue_name());
  if (MapDrawersHooks.anim_layer.dialogue_speech) texts.push_back(MapDrawersHooks.anim_layer.dialogue_speech());
  const std::vector<std::u16string> lines = WrapIntoLines(texts, kDialogueWidth, kDialogueLabels);
  // Labels beyond the last line get an empty text and false, which wipes what an earlier, longer
  // speech left there.
  for (int32_t i = 0; i < kDialogueLabels; ++i) {
    const bool used = i < static_cast<int32_t>(lines.size());
    MapDrawersHooks.anim_layer.dialogue_label(i, used ? lines[static_cast<size_t>(i)] : std::u16string(), used);
  }
}

}  // namespace

void AddFaceNoise16(std::vector<uint16_t>& pixels, int32_t width, int32_t height) {
  AddNoise(pixels, width, height, [](uint8_t r, uint8_t g, uint8_t b) { return graphics::RGBTo16(r, g, b); });
}

void AddFaceNoise32(std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
  AddNoise(pixels, width, height,
           [](uint8_t r, uint8_t g, uint8_t b) { return 0xFF000000u | graphics::MakeRGB(r, g, b); });
}

void DrawTalkingFace() {
  // Done before the early returns, so the labels are refreshed even when no face can be shown.
  FillDialogueLabels();
  const simulation::PQMUnit speaker =
      MapDrawersHooks.anim_layer.speaker ? MapDrawersHooks.anim_layer.speaker() : nullptr;
  if (speaker == nullptr) {
    HideFace();
    return;
  }
  if (!simulation::is_person(speaker)) {
    ReportDrawFault("Xicht: Keca neco jineho nez clovek!");
    HideFace();
    return;
  }
  int32_t width = 0, height = 0;
  if (!MapDrawersHooks.anim_layer.compose_face ||
      !MapDrawersHooks.anim_layer.compose_face(speaker, face16, face32, width, height) || width <= 0 || height <= 0 ||
      face32.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
    HideFace();
    return;
  }
  if (MapDrawersHooks.anim_layer.radio && MapDrawersHooks.anim_layer.radio()) {
    AddFaceNoise16(face16, width, height);
    AddFaceNoise32(face32, width, height);
  }
  if (MapDrawersHooks.anim_layer.show_face) MapDrawersHooks.anim_layer.show_face(face32.data(), width, height);
  face_shown = true;
}

void FreeTalkingFace() {
  // Hidden while the pictures still exist, because show_face was given a pointer into face32.
  HideFace();
  face16.clear();
  face16.shrink_to_fit();
  face32.clear();
  face32.shrink_to_fit();
}

}  // namespace map
