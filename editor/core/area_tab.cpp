/*
 * Edits the map's area table through Model(), which also holds the current area number and the hot
 * key slots. Functions that work on the current area take it from CurrentArea and do nothing when
 * that gives 0. Creating and modifying turn the hex selection into an area's mask and then call
 * UpdateAreaRect; selecting goes the other way, from mask to selection.
 */
#include "editor/core/area_tab.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "editor/core/selection_ops.h"
#include "editor/core/undo_history.h"
#include "map/model/areas.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"

namespace editor {

namespace {

constexpr const char* kHotKeyOrder = "1234567890";
constexpr double kColourRamp = 6.375;  // 255 / 40

map::TMapModel& Model() { return map::MapModel; }

bool Valid(int32_t n) { return n >= 1 && n <= Model().AreaCount; }

void RefreshSelectionMarks() { ShowSelectionOnAllNodes(); }

}  // namespace

// The stored number is checked again on every read, because the area count may have dropped since
// it was set.
int32_t CurrentArea() {
  const int32_t n = Model().AreaEditorState1;
  return Valid(n) ? n : 0;
}

void SetCurrentArea(int32_t n) { Model().AreaEditorState1 = Valid(n) ? n : 0; }

// For a = 100, first is 1 (green), second is 2 (blue) and e is 20, so green is 255 and blue is
// 127.5 rounded to 128, giving 0x80FF00. At e = 40 both channels are 255, so the two ramps meet
// without a jump.
int32_t AreaColourOfDraw(int32_t a) {
  const int32_t first = (a / 80) % 3, second = (first + 1) % 3, e = a % 80;
  int32_t c1 = 0, c2 = 0;
  if (e < 40) {
    c1 = 255;
    c2 = static_cast<int32_t>(std::lround(e * kColourRamp));
  } else {
    c1 = static_cast<int32_t>(std::lround((80 - e) * kColourRamp));
    c2 = 255;
  }
  int32_t channels[3] = {0, 0, 0};
  channels[first] = c1;
  channels[second] = c2;
  return channels[0] | channels[1] << 8 | channels[2] << 16;
}

char FirstFreeAreaHotKey() {
  // A slot counts as free when its number is outside 1..AreaCount, so a stale entry does not block
  // its key.
  for (const char* k = kHotKeyOrder; *k != '\0'; ++k)
    if (!Valid(Model().AreaHotKeys[static_cast<size_t>(*k - '0')])) return *k;
  return ' ';
}

int32_t CreateAreaFromSelection(const std::function<int32_t(int32_t n)>& random) {
  // Tested before the name counter goes up, so a refused creation uses up no number.
  if (Model().AreaCount >= map::kMaxAreas) return 0;
  auto area = std::make_unique<map::tarea>();
  const int32_t number = ++Model().AreaEditorState2;
  char name[32];
  std::snprintf(name, sizeof name, "Area%02d", number);
  area->name = name;
  area->colour = AreaColourOfDraw(random ? random(240) : 0);
  area->show_value = 0;
  area->editor_flag = 1;
  area->hot_key = FirstFreeAreaHotKey();
  area->mask = map::AreaMaskFromSelection();
  const int32_t n = map::AddArea(std::move(area));
  // The area now belongs to the table, so its key is read back from there; the slot can only be
  // filled once n is known.
  const char key = map::AreaAt(n).hot_key;
  if (key != ' ') Model().AreaHotKeys[static_cast<size_t>(key - '0')] = n;
  map::UpdateAreaRect(n);
  SetCurrentArea(n);
  return n;
}

void DeleteCurrentArea() {
  const int32_t n = CurrentArea();
  if (n == 0) return;
  map::DeleteArea(n);
  // The count is read after the deletion: if it fell from 5 to 4, current area 5 becomes 4, and
  // deleting the last one left gives 0.
  SetCurrentArea(std::min(n, Model().AreaCount));
}

void SetAllAreasVisible(bool visible) {
  for (int32_t n = 1; n <= Model().AreaCount; ++n) map::AreaAt(n).editor_flag = visible ? 1 : 0;
}

void ToggleCurrentAreaVisible(bool solo) {
  const int32_t current = CurrentArea();
  if (current == 0) return;
  if (!solo) {
    uint8_t& flag = map::AreaAt(current).editor_flag;
    flag = flag != 0 ? 0 : 1;
    return;
  }
  // Stays true only if the current area is visible and the others are all hidden; then the second
  // loop shows everything instead of hiding the rest.
  bool only = map::AreaAt(current).editor_flag != 0;
  for (int32_t n = 1; n <= Model().AreaCount && only; ++n) only = n == current || map::AreaAt(n).editor_flag == 0;
  for (int32_t n = 1; n <= Model().AreaCount; ++n) map::AreaAt(n).editor_flag = only || n == current ? 1 : 0;
}

void SetAreaHotKey(int32_t n, char key) {
  if (!Valid(n) || (key != ' ' && (key < '0' || key > '9'))) return;
  map::tarea& area = map::AreaAt(n);
  if (area.hot_key == key) return;
  // The old slot is released before the new key is taken, so one area never keeps two slots.
  if (area.hot_key != ' ') Model().AreaHotKeys[static_cast<size_t>(area.hot_key - '0')] = 0;
  area.hot_key = key;
  if (key == ' ') return;
  const int32_t had = Model().AreaHotKeys[static_cast<size_t>(key - '0')];
  // The previous holder must drop the key too, or two areas would show the same one; Valid keeps a
  // stale number away from AreaAt.
  if (Valid(had) && had != n) map::AreaAt(had).hot_key = ' ';
  Model().AreaHotKeys[static_cast<size_t>(key - '0')] = n;
}

void SelectCurrentArea(TUndoHistory& undo, uint32_t shift) {
  const int32_t n = CurrentArea();
  if (n == 0 || map::MapModel.CurrentMap == nullptr) return;
  undo.PushUndoSelection("Select Area");
  const int32_t op = SelectionOp(shift);
  // Cleared even when the area has no mask, so replacing with such an area leaves nothing
  // selected.
  if (op == kSelectReplace) map::ClearHexSelection();
  if (const map::PAreaMask& mask = map::AreaAt(n).mask) map::ApplyAreaMaskToSelection(*mask, op);
  RefreshSelectionMarks();
}

void ModifyCurrentArea(uint32_t shift) {
  const int32_t n = CurrentArea();
  if (n == 0 || map::MapModel.CurrentMap == nullptr) return;
  map::tarea& area = map::AreaAt(n);
  const int32_t op = SelectionOp(shift);
  if (op == kSelectReplace) {
    area.mask = map::AreaMaskFromSelection();
  } else {
    // The selection serves as the workspace: it is set aside in kept, the area is loaded in its
    // place, kept is combined with it, and the result becomes the new mask. With area {A, B} and
    // selection {B, C}, adding gives {A, B, C}, removing {A} and toggling {A, C}.
    map::PAreaMask kept = map::AreaMaskFromSelection();
    map::ClearHexSelection();
    if (area.mask) map::SelectionFromAreaMask(*area.mask);
    map::FreeAreaMask(area.mask);
    if (kept) map::ApplyAreaMaskToSelection(*kept, op);
    area.mask = map::AreaMaskFromSelection();
    // The workspace is emptied first so that only the user's own hexes come back.
    map::ClearHexSelection();
    if (kept) map::SelectionFromAreaMask(*kept);
    map::FreeAreaMask(kept);
  }
  map::UpdateAreaRect(n);
  RefreshSelectionMarks();
}

int32_t AreaHexCount(int32_t n) {
  if (!Valid(n) || !map::AreaAt(n).mask || map::MapModel.CurrentMap == nullptr) return 0;
  const map::TAreaMask& m = *map::AreaAt(n).mask;
  int32_t count = 0;
  // The mask is stored row by row from (x0, y0): with width 4, r = 2 and c = 1 read entry 9. Hexes
  // outside the map are not counted.
  for (int32_t r = 0; r < m.height; ++r)
    for (int32_t c = 0; c < m.width; ++c)
      if ((m.data[static_cast<size_t>(r * m.width + c)] & 1) && map::hex_in_map(m.x0 + c, m.y0 + r)) ++count;
  return count;
}

}  // namespace editor
