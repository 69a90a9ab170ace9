// The map preferences' ground animation page: the map's animated ground
// pictures (up to nine slots) edited in place, every change acting on the
// slots at once, whatever the dialog's end.
//
// The page shows a slot's place from the outer corner of the map's pixel
// bounds: x + 56 and y + 96.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace editor {

constexpr int32_t kGroundAnimationShownX = 56;
constexpr int32_t kGroundAnimationShownY = 96;

// The used slots, lowest first.
std::vector<int32_t> UsedGroundAnimationSlots();
// "new": an empty record (no frames, no file) in the lowest empty slot; -1
// when all nine are used.
int32_t NewGroundAnimation();
// "delete": the slot's pictures and record freed, the slot empty.
void DeleteGroundAnimation(int32_t slot);

// What the page shows of a used slot: its frame count, and with at least one
// frame its file and shown place, else "no file" at 0, 0.
struct TGroundAnimationShown {
  int32_t frames = 0;
  std::string file = "no file";
  int32_t x = 0, y = 0;
};
TGroundAnimationShown ShownGroundAnimation(int32_t slot);
// The page's edits, written into the slot at once.
void SetGroundAnimationPlace(int32_t slot, int32_t shown_x, int32_t shown_y);
void SetGroundAnimationFrames(int32_t slot, int32_t frames);
// "B": the slot takes the first picture of a series (a data-chain name) and
// loads its frames; returns the frames loaded.
int32_t LoadGroundAnimationSeries(int32_t slot, const std::string& data_name);

}  // namespace editor
