/*
 * Moves waves along traced paths, blends them onto the water and shore pixels of a layer, and
 * turns bitmaps or .wi data into the water map and the path list. Loading fills the paths,
 * StepWaves keeps the wanted number of slots running, and DrawWaveAnim paints a slot from the
 * position, pictures and fade that stepping left. The shared state is MapViewData, where slots
 * name paths by 1-based number, so a new path list also has to stop the animations.
 */
#include "map/view/water.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/path_names.h"
#include "foundation/random_streams.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/pictures/bitmap_files.h"
#include "graphics/pictures/picture_sets.h"
#include "map/view/file_io.h"
#include "map/view/ground_layer.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/visibility_mode.h"
#include "map/view/screen_sectors.h"
#include "map/view/view_frame.h"

namespace map {

TMapViewData MapViewData;

namespace {

constexpr const char* kWaterUnit = "UWater";
constexpr const char* kTooManyWaves = "prilis mnoho vlnek!!";
// Segments drawn before StartWaveAnim gives up.
constexpr int32_t kMaxSegmentDraws = 1000;
// Set when no usable segment turned up; cleared when the paths change (in the map
// view's owner record).
bool& waves_unusable = MapViewData.WavesUnusable;

bool InsideMap(int32_t x, int32_t y) {
  // Without a map every position counts as inside; with one, the right and bottom bounds are
  // exclusive.
  if (MapModel.CurrentMap == nullptr) return true;
  const TRect& b = MapModel.CurrentMap->pixel_bounds;
  return x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom;
}

// The wave picture's bytes (type E: one byte a pixel), nil when there is none.
const graphics::TPic* WavePicture(int32_t look, int32_t n) {
  // Picture numbers start at 1; 0 means no picture, which is how a wave fades in from nothing and
  // out to nothing.
  if (n <= 0 || look < 0 || look >= static_cast<int32_t>(graphics::GraphicsSets.waves.size())) return nullptr;
  const graphics::TPicSet* set = graphics::GraphicsSets.waves[static_cast<size_t>(look)].get();
  if (set == nullptr || !set->loaded || n > set->Count()) return nullptr;
  const graphics::TPic* pic = set->GetPic(n);
  if (pic == nullptr || !pic->loaded || pic->type != 'E' ||
      pic->data.size() < static_cast<size_t>(pic->width) * pic->height) {
    return nullptr;
  }
  return pic;
}

TRect PictureRect(const graphics::TPic* pic, int32_t cx, int32_t cy) {
  if (pic == nullptr) return {0, 0, 0, 0};
  const int32_t left = cx - pic->width / 2, top = cy - pic->height / 2;
  return {left, top, left + pic->width, top + pic->height};
}

uint8_t PictureByte(const graphics::TPic* pic, const TRect& r, int32_t x, int32_t y) {
  // Outside its own picture a pixel reads as 0, which adds nothing. DrawWaveAnim relies on this
  // when it scans the joint rectangle of two pictures.
  if (pic == nullptr || x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) return 0;
  return pic->data[static_cast<size_t>(y - r.Top) * pic->width + static_cast<size_t>(x - r.Left)];
}

}  // namespace

// --- The paths -------------------------------------------------------------------------

void SetWavePaths(std::vector<TWavePath> paths) {
  // Slots hold path numbers and step indices of the old list, so the animations stop with the
  // replacement. The flag is cleared because the new paths may have usable segments.
  MapViewData.WavePaths = std::move(paths);
  waves_unusable = false;
  StopWaveAnims();
}

void ClearWaves() {
  MapViewData.WavePaths.clear();
  waves_unusable = false;
}

void StopWaveAnims() { MapViewData.WaveAnimCount = 0; }

void FreeWaterMap() { graphics::free_layer(MapViewData.WaterMap); }

// --- Animation ------------------------------------------------------------------------

bool StartWaveAnim(int32_t slot) {
  TWaveAnim& a = MapViewData.WaveAnims[static_cast<size_t>(foundation::RangeChecked(slot, 1, kWaveSlots))];
  if (MapViewData.WavePaths.empty()) return false;
  // Segments are drawn and rejected until one fits, with a bound so that short or blocked paths
  // cannot hang the tick. A rejected attempt has already changed the slot and used up random
  // draws.
  for (int32_t attempt = 0; attempt < kMaxSegmentDraws; ++attempt) {
    a.path = foundation::RandStream8(static_cast<int32_t>(MapViewData.WavePaths.size())) + 1;
    const TWavePath& p = MapViewData.WavePaths[static_cast<size_t>(a.path - 1)];
    const auto n = static_cast<int32_t>(p.steps.size());
    const int32_t s1 = foundation::RandStream8(n), s2 = foundation::RandStream8(n);
    a.first_step = std::min(s1, s2);
    a.last_step = std::max(s1, s2);
    // Walk to the first step; a stop step or a step off the map on the way makes
    // the segment unusable.
    a.x = p.x;
    a.y = p.y;
    bool usable = InsideMap(a.x, a.y);
    for (int32_t i = 0; i < a.first_step && usable; ++i) {
      const uint8_t step = p.steps[static_cast<size_t>(i)];
      a.x += WaveStepX[step & 7];
      a.y += WaveStepY[step & 7];
      usable = (step & 8) == 0 && InsideMap(a.x, a.y);
    }
    const int32_t segment = a.last_step - a.first_step;
    // The first fade ends well before the segment does. A segment of 50 draws RandStream8(11) +
    // 20, so 20 to 30 steps, which leaves at least 20 for fading out.
    a.fade_length = segment > 60 ? foundation::RandStream8(21) + 20 : foundation::RandStream8(segment - 39) + 20;
    a.fade = 0;
    a.picture_from = 0;
    a.picture_to = foundation::RandStream8(6) + 1;
    if (segment > 40 && usable) {
      a.current_step = a.first_step;
      a.speed = 0;
      return true;
    }
  }
  return false;
}

void StepWaveAnim(int32_t slot) {
  TWaveAnim& a = MapViewData.WaveAnims[static_cast<size_t>(foundation::RangeChecked(slot, 1, kWaveSlots))];
  if (a.path < 1 || a.path > static_cast<int32_t>(MapViewData.WavePaths.size())) {
    if (!StartWaveAnim(slot)) waves_unusable = true;
    return;
  }
  const TWavePath& p = MapViewData.WavePaths[static_cast<size_t>(a.path - 1)];
  const int32_t n = static_cast<int32_t>(p.steps.size());
  a.last_step = std::min(a.last_step, n - 1);
  // Speed builds up per tick and a pixel costs 64. Class 4 adds 4 * 6 + 32 = 56 and class 15 adds
  // 122, so a wave may pause for a tick or move several pixels. Class 0 goes 32, 64, 96: exactly
  // 64 is not enough, so the first pixel comes on the third tick.
  if (a.current_step >= 0 && a.current_step < n) a.speed += (p.steps[static_cast<size_t>(a.current_step)] >> 4) * 6 + 32;
  while (a.speed > 64 && a.current_step <= a.last_step) {
    const uint8_t step = p.steps[static_cast<size_t>(a.current_step)];
    const int32_t nx = a.x + WaveStepX[step & 7], ny = a.y + WaveStepY[step & 7];
    // A stop step or the map's edge ends the segment: with current_step past last_step, the test
    // at the end looks for a new one in the same tick.
    if ((step & 8) != 0 || !InsideMap(nx, ny)) {
      a.current_step = a.last_step + 1;
      break;
    }
    a.x = nx;
    a.y = ny;
    ++a.current_step;
    a.speed -= 64;
    ++a.fade;
    const int32_t remaining = a.last_step - a.current_step + 1;
    if (a.fade == a.fade_length && remaining > 0) {
      a.picture_from = a.picture_to;
      if (remaining > 39) {
        a.picture_to = foundation::RandStream8(5) + 1;
        // Picture 6 replaces a draw that repeats the current picture, so successive pictures
        // differ.
        if (a.picture_to == a.picture_from) a.picture_to = 6;
        a.fade = 0;
        a.fade_length = foundation::RandStream8(21) + 20;
      } else {
        // With at most 39 steps left the wave fades to no picture over exactly those steps, so it
        // has vanished when the slot jumps to a new segment.
        a.picture_to = 0;
        a.fade = 0;
        a.fade_length = remaining;
      }
    }
  }
  if (a.current_step > a.last_step && !StartWaveAnim(slot)) waves_unusable = true;
}

void StepWaves() {
  // Once no segment was found, the flag spares later ticks the same vain search until the paths
  // change.
  if (MapViewData.WavePaths.empty() || waves_unusable) {
    if (waves_unusable) MapViewData.WaveAnimCount = 0;
    return;
  }
  const int32_t wanted = std::clamp(MapViewData.WaveSettings.count, 0, kWaveSlots);
  while (MapViewData.WaveAnimCount < wanted) {
    if (!StartWaveAnim(MapViewData.WaveAnimCount + 1)) {
      waves_unusable = true;
      MapViewData.WaveAnimCount = 0;
      return;
    }
    ++MapViewData.WaveAnimCount;
  }
  // Lowering the setting drops the highest slots at once, even in mid-fade.
  MapViewData.WaveAnimCount = wanted;
  for (int32_t slot = 1; slot <= MapViewData.WaveAnimCount; ++slot) {
    StepWaveAnim(slot);
    if (waves_unusable) {
      MapViewData.WaveAnimCount = 0;
      return;
    }
  }
}

TRect DrawWaveAnim(int32_t slot, graphics::layer16* layer, int32_t mode) {
  const TWaveAnim& a = MapViewData.WaveAnims[static_cast<size_t>(foundation::RangeChecked(slot, 1, kWaveSlots))];
  if (a.path < 1 || a.path > static_cast<int32_t>(MapViewData.WavePaths.size())) return {0, 0, 0, 0};
  const int32_t look = MapViewData.WavePaths[static_cast<size_t>(a.path - 1)].look;
  const graphics::TPic* to = WavePicture(look, a.picture_to);
  const graphics::TPic* from = WavePicture(look, a.picture_from);
  const int32_t cx = a.x - foundation::GameTables.MapView.x, cy = a.y - foundation::GameTables.MapView.y;
  const TRect to_rect = PictureRect(to, cx, cy), from_rect = PictureRect(from, cx, cy);
  TRect rect;
  // An absent picture has an empty rectangle at (0, 0). Joining it would stretch the result to the
  // layer's corner, so the other rectangle is used alone.
  if (to == nullptr) {
    rect = from_rect;
  } else if (from == nullptr) {
    rect = to_rect;
  } else {
    rect = {std::min(to_rect.Left, from_rect.Left), std::min(to_rect.Top, from_rect.Top),
            std::max(to_rect.Right, from_rect.Right), std::max(to_rect.Bottom, from_rect.Bottom)};
  }
  if (mode == 0 || layer == nullptr) return rect;
  QUEL_ASSERT(layer->HasZBuffer(), "DrawWaveAnim: layer without depth", kWaterUnit);
  // Fog is tested once, at the wave's centre, so a wave is either considered whole or left out
  // whole.
  if (MapViewData.SeeAll == 0 && SectorFogBitsAt(a.x, a.y) != 1) return rect;
  const TRect clip{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, layer->width),
                   std::min(rect.Bottom, layer->height)};
  // The weight of the new picture; the old one gets 255 - b. A fade of 10 out of 20 gives 127 and
  // 128.
  const int32_t b = a.fade_length > 0 ? std::min(a.fade * 255 / a.fade_length, 255) : 255;
  const int32_t divisor = MapViewData.WaveSettings.divisor != 0 ? MapViewData.WaveSettings.divisor : 1;
  const graphics::RGB8 wave = graphics::UnpackColorRef(static_cast<uint32_t>(MapViewData.WaveSettings.colour));
  for (int32_t y = clip.Top; y < clip.Bottom; ++y) {
    // The layer wraps round from its origin. The second modulo covers a negative sum: with height
    // 600, origin -30 and y 10, -20 becomes 580.
    const int32_t py = ((y + layer->origin_y) % layer->height + layer->height) % layer->height;
    uint16_t* row = layer->Row(py);
    const uint16_t* depth = layer->ZRow(py);
    for (int32_t x = clip.Left; x < clip.Right; ++x) {
      const int32_t px = ((x + layer->origin_x) % layer->width + layer->width) % layer->width;
      // The high byte is at least 64 just when the water bit or the shore bit is set.
      if ((depth[px] >> 8) < 64) continue;
      const int32_t v_to = PictureByte(to, to_rect, x, y), v_from = PictureByte(from, from_rect, x, y);
      // Low non-zero bytes are the strongest. With v_to 55, v_from 0, b 127 and divisor 3, f = 200
      // * 127 = 25400, then 8466, and alpha is 33.
      const int32_t f = (v_to != 0 ? (255 - v_to) * b : 0) + (v_from != 0 ? (255 - v_from) * (255 - b) : 0);
      const int32_t alpha = std::min(f / divisor / 255, 255);
      if (alpha <= 0) continue;
      // The two weights stay below 256 together, so the results fit a byte. Alpha 33 gives keep
      // 222; a red of 100 under a wave red of 208 becomes (22200 + 6864) / 256 = 113.
      const int32_t keep = 255 * (256 - alpha) / 256;
      const graphics::RGB8 c = graphics::Unpack16(row[px]);
      row[px] = graphics::RGBTo16(static_cast<uint8_t>((c.r * keep + wave.r * alpha) / 256),
                                  static_cast<uint8_t>((c.g * keep + wave.g * alpha) / 256),
                                  static_cast<uint8_t>((c.b * keep + wave.b * alpha) / 256));
    }
  }
  return rect;
}

