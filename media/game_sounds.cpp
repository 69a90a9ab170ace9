/*
 * Chooses sound files, positions and volumes for game events and hands them to the sound player.
 * Unit and building events pick a name from the definitions, look for it by nation and language in
 * the sound sets, and start it through PlayUnitEffect, which keeps the handle in one of the
 * object's slots. update_sound_positions then moves the listener, the voice and weapon sounds and
 * the area volumes along with the view and the objects. Media.sounds holds the volumes, the area
 * handles and the last activity of the selected building, which decides when a building's sound
 * starts again.
 */
#include "media/game_sounds.h"
#include "media/media_state.h"

#include <algorithm>
#include <cstdint>

#include "DUZA/builtin_state.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_vfs.h"
#include "foundation/command_line.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/archive/language_setup.h"
#include "foundation/mod_state.h"
#include "foundation/pascal.h"
#include "foundation/reg_tree.h"
#include "map/model/areas.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "media/sound_player.h"
#include "session/local/game_pause.h"
#include "session/local/local_state.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"

namespace media {

using simulation::PQMUnit;

namespace {

constexpr size_t kMaxAreaSounds = 256;

// Slots count from 1, the array from 0. The result is a reference, so assigning to it changes the
// object; slot must be 1 to 4, as nothing checks it here.
int32_t& Slot(PQMUnit object, int32_t slot) { return object->sound_slots[static_cast<size_t>(slot - 1)]; }

// Definitions may spell "no sound" as an empty name or as "none".
bool NamedSound(std::string_view name) { return !name.empty() && !foundation::SameText(name, "none"); }

// A handle can stay in its slot after the sound has run out, so a slot other than -1 does not yet
// mean that something is heard.
bool SlotPlays(PQMUnit object, int32_t slot) {
  const int32_t h = Slot(object, slot);
  return h != -1 && SoundIsPlaying(h);
}

// Single backslashes: names glued from folders and language parts may double them.
std::string CollapseBackslashes(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\\' && !out.empty() && out.back() == '\\') continue;
    out.push_back(c);
  }
  return out;
}

bool SetHolds(foundation::TPak* set, std::string_view name) {
  return set != nullptr && set->vfs && set->vfs->FileExists(name);
}

// The mod set while a mod is active, then the main set.
std::array<foundation::TPak*, 2> MainSets() {
  return {foundation::DataChain.modActive ? foundation::DataChain.modSoundPak.get() : nullptr, foundation::DataChain.soundPak.get()};
}

// Weapon numbers run from 1 to def_max_weapons; 0 or a number out of range gives null, which
// callers take as no sound.
const simulation::tdefweapon* WeaponDef(int32_t weapon) {
  if (weapon < 1 || weapon > simulation::Definitions.def_max_weapons) return nullptr;
  return &simulation::Definitions.def_vehicles.weapons[static_cast<size_t>(weapon)];
}

}  // namespace

// --- Start-up --------------------------------------------------------------------------

void InitGameSound() {
  if (Media.sounds.noSound) return;  // the editor's start option said so
  for (int i = 1; i <= foundation::ParamCount(); ++i) {
    if (foundation::SameText(foundation::ParamStr(i), "NOSOUND")) {
      Media.sounds.noSound = true;
      return;
    }
  }
  SoundInitDevice();
}

void StartGameSound() {
  SoundSetActive(true);
  // Without a profile the volumes keep their current values. The defaults for missing entries
  // equal the initial values in TGameSoundsState.
  if (foundation::GameTables.ProfileRegTree) {
    Media.sounds.musicVolume = foundation::GameTables.ProfileRegTree->ReadInteger("VolumeMusic", -400);
    Media.sounds.effectsVolume = foundation::GameTables.ProfileRegTree->ReadInteger("VolumeEffects", -500);
    Media.sounds.speechVolume = foundation::GameTables.ProfileRegTree->ReadInteger("VolumeSpeech", -100);
  }
}

// --- Per frame -----------------------------------------------------------------------------

std::pair<int32_t, int32_t> ListenerOfView() {
  // A pause or a script's stop moves the listener to kMutedListener on both axes instead of
  // stopping sounds, so they keep their handles and slots.
  if (session::LocalSession.pause_flag || duza::DuzaBuiltinState.stop_action) return {kMutedListener, kMutedListener};
  const foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  // The same scale as ObjectSoundPosition, map pixels / 10: a view at x 1000 and 800 wide puts the
  // listener at 140.
  return {(v.x + v.width / 2) / 10, (v.y + v.height / 2) / 10};
}

