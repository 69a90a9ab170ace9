/*
 * Owns the Media record and ties its parts to the rest of the engine. InitMediaModule prepares
 * paths and tables, creates the players and then sets the hooks, through which other modules reach
 * sound without calling this one directly. ResetMediaModule clears session data while the players
 * stay alive, and DoneMediaModule frees the players before it resets the records.
 */
#include "media/media_module.h"

#include <string>

#include "DUZA/duza_hooks.h"
#include "DUZA/script_threads.h"
#include "foundation/startup/engine_startup.h"
#include "foundation/foundation_hooks.h"
#include "foundation/hook_ledger.h"
#include "foundation/pascal.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/drawers/explosions.h"
#include "media/media_state.h"
#include "media/openal_player.h"
#include "media/exclamations.h"
#include "simulation/simulation_hooks.h"
#include "media/game_sounds.h"
#include "media/music_control.h"
#include "media/sound_archives.h"
#include "media/sound_player.h"
#include "media/theora_video.h"
#include "media/video_players.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/world_links.h"
#include "toolkit/toolkit_hooks.h"

namespace media {

TMediaState Media;

namespace {

// The explosions name their files from the sound root; the sound takes them
// below "Effects\Explosions\".
std::string_view ExplosionFileName(std::string_view file) {
  // "Effects\Explosions\big.wav" becomes "big.wav"; a name without the prefix passes unchanged.
  // The result is a view into the caller's text and lives no longer than that text.
  constexpr std::string_view prefix = "Effects\\Explosions\\";
  if (file.size() >= prefix.size() && foundation::SameText(file.substr(0, prefix.size()), prefix))
    return file.substr(prefix.size());
  return file;
}

}  // namespace

void SetMediaHooks() {
  foundation::SetHook(foundation::FoundationHooks.sound_setup_paks, SoundSetupPaks);
  foundation::SetHook(simulation::SimulationObjectsHooks.unit_exclamation, unit_exclamation);
  foundation::SetHook(simulation::SimulationObjectsHooks.unit_special_sound, unit_special_sound);
  foundation::SetHook(simulation::SimulationObjectsHooks.play_detection_sound, PlayDetectionSound);
  // The hook speaks of muting and the record of enabling, so the value is inverted.
  foundation::SetHook(simulation::SimulationHooks.mute_exclamations,
                      [](bool muted) { Media.sounds.exclamationsEnabled = !muted; });
  // The hook passes positioned before the coordinates, PlayExplosionSound takes it after them.
  foundation::SetHook(map::MapDrawersHooks.play_explosion_sound,
                      [](std::string_view file, bool positioned, int32_t x, int32_t y) {
                        PlayExplosionSound(ExplosionFileName(file), x, y, positioned);
                      });
  foundation::SetHook(map::MapDrawersHooks.anim_layer.vehicle_frame_sound, VehicleFrameSound);
  // The volume is read at each click, so a changed setting applies from the next one.
  foundation::SetHook(toolkit::ToolkitHooks.play_interface_sound,
                      [](std::string_view sound) { SoundPlayGlobal(sound, false, Media.sounds.effectsVolume, false); });
  foundation::SetHook(duza::DuzaHooks.sound_playing,
                      [](uint32_t handle) { return SoundIsPlaying(static_cast<int32_t>(handle)); });
  foundation::SetHook(simulation::SimulationHooks.sound_is_playing,
                      [](int32_t handle) { return SoundIsPlaying(handle); });
}

void InitMediaModule() {
  InitVideoPaths();
  InitTheoraColourTables();
  Media.players.openAL = std::make_unique<TOALSoundSystem>();
  Media.players.videos = std::make_unique<TOGL_Video_Manager>();
  // The hooks come last, so that a call through them finds both players in place.
  SetMediaHooks();
}

void DoneMediaModule() {
  Media.players.videos.reset();
  FreeTheoraRegistry();
  Media.players.openAL.reset();
  ResetSoundArchives();
  ResetMusicControl();
  ResetGameSounds();
  ResetExclamations();
  DoneVideoPaths();
}

void ResetMediaModule() {
  // Volumes are not touched here, so they carry over into the next session unless this list is
  // extended. Assigning fresh records also restores the defaults of fields added to them later.
  TGameSoundsState& g = Media.sounds;
  g.areaSounds.clear();
  g.envSounds = tesounds{};
  g.caption = TSpeechCaption{};
  g.selectedBuildingActivity = 0;
  ResetExclamations();
}

}  // namespace media
