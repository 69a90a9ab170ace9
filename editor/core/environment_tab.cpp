/*
 * Names environment sets for the list, reports their flags and builds a stacked picture of their
 * variants. A set number leads to its definition, which gives the file names and the variant
 * count; the loaded bytes are then decoded into one colour plane and one depth plane of equal
 * size. The band tops recorded while stacking are what VariantAtY later uses to turn a row back
 * into a variant, so both must agree on the one-pixel frame.
 */
#include "editor/core/environment_tab.h"

#include <algorithm>
#include <array>
#include <utility>

#include "editor/core/picture_set_preview.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "simulation/definitions/definitions.h"

namespace editor {

namespace {

// Keys must be lower case, since the lookup compares them with a lower-cased name. The array size
// must match the number of entries: a spare slot would hold a null name, which the string
// comparison cannot take.
constexpr std::array<std::pair<const char*, const char*>, 52> kReadableNames{{
    {"dummy env", "Dummy"},
    {"list-akatojerab", "Acacia Leaf on Sorbus"},
    {"list-jerab-spal", "Burned Sorbus"},
    {"list-platan", "Sycamore"},
    {"list-platan-spal", "Burned Sycamore"},
    {"list-mocal-koreny", "Swamp Roots"},
    {"list-vrba", "Willow"},
    {"list-vrba-zluta", "Yellow Willow"},
    {"jehl-borovice", "Pine"},
    {"jehl-borov-vysoka", "Tall Pine"},
    {"stone_01", "Stone 01"},
    {"stone_02", "Stone 02"},
    {"stone_03", "Stone 03"},
    {"stone_04", "Stone 04"},
    {"stone_05", "Stone 05"},
    {"stone_06", "Stone 06"},
    {"stone_07", "Stone 07"},
    {"houby", "Mushrooms"},
    {"mrcha", "Dead Mammoth"},
    {"jehl-smrk-silny", "Strong Spruce"},
    {"jehl-smrk-uzky", "Thin Spruce"},
    {"jehl-smrk-uzky-spal", "Thin Burned Spruce"},
    {"jehl-smrk-stredni", "Medium Spruce"},
    {"jehl-smrk-stredni-spal", "Burned Medium Spruce"},
    {"list-briza", "Birch"},
    {"ker", "Bush"},
    {"plavun", "Lycopod"},
    {"cykas", "Cycas"},
    {"jehl-borovice-mala", "conifer-pine-small"},
    {"jehl-smrk-stredni-suchy", "conifer-spruce-medium-dry"},
    {"list-dvoupatr", "decidu-duplex"},
    {"list-paskvil", "decidu-mockery"},
    {"jehl-borov-vysoka-spal", "conifer-conifer-pine-tall-burnt"},
    {"list-akat-vysoky-spal", "decidu-acatia-tall-burnt"},
    {"list-kastan", "decidu-chestnut"},
    {"mech", "moss"},
    {"jehl-smrk-maly", "conifer-spruce-small"},
    {"ker-husty", "bush-thick"},
    {"ker-rosti", "bush-grate"},
    {"list-akat-rosti", "decidu-acatia-grate"},
    {"list-briza-vyssi", "decidu-birch-bigger"},
    {"list-sahara", "decidu-sahara"},
    {"list-akat-maly", "decidu-acatia-small"},
    {"list-dvoupatr-maly", "decidu-duplex-small"},
    {"parez", "stump"},
    {"polosuche", "semidry"},
    {"list-dub", "decidu-oak"},
    {"list-kastan-vanek", "decidu-chestnut-breeze"},
    {"parezoid", "stumpzoid"},
    {"branka", "goal"},
    {"leknin", "waterlily"},
    {"monolit", "monolith"},
}};

// Set numbers start at 1, so 0 and numbers above the maximum give null instead of indexing the
// table. Callers test for that.
const simulation::tdefenviroment* SetDefinition(int32_t set) {
  if (set < 1 || set > simulation::kMaxEnviroments) return nullptr;
  return &simulation::Definitions.def_enviroments.types[static_cast<size_t>(set)];
}

// Picture n's own depth (the second plane of a depth set) placed on the canvas
// as PictureMask places its pixels; zero elsewhere and for other kinds.
std::vector<uint8_t> PictureDepth(const TGM_File& pictures, int32_t n) {
  const int32_t cw = pictures.CanvasWidth(), ch = pictures.CanvasHeight();
  std::vector<uint8_t> out(static_cast<size_t>(cw) * static_cast<size_t>(ch), 0);
  const TGMPicture& p = pictures.Picture(n);
  if (p.second.empty()) return out;
  // Offsets count from the canvas centre: on a canvas 100 wide, an x offset of -20 puts the
  // picture's left edge at 30. Pixels that fall outside the canvas are skipped below.
  const int64_t left = cw / 2 + p.x_offset, top = ch / 2 + p.y_offset;
  for (int64_t y = 0; y < p.height; ++y)
    for (int64_t x = 0; x < p.width; ++x) {
      const int64_t cx = left + x, cy = top + y;
      if (cx < 0 || cy < 0 || cx >= cw || cy >= ch) continue;
      out[static_cast<size_t>(cy * cw + cx)] = p.second[static_cast<size_t>(y * p.width + x)];
    }
  return out;
}

}  // namespace

std::string EnvironmentSetListName(std::string_view display_name) {
  const std::string key = foundation::LowerCase(display_name);
  for (const auto& [from, to] : kReadableNames)
    if (key == from) return to;
  return key;
}

TEnvironmentFlags EnvironmentSetFlags(int32_t set) {
  TEnvironmentFlags f;
  const simulation::tdefenviroment* d = SetDefinition(set);
  if (d == nullptr) return f;
  const auto yes = [](uint8_t flag) { return std::string(flag != 0 ? "Yes" : ""); };
  f.ground = yes(d->ground);
  f.obstacle = yes(d->obstacle);
  f.destroy = yes(d->destroy);
  f.camera = yes(d->camera);
  return f;
}

TEnvironmentPreview EnvironmentPreviewOf(int32_t count, std::span<const uint8_t> set_bytes,
                                         std::span<const uint8_t> palette_bytes, const std::string& source) {
  TEnvironmentPreview out;
  if (count <= 0) return out;
  TPaletteTable palette{};
  ReadP16Palette(palette_bytes, source + ".p16", palette);
  TGM_File pictures;
  pictures.LoadFromStream(set_bytes, source + ".gmz");
  // The pictures are divided evenly among the variants, and each variant shows its first one: 12
  // pictures for 3 variants give 4 each, so pictures 0, 4 and 8 are drawn.
  const int32_t per_variant = std::max(1, pictures.PictureCount() / count);
  const int32_t w = pictures.CanvasWidth(), h = pictures.CanvasHeight();
  // With fewer pictures than variants, only as many bands as there are pictures are made, which
  // keeps the picture number n in range: 2 pictures for 5 variants give pictures 0 and 1.
  const int32_t variants = std::min(count, pictures.PictureCount());
  // The product is taken in 64 bits, so a huge canvas cannot overflow past the limit. Too large a
  // preview comes back empty, without an exception.
  if (variants <= 0 || static_cast<int64_t>(w) * h * variants > kMaxPreviewPixels) return out;
  // The extra 2 is a frame one pixel wide on each side. Three variants 40 high give a height of
  // 122, with band tops 1, 41 and 81 and the closing entry 121.
  out.width = w + 2;
  out.height = h * variants + 2;
  out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
  out.depth.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), kPreviewDepth);
  for (size_t i = 0; i < out.rgba.size(); i += 4) {
    out.rgba[i] = 255;  // red: transparent
    out.rgba[i + 3] = 255;
  }
  for (int32_t v = 1; v <= variants; ++v) {
    const int32_t top = 1 + (v - 1) * h;
    out.band_tops.push_back(top);
    const int32_t n = (v - 1) * per_variant;
    const std::vector<uint8_t> bgr = pictures.PictureRGB(n, palette);
    const std::vector<uint8_t> mask = pictures.PictureMask(n);
    const std::vector<uint8_t> depth = PictureDepth(pictures, n);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const size_t from = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
        // Unmasked pixels keep the red and the base depth filled in above.
        if (mask[from] == 0) continue;
        const size_t to = static_cast<size_t>(top + y) * static_cast<size_t>(out.width) + static_cast<size_t>(x + 1);
        // The decoded picture is in blue, green, red order, so the outer two bytes swap places.
        // Alpha is already 255 from the fill.
        out.rgba[to * 4] = bgr[from * 3 + 2];
        out.rgba[to * 4 + 1] = bgr[from * 3 + 1];
        out.rgba[to * 4 + 2] = bgr[from * 3];
        // Capped because the sum can pass a byte: a picture depth of 240 gives 272, which is
        // stored as 255 instead of wrapping to 16.
        out.depth[to] = static_cast<uint8_t>(std::min(255, kPreviewDepth + depth[from]));
      }
  }
  out.band_tops.push_back(1 + variants * h);
  return out;
}