int32_t AreaSoundDistance(int32_t area) {
  if (area < 1 || area > map::MapModel.AreaCount) return 9999;
  const map::tarea& a = map::AreaAt(area);
  // The hex under the view's centre, on the flat grid.
  const foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  const int32_t px = v.x + v.width / 2;
  const int32_t py = v.y + v.height / 2;
  // Rows are 18 pixels apart and columns 28, and each row lies half a column (14 pixels) further
  // left. The added 9 and 14 round to the nearest hex: for px 100 and py 50 the row is 59 / 18 = 3
  // and the column (100 + 42 + 14) / 28 = 5.
  const int32_t row = (py + 9) / 18;
  const int32_t column = (px + 14 * row + 14) / 28;
  int32_t best = 9999;
  if (a.mask) {
    const map::TAreaMask& m = *a.mask;
    for (int32_t j = 0; j < m.height; ++j) {
      for (int32_t i = 0; i < m.width; ++i) {
        const size_t at = static_cast<size_t>(j) * static_cast<size_t>(m.width) + static_cast<size_t>(i);
        // Bit 0 of a mask byte marks a hex of the area. The size test covers a mask whose data is
        // shorter than width x height.
        if (at >= m.data.size() || (m.data[at] & 1) == 0) continue;
        if (!map::hex_on_map(m.x0 + i, m.y0 + j)) continue;
        best = std::min(best, simulation::hex_distance(column, row, m.x0 + i, m.y0 + j));
      }
    }
  }
  // Only for display. Each call with a valid area overwrites it, so after a frame it describes the
  // last area asked for.
  Media.sounds.areaDistanceText = "x:" + std::to_string(px) + " y:" + std::to_string(py) + " hx:" +
                                std::to_string(column) + " hy:" + std::to_string(row) + " vzd:" + std::to_string(best);
  return best;
}

void update_sound_positions() {
  const auto [lx, ly] = ListenerOfView();
  SoundSetListener(lx, ly);
  // Volumes are in 1/100 dB, so a hex costs 100: at effects volume -500, an area 3 hexes away
  // plays at -800. An area with no hex on the map has distance 9999 and so a volume far below any
  // other.
  for (const auto& [handle, area] : Media.sounds.areaSounds)
    SoundSetVolume(handle, Media.sounds.effectsVolume - 100 * AreaSoundDistance(area));
  const PQMUnit selected =
      simulation::SimulationObjectsHooks.single_selected_unit ? simulation::SimulationObjectsHooks.single_selected_unit() : nullptr;
  // The object table is filled from index 1, and entries may be null or not placed on the map.
  for (int32_t n = 1; n <= simulation::WorldState.ObjectTableCount; ++n) {
    const PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o == nullptr || o->placed == 0) continue;
    // When the selected building changes activity, its sound changes with it. BuildingSound
    // records the new activity, so this fires once per change and not in every frame.
    if (simulation::is_building(o) && o == selected && o->activity != Media.sounds.selectedBuildingActivity)
      RestartBuildingSound(o);
    const auto [x, y] = ObjectSoundPosition(*o);
    // Only voice and weapon sounds are moved; the two selection slots are left where they started.
    for (int32_t slot : {kSlotVoice, kSlotWeapon})
      if (Slot(o, slot) != -1) SoundSetPosition(Slot(o, slot), x, y);
  }
}

// --- Slots ------------------------------------------------------------------------------------

std::pair<int32_t, int32_t> ObjectSoundPosition(const simulation::TQMUnit& object) {
  const map::TPoint p = map::hex_screen_point(object.x, object.y);
  return {p.x / 10, p.y / 10};
}

void PlayUnitEffect(PQMUnit object, int32_t slot, std::string_view name, bool loop, bool fadeIn) {
  if (object == nullptr) return;
  int32_t& s = Slot(object, slot);
  // The old sound only has its loop ended and is not cut off. Its handle is then overwritten, so
  // the slot can no longer move or stop it.
  if (s != -1) SoundEndLoop(s);
  const auto [x, y] = ObjectSoundPosition(*object);
  // "Effects\" is added here, so callers pass names relative to that folder.
  s = SoundPlayAt("Effects\\" + std::string(name), x, y, loop, Media.sounds.effectsVolume, fadeIn);
}

void StopUnitSlot(PQMUnit object, int32_t slot, bool immediately) {
  if (object == nullptr) return;
  int32_t& s = Slot(object, slot);
  if (s == -1) return;
  SoundStop(s, !immediately);
  // The slot is emptied even when the sound may still run to its end. From then on it no longer
  // follows the object, and the slot is free for the next sound.
  s = -1;
}

