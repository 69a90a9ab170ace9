// The ground layer: a 16-bit layer with a depth buffer, the size of the map view,
// holding the ground under the view; the object layer paints over copies of it.
//
// The ground comes from the terrain sections when a sections file is loaded, else
// from the ground picture: an 8-bit picture over the map's pixel bounds, loaded
// (editor) or generated from the node mesh (16 ground kinds x 16 shades, noise from
// random stream 2). Over it go a grass sprite for every node with grass and the
// animated ground items. Only the dirty rectangles of the rectangle manager are
// redrawn, and a small view move scrolls the layer instead.
//
// Depth values: 32 for ground, with the water (bit 15) and shore (bit 14) marks
// from the sections' height planes or the editor's water map.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/rect.h"

namespace graphics {
struct layer16;
struct layer256;
}
namespace simulation {
struct TPoint;
}

namespace map {

using foundation::TRect;

using simulation::TPoint;


// --- Life cycle -------------------------------------------------------------------------
// Map-view start-up: sections forgotten, fog shapes reset, the colour tables built,
// the ground layer created (it must not exist yet).
void InitGround();
// The ground layer anew at the view size, depth 32.
void RecreateGroundLayer();
// Per map: ground picture and water map freed, fog shapes reset, animated ground
// freed.
void GroundMapReset();
// Per session: animated ground freed, the sections request cleared.
void GroundSessionReset();
// After a map is set up: sections kept only when requested, fog shapes built, the
// layer filled red with depth 32, the waves stopped.
void GroundNewMap();
void FreeGround();  // Frees the ground picture, the water, the layer, the sections and the fog mask.

// --- Sections -----------------------------------------------------------------------------
// Requests the sections file and loads it unless it is the loaded one; when the
// file is broken, the generated ground picture is shown instead.
void SetTerrainSections(std::string_view name);
void ClearTerrainSections();  // Forgets the loaded sections.
bool HasNoSections();         // Whether no sections are loaded.
const std::string& TerrainSectionsName();
// The sections' bytes, else the ground picture's pixel bytes, else -1.
int64_t GroundMemory();
uint8_t GroundHeightAt(int32_t x, int32_t y);  // The sections' height at map pixel (x, y).

// --- Drawing ------------------------------------------------------------------------------
// Each frame: redraws the dirty rectangles (and the animated ground items).
void DrawGround();
void RequestFullGroundRedraw();  // The whole view is redrawn next frame.
void RedrawGroundNow();          // Redraws the whole view at once.
// The node must exist; its picture's rectangle becomes a redraw rectangle.
void RequestNodeRedraw(int32_t node_column, int32_t node_row);
// Copies the ground of the rectangle (map pixels) into the destination (same view
// coordinates) through the fog of war.
void DrawGroundWithFog(const TRect& rect, graphics::layer16* destination);
// The grass of the nodes whose pictures meet the rectangle (map pixels).
void DrawGrassInRect(const TRect& rect);
// The grass sprite of a node at its layer pixel (x, y), inside rect (layer pixels).
void DrawNodeGrass(int32_t x, int32_t y, int32_t node_column, int32_t node_row, const TRect& rect);
// The animated ground item of a slot, at the game tick's frame.
void DrawAnimGround(int32_t slot);

// The picture set (1 standing, 2 trampled) and kind (1..) of a node's grass from
// its amount (1..15) and upright class (0..3); set 0 when the grass type has no
// pictures for it.
struct TGrassChoice {
  int32_t set = 0;
  int32_t kind = 0;
};
TGrassChoice GrassPictureChoice(int32_t grass_type, int32_t amount, int32_t upright);

// --- The ground picture --------------------------------------------------------------------
// Generates the ground picture from the node mesh and switches its mode on.
void CreateGroundImage256();
// Re-rasterises the listed hexes (regenerates when the bounds changed).
void UpdateGroundImage(const std::vector<TPoint>& hexes);
void SetGeneratedGround(bool on);  // Switches the generated ground picture on or off.
// An 8-bit bitmap of exactly the map's pixel-bounds size becomes the ground picture;
// anything else is ignored.
void LoadGroundImage(std::string_view file);
void MakeGroundImageFromView();  // The ground picture drawn from the whole map's ground, without grass.
// The ground picture's 16-bit palette: kind k (1..16), shade s (0..15) at entry
// 16 (k - 1) + s: the kind's colour with each channel min(255, s c div 10).
void BuildGroundPalette(uint16_t* palette);

// --- Exports (editor; engine paths) -----------------------------------------------------------
void ExportGround(std::string_view file);
void ExportGrassOnly(std::string_view file);  // The grass alone.
// The ground picture as an 8-bit bitmap with its palette, indices as LoadGroundImage
// reads them.
void ExportGroundImage256(std::string_view file);

// The ground's loading switches and fog mask, part of the map view's owner record.
struct TGroundLayerState {
  // The ground was generated by the switch, not from sections.
  bool generated_by_switch = false;
  bool sections_requested = false;
  std::string sections_name;
  std::vector<uint8_t> fog_mask;
};

}  // namespace map