TEnvironmentPreview EnvironmentSetPreview(int32_t set, std::string* error) {
  const simulation::tdefenviroment* d = SetDefinition(set);
  if (d == nullptr || d->count <= 0) return {};
  // The definition's own set number picks the group name and is clamped first, so a value of 0
  // uses the name at 1.
  const std::string& group = simulation::Definitions.def_enviroments.set_names[static_cast<size_t>(
      std::clamp<int32_t>(d->set, 1, simulation::kMaxEnviroments))];
  const std::string base = "enviroment\\" + group + "-" + d->name;
  try {
    const foundation::PakBuffer set_bytes = foundation::DataLoadFile(base + ".gmz");
    const foundation::PakBuffer palette_bytes = foundation::DataLoadFile(base + ".p16");
    if (!set_bytes || !palette_bytes) {
      if (error != nullptr) *error = "no pictures " + base + ".gmz";
      return {};
    }
    // Decoding stays inside the try block, so an EQuelError from a damaged picture or palette also
    // ends up in the error text.
    return EnvironmentPreviewOf(d->count, *set_bytes, *palette_bytes, base);
  } catch (const foundation::EQuelError& e) {
    if (error != nullptr) *error = e.what();
    return {};
  }
}

int32_t VariantAtY(const TEnvironmentPreview& preview, int32_t y) {
  // Each band includes its top row and excludes the next top. With tops 1, 41, 81 and 121, row 40
  // is variant 1, row 41 is variant 2, and row 0 in the upper frame gives 0.
  for (size_t v = 0; v + 1 < preview.band_tops.size(); ++v)
    if (y >= preview.band_tops[v] && y < preview.band_tops[v + 1]) return static_cast<int32_t>(v) + 1;
  // The frame below the last band belongs to it.
  if (preview.band_tops.size() >= 2 && y >= preview.band_tops.back() && y < preview.height)
    return static_cast<int32_t>(preview.band_tops.size()) - 1;
  return 0;
}

}  // namespace editor