void zrus_zvuky_jednotky(PQMUnit object) {
  try {
    // A null object is harmless, as StopUnitSlot returns at once for it. The handler adds this
    // procedure's name to the error text before passing the error on.
    for (int32_t slot = 1; slot <= 4; ++slot) StopUnitSlot(object, slot, true);
  } catch (const std::exception& e) {
    throw foundation::EQuelError(std::string("procedure zrus_zvuky_jednotky(obj:PQMUnit); ") + e.what());
  }
}

// The voice and weapon selection sounds are cut at once, while the selection sound may finish.
void stop_unit_loops(PQMUnit object) {
  StopUnitSlot(object, kSlotVoice, true);
  StopUnitSlot(object, kSlotSelect, false);
  StopUnitSlot(object, kSlotWeaponSelect, true);
}

void StopSelectSounds(PQMUnit object) {
  StopUnitSlot(object, kSlotSelect, false);
  StopUnitSlot(object, kSlotWeaponSelect, true);
}

void StopMotorSound(PQMUnit vehicle) { StopUnitSlot(vehicle, kSlotVoice, false); }
void StopWeaponSound(PQMUnit object) { StopUnitSlot(object, kSlotWeapon, false); }

// --- Engines and weapons ---------------------------------------------------------------------

void vehicle_engine_sound(PQMUnit vehicle) {
  const simulation::TQMVehicle* v = simulation::vehicle_part(vehicle);
  // Called in every frame of movement, so an occupied voice slot means the engine has already been
  // started. Running out of fuel prevents a new start but does not end a sound already playing.
  if (v == nullptr || Slot(vehicle, kSlotVoice) != -1 || v->out_of_fuel) return;
  if (v->chassis < 1 || v->chassis > simulation::Definitions.def_max_chassis || v->motor < 1 || v->motor > simulation::Definitions.def_max_engines)
    return;
  const simulation::tdefchassis& chassis = simulation::Definitions.def_vehicles.chassis[v->chassis];
  const simulation::tdefengine& engine = simulation::Definitions.def_vehicles.engines[v->motor];
  const std::string tail = chassis.sound_name + engine.sound_name + ".wav";
  std::string name = "Vehicles\\" + NationSoundFolder(v->nation) + tail;
  // The file name joins the chassis and engine sound names: "lt" and "el" on an American vehicle
  // give "Vehicles\am\ltel.wav". If that is not there, the folder of the chassis's own nation is
  // used, without a further check. The test needs "Effects\" in front, which PlayUnitEffect adds
  // later by itself.
  if (!foundation::SoundFileExists("Effects\\" + name, false)) name = "Vehicles\\" + NationSoundFolder(chassis.nation) + tail;
  PlayUnitEffect(vehicle, kSlotVoice, name, engine.sound_type != 0, false);
}

void VehicleFrameSound(PQMUnit vehicle, bool moving) {
  if (moving) {
    vehicle_engine_sound(vehicle);
  } else {
    // Emptying the voice slot here is what lets the engine start again at the next movement. An
    // engine whose sound does not loop is therefore started once per stretch of movement.
    StopMotorSound(vehicle);
  }
}

namespace {

// A weapon's shot into slot 2: a looping sound is not restarted while it plays.
void WeaponShotSound(PQMUnit object, int32_t weapon, int32_t nation) {
  const simulation::tdefweapon* w = WeaponDef(weapon);
  if (w == nullptr || !NamedSound(w->sound_name)) return;
  // Only looping sounds are held back; a weapon with sound_type 0 starts a new sound with each
  // shot.
  if (w->sound_type != 0 && SlotPlays(object, kSlotWeapon)) return;
  const std::string name = EffectPathWithNation("Vehicles\\", w->sound_name, NationSoundFolder(nation)) + ".wav";
  PlayUnitEffect(object, kSlotWeapon, name, w->sound_type != 0, false);
}

}  // namespace

void vehicle_weapon_sound(PQMUnit vehicle) {
  if (const simulation::TQMVehicle* v = simulation::vehicle_part(vehicle)) WeaponShotSound(vehicle, v->weapon, v->nation);
}

void building_weapon_sound(PQMUnit building) {
  if (const simulation::TQMBuilding* b = simulation::building_part(building))
    WeaponShotSound(building, b->turret_weapon, b->nation);
}

