// Animated ground items: up to nine short loops of pictures laid onto the ground
// at a fixed place, a frame every seven game ticks.
//
// An item is loaded from a numbered series of picture files: the base is the given
// name less its extension, its dot and the four characters before the dot, and
// frame k (0..16) is base + k in four digits + "." + extension, so a first picture
// named ...0000.bmp starts the series at itself. Frames load until a file is
// missing (at most 17). An 8-bit file keeps its indices (drawn through the terrain
// palette); any other depth is converted to the display's 16-bit format. Names go
// through the data-name normaliser and are read through the data chain.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace graphics {
struct layer16;
struct layer256;
}

namespace map {

constexpr int32_t kAnimGroundSlots = 9;
constexpr int32_t kAnimGroundFrames = 17;

// An animated ground picture of the map: its place and up to 17 frames.
struct tanimground {
  int32_t frame_count = 0;
  int32_t current_frame = 0;  // the frame drawn last
  std::string file_name;      // the first picture, as given
  int32_t x = 0;              // left edge in map pixels
  int32_t y = 0;              // top edge
  int32_t width = 0;          // of the first picture
  int32_t height = 0;
  // One frame in 16-bit and in 8-bit form.
  struct Frame {
    graphics::layer16* picture16 = nullptr;
    graphics::layer256* picture8 = nullptr;
  };
  std::array<Frame, kAnimGroundFrames> frames{};
  ~tanimground();
};


// A new item in the slot (what it held is freed) from the series of the file name,
// at (x, y) in map pixels (scaled when the map is of the small scale).
void CreateAnimGround(int32_t slot, std::string_view file_name, int32_t x, int32_t y);
// Loads the slot's series; a name without a dot, or with fewer than four
// characters before it, loads nothing.
void LoadAnimGroundFrames(int32_t slot);
// One frame; false when the file is missing or unreadable or the frame is above 16.
bool LoadAnimGroundFrame(std::string_view file, int32_t slot, int32_t frame);
void FreeAnimGround(int32_t slot);  // Frees the slot's item.
void FreeAllAnimGround();           // Frees every slot.
// The frame of the game tick: (tick div 7) mod frame count.
int32_t AnimGroundFrameAt(const tanimground& item, int32_t tick);
// The frame file name of a series: "" when the name has no series.
std::string AnimGroundFrameName(std::string_view file_name, int32_t frame);

}  // namespace map
