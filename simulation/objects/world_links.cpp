#include "simulation/objects/world_links.h"

#include "foundation/game_tables.h"

namespace simulation {

TSessionHooks SessionHooks;
TScriptHooks ScriptHooks;
TScreenHooks ScreenHooks;
TSoundHooks SoundHooks;
TMapViewHooks MapViewHooks;

bool multiplayer_game() { return foundation::GameTables.multiplayer_flag != 0; }
bool skirmish_game() { return SessionHooks.skirmish_flag && SessionHooks.skirmish_flag(); }
bool in_game_sequence() { return ScriptHooks.InGameOn && ScriptHooks.InGameOn(); }
void object_left_map(PQMUnit object) {
  if (MapViewHooks.ObjectLeftMap && object != nullptr) MapViewHooks.ObjectLeftMap(object);
}
void env_left_map(tenvelement* element) {
  if (MapViewHooks.EnvLeftMap && element != nullptr) MapViewHooks.EnvLeftMap(element);
}

bool fog_is_off() { return MapViewHooks.fog_off && MapViewHooks.fog_off(); }
int32_t sight_slot_of(int32_t side) { return MapViewHooks.sight_slot ? MapViewHooks.sight_slot(side) : side; }

TFlagPaletteHooks FlagPaletteHooks;

void priprav_paletu_pro_vlajku(int32_t n) {
  if (FlagPaletteHooks.prepare) FlagPaletteHooks.prepare(n);
}
void uvolni_paletu_vlajky(int32_t n) {
  if (FlagPaletteHooks.release) FlagPaletteHooks.release(n);
}

void reset_world_links() {
  SessionHooks = {};
  ScriptHooks = {};
  ScreenHooks = {};
  SoundHooks = {};
  MapViewHooks = {};
}

}  // namespace simulation
