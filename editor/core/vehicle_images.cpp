/*
 * Turns a vehicle's four part numbers into small TGA pictures, one group for each nation's
 * interface folder. SaveVehicleImages drives the work: it renders the portrait through the
 * graphics layer, cuts out the face, shrinks it, packs it to 16 bits and writes it under a name
 * built from the same part numbers. VehiclePreviewShown is a separate test that reads only the
 * definition tables. Everything here relies on the loaded definitions, and rendering also on the
 * graphics state, whose use565 flag decides how 16-bit pixels are expanded.
 */
#include "editor/core/vehicle_images.h"

#include <array>
#include <fstream>
#include <system_error>

#include "foundation/errors.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/sets/vehicle_portraits.h"
#include "graphics/opengl/tga_pictures.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"

namespace editor {
namespace {

namespace fs = std::filesystem;
using simulation::Definitions;

// The interface face: the portrait's part at (40, 38) of 120 x 96, scaled.
constexpr int32_t kCutX = 40, kCutY = 38, kCutWidth = 120, kCutHeight = 96;
// Both sides shrink by the same ratio, 120 to 80 and 96 to 64, so the face is not distorted.
constexpr int32_t kFaceWidth = 80, kFaceHeight = 64;
struct TInfoPanelSize {
  const char* folder;
  int32_t width, height;
};
constexpr std::array<TInfoPanelSize, 3> kInfoPanelSizes = {{
    {"1024", 38, 30},
    {"800", 30, 24},
    {"600", 24, 19},
}};
struct TInterfaceSet {
  const char* folder;
  uint8_t red, green, blue;  // the portrait's background there
};
constexpr std::array<TInterfaceSet, 3> kInterfaceSets = {{
    {"Amer", 24, 57, 49},
    {"Rus", 0, 0, 0},
    {"Arab", 0, 0, 0},
}};

// Part numbers start at 1. Both limits are tested before the table is indexed, so the order of the
// conditions matters; an entry with an empty name counts as absent.
bool PartExists(int32_t n, int32_t count, int32_t bound, const auto& table) {
  return n >= 1 && n <= count && n <= bound && !table[static_cast<size_t>(n)].name.empty();
}

// Pads 7 to "07"; negative numbers and those above 9 are written as they are.
std::string TwoDigits(int32_t n) { return n < 10 && n >= 0 ? "0" + std::to_string(n) : std::to_string(n); }

// The result has the requested size even where the rectangle leaves the source; pixels outside
// stay 0, which is black.
TRgbPicture Cut(const TRgbPicture& source, int32_t left, int32_t top, int32_t width, int32_t height) {
  TRgbPicture out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), 0)};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (left + x < source.width && top + y < source.height && left + x >= 0 && top + y >= 0)
        out.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
            source.At(left + x, top + y);
  return out;
}

void WriteFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  // A folder error is not reported here: the file then fails to open, and the check after the
  // flush throws.
  std::error_code ignored;
  fs::create_directories(file.parent_path(), ignored);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw foundation::EQuelError("the vehicle picture " + file.string() + " was not written");
}

}  // namespace

// A valid vehicle passes without a look at the tables. Otherwise all four parts must exist and the
// chassis and weapon must share a nation; the nations of engine and control are not compared.
bool VehiclePreviewShown(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, bool valid) {
  if (valid) return true;
  const auto& v = Definitions.def_vehicles;
  if (!PartExists(chassis, Definitions.def_max_chassis, simulation::kMaxChassis, v.chassis) ||
      !PartExists(engine, Definitions.def_max_engines, simulation::kMaxEngines, v.engines) ||
      !PartExists(control, Definitions.def_max_controls, simulation::kMaxControls, v.controls) ||
      !PartExists(weapon, Definitions.def_max_weapons, simulation::kMaxWeapons, v.weapons))
    return false;
  return v.chassis[static_cast<size_t>(chassis)].nation == v.weapons[static_cast<size_t>(weapon)].nation;
}

// The colour goes through 16 bits and back, so it loses precision as the rendered pixels do.
uint32_t PortraitColour(uint8_t red, uint8_t green, uint8_t blue) {
  return graphics::Pixel16To32(graphics::RGBTo16(red, green, blue), graphics::GraphicsState.use565);
}

TRgbPicture VehiclePortrait(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, uint8_t red,
                            uint8_t green, uint8_t blue) {
  // A chassis number outside the table leaves nation 0 instead of indexing past the array.
  int32_t nation = 0;
  if (chassis >= 1 && chassis <= simulation::kMaxChassis)
    nation = Definitions.def_vehicles.chassis[static_cast<size_t>(chassis)].nation;
  graphics::win* w = graphics::render_vehicle_portrait(chassis, engine, control, weapon, nation, red, green, blue);
  TRgbPicture p{w->width, w->height, std::vector<uint32_t>(static_cast<size_t>(w->width) * static_cast<size_t>(w->height))};
  // Without a portrait layer the window's pixels are not used: the picture keeps the window's size
  // but is filled with the background.
  const bool drawn = graphics::vehicle_portrait_layer() != nullptr;
  const uint32_t background = PortraitColour(red, green, blue);
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      const uint16_t v = w->rows[static_cast<size_t>(y)][x];
      p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)] =
          drawn ? graphics::Pixel16To32(v, graphics::GraphicsState.use565) : background;
    }
  // The window is released only after its rows have been copied, since the picture holds its own
  // pixels.
  graphics::free_win(w);
  return p;
}

