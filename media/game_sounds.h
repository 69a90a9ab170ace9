// Game sound events: what happens in the game becomes calls of the sound player.
//
// The listener follows the centre of the map view (map pixels / 10) and is muted
// while the game is paused or a script dialogue holds the action. Every object
// has four sound slots of handles (-1 empty): 1 voice, engine or work; 2 weapon;
// 3 selection and special sounds; 4 weapon selection. A slot's sound follows the
// object (its map pixel position / 10) every frame. Explosions and nature sounds
// play where they happen; map areas named "#SND#<name>" loop their ambience, its
// volume falling 1 dB per hex the view's centre lies away; random environment
// sounds rise from water, swamp, grass and trees in view, exactly `rate` of them
// in any 350 ticks; dialogue lines play with cleaned captions (speech volume).
// Effects play at the effects volume. Names are relative to the sound archive
// sets; the effect files lie under "Effects\".
//
// The stream-18 draws (environment sounds) and every other choice here are local:
// they never reach the synchronised world. Everything runs in the main thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "simulation/objects/object_table.h"

namespace foundation {
class TPak;
}

namespace media {

// The four sound slots of an object (indexes into sound_slots, 1-based here).
enum TSoundSlot : int32_t { kSlotVoice = 1, kSlotWeapon = 2, kSlotSelect = 3, kSlotWeaponSelect = 4 };

// One category of environment sounds (WATER, SWAMP, GRASS, TREE).
struct TEnvSoundCategory {
  int32_t value = 0;  // read and kept, not used
  int32_t count = 0;  // at most 20
  int32_t sum = 0;    // of the weights
  std::array<std::string, 20> names;
  std::array<int32_t, 20> weights{};
};
enum TEnvCategory : int32_t { kEnvWater = 0, kEnvSwamp = 1, kEnvGrass = 2, kEnvTree = 3, kEnvNone = -1 };
// The map's environment sounds.
struct tesounds {
  int32_t rate = 0;  // sounds per 350 ticks
  std::array<TEnvSoundCategory, 4> categories;
};

// The sound side of the line spoken now. Its caption (who speaks, the cleaned
// text, the face) is the world's speaker caption (simulation/speaker_caption.h),
// which the game screen shows.
struct TSpeechCaption {
  int32_t dialogueHandle = 0;
  int32_t dialogueSpeaker = 0;  // set while a dialogue line plays: barks wait for it
};

// The game sounds' state, one record for the module.
struct TGameSoundsState {
  int32_t musicVolume = -400;  // 1/100 dB
  int32_t effectsVolume = -500;
  int32_t speechVolume = -100;
  bool noSound = false;  // NOSOUND on the command line: no device
  std::vector<std::pair<int32_t, int32_t>> areaSounds;  // (handle, area number), at most 256
  tesounds envSounds;
  TSpeechCaption caption;
  int32_t selectedBuildingActivity = 0;
  std::string areaDistanceText;  // the last area distance worked out, for display
  // The switches of the script functions EnableExclamations / DisableExclamations
  // (units call out at all) and EnableVideoExclamations / DisableVideoExclamations
  // (they also call out while the scripts hold the talking or a sequence plays).
  bool exclamationsEnabled = true;
  bool videoExclamationsEnabled = false;
};

// --- Start-up (the game window's creation) ----------------------------------------
// NOSOUND (any case) sets noSound; otherwise, unless noSound is already set (the
// editor's start option), the sound device opens.
void InitGameSound();
// Starts the sound thread and reads the volumes of the profile.
void StartGameSound();

// --- Per frame --------------------------------------------------------------------------
void update_sound_positions();
// The listener the view and the game state ask for now.
std::pair<int32_t, int32_t> ListenerOfView();
// The smallest hex distance from the hex under the view's centre to a hex of the
// area that lies on the map; 9999 when there is none.
int32_t AreaSoundDistance(int32_t area);

// --- Slots ---------------------------------------------------------------------------------
// The object's sound position (map pixels / 10).
std::pair<int32_t, int32_t> ObjectSoundPosition(const simulation::TQMUnit& object);
// An effect sound at the object in slot (its earlier loop ended).
void PlayUnitEffect(simulation::PQMUnit object, int32_t slot, std::string_view name, bool loop, bool fadeIn);
// Stops the slot's sound (at once, or at its loop's end).
void StopUnitSlot(simulation::PQMUnit object, int32_t slot, bool immediately);
void zrus_zvuky_jednotky(simulation::PQMUnit object);  // stops all four slots
void stop_unit_loops(simulation::PQMUnit object);      // Stops the voice, select and weapon-select slots.
void StopSelectSounds(simulation::PQMUnit object);     // Stops the select and weapon-select slots.
void StopMotorSound(simulation::PQMUnit vehicle);      // Stops a vehicle's engine sound.
void StopWeaponSound(simulation::PQMUnit object);      // Stops the weapon slot.

// --- Events -------------------------------------------------------------------------------
void vehicle_engine_sound(simulation::PQMUnit vehicle);    // A vehicle's engine sound.
void vehicle_weapon_sound(simulation::PQMUnit vehicle);    // A vehicle's shot.
void human_weapon_sound(simulation::PQMUnit person);       // A person's shot.
void building_weapon_sound(simulation::PQMUnit building);  // A turret's shot.
void VehicleSelectSound(simulation::PQMUnit vehicle);      // A selected vehicle's sound.
void WeaponSelectSound(simulation::PQMUnit object);        // The sound of a selected vehicle's or turret's weapon.
void BuildingSound(simulation::PQMUnit building);          // A selected building's sound by its activity.
void RestartBuildingSound(simulation::PQMUnit building);   // The building's sound started again.
// Special sound type at the object (invisibility, teleport, animals, ...).
void unit_special_sound(simulation::PQMUnit object, int32_t type);
void unit_yell_sound(simulation::PQMUnit object, int32_t type);  // An apeman's yell (type 1).
// An explosion at (x, y), or everywhere.
void PlayExplosionSound(std::string_view name, int32_t x, int32_t y, bool positional);
void PlayDetectionSound(bool flag);  // The detection sound, when flag is clear.
// The vehicle drawer's per-frame call: the engine sound while the vehicle moves
// (activities 1..8, 10, 39, 40), its end otherwise.
void VehicleFrameSound(simulation::PQMUnit vehicle, bool moving);

// --- Areas and the environment ---------------------------------------------------------
void StartAreaSounds();  // The looping sounds of the "#SND#" areas, silent until near.
void StopAreaSounds();   // Stops them.
// Reads "data\env_sounds.txt" for the map (the mission loader passes "Am05cont").
void LoadEnvSounds(std::string_view mapName);
// Parses the text of an env_sounds file into sounds (the reader of LoadEnvSounds;
// the name labels errors). A malformed number raises ELoadError with the line.
void ParseEnvSounds(std::string text, std::string_view fileName, std::string_view mapName, tesounds& sounds);
// The text of one map's block in the form ParseEnvSounds reads (the demo data,
// tests, fuzz seeds).
std::string WriteEnvSounds(std::string_view mapName, const tesounds& sounds);
void environment_sounds_tick();  // The tick's environment sounds at random hexes of the view.
// The number of environment sounds due at tick t for a rate.
int32_t EnvSoundsDue(int32_t rate, int32_t tick);
// The category of a hex's sound (stream 18 for the grass draw), or kEnvNone.
int32_t EnvSoundCategory(int32_t column, int32_t row);
// A sound name of the category by weight (stream 18); empty when none.
std::string PickEnvSound(int32_t category);

// --- Dialogue --------------------------------------------------------------------------------
// A person's dialogue line with its caption; its handle.
int32_t PlayDialogue(simulation::PQMUnit person, std::string name, const std::u16string& caption, bool dialogueFlag);
void PlayRadioClick(std::string name);                  // The radio click before a dialogue sound that exists.
std::u16string CleanCaption(std::u16string_view text);  // The caption without bracketed groups and markup.

// --- Script sounds ---------------------------------------------------------------------------
// A script's sound at (x, y), or everywhere for x -100.
int32_t play_sound_xy(std::string_view name, int32_t x, int32_t y, bool loop);
void StopScriptSound(int32_t handle);         // Ends a script sound's loop.
void PlayScriptSound(std::string_view name);  // A script's sound everywhere.
// A sound at map pixel (x, y); its handle.
int32_t PlaySoundAt(int32_t x, int32_t y, std::string_view name, bool loop);

// --- Name look-ups ----------------------------------------------------------------------------
std::string NationSoundFolder(int32_t nation);  // "am\\", "ar\\" or "ru\\" of a nation, else empty.
// folder + language part + name + ".wav", the secondary language's, then the
// plain folder's; the first that the set holds replaces name (without ".wav").
bool FindLanguageSound(foundation::TPak* set, std::string& name, std::string_view folder);
// FindLanguageSound for any extension.
bool FindLocalizedFile(foundation::TPak* set, std::string& name, std::string_view folder, std::string_view extension);
bool find_dialog_sound(std::string& name);  // The dialogue sound's name in the main sets; false when none has it.
// Whether an effect of the folder is there in some language.
bool FindEffectFile(std::string_view folder, std::string_view name);
// The effect's path in the nation's folder, else the first folder holding it.
std::string EffectPathWithNation(std::string_view prefix, std::string_view name, std::string_view nationFolder);
std::string BuildingSoundName(int32_t buildingType);  // The sound file name of a building type.
// Whether name + ".wav" is in the main sound set or else the main mod set.
bool MainSoundExists(std::string_view name);

// Forgets areas, environment sounds, the caption and the volumes (tests, module end).
void ResetGameSounds();

}  // namespace media
