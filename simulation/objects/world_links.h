// The world's queries of the folders above it, with the answers of a game without
// them (the hooks themselves are in simulation/objects/simulation_objects_hooks.h).
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"
#include "simulation/objects/simulation_objects_hooks.h"

namespace simulation {

// Battle flag pictures: the palette and picture lists of flag row n, and their release.
void priprav_paletu_pro_vlajku(int32_t n);
void uvolni_paletu_vlajky(int32_t n);

// A multiplayer game runs (foundation's multiplayer flag).
bool multiplayer_game();
// The hooks' answers with their defaults for an empty hook.
bool skirmish_game();
bool in_game_sequence();
bool dialogue_on();
bool fog_is_off();
// The map view's release of a thing's picture lists (nothing while the hooks are empty).
void object_left_map(PQMUnit object);
void env_left_map(tenvelement* element);
int32_t sight_slot_of(int32_t side);

// Empties the hooks of the session, scripts, screens, sound and map view (tests);
// the object table's, the unit panel's and the flag palettes' stay with their modules.
void reset_world_links();

}  // namespace simulation
