// The state of the view's frame that the drawers read: the animation time, the
// compositor's counters and the scroll of the frame being drawn. The compositor
// (map/view/map_view.h) keeps it; the drawers may read it but never call the
// compositor.
#pragma once

#include <array>
#include <cstdint>

#include "map/view/anim_ground.h"
#include "map/view/colour_tables.h"
#include "map/view/effect_options.h"
#include "map/view/fog_node_redraws.h"
#include "map/view/fog_objects.h"
#include "map/view/fog_shapes.h"
#include "map/view/ground_layer.h"
#include "map/view/layer_text.h"
#include "map/view/minimap.h"
#include "map/view/object_layer.h"
#include "map/view/screen_sectors.h"
#include "map/view/terrain_sections.h"
#include "map/view/visibility_mode.h"
#include "map/view/water.h"

namespace map {

// The compositor's state, readable by the view's users and tests.
struct TMapViewState {
  int32_t last_x = 0, last_y = 0;
  int32_t last_width = 0, last_height = 0;
  int32_t dx = 0, dy = 0;          // this frame's scroll step (last - current)
  bool scrolled_by_copy = false;
  int32_t last_animation_time = -1;
  bool full_redraw_request = false;
  bool view_resized = false;
  bool overlay_request = false;
  std::array<uint8_t, 9> effect_copy{};
  int32_t frames_this_second = 0;
  uint32_t second_start = 0;
  int32_t frame_rate = 0;
  int32_t view_frame_counter = 0;  // idle animation phases of the drawers
  int32_t pictures_drawn = 0;      // pictures drawn in the last frame
  bool zbuffer_view = false;
  bool new_picture = false;        // read and cleared by the game window's paint
  int32_t scale = 1;               // 1, 2, 4 or 8
  int32_t first_column = 0, first_row = 0, visible_columns = 0, visible_rows = 0;
  int32_t view_pixels = 0;
  int32_t marker_steps = 0;        // order-marker ageing steps of the last frame
  // The drawing and simulation times measured so far, in ms, and their ticks.
  int64_t drawing_total_ms = 0;
  int64_t simulation_total_ms = 0;
  int64_t measured_ticks = 0;
};
// The map view's owner record: the animation time and the compositor's state, the
// ground and water layers with the waves, the terrain sections, the screen
// sectors, the fog's shapes, objects and owed node redraws, the animated ground, the minimap, the
// layer text, the effect options, the see-all switch, the z-buffer colours and
// the object layer.
struct TMapViewData {
  std::vector<TWavePath> WavePaths;
  std::array<TWaveAnim, kWaveSlots + 1> WaveAnims{};  // slots 1..100
  int32_t WaveAnimCount = 0;  // active slots 1..count
  TWaveSettings WaveSettings;
  // No usable wave segment turned up; cleared when the paths change.
  bool WavesUnusable = false;
  // The editor's water map ("waterimage (load)"), or nil.
  graphics::layer16* WaterMap = nullptr;
  graphics::layer16* GroundLayer = nullptr;
  graphics::layer256* GroundPicture = nullptr;
  // The ground picture is drawn where no sections are loaded.
  bool GroundPictureMode = false;
  TGroundLayerState Ground;
  TTerrainSections TerrainSections;
  TSectionPairTables SectionPairs;
  TSectorGrid Sectors;
  std::vector<TFogShape> FogShapes;
  TFogObjectTable FogObjects;
  TFogNodeRedraws FogNodeRedraws;
  TLayerTextState LayerText;
  TMinimapState MinimapState;
  uint8_t SeeAll = 0;
  uint16_t ZBufferColours[65536];
  std::array<std::unique_ptr<tanimground>, kAnimGroundSlots> AnimGround;
  std::array<uint8_t, 9> EffectOptions{1, 1, 1, 1, 1, 1, 1, 1, 0};
  // The animation time in 30 ms units, set by the frame step before each frame.
  int32_t AnimationTime = 0;
  TMapViewState MapViewState;
  TObjectLayerState ObjectLayer;
};
extern TMapViewData MapViewData;

// This frame's scroll, for the animation layer's restore.
struct TViewScroll {
  bool by_copy = false;
  int32_t dx = 0;
  int32_t dy = 0;
};
TViewScroll ViewScrollOfFrame();

}  // namespace map