// Each target pixel is the mean of the block of source pixels it covers. From 120 to 80 wide,
// target column 0 takes source column 0, and column 1 takes columns 1 and 2. An empty source gives
// a black picture.
TRgbPicture ScalePicture(const TRgbPicture& source, int32_t width, int32_t height) {
  TRgbPicture out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), 0)};
  if (source.width <= 0 || source.height <= 0) return out;
  for (int32_t y = 0; y < height; ++y) {
    // The max keeps at least one source row when enlarging: from 24 to 48 rows, row 0 would
    // otherwise span 0 to 0.
    const int32_t y0 = y * source.height / height, y1 = std::max(y0 + 1, (y + 1) * source.height / height);
    for (int32_t x = 0; x < width; ++x) {
      const int32_t x0 = x * source.width / width, x1 = std::max(x0 + 1, (x + 1) * source.width / width);
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int32_t sy = y0; sy < y1 && sy < source.height; ++sy)
        for (int32_t sx = x0; sx < x1 && sx < source.width; ++sx) {
          const uint32_t c = source.At(sx, sy);
          r += c >> 16 & 0xFF;
          g += c >> 8 & 0xFF;
          b += c & 0xFF;
          ++n;
        }
      // Adding n / 2 rounds to nearest: channel values 10 and 11 sum to 21, and (21 + 1) / 2 gives
      // 11.
      if (n > 0)
        out.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
            (r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n;
    }
  }
  return out;
}

std::vector<uint8_t> Tga555(const TRgbPicture& picture) {
  std::vector<uint8_t> bytes;
  bytes.reserve(picture.pixels.size() * 2);
  for (const uint32_t c : picture.pixels) {
    const uint16_t v = graphics::Pack555(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
    // Low byte first, the byte order of 16-bit TGA pixels.
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  std::vector<uint8_t> tga = graphics::WriteTga(picture.width, picture.height, 16, bytes);
  // The descriptor: no alpha bits, these pictures are opaque.
  tga[17] = 0;
  return tga;
}

// American parts 3, 1, 2 and 14 give "vehimg-u-03-01-02-14.tga"; a nation other than the three
// gets no letter.
std::string VehicleImageFileName(int32_t chassis, int32_t engine, int32_t control, int32_t weapon) {
  int32_t nation = 0;
  if (chassis >= 1 && chassis <= simulation::kMaxChassis)
    nation = Definitions.def_vehicles.chassis[static_cast<size_t>(chassis)].nation;
  const char* letter = nation == simulation::kNationAmerican  ? "u-"
                       : nation == simulation::kNationArabian ? "a-"
                       : nation == simulation::kNationRussian ? "r-"
                                                              : "";
  return "vehimg-" + std::string(letter) + TwoDigits(chassis) + "-" + TwoDigits(engine) + "-" + TwoDigits(control) +
         "-" + TwoDigits(weapon) + ".tga";
}

// Writes twelve files, a face and three info panel sizes for each of three sets, and returns their
// paths. A failed write throws, leaving the files already written on disk.
std::vector<fs::path> SaveVehicleImages(const fs::path& interface_folder, int32_t chassis, int32_t engine,
                                        int32_t control, int32_t weapon) {
  const std::string name = VehicleImageFileName(chassis, engine, control, weapon);
  std::vector<fs::path> written;
  for (const TInterfaceSet& set : kInterfaceSets) {
    // Rendered anew for each set because the background colour is part of the pixels.
    const TRgbPicture portrait = VehiclePortrait(chassis, engine, control, weapon, set.red, set.green, set.blue);
    const TRgbPicture face = ScalePicture(Cut(portrait, kCutX, kCutY, kCutWidth, kCutHeight), kFaceWidth, kFaceHeight);
    const fs::path folder = interface_folder / set.folder;
    written.push_back(folder / "Faces" / name);
    WriteFile(written.back(), Tga555(face));
    for (const TInfoPanelSize& size : kInfoPanelSizes) {
      written.push_back(folder / size.folder / "InfoPanelFaces" / name);
      // The small sizes are scaled from the finished face, not from the portrait, so they show the
      // same cut.
      WriteFile(written.back(), Tga555(ScalePicture(face, size.width, size.height)));
    }
  }
  return written;
}

}  // namespace editor
