/*
 * Wraps the optional hooks in plain functions that test a hook before calling it, because calling
 * an empty std::function throws. The multiplayer query is the exception: it reads a flag in the
 * foundation's tables.
 */
#include "simulation/objects/world_links.h"

#include "foundation/game_tables.h"

namespace simulation {

namespace {
const TSimulationObjectsHooks& Hooks() { return SimulationObjectsHooks; }
}  // namespace

bool multiplayer_game() { return foundation::GameTables.multiplayer_flag != 0; }
bool skirmish_game() { return Hooks().skirmish_flag && Hooks().skirmish_flag(); }
bool in_game_sequence() { return Hooks().in_game_on && Hooks().in_game_on(); }
bool dialogue_on() { return Hooks().dialogue_on && Hooks().dialogue_on(); }
void object_left_map(PQMUnit object) {
  if (Hooks().object_left_map && object != nullptr) Hooks().object_left_map(object);
}
void env_left_map(tenvelement* element) {
  if (Hooks().env_left_map && element != nullptr) Hooks().env_left_map(element);
}

bool fog_is_off() { return Hooks().fog_off && Hooks().fog_off(); }
// With no hook set, side 3 gets slot 3.
int32_t sight_slot_of(int32_t side) { return Hooks().sight_slot ? Hooks().sight_slot(side) : side; }

void priprav_paletu_pro_vlajku(int32_t n) {
  if (Hooks().flag_palette_prepare) Hooks().flag_palette_prepare(n);
}
void uvolni_paletu_vlajky(int32_t n) {
  if (Hooks().flag_palette_release) Hooks().flag_palette_release(n);
}

// The final assignment replaces the whole record, so a hook survives only if it was first moved
// into kept. A new hook that must outlast the reset needs its own line here.
void reset_world_links() {
  TSimulationObjectsHooks& h = SimulationObjectsHooks;
  TSimulationObjectsHooks kept;
  kept.object_table_reset = std::move(h.object_table_reset);
  kept.unit_info = std::move(h.unit_info);
  kept.flag_palette_prepare = std::move(h.flag_palette_prepare);
  kept.flag_palette_release = std::move(h.flag_palette_release);
  h = std::move(kept);
}

}  // namespace simulation
