// The object layer: the 16-bit layer with z-buffer in which the map view's picture
// is finished each frame.
//
// Each frame every object's drawer registers the object's pictures (its pair of
// TRegPic lists); objdraw2_reg_rp collects the lists that touch the view into one
// draw list and marks the changed ones dirty. The game objects are inserted sorted
// by the bottom edge of their bounds (equal bottoms keep registration order, which
// is ascending object number); everything registered after them is appended. The
// repaint then redraws only the dirty rectangles: the ground through the fog, then
// the lists that overlap the rectangle in three passes (lists without occlusion
// test, lists with it, then the outline of the mostly hidden ones). An unchanged
// object outside every dirty rectangle costs one overlap test per rectangle.
//
// A game object's lists live in its record from its first drawing until it
// leaves the map; environment elements, corpses and flags get theirs made here. Releasing a pair repaints the union
// of both lists' bounds; releasing the pair of a thing that was never drawn
// releases nothing.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "foundation/rect.h"
#include "map/view/picture_registration.h"
#include "simulation/objects/object_table.h"

namespace graphics {
struct layer16;
struct layer32;
}  // namespace graphics

namespace map {

// Draw classes of the draw list.
constexpr int32_t kDrawUnits = 1;  // units, buildings, crates and fog objects
constexpr int32_t kDrawEnvironment = 2;
constexpr int32_t kDrawCorpses = 3;
constexpr int32_t kDrawFlags = 4;
constexpr int32_t kDrawSpots = 5;

// One entry of the draw list.
struct TDrawListEntry {
  uint8_t unchanged = 0;
  uint8_t occlusion_test = 0;
  int32_t draw_class = 0;
  int32_t key = 0;  // - bottom of the list's bounds
  TRegPic* list = nullptr;
};

// The object layer's part of the map view's owner record: the layer and its
// 32-bit twin, the frame's draw list, and the registered pictures of the battle
// flags and the corpses (the other things keep theirs in their own records).
struct TObjectLayerState {
  graphics::layer16* layer = nullptr;
  graphics::layer32* layer32 = nullptr;  // its 32-bit twin, made when first asked for
  std::vector<TDrawListEntry> draw_list;
  bool sorting = true;  // game objects are inserted by bottom edge while set
  int32_t repainted_rects = 0;  // rectangles repainted by the last repaint
  std::array<TRegPicPair, simulation::kMaxBattleFlags + 1> flag_pictures{};  // flags 1..kMaxBattleFlags
  std::map<const simulation::TCorpse*, TRegPicPair> corpse_pictures;
};

// The object layer and its 32-bit twin (nil before they are made).
graphics::layer16* GetObjLayer();
graphics::layer32* GetObjLayer32();
// The layer at the scaled view size (z-buffer 0) and its twin, when missing.
void CreateObjLayer();
// Both anew at the current scaled size; the clip list reset to it.
void RecreateObjLayer();
// Both layers freed, with the grass palettes and crater shapes.
void FreeObjLayer();

// Empties the draw list and turns sorting on (the start of a frame's registration).
void StartObjectRegistration();
void SetDrawListSorting(bool on);
// Adds a list that reaches the view to the draw list (a changed one dirties its bounds).
void objdraw2_reg_rp(TRegPic* list, int32_t draw_class);
int32_t DrawListCount();
const TDrawListEntry& DrawListEntry(int32_t i);

// Registers everything for this frame and repaints the dirty parts.
void DrawObjects();
// Repaints the dirty rectangles (fog sectors included) of the object layer.
void RepaintObjLayer();
// rect in layer pixels.
void PaintObjectsInRect(const TRect& rect);
// Dirty rectangles repainted in the last repaint.
int32_t RepaintedRectCount();
// Whether a draw class is hidden now (editor layer switches, corpses option).
bool DrawClassHidden(int32_t draw_class);

// 0 when the viewing side sees the object or the fog is off, else 2.
uint8_t ObjFogMode(simulation::PQMUnit object);
// Whether the viewing side sees the object.
bool ViewerSees(simulation::PQMUnit object);

// --- The lists of things on the map ---------------------------------------------------------------
// Game objects and environment elements keep their lists in their records
// (regpic1 current, regpic2 previous); the layer makes an element's on first use.
void MakeEnvPictures(simulation::tenvelement* element);
// The pair of battle flag 1..32 and of a corpse, made on first use.
TRegPicPair& FlagPictures(int32_t flag);
TRegPicPair& CorpsePictures(const simulation::TCorpse* corpse);

// An object left the map: its lists are released (where it stood is repainted).
void obj_draw_jednotka_opustila_mapu(simulation::PQMUnit object);
// A pair of lists released and emptied.
void ReleaseSpotPictures(TRegPicPair& lists);
// The lists of a battle flag, of a corpse, released.
void ReleaseFlagPictures(int32_t flag);
void ReleaseCorpsePictures(const simulation::TCorpse* corpse);
// An environment element left the map: its lists are released.
void obj_draw_env_left_map(simulation::tenvelement* element);
// A flag leaves the table: its lists are released and the later flags' lists
// move down with their records.
void RemoveFlagPictures(int32_t flag);
// The world's hooks for things leaving the map (set at the map view's start-up).
void SetObjectLayerWorldHooks();
// Frees the lists of every object, element, flag and corpse without repainting
// (a session's end).
void ReleaseAllObjectPictures();

}  // namespace map
