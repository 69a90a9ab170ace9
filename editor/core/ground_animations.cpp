/*
 * Edits the records in map::MapViewData.AnimGround directly, with no working copy. Slot is the
 * common gate: it turns a slot number into a pointer or null, and on null the editing functions do
 * nothing or return defaults. A new record starts empty and gets its pictures through
 * LoadGroundAnimationSeries.
 */
#include "editor/core/ground_animations.h"

#include <algorithm>
#include <memory>

#include "map/view/anim_ground.h"
#include "map/view/view_frame.h"

namespace editor {
namespace {

// Null stands for both an out-of-range number and an empty slot. The pointer is borrowed: the
// array owns the record, so it dies with the slot.
map::tanimground* Slot(int32_t slot) {
  if (slot < 0 || slot >= map::kAnimGroundSlots) return nullptr;
  return map::MapViewData.AnimGround[static_cast<size_t>(slot)].get();
}

}  // namespace

std::vector<int32_t> UsedGroundAnimationSlots() {
  std::vector<int32_t> used;
  for (int32_t slot = 0; slot < map::kAnimGroundSlots; ++slot)
    if (Slot(slot) != nullptr) used.push_back(slot);
  return used;
}

int32_t NewGroundAnimation() {
  for (int32_t slot = 0; slot < map::kAnimGroundSlots; ++slot) {
    if (Slot(slot) != nullptr) continue;
    map::MapViewData.AnimGround[static_cast<size_t>(slot)] = std::make_unique<map::tanimground>();
    return slot;
  }
  return -1;
}

void DeleteGroundAnimation(int32_t slot) {
  if (Slot(slot) != nullptr) map::FreeAnimGround(slot);
}

TGroundAnimationShown ShownGroundAnimation(int32_t slot) {
  TGroundAnimationShown shown;
  const map::tanimground* a = Slot(slot);
  if (a == nullptr) return shown;
  shown.frames = a->frame_count;
  if (a->frame_count >= 1) {
    shown.file = a->file_name;
    shown.x = a->x + kGroundAnimationShownX;
    shown.y = a->y + kGroundAnimationShownY;
  }
  return shown;
}

// Reverses the shift applied in ShownGroundAnimation: a shown 0, 0 is stored as -56, -96.
void SetGroundAnimationPlace(int32_t slot, int32_t shown_x, int32_t shown_y) {
  if (map::tanimground* a = Slot(slot)) {
    a->x = shown_x - kGroundAnimationShownX;
    a->y = shown_y - kGroundAnimationShownY;
  }
}

void SetGroundAnimationFrames(int32_t slot, int32_t frames) {
  // No more frames than a series holds; the drawer reads only loaded ones.
  if (map::tanimground* a = Slot(slot)) a->frame_count = std::clamp(frames, 0, map::kAnimGroundFrames);
}

int32_t LoadGroundAnimationSeries(int32_t slot, const std::string& data_name) {
  map::tanimground* a = Slot(slot);
  if (a == nullptr) return 0;
  // The name goes in first because the loader receives only the slot number.
  a->file_name = data_name;
  map::LoadAnimGroundFrames(slot);
  return a->frame_count;
}

}  // namespace editor