// --- The editor's water bitmaps and images ---------------------------------------------

void TraceWave(TWaterBitmap& bitmap, int32_t x, int32_t y, int32_t look) {
  QUEL_ASSERT(MapViewData.WavePaths.size() < static_cast<size_t>(kMaxWavePaths), kTooManyWaves, kWaterUnit);
  QUEL_ASSERT(look >= 0 && look <= 7, "TraceWave: look outside 0..7", kWaterUnit);
  TWavePath path;
  path.x = x;
  path.y = y;
  path.look = look;
  auto at = [&](int32_t px, int32_t py) -> uint8_t& {
    return bitmap.pixels[static_cast<size_t>(py) * static_cast<size_t>(bitmap.width) + static_cast<size_t>(px)];
  };
  for (;;) {
    // A walked pixel leaves the range 16..31, so neither this walk nor a later one can step on it
    // again; this is also what ends the loop.
    at(x, y) = 1;
    // The heading follows the offset from the start, not the last step, so the trace prefers to
    // lead away from where it began. m is the direction tried first and t the side tried next.
    // Offset (10, 3) has 10 >= 2 * 3 and dx > 0, so m = 2, and t is true because dy >= 1.
    const int32_t dx = x - path.x, dy = y - path.y;
    const int32_t adx = std::abs(dx), ady = std::abs(dy);
    int32_t m;
    bool t;
    if (adx >= 2 * ady) {
      if (dx <= 0) {
        m = 6;
        t = dy < 0;
      } else {
        m = 2;
        t = dy >= 1;
      }
    } else if (ady >= 2 * adx) {
      if (dy <= 0) {
        m = 0;
        t = dx > 0;
      } else {
        m = 4;
        t = dx < 0;
      }
    } else if (dx <= 0) {
      if (dy >= 1) {
        m = 5;
        t = ady < adx;
      } else {
        m = 7;
        t = adx < ady;
      }
    } else if (dy <= 0) {
      m = 1;
      t = ady < adx;
    } else {
      m = 3;
      t = adx < ady;
    }
    int32_t d = m, found = -1;
    for (int32_t j = 0; j < 8; ++j) {
      const int32_t nx = x + WaveStepX[static_cast<size_t>(d)], ny = y + WaveStepY[static_cast<size_t>(d)];
      if (nx >= 0 && ny >= 0 && nx < bitmap.width && ny < bitmap.height && at(nx, ny) >= 16 && at(nx, ny) <= 31) {
        found = d;
        break;
      }
      // The growing offset alternates sides and reaches each direction once: from m = 2 with t
      // true the order is 2, 3, 1, 4, 0, 5, 7, 6.
      d = t ? (d + j + 1) % 8 : ((d - j - 1) % 8 + 8) % 8;
      t = !t;
    }
    if (found < 0) break;
    const int32_t nx = x + WaveStepX[static_cast<size_t>(found)], ny = y + WaveStepY[static_cast<size_t>(found)];
    // The pixel is read before the next round overwrites it with 1. Value 20 in direction 2 gives
    // 2 + 320 = 322, masked to 66: direction 2, speed class 4. Bit 3 stays clear, so a traced path
    // has no stop step.
    path.steps.push_back(static_cast<uint8_t>((found + 16 * at(nx, ny)) & 255));
    x = nx;
    y = ny;
  }
  // The start changes to map coordinates only now, since the loop measures offsets in bitmap
  // pixels. Bitmap (100, 200) is stored as (44, 104).
  path.x -= kMapMarginX;
  path.y -= kMapMarginY;
  MapViewData.WavePaths.push_back(std::move(path));
}

