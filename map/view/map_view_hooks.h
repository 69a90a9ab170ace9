// What the map view asks of the folders above it.
//
// The editor: the editor fills TMapViewEditorHooks at its start; in the game they
// stay empty, and an empty hook means "no editor": scale 1, not in game mode, no
// overlay, no background picture.
//
// The drawers (map/drawers/): the compositor and the object layer reach the
// per-object drawers, the animation layer, the craters and the order markers only
// through TMapViewDrawerHooks, which the drawers' module start (map::InitMapDrawers,
// a row of engine/engine_modules.cpp) sets and its end empties. An empty hook
// draws and does nothing: a view without drawers shows the ground alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "foundation/rect.h"
#include "simulation/objects/object_table.h"

namespace graphics {
struct layer16;
struct win;
}  // namespace graphics

namespace map {

struct TMapViewEditorHooks {
  // The editor's zoom setting: 1, 2, 4 or 8.
  std::function<int32_t()> scale;
  // The editor runs its game mode (else its edit mode).
  std::function<bool()> game_mode;
  // The game screen's debug overlay switch (shown in edit mode).
  std::function<bool()> debug_overlay;
  // Redraws the editor's overlay layers.
  std::function<void()> draw_overlay;
  // Draws the overlay into a window record after the view was pasted there.
  std::function<void(graphics::win* window)> paste_overlay;
  // Copies the editor's background picture into a rectangle of the layer (layer pixels).
  std::function<void(graphics::layer16* layer, const foundation::TRect& rect)> background;
  // Creates the overlay bitmap at the view's start-up.
  std::function<void()> create_overlay;
  // Writes the overlay of the whole map to a file.
  std::function<void(std::string_view file)> export_overlay;
};

struct TRegPicPair;

struct TMapViewDrawerHooks {
  // The animation layer: made and freed with the view's layers; cleared when the
  // view changes size or a session ends; its saved backgrounds put back before
  // the frame's drawing and its pictures drawn after the objects; stepped once a
  // tick; told of a new map and, when a session starts or loads, cleared of its
  // effects.
  std::function<void()> anim_layer_create;
  std::function<void()> anim_layer_destroy;
  std::function<void()> anim_layer_clear;
  std::function<void()> anim_layer_restore;
  std::function<void()> anim_layer_draw;
  std::function<void()> anim_layer_update;
  std::function<void()> anim_layer_new_map;
  std::function<void()> anim_layer_clear_effects;
  // The explosions' sounds, listed when the view is made.
  std::function<void()> list_explosion_sounds;
  // The order markers: aged by one 30 ms step, cleared when the view is made.
  std::function<void()> age_order_markers;
  std::function<void()> clear_order_markers;
  // The craters: their shapes made and freed with the object layer, registered
  // with each frame's objects, cleared when a session ends.
  std::function<void()> init_crater_shapes;
  std::function<void()> free_crater_shapes;
  std::function<void()> register_craters;
  std::function<void()> clear_craters;
  // The per-object drawers, each registering the thing's pictures in the given
  // palette mode: people, vehicles, buildings, crates, battle flags, corpses and
  // environment elements.
  std::function<void(simulation::PQMUnit person, uint8_t palette_mode)> draw_person;
  std::function<void(simulation::PQMUnit vehicle, uint8_t palette_mode)> draw_vehicle;
  std::function<void(simulation::PQMUnit building, uint8_t palette_mode)> draw_building;
  std::function<void(simulation::PQMUnit crate, uint8_t palette_mode)> draw_crate;
  std::function<void(const simulation::TBattleFlag& flag, TRegPicPair& lists, uint8_t palette_mode)> draw_flag;
  std::function<void(const simulation::TCorpse& corpse, TRegPicPair& lists, uint8_t palette_mode)> draw_corpse;
  std::function<void(simulation::tenvelement& element, uint8_t palette_mode)> draw_env;
  // The object's screen point brought up to date.
  std::function<void(simulation::PQMUnit object)> refresh_screen_point;
  // The drawers' log of things they skipped: one owner forgotten (it left the
  // map), and the whole log cleared.
  std::function<void(const void* owner)> forget_skipped_object;
  std::function<void()> reset_skipped_object_log;
  // The ground spots of the map effects under fog: told when a hex turns visible
  // or unseen, and refreshed when all fog objects go.
  std::function<void(int32_t column, int32_t row)> fog_spot_visible;
  std::function<void(int32_t column, int32_t row)> fog_spot_unseen;
  std::function<void()> refresh_fog_spots;
};

// What the minimap asks of the screens and the game input. The game screens set
// these while they show a minimap.
struct TMinimapHooks {
  // The panel of the interface element "Minimap" in the current screen mode;
  // false when there is none. Empty: a panel of the picture's size.
  std::function<bool(int32_t& width, int32_t& height)> panel_size;
  // The clock in milliseconds. Empty: the platform clock.
  std::function<uint32_t()> clock_ms;
  // The minimap's control must be drawn again. Empty: no control to invalidate.
  std::function<void()> invalidate_control;
  // A mouse event at a map pixel for the game input (release: the button let
  // go). Empty: no input.
  std::function<void(int32_t x, int32_t y, int32_t buttons, bool release)> mouse_event;
  // The editor runs its edit mode with its info layer shown. Empty: it does not.
  std::function<bool()> editor_info_layer;
};

// The map view's one hook record: the editor's, the drawers' and the minimap's
// hooks, each group filled and emptied by its owner as said above.
struct TMapViewHooks {
  TMapViewEditorHooks editor;
  TMapViewDrawerHooks drawers;
  TMinimapHooks minimap;
};
extern TMapViewHooks MapViewHooks;

// Calls a drawers' hook with its arguments; nothing while the hook is empty.
template <class Hook, class... Args>
void CallDrawers(const Hook& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace map
