// Water: the water and shore marks of the ground pixels and the waves that run
// over them.
//
// Water is no kind of hex. It lives in the top two bits of the ground layer's
// depth values (bit 15 water, bit 14 shore), which come from the height plane of
// the terrain sections or, in the editor, from a water map: one byte a map pixel
// (bit 7 water, bit 6 shore) kept in a 16-bit layer of half the width.
//
// Waves run along wave paths: chains of one-pixel steps traced once from the
// editor's water bitmap and stored with the map (the water block of the terrain
// sections file and of the .wi file). A step byte holds its direction in bits 0-2
// and the speed class of the pixel stepped onto in bits 4-7; a step with bit 3 set
// stops a wave. Up to 100 wave animations walk random segments of the paths
// (random stream 8, a drawing stream) and cross-fade between wave pictures; each is
// blended only onto water and shore pixels.
//
// Data from files is checked: path counts and sizes against the bytes present,
// looks 0..7; a wave whose walk would leave the map ends there; a divisor of 0
// counts as 1; the wanted count is held to the 100 slots; a map whose paths give no
// segment longer than 40 steps animates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/rect.h"
#include "map/model/wave_paths.h"

namespace graphics {
struct layer16;
}

namespace map {

using foundation::TRect;

constexpr int32_t kWaveSlots = 100;

struct TWaveAnim {
  int32_t path = 0;  // 1-based
  int32_t first_step = 0;
  int32_t last_step = 0;
  int32_t current_step = 0;
  int32_t speed = 0;  // accumulator
  int32_t x = 0;
  int32_t y = 0;
  int32_t spare1 = 0;
  int32_t spare2 = 0;
  int32_t fade = 0;
  int32_t fade_length = 0;
  int32_t picture_from = 0;
  int32_t picture_to = 0;
};

// The map's wave settings: wanted number of animations, wave colour (a colour
// integer) and intensity divisor.
struct TWaveSettings {
  int32_t count = 0;
  int32_t colour = 208 | 224 << 8 | 255 << 16;
  int32_t divisor = 3;
};


// --- The paths -------------------------------------------------------------------------
// Replaces the paths and stops every animation.
void SetWavePaths(std::vector<TWavePath> paths);
void ClearWaves();     // Removes every path.
void StopWaveAnims();  // Stops every animation; the paths stay.
void FreeWaterMap();

// --- Animation ------------------------------------------------------------------------
// A new random segment for the slot; false when no usable segment turned up in a
// bounded number of draws.
bool StartWaveAnim(int32_t slot);
void StepWaveAnim(int32_t slot);  // One step of the slot's animation.
// Per tick: the active count brought to the wanted number, every active slot stepped.
void StepWaves();
// Mode 1 draws the slot into the layer (which needs a z-buffer), mode 0 only
// returns its rectangle; both return the rectangle in layer coordinates.
TRect DrawWaveAnim(int32_t slot, graphics::layer16* layer, int32_t mode);

// --- The editor's water bitmaps and images ---------------------------------------------
// An 8-bit water bitmap, one pixel a map pixel, (0, 0) at map pixel (-56, -96):
// 0 dry, 1 water, 15 shore, 2..9 a wave path start of look value - 2, 16..31 a
// wave path pixel of speed class value - 16.
struct TWaterBitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
};
// Traces one path from (x, y) in the bitmap (marking what it walks with 1).
void TraceWave(TWaterBitmap& bitmap, int32_t x, int32_t y, int32_t look);
// The water map and the paths from the bitmap.
void BuildWaterMap(TWaterBitmap bitmap);
// An 8-bit bitmap file through the data chain; any other file is ignored. A file
// without pixels, with a value of 10..14 or with more than 256 wave starts raises
// ELoadError naming the file and the pixel, leaving the water map and paths as
// they were.
void LoadWaterBitmap(std::string_view name);
// A bitmap of any depth through the data chain turned into a water map.
void LoadWaterPicture(std::string_view name);

// Writes the water map and the paths to a file (engine path); EInOutError on failure.
void SaveWaterImage(std::string_view file);
// Reads a .wi file through the data chain ("waterimage load") and redraws the ground.
void LoadWaterImage(std::string_view name);

}  // namespace map