void BuildWaterMap(TWaterBitmap bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height)) {
    throw foundation::EQuelError("BuildWaterMap: the water bitmap's size does not match its pixels");
  }
  FreeWaterMap();
  // A layer pixel holds two map pixels of a byte each, rounded up: 101 map pixels take 51.
  MapViewData.WaterMap = graphics::create_layer((bitmap.width + 1) / 2, bitmap.height, "waterimage (load)");
  std::vector<TWavePath> kept;
  MapViewData.WavePaths.swap(kept);
  // All traces must finish before the second pass, which would otherwise meet start values it does
  // not accept.
  for (int32_t y = 0; y < bitmap.height; ++y) {
    for (int32_t x = 0; x < bitmap.width; ++x) {
      const uint8_t v = bitmap.pixels[static_cast<size_t>(y) * static_cast<size_t>(bitmap.width) + static_cast<size_t>(x)];
      if (v >= 2 && v <= 9) TraceWave(bitmap, x, y, v - 2);
    }
  }
  for (int32_t y = 0; y < bitmap.height; ++y) {
    auto* row = reinterpret_cast<uint8_t*>(MapViewData.WaterMap->Row(y));
    for (int32_t x = 0; x < bitmap.width; ++x) {
      uint8_t v = bitmap.pixels[static_cast<size_t>(y) * static_cast<size_t>(bitmap.width) + static_cast<size_t>(x)];
      // Path pixels that no trace reached still count as water.
      if (v > 15) v = 1;
      QUEL_ASSERT(v == 0 || v == 1 || v == 15,
                  "BuildWaterMap: water bitmap value " + std::to_string(v) + " at (" + std::to_string(x) + ", " +
                      std::to_string(y) + ")",
                  kWaterUnit);
      row[x] = v == 1 ? 0x80 : v == 15 ? 0x40 : 0;
    }
  }
  waves_unusable = false;
  StopWaveAnims();
}