void human_weapon_sound(PQMUnit person) {
  if (!simulation::is_person(person)) return;
  const auto* p = static_cast<const simulation::TQMHuman*>(person);
  if (p->class_ < 1 || p->class_ > simulation::Definitions.def_max_classes) return;
  const simulation::tdefclass& c = simulation::Definitions.def_people.classes[p->class_];
  if (!NamedSound(c.sound_name)) return;
  if (c.sound_cycle != 0 && SlotPlays(person, kSlotWeapon)) return;
  // The replacement name applies only after the class's own sound_name has passed the test above,
  // so a class without a sound stays silent here too.
  const std::string name =
      p->class_ == simulation::kClassDesertWarrior && p->aktivniutok == 2 ? std::string("carabine") : c.sound_name;
  PlayUnitEffect(person, kSlotWeapon,
                 EffectPathWithNation("People\\Weapons\\", name, NationSoundFolder(p->nation)) + ".wav",
                 c.sound_cycle != 0, false);
}

// --- Selection sounds ------------------------------------------------------------------------

void VehicleSelectSound(PQMUnit vehicle) {
  const simulation::TQMVehicle* v = simulation::vehicle_part(vehicle);
  if (v == nullptr) return;
  const char* name = v->control == simulation::kControlRemote     ? "RemoteControl.wav"
                     : v->control == simulation::kControlComputer ? "ComputerControl.wav"
                     : v->control == simulation::kControlApeman   ? "Ape.wav"
                                                                  : nullptr;
  // Other kinds of control have no selection sound, but the weapon's sound below is still tried.
  // It uses its own slot, so both can be heard together.
  if (name) PlayUnitEffect(vehicle, kSlotSelect, std::string("Vehicles\\Select\\") + name, false, false);
  WeaponSelectSound(vehicle);
}

void WeaponSelectSound(PQMUnit object) {
  int32_t weapon = 0;
  if (const simulation::TQMVehicle* v = simulation::vehicle_part(object)) weapon = v->weapon;
  if (const simulation::TQMBuilding* b = simulation::building_part(object)) weapon = b->turret_weapon;
  // Zero stands for no weapon, and also covers an object that is neither a vehicle nor a building.
  if (weapon == 0) return;
  const int32_t base = simulation::base_weapon(weapon);
  std::string name;
  if (base == simulation::kWeaponAmericanSiberiteRocket || base == simulation::kWeaponRussianSiberiteRocket) {
    name = simulation::is_building(object) ? "SiberiumRocket1.wav" : "SiberiumRocket.wav";
  } else if (base == simulation::kWeaponTimeLapser) {
    name = "TimeLapser.wav";
  } else if (base == simulation::kWeaponDoubleLaser) {
    name = "DoubleLaser.wav";
  }
  // Any other weapon is silent when selected, and whatever its slot holds is left alone.
  if (name.empty()) return;
  const bool loop = base == simulation::kWeaponTimeLapser || base == simulation::kWeaponDoubleLaser;
  PlayUnitEffect(object, kSlotWeaponSelect, "Vehicles\\Select\\" + name, loop, false);
}

std::string BuildingSoundName(int32_t buildingType) {
  if (buildingType < 1 || buildingType > simulation::Definitions.def_max_buildings) return std::string();
  // Copy counts from 1, so this drops the first two characters of ident: "b_depot" would give
  // "depot.wav". The large count just means up to the end.
  return foundation::Copy(simulation::building_definition(buildingType).ident, 3, 1 << 20) + ".wav";
}

