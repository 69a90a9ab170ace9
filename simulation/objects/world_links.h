// What the world simulation asks of the subsystems above it.
//
// The simulation calls the game session, the scripts, the screens, the sound and
// the map view only through these hooks. Each subsystem sets its hooks at its
// start-up; an empty hook is harmless: queries answer as a game without that
// subsystem would (no multiplayer, no in-game sequence, fog on, no selection),
// and notifications do nothing. What the hooks show or play never feeds back
// into the simulation's state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "simulation/objects/object_table.h"

namespace simulation {

// The game session: the kind of game, the command queue, the selection and the
// statistics.
struct TSessionHooks {
  std::function<bool()> skirmish_flag;     // a skirmish game runs
  // The first local command line due now; false when there is none.
  std::function<bool(std::string& line)> PopDueCommandLine;
  // In multiplayer: the next due line of the tick stream (an empty line is skipped);
  // false when none is left for this tick.
  std::function<bool(std::string& line)> FetchOrderHook;
  std::function<void(bool flag)> RecordSideHistory;
  std::function<PQMUnit()> selection_leader;
  std::function<PQMUnit()> single_selected_unit;
  std::function<void(PQMUnit object)> make_selection_leader;
  std::function<void()> choose_selection_leader;
  // An entry of the in-game message log.
  std::function<void(PQMUnit object, const std::u16string& text, int32_t style, int32_t x, int32_t y, int32_t category)>
      AddMessageLog;
};
extern TSessionHooks SessionHooks;

// The mission scripts.
struct TScriptHooks {
  std::function<bool()> InGameOn;  // an in-game sequence runs
  std::function<bool()> DialogueOn;  // a script dialogue is on (charges, bleeding and burning wait)
};
extern TScriptHooks ScriptHooks;

// The game screens.
struct TScreenHooks {
  std::function<void(const std::u16string& text, int32_t duration_ms, int32_t kind, int32_t x, int32_t y)> add_hint;
  // Makes a new person's face portrait from its face fields and takes from it
  // the sprite colours, the colour code and the voice. Empty: the person gets no
  // portrait and keeps them.
  std::function<void(TQMHuman& person)> initialize_human_face;
  // An object's record is freed: its portrait and cached face picture go with
  // it. Empty: nothing (no portraits were made).
  std::function<void(PQMUnit object)> free_object_faces;
};
extern TScreenHooks ScreenHooks;

// Sound: unit barks and the detection sound.
struct TSoundHooks {
  std::function<void(int32_t type, PQMUnit object, int32_t kind, bool allow, char letter)> unit_exclamation;
  // A special sound of the object (a melee blow's roar or swing); the sound
  // module skips it while the object's special-sound slot still plays.
  std::function<void(PQMUnit object, int32_t type)> unit_special_sound;
  std::function<void(bool flag)> PlayDetectionSound;
};
extern TSoundHooks SoundHooks;

// The map view: fog, sight slots and effects.
struct TMapViewHooks {
  std::function<bool()> fog_off;                    // the fog is switched off (everything counts as seen)
  std::function<int32_t(int32_t side)> sight_slot;  // the vision slot of a side (the side itself while empty)
  std::function<void(int32_t x, int32_t y, bool shown)> StartMaterialization;
  std::function<void(PQMUnit object)> RevealOnMinimap;
  std::function<void()> RequestViewRedraw;  // the whole world is drawn anew
  // The remembered fog objects (none while empty): see find_fog_object_at and
  // find_fog_building_to_capture in step_services.h.
  std::function<bool(int32_t& x, int32_t& y, int32_t kind, int32_t side)> find_fog_object_at;
  std::function<bool(int32_t& x, int32_t& y, int32_t side)> find_fog_building_to_capture;
  // The number of artefact crate picture sets found at start-up (all ten while empty).
  std::function<int32_t()> artifact_picture_sets;
  // The picture lists of a thing that leaves the map or is freed: the view
  // repaints where it was and frees them (else they live until the session ends).
  std::function<void(PQMUnit object)> ObjectLeftMap;
  std::function<void(tenvelement* element)> EnvLeftMap;
  std::function<void(TCorpse* corpse)> CorpseRemoved;
  std::function<void(int32_t flag)> FlagRemoved;  // flag 1..count, before the table closes the gap
};
extern TMapViewHooks MapViewHooks;

// Battle flag pictures: the palette and picture lists of flag row n, and their release.
void priprav_paletu_pro_vlajku(int32_t n);
void uvolni_paletu_vlajky(int32_t n);
// The graphics core's flag palettes behind the two above (set at its start-up).
struct TFlagPaletteHooks {
  std::function<void(int32_t n)> prepare;
  std::function<void(int32_t n)> release;
};
extern TFlagPaletteHooks FlagPaletteHooks;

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

// Empties every hook (tests).
void reset_world_links();

}  // namespace simulation