namespace {

// A water bitmap from a file is checked before it replaces the water map and the
// paths, so that a bad file leaves both as they were: it has pixels, no value of
// 10..14 and at most 256 wave starts (tracing never walks onto a start).
void CheckWaterBitmap(const graphics::TBitmapImage& image, const std::string& file) {
  if (image.width <= 0 || image.height <= 0) throw foundation::ELoadError(file + ": water bitmap without pixels");
  int32_t starts = 0;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      const uint8_t v = image.indices[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
      if (v >= 10 && v <= 14) {
        throw foundation::ELoadError(file + ": water bitmap value " + std::to_string(v) + " at (" + std::to_string(x) +
                                     ", " + std::to_string(y) + ")");
      }
      if (v >= 2 && v <= 9 && ++starts > kMaxWavePaths) {
        throw foundation::ELoadError(file + ": " + kTooManyWaves + " (a wave start at (" + std::to_string(x) + ", " +
                                     std::to_string(y) + ") beyond the 256th)");
      }
    }
  }
}

}  // namespace

void LoadWaterBitmap(std::string_view name) {
  const std::string file = foundation::NormaliseDataName(name, "water bitmap");
  const auto bytes = ReadDataFile(file);
  if (!bytes) return;
  const graphics::TBitmapImage image = graphics::ReadBitmap(*bytes, file);
  if (image.bits != 8) return;
  CheckWaterBitmap(image, file);
  BuildWaterMap(TWaterBitmap{image.width, image.height, image.indices});
}