void BuildingSound(PQMUnit building) {
  simulation::TQMBuilding* b = simulation::building_part(building);
  if (b == nullptr) return;
  WeaponSelectSound(building);
  // Recorded before the returns below. Otherwise a building that stays silent would look changed
  // to update_sound_positions and be restarted in every frame.
  Media.sounds.selectedBuildingActivity = b->activity;
  // A voice already in the slot is kept; RestartBuildingSound clears the slot first when the sound
  // has to change.
  if (Slot(building, kSlotVoice) != -1) return;
  const bool works = simulation::can_act(building) && !b->power_short;
  std::string name;
  bool loop = false;
  switch (b->activity) {
    case simulation::act_construction: name = "Buildings\\build.wav"; break;
    case simulation::act_damaged:
      name = "Buildings\\fire.wav";
      loop = true;
      break;
    case simulation::act_extract:
    case simulation::act_generate: name = "Buildings\\work\\" + BuildingSoundName(b->druh); break;
    default: break;
  }
  if (name.empty() && b->activity == simulation::act_produce && works)
    name = "Buildings\\work\\" + BuildingSoundName(b->druh);
  if (name.empty() && b->activity == simulation::act_research && works) {
    // The alien tower's sound is the fallback. A valid research number replaces it with the
    // laboratory type of that technology, looked up for the building's own nation.
    int32_t type = simulation::find_building_type(simulation::kBuildingAlienTower, simulation::kNationAmerican);
    if (b->research != 0 && b->research <= simulation::Definitions.def_techs.count)
      type = simulation::find_building_type(simulation::Definitions.def_techs.techs[b->research].lab, b->nation);
    name = "Buildings\\work\\" + BuildingSoundName(type);
    loop = true;
  }
  // Reached by idle buildings and also by production or research that cannot run, for example when
  // power is short. An empty building plays its own selection sound, one whose first occupant is
  // not a person plays select12.wav, and one with a person first stays silent. Occupants count
  // from 1.
  if (name.empty()) {
    if (b->occupant_count == 0) {
      name = "Buildings\\select\\" + BuildingSoundName(b->druh);
    } else if (!simulation::is_person(b->occupants[1].get())) {
      name = "Buildings\\select\\select12.wav";
    } else {
      return;
    }
  }
  PlayUnitEffect(building, kSlotVoice, name, loop, false);
}

void RestartBuildingSound(PQMUnit building) {
  if (building == nullptr) return;
  // BuildingSound leaves an occupied voice slot alone, so without this stop the old activity's
  // sound would go on.
  if (Slot(building, kSlotVoice) != -1) stop_unit_loops(building);
  BuildingSound(building);
}

// --- Special and other effect sounds ---------------------------------------------------------

void unit_special_sound(PQMUnit object, int32_t type) {
  static constexpr const char* kFiles[] = {
      "People\\Weapons\\MakeInvisible.wav", "People\\Weapons\\Teleportation.wav",
      "People\\Weapons\\Teleportation2.wav", "Nature\\ApeAttack.wav",
      "Nature\\tiger\\selekce.wav",           "Nature\\TigerAttack.wav",
      "Nature\\Vakomys\\selekce.wav",         "Nature\\Vakomys\\death.wav",
      "Nature\\MastodontAttack.wav",          "Buildings\\select\\EON.wav",
      "Buildings\\work\\EON.wav"};
  // type is the index into kFiles, so the order of its 11 entries must stay as it is and a new
  // entry needs this limit raised.
  if (type < 0 || type > 10) return;
  PlayUnitEffect(object, kSlotSelect, kFiles[type], false, false);
}

void unit_yell_sound(PQMUnit object, int32_t type) {
  if (type != 1 || object == nullptr) return;
  const auto [x, y] = ObjectSoundPosition(*object);
  // The handle is not kept, so the yell stays where it began and does not disturb the sounds in
  // the object's slots.
  SoundPlayAt("Effects\\Nature\\ApemanYell.wav", x, y, false, Media.sounds.effectsVolume, false);
}

void PlayExplosionSound(std::string_view name, int32_t x, int32_t y, bool positional) {
  const std::string file = "Effects\\Explosions\\" + std::string(name);
  if (positional) {
    SoundPlayAt(file, x / 10, y / 10, false, Media.sounds.effectsVolume, false);
  } else {
    SoundPlayGlobal(file, false, Media.sounds.effectsVolume, false);
  }
}

void PlayDetectionSound(bool flag) {
  if (!flag) SoundPlayGlobal("Effects\\Explosions\\Detection\\Detection.wav", false, Media.sounds.speechVolume, false);
}

// --- Areas ---------------------------------------------------------------------------------------

void StartAreaSounds() {
  // The list is not cleared first, so a second call without StopAreaSounds would start the same
  // areas again. Areas beyond the limit get no sound.
  for (int32_t n = 1; n <= map::MapModel.AreaCount && Media.sounds.areaSounds.size() < kMaxAreaSounds; ++n) {
    const std::string& name = map::AreaAt(n).name;
    if (foundation::UpperCase(foundation::Copy(name, 1, 5)) != "#SND#") continue;
    // The text after the five-character prefix is the file: "#SND#river" plays
    // "Effects\Nature\river". It starts at kSilentVolume, and update_sound_positions sets the
    // volume by distance.
    const int32_t h =
        SoundPlayGlobal("Effects\\Nature\\" + foundation::Copy(name, 6, 1 << 20), true, kSilentVolume, true);
    Media.sounds.areaSounds.emplace_back(h, n);
  }
}

