/*
 * Computes brush pictures and percentages as plain data, without touching a window or layer.
 * GrassPreviewPixels turns brush settings into an RGB buffer, and GrassKindPicture loads a kind's
 * picture set and palette and converts them to RGBA. The brush functions edit a caller-owned list
 * of kind and percent pairs in place. Adding or removing an entry does not rebalance the
 * percentages; NormaliseBrush does that as a separate step.
 */
#include "editor/core/grass_tab.h"

#include <algorithm>
#include <cmath>

#include "editor/core/picture_set_preview.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "simulation/definitions/definitions.h"

namespace editor {

namespace {

constexpr double kPreviewVerticalScale = 0.866;  // the map's vertical foreshortening
constexpr double kFullStrength = 50.0;    // the strength at which w reaches 1

int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

std::vector<uint8_t> GrassPreviewPixels(int32_t width, int32_t height, const TGrassBrushSettings& s) {
  if (width <= 0 || height <= 0) return {};
  std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  const double r = s.radius, exponent = 10.0 / std::max(1, s.falloff);
  const int32_t cx = width / 2, cy = height / 2;
  for (int32_t j = 0; j < height; ++j) {
    for (int32_t i = 0; i < width; ++i) {
      uint8_t* p = &out[(static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)) * 3];
      p[0] = kPreviewGroundRed;
      // Dividing the row distance by 0.866 makes the round brush an ellipse on screen: a radius of
      // 10 reaches about 8.66 rows up but 10 columns sideways.
      const double dy = (j - cy) / kPreviewVerticalScale, dx = i - cx;
      const double d2 = dy * dy + dx * dx;
      // The strict test keeps the base of the power above zero and also skips every pixel for
      // radius 0, so the division by r below is not reached. Skipped pixels keep the plain ground
      // colour.
      if (d2 >= r * r) continue;
      // Radius 10, falloff 10 and strength 25 give exponent 1 and, at the centre, w = 0.5, so red
      // is 24 and green is 127.5 rounded to the even 128.
      const double w = std::min(1.0, std::pow(1.0 - std::sqrt(d2) / r, exponent) * s.strength / kFullStrength);
      p[0] = static_cast<uint8_t>(std::clamp(RoundHalfEven((1.0 - w) * kPreviewGroundRed), 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(RoundHalfEven(w * 255.0), 0, 255));
    }
  }
  return out;
}

TRgbaPicture GrassKindPicture(int32_t kind, std::string* error) {
  TRgbaPicture out;
  if (kind < 1 || kind > simulation::Definitions.def_max_grass) return out;
  const std::string& name = simulation::Definitions.def_grass.types[static_cast<size_t>(kind)].untrampled[1];
  if (name.empty()) return out;
  const std::string set_name = "grass\\" + name + ".gmz", palette_name = "grass\\" + name + ".p16";
  const foundation::PakBuffer set_bytes = foundation::DataLoadFile(set_name);
  const foundation::PakBuffer palette_bytes = foundation::DataLoadFile(palette_name);
  // Both files are needed. error is left untouched here, so it tells a damaged file from a missing
  // one.
  if (!set_bytes || !palette_bytes) return out;
  try {
    TPaletteTable palette{};
    ReadP16Palette(*palette_bytes, palette_name, palette);
    TGM_File set;
    set.LoadFromStream(*set_bytes, set_name);
    const int32_t last = set.PictureCount() - 1;
    const std::vector<uint8_t> bgr = set.PictureRGB(last, palette);
    const std::vector<uint8_t> mask = set.PictureMask(last);
    out.width = set.CanvasWidth();
    out.height = set.CanvasHeight();
    out.pixels.resize(mask.size() * 4);
    for (size_t i = 0; i < mask.size(); ++i) {
      // The set yields blue, green, red, so the outer bytes swap places; the mask becomes alpha.
      out.pixels[i * 4] = bgr[i * 3 + 2];
      out.pixels[i * 4 + 1] = bgr[i * 3 + 1];
      out.pixels[i * 4 + 2] = bgr[i * 3];
      out.pixels[i * 4 + 3] = mask[i];
    }
  } catch (const foundation::EQuelError& e) {
    if (error != nullptr) *error = e.what();
    return {};
  }
  return out;
}

bool AddBrushKind(std::vector<std::pair<int32_t, int32_t>>& brush, int32_t kind) {
  if (std::any_of(brush.begin(), brush.end(), [&](const auto& e) { return e.first == kind; })) return false;
  brush.push_back({kind, 0});
  return true;
}

void RemoveBrushEntry(std::vector<std::pair<int32_t, int32_t>>& brush, int32_t entry) {
  if (entry >= 0 && entry < static_cast<int32_t>(brush.size())) brush.erase(brush.begin() + entry);
}

void NormaliseBrush(std::vector<std::pair<int32_t, int32_t>>& brush, int32_t selected) {
  int32_t sum = 0;
  for (auto& [kind, percent] : brush) {
    // Clamping comes before summing, since a negative entry could otherwise hide an excess.
    percent = std::clamp(percent, 0, 100);
    sum += percent;
  }
  int32_t excess = sum - 100;
  // With 60, 50, 30 and entry 0 selected the excess is 40: entry 1 drops to 10 and entry 2 stays
  // at 30.
  for (int32_t i = 0; i < static_cast<int32_t>(brush.size()) && excess > 0; ++i) {
    if (i == selected) continue;
    const int32_t take = std::min(excess, brush[static_cast<size_t>(i)].second);
    brush[static_cast<size_t>(i)].second -= take;
    excess -= take;
  }
  if (excess > 0 && selected >= 0 && selected < static_cast<int32_t>(brush.size()))
    brush[static_cast<size_t>(selected)].second -= std::min(excess, brush[static_cast<size_t>(selected)].second);
}

}  // namespace editor
