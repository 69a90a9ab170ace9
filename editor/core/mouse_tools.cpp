/*
 * Turns presses, moves and releases on the map into selection changes, map edits and range marks,
 * according to the current tool. A press remembers its hex and sets mouse_down_, a move with the
 * left button held acts once the pointer reaches another hex, and a release closes the stroke.
 * Handlers that take an undo snapshot do so before they change anything, and changes are announced
 * through EditorCoreHooks.tools, whose empty hooks Emit skips. The layer functions edit visible_
 * and then copy it into the map's shared settings. Without a current map the mouse handlers return
 * at once.
 */
#include "editor/core/mouse_tools.h"

#include <algorithm>
#include <cstdlib>

#include "simulation/definitions/definitions.h"
#include "editor/core/editor_core_hooks.h"
#include "editor/core/range_marks.h"
#include "map/model/editor_map_settings.h"
#include "map/model/heights.h"
#include "map/model/map_grid.h"
#include "simulation/grass.h"
#include "simulation/object_destruction.h"

namespace editor {

namespace {

// Layers are numbered from 1 while visible_ is indexed from 0, so ValidLayer has to pass before
// layer - 1 is used as an index.
constexpr int32_t kLayerCount = 7;

bool ValidLayer(int32_t layer) { return layer >= 1 && layer <= kLayerCount; }

// Any other result left the map's environment as it was, so callers announce no change for it.
bool EnvironmentChanged(TEnvironmentToolResult result) {
  return result == TEnvironmentToolResult::Created || result == TEnvironmentToolResult::Removed;
}

}  // namespace

// Whether there is anything to draw is settled before the old marks are cleared, so a refused
// request leaves earlier marks standing.
bool MarkUnitRanges(const TRangeUnit& unit, bool ctrl, int32_t column, int32_t row) {
  bool draw = false;
  switch (unit.kind) {
    case TRangeUnit::Person:
    // Sight needs no check, but with Ctrl both ranges must be at least 1: a unit with max_range 5
    // and min_range 0 marks nothing.
    case TRangeUnit::Vehicle: draw = !ctrl || (unit.max_range >= 1 && unit.min_range >= 1); break;
    case TRangeUnit::Building:
      if (unit.building_kind == 32 || unit.building_kind == 33) {
        // Without a chosen weapon these kinds mark nothing, not even their sight; with Ctrl only
        // max_range is checked here.
        draw = unit.has_weapon && (!ctrl || unit.max_range >= 1);
      } else if (unit.building_kind == 0 || unit.building_kind == 1) {
        draw = ctrl;
      }
      break;
    case TRangeUnit::None: break;
  }
  if (!draw) return false;
  ClearInfoMarks();
  if (!ctrl) {
    MarkSightRange(unit.sight, column, row);
  } else if (unit.kind == TRangeUnit::Building && unit.building_kind < 2) {
    MarkBaseRange(column, row, unit.base_inner, unit.base_extra);
  } else {
    MarkWeaponRange(unit.max_range, unit.min_range, column, row);
  }
  return true;
}

std::string GroundKindName(int32_t kind) {
  // The kind indexes the table directly, so def_max_grounds itself is still a valid kind and entry
  // 0 is never read here.
  if (kind < 1 || kind > simulation::Definitions.def_max_grounds) return std::string();
  return simulation::Definitions.def_grounds.grounds[static_cast<size_t>(kind)].name;
}

TMouseTools::TMouseTools() {
  visible_.fill(true);
  // Everything starts visible except the water layer. Construction already writes these flags into
  // the shared map settings, replacing what was there.
  visible_[kLayerWater - 1] = false;
  ApplyLayerVisibility();
}

// The state advances even when n is 0 or less. The result comes from bit 16 upwards because the
// low bits of such a generator repeat quickly. From the starting seed 1 the state becomes
// 1103527590, its upper half is 16838, and n = 10 gives 8.
int32_t TMouseTools::PlainRandom(int32_t n) {
  plain_seed_ = plain_seed_ * 1103515245u + 12345u;
  return n > 0 ? static_cast<int32_t>((plain_seed_ >> 16) % static_cast<uint32_t>(n)) : 0;
}

// Has to run after every change to visible_, since the map settings hold a separate copy. It
// announces nothing, so callers emit the redraw themselves.
void TMouseTools::ApplyLayerVisibility() const {
  map::TEditorMapSettings& s = map::MapModel.EditorMapSettings;
  s.HideHeights = !visible_[kLayerHeight - 1];
  s.HideTerrain = !visible_[kLayerTerrain - 1];
  s.HideGrass = !visible_[kLayerGrass - 1];
  s.HideEnvironment = !visible_[kLayerEnvironment - 1];
  s.HideUnits = !visible_[kLayerUnit - 1];
  s.HideOverlay1 = !visible_[kLayerInfo - 1];
  s.HideOverlay2 = !visible_[kLayerWater - 1];
}

bool TMouseTools::LayerVisible(int32_t layer) const {
  return ValidLayer(layer) && visible_[static_cast<size_t>(layer - 1)];
}

void TMouseTools::ToolHandClick(int32_t tool) {
  if (tool < 1 || tool > kToolCount) return;
  tool_ = tool;
  Emit(EditorCoreHooks.tools.menu_refresh);
}

void TMouseTools::ClickLayerBox(int32_t layer) {
  if (!ValidLayer(layer)) return;
  active_layer_ = layer;
  visible_[static_cast<size_t>(layer - 1)] = true;
  ApplyLayerVisibility();
  Emit(EditorCoreHooks.tools.overlay_changed);
  Emit(EditorCoreHooks.tools.menu_refresh);
}

void TMouseTools::ClickLayerEye(int32_t layer, bool alt) {
  if (!ValidLayer(layer)) return;
  const size_t i = static_cast<size_t>(layer - 1);
  if (!alt) {
    // Hiding a layer leaves active_layer_ alone, so the active layer can be a hidden one until its
    // box is clicked.
    visible_[i] = !visible_[i];
  } else {
    // Alt on the only visible layer brings all seven back, so two Alt clicks on one eye first solo
    // the layer and then show everything, including layers that were hidden before.
    const bool only_this = visible_[i] && std::count(visible_.begin(), visible_.end(), true) == 1;
    if (only_this) {
      visible_.fill(true);
    } else {
      visible_.fill(false);
      visible_[i] = true;
    }
  }
  ApplyLayerVisibility();
  Emit(EditorCoreHooks.tools.overlay_changed);
  Emit(EditorCoreHooks.tools.menu_refresh);
}

// Unlike the box and eye clicks this emits no hook; refreshing the window is left to the caller.
void TMouseTools::ShowAllLayers() {
  visible_.fill(true);
  ApplyLayerVisibility();
}

// Returns false, with no snapshot and no event, when the hex is off the map or the new level would
// leave 0..kMaxHeightLevel. With snapshot false the step adds no undo entry of its own.
bool TMouseTools::StepHeight(int32_t column, int32_t row, int32_t delta, bool snapshot) {
  if (map::MapModel.CurrentMap == nullptr || !map::hex_in_map(column, row)) return false;
  // Computed in 32 bits so that lowering level 0 gives -1 and is refused below, instead of
  // wrapping to 255 in the stored byte.
  const int32_t level = map::Hex(column, row).height_level + delta;
  if (level < 0 || level > map::kMaxHeightLevel) return false;
  if (snapshot) undo.PushUndoHeights("Change Height Value");
  map::Hex(column, row).height_level = static_cast<uint8_t>(level);
  map::AddHexPoint(column, row, false);
  Emit(EditorCoreHooks.tools.heights_changed);
  return true;
}

void TMouseTools::DeleteWater(int32_t column, int32_t row) {
  if (map::MapModel.CurrentMap == nullptr || !map::hex_in_map(column, row)) return;
  map::THexCell& h = map::Hex(column, row);
  if (h.ground_kind == kDeepWaterKind || h.ground_kind == kShallowWaterKind) h.ground_kind = 1;
  // With the water level at 0 no height lies below it, so HexInfoTexts reports no water for the
  // hex.
  h.height_level2 = 0;
  map::RecomputeTerrain();
  Emit(EditorCoreHooks.tools.terrain_changed);
}

void TMouseTools::EditorMouseDown(int32_t button, uint32_t shift, int32_t x, int32_t y) {
  if (map::MapModel.CurrentMap == nullptr) return;
  mouse_down_ = true;
  const TPickedHex hex = PickHexAt(x, y);
  // Seeding the last tool hex with the pressed one keeps small moves inside that hex from
  // repeating the action the press has just done.
  hovered_ = last_tool_hex_ = {hex.column, hex.row};
  switch (tool_) {
    case kToolSelection:
      // A right press only shows the hex's information; it returns before the snapshot, so
      // selection and undo history stay untouched.
      if (button == kButtonRight) {
        if (hex.found && EditorCoreHooks.tools.show_hex_info) EditorCoreHooks.tools.show_hex_info(hex.column, hex.row);
        break;
      }
      undo.PushUndoSelection("Hand Selection");
      selection.HandSelect(x, y, shift, false);
      Emit(EditorCoreHooks.tools.overlay_changed);
      break;
    case kToolLasso:
      undo.PushUndoSelection("Lasso");
      selection.LassoBegin(x, y, shift);
      break;
    case kToolMoveSelection:
      undo.PushUndoSelection("Move Selection");
      selection.MoveSelectionBegin(x, y, shift);
      Emit(EditorCoreHooks.tools.overlay_changed);
      break;
    case kToolMagicWand:
      undo.PushUndoSelection("Magic Wand");
      selection.MagicWandSelect(x, y, shift, active_layer_, wand_all_hexes, wand_check_height, wand_check_slopes);
      Emit(EditorCoreHooks.tools.overlay_changed);
      break;
    case kToolCreateUnit:
      // A plain or Ctrl right press marks ranges. With Shift or Alt held it goes to unit_tool as
      // mode 1 instead, while the other buttons pass mode 0.
      if (button == kButtonRight && (shift & (kShiftKey | kAltKey)) == 0) {
        if (hex.found && MarkUnitRanges(range_unit, (shift & kCtrlKey) != 0, hex.column, hex.row))
          Emit(EditorCoreHooks.tools.overlay_changed);
      } else if (hex.found && EditorCoreHooks.tools.unit_tool &&
                 EditorCoreHooks.tools.unit_tool(button == kButtonRight ? 1 : 0, shift, hex.column, hex.row)) {
        Emit(EditorCoreHooks.tools.units_changed);
      }
      break;
    case kToolRaiseHex:
      if (hex.found) StepHeight(hex.column, hex.row, 1, true);
      break;
    case kToolLowerHex:
      if (hex.found) StepHeight(hex.column, hex.row, -1, true);
      break;
    case kToolDeleteUnit:
      // An empty hex has a null occupant and must not reach destroy_unit.
      if (hex.found && map::Hex(hex.column, hex.row).occupant != nullptr) {
        simulation::destroy_unit(map::Hex(hex.column, hex.row).occupant, true, false);
        Emit(EditorCoreHooks.tools.units_changed);
      }
      break;
    case kToolDeleteGrass:
      if (hex.found) {
        undo.PushUndoGrass("Remove grass");
        simulation::ClearHexGrass(hex.column, hex.row);
        map::SaveNodeDrawState();
        Emit(EditorCoreHooks.tools.overlay_changed);
      }
      break;
    case kToolDeleteWater:
      if (hex.found) DeleteWater(hex.column, hex.row);
      break;
    case kToolPlaceEnvironment:
      if (hex.found && EnvironmentChanged(EnvironmentToolAt(environment, shift, hex.column, hex.row)))
        Emit(EditorCoreHooks.tools.environment_changed);
      break;
    case kToolWood:
      if (hex.found && WoodToolAt(environment, shift, hex.column, hex.row, [this](int32_t n) { return PlainRandom(n); }) > 0)
        Emit(EditorCoreHooks.tools.environment_changed);
      break;
    case kToolDeleteEnvironment:
      if (hex.found && DeleteEnvironmentAt(hex.column, hex.row)) Emit(EditorCoreHooks.tools.environment_changed);
      break;
    case kToolDeleteSource:
      if (hex.found && DeleteSourceAt(hex.column, hex.row)) Emit(EditorCoreHooks.tools.overlay_changed);
      break;
    case kToolGrass:
      undo.PushUndoGrass("Grass Tool");
      // BrushGrass reads the remembered shift state and pixel rather than arguments, so they must
      // be set before it runs; the timer's repeats then use the same values. The repeats push no
      // snapshot of their own.
      grass_shift_ = shift;
      grass_pixel_ = {x, y};
      BrushGrass();
      Emit(EditorCoreHooks.tools.grass_stroke_started);
      break;
    default: break;
  }
  Emit(EditorCoreHooks.tools.menu_refresh);
}

void TMouseTools::BrushGrass() {
  // A result of 0 means there is nothing to save or redraw.
  if (GrassBrushAt(grass_pixel_.x, grass_pixel_.y, grass_shift_, grass) == 0) return;
  map::SaveNodeDrawState();
  Emit(EditorCoreHooks.tools.overlay_changed);
}

void TMouseTools::GrassToolRepeat() {
  // A timer tick arriving after the release or after a switch to another tool must not paint.
  if (tool_ != kToolGrass || !mouse_down_ || map::MapModel.CurrentMap == nullptr) return;
  BrushGrass();
}

void TMouseTools::EditorMouseMove(uint32_t shift, int32_t x, int32_t y) {
  if (map::MapModel.CurrentMap == nullptr) return;
  const TPickedHex hex = PickHexAt(x, y);
  // Updated even with no button held, because HexInfoTexts describes the hovered hex.
  hovered_ = {hex.column, hex.row};
  if ((shift & kLeftButton) == 0) return;
  // Handled before the same-hex test, since the lasso outline follows pixels and needs points
  // within one hex too.
  if (tool_ == kToolLasso) {
    selection.LassoAddPoint(x, y);
    return;
  }
  // Only the latest hex is remembered: many moves inside one hex raise it once, but dragging away
  // and back raises it again.
  if (!hex.found || (hex.column == last_tool_hex_.x && hex.row == last_tool_hex_.y)) return;
  last_tool_hex_ = {hex.column, hex.row};
  switch (tool_) {
    case kToolSelection:
      selection.HandSelect(x, y, shift, true);
      Emit(EditorCoreHooks.tools.overlay_changed);
      break;
    case kToolMoveSelection:
      selection.MoveSelectionDrag(x, y);
      Emit(EditorCoreHooks.tools.overlay_changed);
      break;
    case kToolRaiseHex: StepHeight(hex.column, hex.row, 1, false); break;
    case kToolLowerHex: StepHeight(hex.column, hex.row, -1, true); break;
    case kToolPlaceEnvironment:
      if (EnvironmentChanged(EnvironmentToolAt(environment, shift, hex.column, hex.row)))
        Emit(EditorCoreHooks.tools.environment_changed);
      break;
    case kToolGrass:
      // Nothing is painted here; the next GrassToolRepeat brushes at the new pixel, so the timer
      // sets the pace.
      grass_shift_ = shift;
      grass_pixel_ = {x, y};
      break;
    case kToolCreateUnit:
      if (EditorCoreHooks.tools.unit_tool && EditorCoreHooks.tools.unit_tool(0, shift, hex.column, hex.row))
        Emit(EditorCoreHooks.tools.units_changed);
      break;
    default: break;
  }
}

// The button is ignored, so releasing any of them ends the stroke and stops the grass repeat.
void TMouseTools::EditorMouseUp(int32_t /*button*/, uint32_t shift, int32_t x, int32_t y) {
  if (map::MapModel.CurrentMap == nullptr) return;
  mouse_down_ = false;
  switch (tool_) {
    case kToolLasso:
      selection.LassoEnd();
      Emit(EditorCoreHooks.tools.overlay_changed);
      break;
    case kToolMoveSelection:
      selection.MoveSelectionEnd(x, y, shift);
      Emit(EditorCoreHooks.tools.overlay_changed);
      break;
    case kToolCreateUnit:
      // Range marks drawn by a right press last only until the release.
      ClearInfoMarks();
      Emit(EditorCoreHooks.tools.overlay_changed);
      break;
    case kToolRaiseHex:
    case kToolLowerHex: Emit(EditorCoreHooks.tools.height_stroke_ended); break;
    case kToolGrass: Emit(EditorCoreHooks.tools.grass_stroke_ended); break;
    default: break;
  }
  Emit(EditorCoreHooks.tools.menu_refresh);
}

// Off the map only the coordinates, the "(out of map)" note and the selection count are filled;
// the other panels stay empty.
std::array<std::string, 7> TMouseTools::HexInfoTexts() const {
  std::array<std::string, 7> panels;
  const int32_t c = hovered_.x, r = hovered_.y;
  panels[0] = "Coords: x " + std::to_string(c) + " y " + std::to_string(r);
  if (map::MapModel.CurrentMap == nullptr || !map::hex_in_map(c, r)) {
    panels[5] = "(out of map)";
  } else {
    const map::THexCell& h = map::Hex(c, r);
    // Height 3 under water level 5 gives "water: 2"; equal levels count as dry.
    panels[3] = h.height_level < h.height_level2 ? "water: " + std::to_string(h.height_level2 - h.height_level)
                                                 : std::string("water: -");
    static constexpr const char* kBorderTexts[] = {"", "", "(near border)", "(near withdraw)", "(border)",
                                                   "(withdraw)"};
    // The range test keeps the index inside the six-entry table; kind 1 deliberately maps to an
    // empty text.
    if (h.terrain_kind >= 1 && h.terrain_kind <= 5) panels[5] = kBorderTexts[h.terrain_kind];
    const std::string name = GroundKindName(h.ground_kind);
    panels[1] = "Terrain: " + (name.empty() ? std::to_string(h.ground_kind) : name);
    panels[2] = "Height: " + std::to_string(h.height_level);
    panels[4] = h.slope > 7 ? "(slope " + std::to_string(map::SlopeSteepness(h.slope)) + " in direction " +
                                  std::to_string(map::SlopeDirection(h.slope)) + ")"
                            : std::string("(flat)");
  }
  panels[6] = "Selected: " + std::to_string(TMapSelection::SelectedCount());
  return panels;
}

int32_t ScrollViewPosition(int32_t position, int32_t minimum, int32_t maximum, int32_t extent, int32_t percent,
                           bool forward) {
  if (percent < 1 || percent > 100) return position;
  // The division by 100 comes first and drops the remainder: minimum 0, maximum 1050 and extent
  // 200 give 850 / 100 = 8, so 10 percent moves by 80.
  const int32_t step = percent * ((std::abs(minimum) + std::abs(maximum - extent)) / 100);
  // When the visible extent is larger than the range, maximum - extent falls below minimum;
  // std::clamp needs ordered bounds, so the position is then pinned to minimum.
  const int32_t limit = std::max(minimum, maximum - extent);
  return std::clamp(position + (forward ? step : -step), minimum, limit);
}

}  // namespace editor