void StopAreaSounds() {
  for (const auto& [handle, area] : Media.sounds.areaSounds) SoundStop(handle, false);
  Media.sounds.areaSounds.clear();
}

// --- Script sounds ---------------------------------------------------------------------------------

int32_t PlaySoundAt(int32_t x, int32_t y, std::string_view name, bool loop) {
  return SoundPlayAt(name, x / 10, y / 10, loop, Media.sounds.effectsVolume, false);
}

int32_t play_sound_xy(std::string_view name, int32_t x, int32_t y, bool loop) {
  // The test uses the unscaled x, before PlaySoundAt divides by 10; y is ignored in this case.
  if (x == -100) return SoundPlayGlobal(name, loop, Media.sounds.effectsVolume, false);
  return PlaySoundAt(x, y, name, loop);
}

void StopScriptSound(int32_t handle) { SoundEndLoop(handle); }

void PlayScriptSound(std::string_view name) { SoundPlayGlobal(name, false, Media.sounds.effectsVolume, false); }

// --- Name look-ups -----------------------------------------------------------------------------------

std::string NationSoundFolder(int32_t nation) {
  switch (nation) {
    case simulation::kNationAmerican: return "am\\";
    case simulation::kNationArabian: return "ar\\";
    case simulation::kNationRussian: return "ru\\";
    default: return std::string();
  }
}

bool FindLocalizedFile(foundation::TPak* set, std::string& name, std::string_view folder, std::string_view extension) {
  if (set == nullptr) return false;
  const std::string f(folder);
  // The plain folder comes last, as the part "\". A folder that already ends in a backslash then
  // gets a double one, which CollapseBackslashes removes.
  for (const std::string& part : {foundation::ProcessState.mediaLangSuffix, foundation::ProcessState.mediaLangSuffix2, std::string("\\")}) {
    const std::string path = CollapseBackslashes(f + part + name);
    if (SetHolds(set, path + std::string(extension))) {
      // On success name gains the folder but not the extension: "x1" found in the plain "Dialogs"
      // folder becomes "Dialogs\x1". On failure it stays unchanged, so callers can try the next
      // folder or set with it.
      name = path;
      return true;
    }
  }
  return false;
}

bool FindLanguageSound(foundation::TPak* set, std::string& name, std::string_view folder) {
  return FindLocalizedFile(set, name, folder, ".wav");
}

bool find_dialog_sound(std::string& name) {
  // Both folders of the mod set are searched before the main set, so a mod's line wins wherever it
  // lies.
  for (foundation::TPak* set : MainSets()) {
    for (const char* folder : {"Dialogs", "Sound\\Dialogs"})
      if (FindLanguageSound(set, name, folder)) return true;
  }
  return false;
}

bool FindEffectFile(std::string_view folder, std::string_view name) {
  for (foundation::TPak* set : MainSets()) {
    for (const std::string& f : {std::string(folder), "Sound\\" + std::string(folder)}) {
      // FindLanguageSound rewrites the name it finds, so it gets a fresh copy in each round.
      std::string n(name);
      if (FindLanguageSound(set, n, f)) return true;
    }
  }
  return false;
}

std::string EffectPathWithNation(std::string_view prefix, std::string_view name, std::string_view nationFolder) {
  const std::string p(prefix), n(name), own(nationFolder);
  // The order is the nation's own folder, the plain folder, then American, Arabian and Russian. A
  // "gun" for "ru\" that exists only under "am\" gives "Vehicles\am\gun". The result has neither
  // "Effects\" nor ".wav"; callers add the extension and PlayUnitEffect the folder.
  if (FindEffectFile("Effects\\" + p + own, n)) return p + own + n;
  for (const char* folder : {"", "am\\", "ar\\", "ru\\"})
    if (FindEffectFile("Effects\\" + p + folder, n)) return p + folder + n;
  // Nothing was found, so the nation's own path is returned as if it were there; an empty result
  // is not used to signal this.
  return p + own + n;
}

bool MainSoundExists(std::string_view name) {
  const std::string file = std::string(name) + ".wav";
  // Unlike MainSets, this asks the mod set whether or not a mod is active.
  return SetHolds(foundation::DataChain.soundPak.get(), file) || SetHolds(foundation::DataChain.modSoundPak.get(), file);
}

// This drops the area handles without stopping their sounds, so StopAreaSounds has to come first
// if they are to end. It also clears noSound and puts the exclamation switches back to their
// defaults.
void ResetGameSounds() { Media.sounds = TGameSoundsState{}; }

}  // namespace media
