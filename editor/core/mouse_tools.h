// The sixteen mouse tools of the map view, the layer boxes and the hex
// information of the status bar.
//
// The view hands every mouse event in edit mode here, in map pixels (the image
// pixel times the zoom factor plus the view origin), with the shift state of the
// window library (bit 0 Shift, 1 Alt, 2 Ctrl, 3 left, 4 right, 5 middle). A press
// acts at once; a move with the left button held acts only when the pointer has
// reached another hex than the tool's last one (the lasso takes every move); a
// release ends the tool's stroke. Edits go through the selection operations and
// the undo history; what a tool changes reaches the window through
// EditorCoreHooks.tools.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "editor/core/grass_brush.h"
#include "editor/core/map_object_tools.h"
#include "editor/core/selection_ops.h"
#include "editor/core/undo_history.h"

namespace editor {

// Tool numbers (the tool buttons' Tags).
constexpr int32_t kToolSelection = 1;
constexpr int32_t kToolLasso = 2;
constexpr int32_t kToolMoveSelection = 3;
constexpr int32_t kToolMagicWand = 4;
constexpr int32_t kToolCreateUnit = 5;
constexpr int32_t kToolPlaceEnvironment = 6;
constexpr int32_t kToolGrass = 7;
constexpr int32_t kToolWood = 8;
constexpr int32_t kToolWay = 9;
constexpr int32_t kToolRaiseHex = 10;
constexpr int32_t kToolLowerHex = 11;
constexpr int32_t kToolDeleteUnit = 12;
constexpr int32_t kToolDeleteEnvironment = 13;
constexpr int32_t kToolDeleteGrass = 14;
constexpr int32_t kToolDeleteWater = 15;
constexpr int32_t kToolDeleteSource = 16;
constexpr int32_t kToolCount = 16;

// Mouse buttons of a press.
constexpr int32_t kButtonLeft = 0;
constexpr int32_t kButtonRight = 1;
constexpr int32_t kButtonMiddle = 2;

// Ground kinds of water.
constexpr uint8_t kDeepWaterKind = 4;
constexpr uint8_t kShallowWaterKind = 5;

// The unit of the unit panel whose ranges the unit tool marks.
struct TRangeUnit {
  enum Kind : uint8_t { None, Person, Vehicle, Building } kind = None;  // What the unit is.
  int32_t sight = 0;
  int32_t max_range = 0;
  int32_t min_range = 0;      // the nearest hex the weapon can fire at
  int32_t building_kind = 0;  // buildings: the kind of building
  bool has_weapon = false;    // buildings of kind 32 and 33: a weapon is chosen
  int32_t base_inner = 0;     // the engine's two base radii (buildings of kind 0, 1)
  int32_t base_extra = 0;
};
// The range marks the unit tool's right button draws at the hex (Ctrl: weapon
// range or, for base buildings, the base area); nothing when the unit has no such
// range. Returns whether marks were drawn.
bool MarkUnitRanges(const TRangeUnit& unit, bool ctrl, int32_t column, int32_t row);

// The name of a ground kind (1-based) of the definitions, empty for a kind
// without one (the terrain combo box and the status bar show its number then).
std::string GroundKindName(int32_t kind);

class TMouseTools {
 public:
  TMouseTools();

  // `EditorMouseDown`, `EditorMouseMove`, `EditorMouseUp`: the tool dispatch.
  void EditorMouseDown(int32_t button, uint32_t shift, int32_t x, int32_t y);
  void EditorMouseMove(uint32_t shift, int32_t x, int32_t y);
  void EditorMouseUp(int32_t button, uint32_t shift, int32_t x, int32_t y);

  // The grass tool's repeat (`ToolTimer`): the brush again at the remembered
  // pixel with the remembered shift state, while the grass tool is current.
  void GrassToolRepeat();

  // `ToolHandClick`: the tool becomes current.
  void ToolHandClick(int32_t tool);
  int32_t CurrentTool() const { return tool_; }

  // The layer boxes: a click on a box makes its layer active and visible; a click
  // on its eye toggles it, with Alt solos it. `ShowAllLayers`.
  void ClickLayerBox(int32_t layer);
  void ClickLayerEye(int32_t layer, bool alt);
  void ShowAllLayers();
  int32_t ActiveLayer() const { return active_layer_; }
  // The seven visibility flags, inverted, into the map view's hide-layer switches
  // (heights, terrain, grass, environment, units, information, water).
  void ApplyLayerVisibility() const;
  bool LayerVisible(int32_t layer) const;

  // `UpdateHexInfo`: the seven panels of the status bar for the hovered hex.
  std::array<std::string, 7> HexInfoTexts() const;
  map::TPoint HoveredHex() const { return hovered_; }

  TUndoHistory undo;
  TMapSelection selection{undo};
  TRangeUnit range_unit;  // the unit panel's current unit
  // The Wand tab's check boxes.
  bool wand_all_hexes = false;
  bool wand_check_height = true;
  bool wand_check_slopes = false;
  // What the environment, wood and grass tools plant (their tabs' choices).
  TEnvironmentChoice environment;
  TGrassBrushSettings grass;

 private:
  // The wood tool's scatter: 0..n-1 from the editor's plain linear congruential
  // generator, never a game stream.
  int32_t PlainRandom(int32_t n);
  static void Emit(const std::function<void()>& f) {
    if (f) f();
  }
  bool StepHeight(int32_t column, int32_t row, int32_t delta, bool snapshot);
  void DeleteWater(int32_t column, int32_t row);
  void BrushGrass();

  int32_t tool_ = kToolSelection;
  int32_t active_layer_ = kLayerTerrain;
  std::array<bool, 7> visible_{};
  map::TPoint hovered_{-1, -1};
  map::TPoint last_tool_hex_{-1, -1};
  bool mouse_down_ = false;
  uint32_t grass_shift_ = 0;          // the grass tool's remembered shift state
  map::TPoint grass_pixel_{0, 0};     // and map pixel
  uint32_t plain_seed_ = 1;           // the plain generator's state
};

// `ScrollView`: a scroll bar position moved by percent of its range (1..100, else
// unchanged) towards its end (forward) or its start, held to [minimum,
// maximum - extent].
int32_t ScrollViewPosition(int32_t position, int32_t minimum, int32_t maximum, int32_t extent, int32_t percent,
                           bool forward);

}  // namespace editor
