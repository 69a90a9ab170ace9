// What the world's records, tables and rules ask of the folders above them.
//
// The simulation calls the game session, the scripts, the screens, the sound,
// the map view and the graphics only through these hooks. Each module that owns
// an answer sets its hooks at its module start (its row of
// engine/engine_modules.cpp) and empties them at its end. An empty hook is
// harmless: a query answers as a game without that subsystem would (no
// multiplayer, no in-game sequence, fog on, no selection) and a notification does
// nothing. What the hooks show or play never feeds back into the simulation's
// state. simulation/objects/world_links.h gives the queries with their defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "simulation/objects/object_table.h"

namespace simulation {

struct TSimulationObjectsHooks {
  // --- The world's tables --------------------------------------------------------------
  // The object table was emptied and the serials start again: the rules forget
  // what they noted by serial (the movement set-up's logged failures). Set by the
  // rules' module start (simulation::InitWorldRules). Empty: nothing more is
  // forgotten.
  std::function<void()> object_table_reset;

  // --- The game session ----------------------------------------------------------------
  // A skirmish game runs. Empty: none does.
  std::function<bool()> skirmish_flag;
  // The first local command line due now; false when there is none. Set by the
  // command queue's module start. Empty: no local command is due.
  std::function<bool(std::string& line)> pop_due_command_line;
  // In multiplayer: the next due line of the tick stream (an empty line is
  // skipped), the number (1..12) of the player who sent it and the side (1..8)
  // that player plays, 0 for none; false when none is left for this tick. Set by
  // the session's multiplayer hooks. Empty: the local command queue is read
  // instead.
  std::function<bool(std::string& line, int32_t& sender_player, int32_t& sender_side)> fetch_tick_order_line;
  // Notes the sides' history for the statistics. Empty: nothing is noted.
  std::function<void(bool flag)> record_side_history;
  // The selection: its leader, the one selected unit (nil while empty), and
  // making or choosing a leader (nothing while empty).
  std::function<PQMUnit()> selection_leader;
  std::function<PQMUnit()> single_selected_unit;
  std::function<void(PQMUnit object)> make_selection_leader;
  std::function<void()> choose_selection_leader;
  // An entry of the in-game message log. Empty: the message is not logged.
  std::function<void(PQMUnit object, const std::u16string& text, int32_t style, int32_t x, int32_t y, int32_t category)>
      add_message_log;

  // --- The mission scripts -------------------------------------------------------------
  // An in-game sequence runs. Empty: none does.
  std::function<bool()> in_game_on;
  // A script dialogue is on (charges, bleeding and burning wait). Empty: none is.
  std::function<bool()> dialogue_on;

  // --- The game screens ----------------------------------------------------------------
  // A hint text shown for a while at a map point. Empty: no hint is shown.
  std::function<void(const std::u16string& text, int32_t duration_ms, int32_t kind, int32_t x, int32_t y)> add_hint;
  // Makes a new person's face portrait from its face fields and takes from it
  // the sprite colours, the colour code and the voice; set by the game screen
  // links. Empty: the person gets no portrait and keeps them.
  std::function<void(TQMHuman& person)> initialize_human_face;
  // An object's record is freed: its portrait and cached face picture go with
  // it; set by the game screen links. Empty: nothing (no portraits were made).
  std::function<void(PQMUnit object)> free_object_faces;
  // The game screens' unit information panel: marks it for a refresh (a full one
  // with full) when it shows object; set by the game screen links. Empty:
  // nothing is marked.
  std::function<void(PQMUnit object, bool full)> unit_info;

  // --- Sound: unit barks and the detection sound (set by the media module) -------------
  // A unit's exclamation of a type. Empty: the unit is silent.
  std::function<void(int32_t type, PQMUnit object, int32_t kind, bool allow, char letter)> unit_exclamation;
  // A special sound of the object (a melee blow's roar or swing); the sound
  // module skips it while the object's special-sound slot still plays. Empty: no
  // sound.
  std::function<void(PQMUnit object, int32_t type)> unit_special_sound;
  // The detection sound. Empty: no sound.
  std::function<void(bool flag)> play_detection_sound;

  // --- The map view: fog, sight slots and effects --------------------------------------
  // The fog is switched off (everything counts as seen); set by the map view.
  // Empty: the fog is on.
  std::function<bool()> fog_off;
  // The vision slot of a side; set by the map view. Empty: the side itself.
  std::function<int32_t(int32_t side)> sight_slot;
  // The blast of an arriving object at a hex; set by the drawers. Empty: no
  // blast is shown.
  std::function<void(int32_t x, int32_t y, bool shown)> start_materialization;
  // Shows the object on the minimap. Empty: nothing is shown.
  std::function<void(PQMUnit object)> reveal_on_minimap;
  // The whole world is drawn anew. Empty: nothing is redrawn.
  std::function<void()> request_view_redraw;
  // The remembered fog objects (see find_fog_object_at and
  // find_fog_building_to_capture in step_services.h); set by the map view.
  // Empty: none is remembered.
  std::function<bool(int32_t& x, int32_t& y, int32_t kind, int32_t side)> find_fog_object_at;
  std::function<bool(int32_t& x, int32_t& y, int32_t side)> find_fog_building_to_capture;
  // The number of artefact crate picture sets found at start-up. Empty: all ten.
  std::function<int32_t()> artifact_picture_sets;
  // The picture lists of a thing that leaves the map or is freed: the view
  // repaints where it was and frees them; set by the object layer. Empty: they
  // live until the session ends.
  std::function<void(PQMUnit object)> object_left_map;
  std::function<void(tenvelement* element)> env_left_map;
  std::function<void(TCorpse* corpse)> corpse_removed;
  std::function<void(int32_t flag)> flag_removed;  // flag 1..count, before the table closes the gap

  // --- The graphics core's battle flag palettes (set by the graphics sets) -------------
  // Prepares and releases the palette and picture lists of flag row n. Empty:
  // nothing is prepared or released.
  std::function<void(int32_t n)> flag_palette_prepare;
  std::function<void(int32_t n)> flag_palette_release;
  // Releases the palettes the object's pictures were coloured with, as its
  // record is freed. Empty: the object holds none.
  std::function<void(PQMUnit object)> free_object_palettes;
  // Loads a new person's, vehicle's or building's pictures and makes its
  // palettes, as it is created. Empty: it has none (a world without drawing).
  std::function<void(PQMUnit object)> prepare_object_pictures;
};
extern TSimulationObjectsHooks SimulationObjectsHooks;

}  // namespace simulation
