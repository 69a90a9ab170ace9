/*
 * Loads numbered series of pictures into the map view's slots and picks the frame to show from the
 * game tick. Creating an item frees what the slot held, stores a new one and loads frame after
 * frame until one fails; the place is set last, since loading clears it. Each slot owns its item,
 * and the item's destructor frees the frame layers, so resetting the slot is enough to release
 * them.
 */
#include "map/view/anim_ground.h"

#include <cstdio>

#include "foundation/errors.h"
#include "foundation/path_names.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/pictures/bitmap_files.h"
#include "map/view/file_io.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/view_frame.h"

namespace map {

tanimground::~tanimground() {
  for (Frame& f : frames) {
    graphics::free_layer(f.picture16);
    graphics::free_layer256(f.picture8);
  }
}

namespace {

// Gives null for an empty slot, which the loaders test before use.
tanimground* Slot(int32_t slot) {
  return MapViewData.AnimGround[static_cast<size_t>(foundation::RangeChecked(slot, 0, kAnimGroundSlots - 1))].get();
}

}  // namespace

std::string AnimGroundFrameName(std::string_view file_name, int32_t frame) {
  const size_t dot = file_name.rfind('.');
  const size_t separator = file_name.find_last_of("\\:");
  // A dot before the last separator belongs to a directory, so the name has no extension and no
  // series.
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) return "";
  // Four characters must stand between the separator and the dot: from dir\fire0000.bmp and frame
  // 3, dir\fire is kept and 0003.bmp follows.
  if (dot < 4 || (separator != std::string_view::npos && dot < separator + 1 + 4)) return "";
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04d", frame);
  return std::string(file_name.substr(0, dot - 4)) + digits + std::string(file_name.substr(dot));
}

int32_t AnimGroundFrameAt(const tanimground& item, int32_t tick) {
  // Without frames the remainder below would divide by zero. With three frames, ticks 14 to 20
  // give frame 2 and tick 21 starts again at 0.
  if (item.frame_count <= 0) return 0;
  return (tick / 7) % item.frame_count;
}

void CreateAnimGround(int32_t slot, std::string_view file_name, int32_t x, int32_t y) {
  ScaleSmallVersionCoords(x, y, MapModel.MapSmallVersion);
  // The range check in this call also covers the plain index used to store the item below.
  FreeAnimGround(slot);
  auto item = std::make_unique<tanimground>();
  item->file_name = std::string(file_name);
  MapViewData.AnimGround[static_cast<size_t>(slot)] = std::move(item);
  LoadAnimGroundFrames(slot);
  tanimground* a = Slot(slot);
  a->x = x;
  a->y = y;
}

void LoadAnimGroundFrames(int32_t slot) {
  tanimground* a = Slot(slot);
  if (a == nullptr) return;
  int32_t loaded = 0;
  if (!AnimGroundFrameName(a->file_name, 0).empty()) {
    // Stops at the first frame that fails, so the frames counted are an unbroken run from 0.
    while (loaded < kAnimGroundFrames && LoadAnimGroundFrame(AnimGroundFrameName(a->file_name, loaded), slot, loaded))
      ++loaded;
  }
  a->frame_count = loaded;
  a->current_frame = 0;
  a->x = a->y = a->width = a->height = 0;
  if (loaded == 0) return;
  const tanimground::Frame& first = a->frames[0];
  if (first.picture16 != nullptr) {
    a->width = first.picture16->width;
    a->height = first.picture16->height;
  } else if (first.picture8 != nullptr) {
    a->width = first.picture8->width;
    a->height = first.picture8->height;
  }
}

bool LoadAnimGroundFrame(std::string_view file, int32_t slot, int32_t frame) {
  tanimground* a = Slot(slot);
  if (a == nullptr || frame < 0 || frame >= kAnimGroundFrames) return false;
  std::string name;
  graphics::TBitmapImage image;
  try {
    name = foundation::NormaliseDataName(file, "animated ground");
    const auto bytes = ReadDataFile(name);
    if (!bytes) return false;
    image = graphics::ReadBitmap(*bytes, name);
  } catch (const foundation::EBadName& e) {
    LogMapLoadError(e.what());
    return false;
  } catch (const foundation::ELoadError& e) {
    LogMapLoadError(e.what());
    return false;
  }
  // Reached only once the file is decoded, so a failed read leaves the frame's earlier pictures in
  // place.
  tanimground::Frame& f = a->frames[static_cast<size_t>(frame)];
  graphics::free_layer(f.picture16);
  graphics::free_layer256(f.picture8);
  if (image.bits == 8) {
    f.picture8 = graphics::create_layer256(image.width, image.height, "animground item");
    for (int32_t y = 0; y < image.height; ++y) {
      const uint8_t* row = image.indices.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width);
      std::copy(row, row + image.width, f.picture8->Row(y));
    }
  } else {
    f.picture16 = graphics::create_layer(image.width, image.height, "animground item");
    for (int32_t y = 0; y < image.height; ++y) {
      for (int32_t x = 0; x < image.width; ++x) {
        // A palette picture looks its colour up; the others hold three bytes a pixel, so x 2 in
        // row 1 of a picture 10 wide starts at byte 36.
        const uint8_t* c = image.Paletted()
                               ? image.palette[image.indices[static_cast<size_t>(y) * image.width + x]].data()
                               : &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
        f.picture16->Row(y)[x] = graphics::RGBTo16(c[0], c[1], c[2]);
      }
    }
  }
  return true;
}

void FreeAnimGround(int32_t slot) {
  MapViewData.AnimGround[static_cast<size_t>(foundation::RangeChecked(slot, 0, kAnimGroundSlots - 1))].reset();
}

void FreeAllAnimGround() {
  for (auto& item : MapViewData.AnimGround) item.reset();
}

}  // namespace map