void LoadWaterPicture(std::string_view name) {
  const std::string file = foundation::NormaliseDataName(name, "water picture");
  const auto bytes = ReadDataFile(file);
  if (!bytes) return;
  const graphics::TBitmapImage image = graphics::ReadBitmap(*bytes, file);
  graphics::win* window = graphics::create_win(image.width, image.height);
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x);
      const uint8_t* c = image.Paletted() ? image.palette[image.indices[at]].data() : &image.rgb[at * 3];
      window->rows[static_cast<size_t>(y)][x] = graphics::RGBTo16(c[0], c[1], c[2]);
    }
  }
  // Only the water map is replaced; the wave paths and running animations stay.
  FreeWaterMap();
  MapViewData.WaterMap = graphics::create_layer((image.width + 1) / 2, image.height, "water image (load)");
  graphics::paste_win2layer(window, MapViewData.WaterMap);
  graphics::free_win(window);
}

void SaveWaterImage(std::string_view file) {
  TWaterImage image;
  if (MapViewData.WaterMap != nullptr) {
    image.width = MapViewData.WaterMap->width;
    image.height = MapViewData.WaterMap->height;
    // The pitch is saved, padding included, because the loader uses it to find each row.
    image.row_bytes = MapViewData.WaterMap->pitch;
    for (int32_t y = 0; y < MapViewData.WaterMap->height; ++y) {
      const auto* row = reinterpret_cast<const uint8_t*>(MapViewData.WaterMap->Row(y));
      image.rows.insert(image.rows.end(), row, row + MapViewData.WaterMap->pitch);
    }
  }
  image.paths = MapViewData.WavePaths;
  WriteEngineFile(file, WaterImageToBytes(image));
}

void LoadWaterImage(std::string_view name) {
  const std::string file = foundation::NormaliseDataName(name, "water image");
  const auto bytes = ReadDataFile(file);
  if (!bytes) return;
  // Parsing comes first: if it throws, the old water map and paths are still in place.
  TWaterImage image = WaterImageFromBytes(*bytes, file);
  FreeWaterMap();
  MapViewData.WaterMap = graphics::create_layer(image.width, image.height, "waterimage load");
  // The new layer's pitch may differ from the saved one, so each row copies only the bytes both
  // have.
  const size_t copy =
      std::min<size_t>(static_cast<size_t>(MapViewData.WaterMap->pitch), static_cast<size_t>(image.row_bytes));
  // An image of rows without bytes (width 0) has nothing to copy.
  for (int32_t y = 0; copy > 0 && y < image.height; ++y) {
    std::memcpy(MapViewData.WaterMap->Row(y),
                image.rows.data() + static_cast<size_t>(y) * static_cast<size_t>(image.row_bytes), copy);
  }
  SetWavePaths(std::move(image.paths));
  RequestFullGroundRedraw();
}

}  // namespace map
