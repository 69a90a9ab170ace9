/*
 * Fills, looks up and frees the picture sets kept in the GraphicsSets record, each with its
 * palette and shadow where it has them. There are two ways in: the load_* passes empty a group and
 * load it whole, while the priprav_grafiku_* routines load what one object needs and leave a
 * filled slot alone. InitGraphicsSets hooks the second way into the simulation, so a new object
 * gets its pictures first and then its palettes, which are made from them. Palettes are raw
 * pointers that go back through unregister_palette, so a slot has to be emptied with Free before
 * its storage is dropped. load_all_graphics leaves the slots of people, buildings, vehicles and
 * surroundings empty until an object asks for them.
 */
#include "graphics/layers/sets/graphics_sets.h"

#include "foundation/hook_ledger.h"
#include "foundation/path_names.h"
#include "simulation/objects/simulation_objects_hooks.h"

#include <algorithm>
#include <exception>
#include <string>

#include "foundation/engine_start.h"
#include "foundation/errors.h"
#include "foundation/global_owner.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "graphics/layers/graphics_files.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/layers/sets/side_palettes.h"
#include "graphics/layers/terrain_textures.h"
#include "graphics/layers/sets/vehicle_portraits.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/world_links.h"
#include "foundation/process_helpers.h"
#include "simulation/definitions/simulation_definitions_hooks.h"
#include "simulation/definitions/game_ids.h"

namespace graphics {

namespace {

constexpr const char* kUnit = "UGr";

// Both bounds belong to the range: a table of N entries counted from 0 is checked with 0 and N -
// 1.
int32_t Checked(int64_t value, int64_t low, int64_t high) { return foundation::RangeChecked(value, low, high); }

// For subscripts. The low bound follows the table: weapons count from 1 (1..200), a person's
// nation from 0 (0..3).
size_t Index(int64_t value, int64_t low, int64_t high) { return static_cast<size_t>(Checked(value, low, high)); }

std::string Name(std::string_view name, std::string_view extension) {
  return std::string(name) + std::string(extension);
}

// The result is never null. A file that could not be read shows in set->loaded, so a test of the
// pointer alone does not tell whether there are pictures.
PPicSet LoadSet(std::string_view file, std::string_view fst = {}) {
  return std::make_unique<TPicSet>(file, false, fst);
}

// The sets live as long as the process: free_all_graphics empties them, and a
// process end leaves them where they are (what their destructors would use may be
// gone by then), reachable through GraphicsSets.
TGraphicsSets& MakeSets() {
  TGraphicsSets* sets = new TGraphicsSets;
  // One entry more than there are types, so that a type number is its own index: 5 types give
  // entries 0..5. reset_building_picture_slots repeats this for a new count.
  sets->buildings.resize(static_cast<size_t>(simulation::Definitions.building_type_count) + 1);
  return *sets;
}

void FreeSet(PPicSet& set) { set.reset(); }

// For sets that have no palette or shadow beside them; slots that do go through FreeSlots.
template <size_t N>
void FreeSets(std::array<PPicSet, N>& sets) {
  for (PPicSet& s : sets) s.reset();
}

// Goes through TGrSlot::Free, so the palettes and shadows are released together with the pictures.
template <size_t N>
void FreeSlots(std::array<TGrSlot, N>& slots) {
  for (TGrSlot& s : slots) s.Free();
}

// Registers the palette of a slot that need_* has just loaded.
void Register(uint16_t* palette, int32_t kind, int32_t index, std::string_view name, int32_t sub_index) {
  // A slot whose palette did not load has nothing to register and is passed over.
  if (palette != nullptr) register_palette(palette, kind, index, name, sub_index);
}

// The body or fall set of a person (with palette and shadow), registered as kind 6.
void NeedPersonSet(TGrSlot& slot, const std::string& name, int32_t nation, int32_t human_class, int32_t sex) {
  // Definitions may give no symbol for a nation, class and sex; the slot then stays empty and
  // nothing is reported.
  if (name.empty()) return;
  // True comes back just from the call that really loaded the set, so the palette is registered
  // once and the shadow read once, however many people share the slot.
  if (need_gmz_set("people\\" + name, slot.set, slot.palette, false)) {
    // Sex is 1 or 2, so 2 * class + sex differs for each pair: class 3 gives 7 and 8, class 4
    // gives 9 and 10.
    Register(slot.palette, 6, nation, name, 2 * human_class + sex);
    load_gms_set("people\\" + name, slot.shadow, false);
  }
}

// A weapon's own set; the companion weapons load through the caller.
void NeedWeaponSet(int32_t weapon) {
  // This Index call is the range check for the whole function; the plain cast for the slot below
  // relies on it.
  const simulation::tdefweapon& def = simulation::Definitions.def_vehicles.weapons[Index(weapon, 1, 200)];
  if (def.symbol.empty()) return;
  TGrSlot& slot = GraphicsSets.weapons[static_cast<size_t>(weapon)];
  if (need_gmz_set("vehicles\\" + def.symbol, slot.set, slot.palette, false)) {
    Register(slot.palette, 7, weapon, def.symbol, 2);
  }
}


// Loads a fixed set with its palette (".gmz", ".p16").
void Fixed(TGrSlot& slot, std::string_view name) {
  // load_gmz_set replaces the pictures and the palette but does not touch a shadow, so the slot is
  // emptied completely first.
  slot.Free();
  load_gmz_set(name, slot.set, slot.palette, false);
}

// Empties the boxes too, although load_misc_sets is what fills them. load_all_graphics therefore
// has to call this before load_misc_sets; the other way round the boxes would be lost.
void FreePeople() {
  for (auto& classes : GraphicsSets.people) {
    for (auto& sexes : classes) {
      for (TPeopleSlot& s : sexes) {
        s.body.Free();
        s.fall.Free();
      }
    }
  }
  for (auto& kinds : GraphicsSets.heads) FreeSlots(kinds);
  for (auto& boxes : GraphicsSets.boxes) FreeSlots(boxes);
}

// Empties the slots but keeps the list at its length, so type numbers stay valid indexes
// afterwards. The effect sets are shared between building types and are released once, after the
// loop.
void FreeBuildings() {
  for (auto& nations : GraphicsSets.buildings) {
    for (TBuildingSlot& s : nations) {
      s.base.Free();
      FreeSlots(s.animations);
    }
  }
  FreeSlots(GraphicsSets.building_efects);
}

void FreeVehicles() {
  FreeSlots(GraphicsSets.chassis);
  for (auto& e : GraphicsSets.engines) FreeSlots(e);
  for (auto& c : GraphicsSets.controls) FreeSlots(c);
  FreeSlots(GraphicsSets.parts);
  FreeSlots(GraphicsSets.weapons);
  for (auto& w : GraphicsSets.weapon_chassis) FreeSlots(w);
}

void FreeCursors() {
  // The prepared cursor palettes go before the palettes the slots were loaded with; FreeGrass and
  // FreeProjectiles keep the same order.
  uvolni_palety_kurzoru();
  for (TCursorSlot& slot : GraphicsSets.cursors) {
    slot.set.reset();
    // Entry 0 is the palette load_cursors reads from the cursor's file. The loop leaves the other
    // entries alone.
    unregister_palette(slot.palettes[0], true);
  }
  FreeSets(GraphicsSets.click_marks);
}

void FreeSelectionMarks() {
  TSelectionMarks& m = GraphicsSets.selection;
  for (TGrSlot* s : {&m.frames, &m.hp_people, &m.hp_vehicles, &m.hp_buildings, &m.cargo, &m.partner}) s->Free();
  m.talk.reset();
}

void FreeGrass() {
  uvolni_palety_travy();
  for (auto& kinds : GraphicsSets.grass) {
    for (TGrassSets& g : kinds) {
      g.normal.Free();
      g.trampled.Free();
    }
  }
}

void FreeProjectiles() {
  uvolni_palety_projektilu();
  for (TProjectileSet& p : GraphicsSets.projectiles) p.slot.Free();
  // The list is cleared last, when each slot has given its palette back; clearing it first would
  // lose the pointers needed for that.
  GraphicsSets.projectiles.clear();
}

void FreeMisc() {
  GraphicsSets.figurky.Free();
  GraphicsSets.sada.Free();
  // These are separate copies made by load_misc_sets. Freeing the sada slot does not release them.
  for (uint16_t*& p : GraphicsSets.sada_palettes) unregister_palette(p, true);
  FreeSets(GraphicsSets.waves);
  FreeSet(GraphicsSets.person_waves);
  FreeSets(GraphicsSets.lapser);
  // The count is set back along with the sets, so that it does not promise entries that are now
  // null.
  GraphicsSets.lapser_count = 0;
  FreeSets(GraphicsSets.sibcont);
  GraphicsSets.sibcont_count = 0;
  FreeSlots(GraphicsSets.crates);
  FreeSlots(GraphicsSets.art);
  GraphicsSets.art_highest = 0;
  for (TGrSlot* s : {&GraphicsSets.b_dummy, &GraphicsSets.b_enter, &GraphicsSets.flag_cloth, &GraphicsSets.flag_pole, &GraphicsSets.flag_kirsa, &GraphicsSets.fire_flame,
                     &GraphicsSets.textiky, &GraphicsSets.flag, &GraphicsSets.double_laser}) {
    s->Free();
  }
  FreeSlots(GraphicsSets.fire_clouds);
  FreeSlots(GraphicsSets.crew);
  FreeSlots(GraphicsSets.craters);
  FreeSet(GraphicsSets.warp);
  FreeSlots(GraphicsSets.fires);
}

void FreeExplosions() {
  FreeSlots(GraphicsSets.explosions);
  FreeSets(GraphicsSets.siberite);
}

// A series of sets name + 0.. + ".gma", stopping at the first that does not load.
int32_t LoadSeries(std::array<PPicSet, 8>& sets, std::string_view name) {
  // Emptying the array first matters when the new series is shorter than the old one: the entries
  // past its end are then null and hold no leftover sets.
  FreeSets(sets);
  for (size_t i = 0; i < sets.size(); ++i) {
    PPicSet set = LoadSet(Name(name, foundation::IntToStr(static_cast<int64_t>(i)) + ".gma"));
    // The index of the first failure is also the number of sets loaded. If 0, 1 and 2 load and 3
    // does not, the result is 3 and entries 3..7 stay null; the failed set is dropped here and
    // never stored.
    if (!set->loaded) return static_cast<int32_t>(i);
    sets[i] = std::move(set);
  }
  return static_cast<int32_t>(sets.size());
}

// The position in the list is the slot number, so an entry added or removed in the middle would
// give the later slots the wrong files. The pairs show the fixed distance: "attack" is slot 1 and
// "attack-default" slot 51.
constexpr std::string_view kCursorNames[kCursorSlots] = {
    "default", "attack", "move", "heal", "RepairVehicle", "StandBy", "build", "LayMine", "RepairBuilding", "tame",
    "refuel", "Enter", "", "infect", "TameAnimal", "Patrol", "PushVehicle", "Collect", "Move-UnpassableTerrain",
    "SelectTarget", "PlaceTeleportExit", "EnterTeleport", "FollowUnit", "ZkazSiberit", "PlaceHCamera", "Select",
    "SelectBuilding", "SelectVehicle", "SelectHuman", "SelectMaterial",
    // 30..50
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    // 51..72: the default variants of the cursors 50 slots lower
    "attack-default", "Move-default", "heal-default", "RepairVehicle-default", "", "build-default", "",
    "RepairBuilding-default", "Tame-default", "refuel-default", "Enter-default", "", "", "TameAnimal-default",
    "Patrol-default", "PushVehicle-default", "Collect-default", "", "", "", "EnterTeleport-default",
    "FollowUnit-default",
    // 73..84
    "Default-CenterOnUnit", "", "", "", "", "", "", "Load-Default", "Unload-Default", "Transport-Default",
    "UnpassableTerrain-Default", "Clock"};

// The order is the logo number: load_logos stores entry k in logos[k], and logo_name answers from
// the same list.
constexpr std::string_view kLogoNames[kLogos] = {
    "sib",     "ropa",    "lab",    "mech",   "mina",   "mina_remote", "exten",  "teleportexit", "teleport",
    "power_0", "power_1", "power_2", "power_3", "benzin", "area_0",     "area_1", "area_2",       "area_3",
    "area_4",  "auto",    "remote", "weapon", "ape",    "biodetect",   "sibdetect"};

// Projectile sets in load order; the ones named with ".gma" are alpha sets
// without palette, the others come with their palette.
constexpr std::string_view kProjectilesBefore[] = {
    "projektil_bazooka_us", "projektil_end.gma",         "projektil_us",         "projektil_ar",
    "projektil_ru",         "projektil_mortar",          "projektil_balista",    "projektil_w-r-srock",
    "projektil_w-u-srock",  "projektil_srock_start.gma", "projektil_srock_end.gma", "projektil_w-u-rocket",
    "projektil_w-r-rocket", "projektil_w-a-rocket"};
// Loaded after priprav_palety_projektilu has run. Both names end in ".gma", so neither brings a
// palette that step could have used.
constexpr std::string_view kProjectilesAfter[] = {"oblacky.gma", "plamenomet.gma"};

void LoadProjectile(std::string_view name) {
  TProjectileSet& p = GraphicsSets.projectiles.emplace_back();
  // The name is kept as listed, extension included, so projectile_set finds "projektil_end.gma"
  // but not "projektil_end".
  p.name = std::string(name);
  const std::string path = "efects\\missiles\\" + std::string(name);
  if (name.ends_with(".gma")) {
    // The name already carries its extension here, while load_gmz_set in the other branch adds
    // ".gmz" and ".p16" itself.
    p.slot.set = LoadSet(path);
  } else {
    load_gmz_set(path, p.slot.set, p.slot.palette, false);
  }
}

// The position is the row in GraphicsSets.boxes. load_misc_sets adds a number from 1 to 4 to the
// name, as in "u-m-eng-box3".
constexpr std::string_view kBoxNames[7] = {"opicak-box", "u-m-eng-box", "u-f-eng-box", "a-m-eng-box",
                                       "a-f-eng-box", "r-m-eng-box", "r-f-eng-box"};

}  // namespace

TGraphicsSets& GraphicsSets = MakeSets();

// Each of these five names also stands in kProjectilesBefore with the same spelling, so the sets
// are loaded by the time priprav_palety_projektilu runs. A name changed in one list has to be
// changed in the other.
const std::array<std::string_view, 5> kProjectilePaletteSets = {
    "projektil_w-r-srock", "projektil_w-u-srock", "projektil_w-u-rocket", "projektil_w-r-rocket",
    "projektil_w-a-rocket"};

// May be called on a slot that was never filled; the fixed loads do so on their first run. The
// palette is given back through the registry and not deleted here, because the slot holds a plain
// pointer to it.
void TGrSlot::Free() {
  set.reset();
  unregister_palette(palette, true);
  shadow.reset();
}

// --- Set-loading helpers ---------------------------------------------------------

void load_gmx_set(std::string_view name, PPicSet& set, uint16_t*& palette) {
  // The old pictures and palette go before anything is read, so a failed load never leaves the
  // previous set on show under the new name.
  set.reset();
  unregister_palette(palette, true);
  // Tested after the release on purpose: an empty name empties the slot and leaves set null.
  if (name.empty()) return;
  set = LoadSet(Name(name, ".gmx"));
  palette = load_palfile(Name(name, ".p16"));
}

// The name comes without extension: "people\\sada" reads people\\sada.gmz and people\\sada.p16,
// and with with_index also passes people\\sada.fst to the set.
void load_gmz_set(std::string_view name, PPicSet& set, uint16_t*& palette, bool with_index) {
  set.reset();
  unregister_palette(palette, true);
  if (name.empty()) return;
  set = LoadSet(Name(name, ".gmz"), with_index ? Name(name, ".fst") : std::string());
  palette = load_palfile(Name(name, ".p16"));
}

void load_gms_set(std::string_view name, PPicSet& set, bool with_index) {
  set.reset();
  if (name.empty()) return;
  set = LoadSet(Name(name, ".gms"), with_index ? Name(name, ".fst") : std::string());
}

void load_gma_set(std::string_view name, PPicSet& set, bool with_index) {
  set.reset();
  if (name.empty()) return;
  set = LoadSet(Name(name, ".gma"), with_index ? Name(name, ".fst") : std::string());
}

// The shadow has no palette of its own. All three parts are replaced together, so a shadow never
// stays behind with other pictures.
void load_gmz_gms_set(std::string_view name, PPicSet& set, uint16_t*& palette, PPicSet& shadow) {
  load_gmz_set(name, set, palette, false);
  load_gms_set(name, shadow, false);
}

// Loads on the first request. True means that this very call loaded the pictures, not that
// pictures are present. A file that failed still leaves a set in the slot, so it is not tried
// again until the slot is emptied.
bool need_gmx_set(std::string_view name, PPicSet& set, uint16_t*& palette) {
  if (set != nullptr) return false;
  load_gmx_set(name, set, palette);
  return set != nullptr && set->loaded;
}

// Callers use the true result as the moment to register the palette; a repeated request returns
// false and registers nothing twice. An empty name leaves set null and also gives false.
bool need_gmz_set(std::string_view name, PPicSet& set, uint16_t*& palette, bool with_index) {
  if (set != nullptr) return false;
  load_gmz_set(name, set, palette, with_index);
  return set != nullptr && set->loaded;
}

// The main set alone decides whether anything is loaded and what is returned. A shadow that is
// missing does not make the call fail.
bool need_gmz_gms_set(std::string_view name, PPicSet& set, uint16_t*& palette, PPicSet& shadow) {
  if (set != nullptr) return false;
  load_gmz_gms_set(name, set, palette, shadow);
  return set != nullptr && set->loaded;
}

// --- Names and lookups -------------------------------------------------------------

std::string_view cursor_slot_name(int32_t slot) {
  // A number outside 0..kCursorSlots - 1 gives an empty view, the same answer as a slot that has
  // no cursor file.
  return slot >= 0 && slot < kCursorSlots ? kCursorNames[slot] : std::string_view();
}

std::string_view logo_name(int32_t n) { return n >= 0 && n < kLogos ? kLogoNames[n] : std::string_view(); }

// Compares names one by one and returns null for an unknown one. The pointer leads into the
// projectile list, so it must not be kept across load_projectiles or free_all_graphics, which
// clear that list.
TGrSlot* projectile_set(std::string_view name) {
  for (TProjectileSet& p : GraphicsSets.projectiles) {
    if (p.name == name) return &p.slot;
  }
  return nullptr;
}

void reset_building_picture_slots(int32_t count) {
  // Must come before the list is cleared, since the palettes are released through the slots.
  FreeBuildings();
  GraphicsSets.buildings.clear();
  // A negative count is treated as 0, so at least entry 0 exists: -1 gives one entry, 5 gives six.
  // Clearing first means that no old entry survives the resize.
  GraphicsSets.buildings.resize(static_cast<size_t>(std::max(count, 0)) + 1);
}

namespace {

// A freed person, vehicle or building gives its palettes back.
void FreeObjectPalettes(simulation::PQMUnit object) {
  // A null part means that the object is not of that kind; an object of none of the three kinds is
  // left as it is.
  if (simulation::TQMHuman* person = simulation::person_part(object)) uvolni_palety_cloveka(person);
  if (simulation::TQMVehicle* vehicle = simulation::vehicle_part(object)) uvolni_palety_vozidla(vehicle);
  if (simulation::TQMBuilding* building = simulation::building_part(object)) uvolni_palety_budovy(building);
}

// A new person, vehicle or building: its pictures, then its palettes, which are
// copies of theirs coloured for its side. Pictures that cannot be loaded leave it
// drawn without them, with a log line.
void PrepareObjectPictures(simulation::PQMUnit object) {
  // An exception skips the remaining steps for this object, the palette step included, as there
  // may be no pictures to copy colours from. Sets loaded before it stay in their slots.
  try {
    if (simulation::TQMHuman* person = simulation::person_part(object)) {
      priprav_grafiku_cloveka(person);
      priprav_paletu_pro_cloveka(person);
    } else if (simulation::TQMVehicle* vehicle = simulation::vehicle_part(object)) {
      priprav_grafiku_vozidla(vehicle);
      // Needed beside the call above: for a weapon with modify_chassis set,
      // priprav_grafiku_vozidla loads just the combined weapon and chassis pictures, not the
      // weapon's own. For other weapons this second request finds the slot filled and does
      // nothing.
      if (vehicle->weapon != 0) priprav_grafiku_zbrane(vehicle->weapon);
      priprav_paletu_pro_vozidlo(vehicle);
    } else if (simulation::TQMBuilding* building = simulation::building_part(object)) {
      priprav_grafiku_budovy(building);
      priprav_paletu_pro_budovu(building);
    }
  } catch (const std::exception& e) {
    // The exception ends here, so the code that creates the object carries on without knowing that
    // pictures are missing.
    foundation::WriteLog(13, std::string("The pictures of a new object are missing: ") + e.what());
  }
}

}  // namespace

void InitGraphicsSets() {
  foundation::SetHook(simulation::SimulationObjectsHooks.prepare_object_pictures, PrepareObjectPictures);
  foundation::SetHook(simulation::SimulationDefinitionsHooks.building_slots_reset, reset_building_picture_slots);
  foundation::SetHook(simulation::SimulationObjectsHooks.flag_palette_prepare, graphics::priprav_paletu_pro_vlajku);
  foundation::SetHook(simulation::SimulationObjectsHooks.flag_palette_release, graphics::uvolni_paletu_vlajky);
  foundation::SetHook(simulation::SimulationObjectsHooks.free_object_palettes, FreeObjectPalettes);
  // Comes last, so that the building_slots_reset hook is already in place when the tables are
  // reset.
  simulation::reset_building_tables();
}

// --- Fixed loads -------------------------------------------------------------------

void load_misc_sets() {
  Fixed(GraphicsSets.figurky, "people\\figurky2");
  Fixed(GraphicsSets.sada, "people\\sada");
  // Released outside the test below, so that copies of an earlier palette do not outlive it when
  // the new one fails to load.
  for (uint16_t*& p : GraphicsSets.sada_palettes) unregister_palette(p, true);
  if (GraphicsSets.sada.palette != nullptr) {
    static constexpr RGB8 kLight[3] = {{208, 208, 255}, {255, 255, 208}, {255, 208, 208}};
    for (size_t k = 0; k < 3; ++k) {
      // Each copy differs from the loaded palette in entry 3 alone, which gets a bluish, a
      // yellowish or a reddish light tone. The loaded palette itself gets a neutral grey there
      // after the loop.
      GraphicsSets.sada_palettes[k] = NewPaletteCopy(GraphicsSets.sada.palette, "sada");
      GraphicsSets.sada_palettes[k][3] = RGBTo16(kLight[k].r, kLight[k].g, kLight[k].b);
    }
    GraphicsSets.sada.palette[3] = RGBTo16(208, 208, 208);
  }
  for (size_t i = 0; i < GraphicsSets.waves.size(); ++i) {
    // The files are numbered from 2: waves[0] is vlnka_2. The name carries its own extension, so
    // LoadSet is called directly and no palette is read.
    GraphicsSets.waves[i] = LoadSet("misc\\vlnky\\vlnka_" + foundation::IntToStr(static_cast<int64_t>(i) + 2) + ".gmq");
  }
  GraphicsSets.person_waves = LoadSet("misc\\vlnky_clovicka.gma");
  GraphicsSets.lapser_count = LoadSeries(GraphicsSets.lapser, "efects\\lapser\\time_lapser_");
  GraphicsSets.sibcont_count = LoadSeries(GraphicsSets.sibcont, "efects\\sibcont\\sibcont_");
  for (int32_t k = 1; k <= 3; ++k) {
    // Crates are stored from index 0 (box1 in entry 0), unlike the art sets below, where art1 is
    // in entry 1.
    TGrSlot& crate = GraphicsSets.crates[static_cast<size_t>(k - 1)];
    const std::string name = "box" + foundation::IntToStr(k);
    Fixed(crate, "misc\\" + name);
    make_fog_palette(crate.palette);
    Register(crate.palette, 10, 1, name, k);
  }
  GraphicsSets.art_highest = 0;
  for (int32_t k = 1; k <= 10; ++k) {
    TGrSlot& art = GraphicsSets.art[static_cast<size_t>(k)];
    const std::string name = "art" + foundation::IntToStr(k);
    Fixed(art, "misc\\" + name);
    make_fog_palette(art.palette);
    // The crates took sub-indexes 1..3 under the same kind and index, so the art sets follow at
    // 4..13.
    Register(art.palette, 10, 1, name, k + 3);
    // Keeps the highest number that loaded, not how many did. With art1, art2 and art5 present it
    // ends at 5, so a reader still has to test entries 3 and 4 with Loaded().
    if (art.Loaded()) GraphicsSets.art_highest = k;
  }
  Fixed(GraphicsSets.b_dummy, "misc\\b-dummy");
  Fixed(GraphicsSets.b_enter, "misc\\b-enter");
  make_red_green_palette(GraphicsSets.b_enter.palette);
  Fixed(GraphicsSets.flag_cloth, "misc\\vlajka-vlajka");
  Fixed(GraphicsSets.flag_pole, "misc\\vlajka-zerd");
  Fixed(GraphicsSets.flag_kirsa, "misc\\vlajka-kirsa");
  // Painted before make_fog_palette runs over the three flags, so that step works on a palette
  // that already has the side colour.
  PaintRun(GraphicsSets.flag_kirsa.palette, 1, SideColour(3));
  for (TGrSlot* flag : {&GraphicsSets.flag_cloth, &GraphicsSets.flag_pole, &GraphicsSets.flag_kirsa}) make_fog_palette(flag->palette);
  for (size_t k = 0; k < GraphicsSets.fire_clouds.size(); ++k) {
    Fixed(GraphicsSets.fire_clouds[k], "efects\\ohen\\obl" + foundation::IntToStr(static_cast<int64_t>(k)));
  }
  Fixed(GraphicsSets.fire_flame, "efects\\ohen\\plamen");
  // The crew sets are stored under their file number, 1 to 4; entry 0 is not filled here.
  for (int32_t k = 1; k <= 4; ++k) Fixed(GraphicsSets.crew[static_cast<size_t>(k)], "misc\\crew" + foundation::IntToStr(k));
  Fixed(GraphicsSets.textiky, "misc\\textiky");
  for (int32_t n = 1; n <= 4; ++n) {
    for (size_t b = 0; b < 7; ++b) {
      const std::string name = std::string(kBoxNames[b]) + foundation::IntToStr(n);
      TGrSlot& box = GraphicsSets.boxes[b][static_cast<size_t>(n)];
      Fixed(box, "people\\" + name);
      // The numbers are the same for all 28 boxes, so the name is what tells their registrations
      // apart.
      Register(box.palette, 10, 1, name, 1);
    }
  }
  static constexpr std::string_view kCraters[4] = {"craters_rocket", "craters_car", "craters_building_small",
                                                   "craters_building_big"};
  for (size_t k = 0; k < 4; ++k) Fixed(GraphicsSets.craters[k], "efects\\craters\\" + std::string(kCraters[k]));
  Fixed(GraphicsSets.flag, "misc\\vlajka");
  Fixed(GraphicsSets.double_laser, "efects\\lasers\\dlaser");
  GraphicsSets.warp = LoadSet("efects\\warp\\warp2.gmt");
}

void load_fires() {
  FreeSlots(GraphicsSets.fires);
  // Fires are numbered from 1, in the definitions and in the slots alike. A number without a
  // symbol leaves its slot empty and does not shift the others.
  for (size_t k = 1; k <= 10; ++k) {
    const std::string& name = simulation::Definitions.def_vehicles.fire_symbols[k];
    if (!name.empty()) load_gmz_set("efects\\fires\\" + name, GraphicsSets.fires[k].set, GraphicsSets.fires[k].palette, false);
  }
}

void load_explosions() {
  FreeExplosions();
  // Limits the loop to the slots used here: with 70 explosions defined, numbers 1..50 are loaded
  // and the rest have no pictures.
  const int32_t count = std::min(simulation::Definitions.def_explosions.count, 50);
  for (int32_t k = 1; k <= count; ++k) {
    const std::string& name = simulation::Definitions.def_explosions.entries[static_cast<size_t>(k)].name;
    TGrSlot& slot = GraphicsSets.explosions[static_cast<size_t>(k)];
    if (!name.empty()) load_gmz_set("efects\\explosions\\" + name, slot.set, slot.palette, false);
  }
  for (size_t k = 0; k < GraphicsSets.siberite.size(); ++k) {
    // The file number has two digits: 7 becomes "07", 12 stays "12".
    const std::string number = (k < 10 ? "0" : "") + foundation::IntToStr(static_cast<int64_t>(k));
    GraphicsSets.siberite[k] = LoadSet("efects\\sib\\sib_new_" + number + ".gma");
  }
}

void load_projectiles() {
  FreeProjectiles();
  for (std::string_view name : kProjectilesBefore) LoadProjectile(name);
  // Stands between the two lists because the sets that come with a palette are all in the first
  // one and have been read by now.
  priprav_palety_projektilu();
  for (std::string_view name : kProjectilesAfter) LoadProjectile(name);
}

void load_cursors() {
  FreeCursors();
  static constexpr std::string_view kClick[3] = {"kliknahex_g", "kliknahex_r", "kliknahex_y"};
  for (size_t k = 0; k < 3; ++k) GraphicsSets.click_marks[k] = LoadSet("misc\\" + std::string(kClick[k]) + ".gma");
  for (int32_t slot = 0; slot < kCursorSlots; ++slot) {
    const std::string_view name = kCursorNames[slot];
    // The slot stays as FreeCursors left it, without a set; cursor_slot_name gives an empty name
    // for it as well.
    if (name.empty()) continue;
    TCursorSlot& c = GraphicsSets.cursors[static_cast<size_t>(slot)];
    load_gmx_set("cursors\\" + std::string(name), c.set, c.palettes[0]);
  }
  // A loop of its own, so that each slot's file palette is loaded before any group is prepared.
  // Groups count from 1, while slots count from 0.
  for (int32_t group = 1; group <= kCursorSlots; ++group) priprav_palety_kurzoru(group);
}

void load_logos() {
  FreeSets(GraphicsSets.logos);
  for (size_t k = 0; k < GraphicsSets.logos.size(); ++k) {
    GraphicsSets.logos[k] = LoadSet("misc\\loga\\logo_" + std::string(kLogoNames[k]) + ".gma");
  }
}

void load_selection_marks() {
  FreeSelectionMarks();
  TSelectionMarks& m = GraphicsSets.selection;
  const std::pair<TGrSlot*, const char*> gmx[] = {{&m.frames, "ramecky"},      {&m.hp_people, "hp_lidi"},
                                                   {&m.hp_vehicles, "hp_auta"},  {&m.hp_buildings, "hp_budovy"},
                                                   {&m.cargo, "naklad"},         {&m.partner, "partner"}};
  for (const auto& [slot, name] : gmx) load_gmx_set("misc\\selekce\\" + std::string(name), slot->set, slot->palette);
  m.talk = LoadSet("misc\\talk.gma");
}

void load_grass_sets() {
  FreeGrass();
  // At most 10 types with 16 untrampled and 16 trampled kinds each are loaded, however many the
  // definitions hold. Types and kinds both count from 1.
  for (int32_t t = 1; t <= std::min(simulation::Definitions.def_max_grass, 10); ++t) {
    const simulation::tdefgrasstype& type = simulation::Definitions.def_grass.types[static_cast<size_t>(t)];
    const std::string display = simulation::definition_display_name(type.name);
    for (int32_t k = 1; k <= std::min<int32_t>(type.untrampled_count, 16); ++k) {
      const std::string& kind = type.untrampled[static_cast<size_t>(k)];
      TGrSlot& slot = GraphicsSets.grass[static_cast<size_t>(t)][static_cast<size_t>(k)].normal;
      // A gap in the list keeps its number, so k still matches the definition for the kinds after
      // it.
      if (kind.empty()) continue;
      load_gmz_set("grass\\" + kind, slot.set, slot.palette, false);
      // k starts again at 1 for each type and for the trampled kinds, so the type's display name
      // and the word "trampled" in the registered name keep the entries apart.
      Register(slot.palette, 2, 4, display + ": " + kind + " (4)", k);
    }
    for (int32_t k = 1; k <= std::min<int32_t>(type.trampled_count, 16); ++k) {
      const std::string& kind = type.trampled[static_cast<size_t>(k)];
      TGrSlot& slot = GraphicsSets.grass[static_cast<size_t>(t)][static_cast<size_t>(k)].trampled;
      if (kind.empty()) continue;
      load_gmz_set("grass\\" + kind, slot.set, slot.palette, false);
      Register(slot.palette, 2, 4, display + ", trampled: " + kind + " (4)", k);
    }
  }
}

// --- Whole-graphics passes ---------------------------------------------------------

void load_all_graphics() {
  create_vehicle_portrait_layer();
  // These four groups are emptied and not refilled here, apart from the boxes in load_misc_sets.
  // Their pictures come back when the priprav_grafiku_* routines are next called for an object.
  FreePeople();
  FreeBuildings();
  FreeVehicles();
  FreeSlots(GraphicsSets.enviroment);
  load_misc_sets();
  load_fires();
  load_explosions();
  // In this pass the terrain textures are loaded for the editor program alone.
  if (foundation::ProcessState.isEditorProgram) load_terrain_textures();
  load_projectiles();
  load_cursors();
  load_logos();
  load_selection_marks();
  load_grass_sets();
}

void free_all_graphics() {
  free_vehicle_portrait_layer();
  FreePeople();
  FreeBuildings();
  FreeVehicles();
  FreeSlots(GraphicsSets.enviroment);
  FreeExplosions();
  FreeCursors();
  FreeSelectionMarks();
  FreeSets(GraphicsSets.logos);
  FreeGrass();
  FreeProjectiles();
  // Also the fixed sets the passes above do not name, so that a later load starts
  // from empty slots instead of leaking the earlier sets.
  FreeMisc();
}

// --- On-demand loaders ---------------------------------------------------------------

void priprav_grafiku_cloveka(simulation::TQMHuman* person) {
  const int32_t n = person->nation, c = person->class_, s = person->sex;
  // The sex is checked here because it is used as a plain index below; nation and class are
  // checked by Index in the next statement, before the definition is read with the same numbers.
  QUEL_ASSERT(s == 1 || s == 2, "nezname pohlavi jednotky pri priprave hlav pro clovicka", kUnit);
  TPeopleSlot& slot = GraphicsSets.people[Index(n, 0, 3)][Index(c, 1, 99)][static_cast<size_t>(s)];
  const simulation::tdefclass& def = simulation::Definitions.def_people.classes[static_cast<size_t>(c)];
  const std::string& name = def.symbols[static_cast<size_t>(n)][static_cast<size_t>(s)];
  NeedPersonSet(slot.body, name, n, c, s);
  // The test has to be made on the bare name. With "-fal" added the name is no longer empty, and
  // NeedPersonSet would go looking for a file called "-fal".
  if (!name.empty()) NeedPersonSet(slot.fall, name + "-fal", n, c, s);

  const int32_t f = Checked(person->color_digit, 1, 9);
  TGrSlot& head = GraphicsSets.heads[static_cast<size_t>(s)][static_cast<size_t>(f)];
  // Heads depend on sex and colour digit, not on nation or class, so people share them: sex 1 with
  // digit 3 uses "people\\m-3head".
  need_gmz_set(std::string(s == 1 ? "people\\m-" : "people\\w-") + foundation::IntToStr(f) + "head", head.set,
               head.palette, false);

  // A body set should hold six pictures per animation: 20 animations need 120. A different count
  // gives a warning and the pictures are still used; class 20 is exempt. Loaded() is tested before
  // Count() because the set may be null.
  if (c != 20 && slot.body.Loaded() && slot.body.set->Count() != 6 * def.anim_count) {
    const int32_t k = def.anim_count;
    foundation::ShowWarning(true, "unit:" + foundation::IntToStr(person->cislo) + " narod:" + foundation::IntToStr(n) +
                                      "povolani:" + foundation::IntToStr(c) + "pohlaqv:" + foundation::IntToStr(s) +
                                      " " + name + ".count=" + foundation::IntToStr(slot.body.set->Count()) +
                                      " != 6*" + foundation::IntToStr(k) + "(" + foundation::IntToStr(6 * k) + ")");
  }
}

void priprav_grafiku_mrtvoly(simulation::TCorpse* corpse) {
  // A corpse with a chassis is a wreck: it needs the chassis pictures and shadow alone, and the
  // fields for a person are not looked at.
  if (corpse->chassis != 0) {
    const int32_t ch = Checked(corpse->chassis, 1, 100);
    const std::string& symbol = simulation::Definitions.def_vehicles.chassis[static_cast<size_t>(ch)].symbol;
    TGrSlot& slot = GraphicsSets.chassis[static_cast<size_t>(ch)];
    if (!symbol.empty() && need_gmz_gms_set("vehicles\\p-" + symbol, slot.set, slot.palette, slot.shadow)) {
      Register(slot.palette, 7, ch, symbol, 1);
    }
    return;
  }
  const int32_t n = corpse->nation, c = corpse->class_, s = corpse->sex;
  TPeopleSlot& slot = GraphicsSets.people[Index(n, 0, 3)][Index(c, 1, 99)][Index(s, 1, 2)];
  const std::string& name = simulation::Definitions.def_people.classes[static_cast<size_t>(c)]
                                .symbols[static_cast<size_t>(n)][static_cast<size_t>(s)];
  // A dead person needs just the fall pictures, so the body set is not loaded for it. The bare
  // name is tested for the same reason as in priprav_grafiku_cloveka.
  if (!name.empty()) NeedPersonSet(slot.fall, name + "-fal", n, c, s);
}

void priprav_grafiku_zbrane(int32_t weapon) {
  // The weapon must be 1..200. Zero stands for no weapon and fails the range check, so the callers
  // test for it first.
  NeedWeaponSet(weapon);
  // Weapons of these kinds draw with a companion weapon's pictures too. The
  // companion is loaded by itself, never through this routine again.
  const int32_t base = simulation::base_weapon(weapon);
  // The test is on the base weapon, so variants that share base 8 get the companion as well.
  if (base == 8) NeedWeaponSet(15);
  if (base == 48) NeedWeaponSet(55);
}

void priprav_grafiku_budovy(simulation::TQMBuilding* building) {
  // The building's own type comes first. The modules below are building types too, with sets of
  // their own, and are loaded for the nation of the building they belong to.
  priprav_grafiku_typu_budovy(building->druh, building->nation);
  if (building->turret_weapon != 0) priprav_grafiku_zbrane(building->turret_weapon);
  if (building->has_modules) {
    for (const int32_t module : {building->module1, building->module2}) {
      if (module != 0) priprav_grafiku_typu_budovy(module, building->nation);
    }
  }
}

namespace {

// The folder of a building type's sets and the suffix of its direction; the
// picture name is the type's symbol, or its IDENT when it has none. Both come
// from the definitions, so the folder goes through the name normaliser.
struct TBuildingNames {
  std::string folder;  // ...\b-<picture>\ .
  std::string picture;
  std::string suffix;
};

TBuildingNames BuildingNames(const simulation::tdefbuilding& def, int32_t type, int32_t nation) {
  const char* folder = def.nation == simulation::kNationAmerican  ? "buildings\\Us\\"
                       : def.nation == simulation::kNationArabian ? "buildings\\Ar\\"
                       : def.nation == simulation::kNationRussian ? "buildings\\Ru\\"
                                                                  : nullptr;
  QUEL_ASSERT(folder != nullptr,
              "neznama narodnost budovy pri priprave obrazku pro budovu <" + def.name + " - " +
                  foundation::IntToStr(type) + " - " + foundation::IntToStr(nation) + ">",
              kUnit);
  TBuildingNames names;
  names.picture = def.symbol.empty() ? def.ident : def.symbol;
  // A nation-independent type has one set of files for all nations. The slots are still kept per
  // nation, so each nation that uses it loads its own copy.
  names.suffix = def.nation_independent ? "" : "_" + foundation::IntToStr(nation);
  names.folder = foundation::NormaliseDataName(std::string(folder) + "b-" + names.picture, "building pictures") + "\\";
  return names;
}

}  // namespace

void priprav_grafiku_typu_budovy(int32_t type, int32_t nation) {
  const simulation::tdefbuilding& def = simulation::building_definition(type);
  // Checked against the picture list itself, because that list has its own length and the plain
  // cast below relies on it.
  Checked(type, 0, static_cast<int64_t>(GraphicsSets.buildings.size()) - 1);
  const size_t n = Index(nation, 0, 5);
  const TBuildingNames names = BuildingNames(def, type, nation);
  const std::string base = names.folder + "b-" + names.picture + names.suffix;
  TBuildingSlot& slot = GraphicsSets.buildings[static_cast<size_t>(type)][n];
  // The files are looked up just while the slot is empty, so later calls cost no disk access. The
  // failure names the exact file, which need_gmz_gms_set would not do: it simply returns false.
  if (slot.base.Empty()) {
    for (const char* extension : {".gmz", ".gms", ".p16"}) {
      QUEL_ASSERT(PictureFileExists(base + extension), base + extension + " does not exist", kUnit);
    }
  }
  if (need_gmz_gms_set(base, slot.base.set, slot.base.palette, slot.base.shadow)) {
    Register(slot.base.palette, 8, type, def.symbol, 1);
  }
  // Runs even when the main set was there already. Repeats are cheap, because filled effect slots
  // are left alone.
  for (const int32_t effect_number : def.animations[n]) priprav_grafiku_efektu_budovy(type, nation, effect_number);
}

void priprav_grafiku_efektu_budovy(int32_t type, int32_t nation, int32_t effect_number) {
  const simulation::tdefbuilding& def = simulation::building_definition(type);
  Checked(type, 0, static_cast<int64_t>(GraphicsSets.buildings.size()) - 1);
  const size_t n = Index(nation, 0, 5);
  TBuildingSlot& slot = GraphicsSets.buildings[static_cast<size_t>(type)][n];
  // The sign of the number chooses the source: -3..-1 are the type's own animations, 0..300 are
  // effects shared between types, and anything else is ignored.
  if (effect_number >= -3 && effect_number <= -1) {
    const int32_t effect = -effect_number;
    const TBuildingNames names = BuildingNames(def, type, nation);
    TGrSlot& anim = slot.animations[static_cast<size_t>(effect)];
    // For effect number -2 the file is "a-", the picture name, "_2" and then the nation suffix, in
    // the same folder as the main set.
    const std::string name = names.folder + "a-" + names.picture + "_" + foundation::IntToStr(effect) + names.suffix;
    if (need_gmz_set(name, anim.set, anim.palette, false)) Register(anim.palette, 8, type, def.symbol, 1);
  } else if (effect_number >= 0 && effect_number <= 300) {
    // A shared effect is stored by its number, not by type or nation, so the first building that
    // needs it loads it for the others.
    const std::string& name = simulation::Definitions.def_buildings.efects[static_cast<size_t>(effect_number)].name;
    TGrSlot& efect = GraphicsSets.building_efects[static_cast<size_t>(effect_number)];
    if (!name.empty()) {
      need_gmz_set(foundation::NormaliseDataName("buildings\\efects\\" + name, "building effect"), efect.set,
                   efect.palette, false);
    }
  }
}

void priprav_grafiku_prostredi(int32_t kind) {
  const simulation::tdefenviroment& def = simulation::Definitions.def_enviroments.types[Index(kind, 1, 100)];
  const bool tree = def.env_type == 2, boulder = def.env_type == 3 || def.env_type == 4;
  // Other kinds of surroundings have no pictures loaded here; returning early also spares them the
  // range check on their set number.
  if (!tree && !boulder) return;
  const std::string& set_name = simulation::Definitions.def_enviroments.set_names[Index(def.set, 1, 100)];
  TGrSlot& slot = GraphicsSets.enviroment[static_cast<size_t>(kind)];
  const std::string name = foundation::NormaliseDataName("enviroment\\" + set_name + "-" + def.name, "environment pictures");
  if (need_gmz_gms_set(name, slot.set, slot.palette, slot.shadow)) {
    const std::string display = simulation::definition_display_name(def.name);
    // Trees are registered as kind 4 and boulders as kind 5, both with the surroundings' number as
    // sub-index.
    Register(slot.palette, tree ? 4 : 5, 1, (tree ? "STree: " : "Boulder: ") + display, kind);
  }
}

void priprav_grafiku_vozidla(simulation::TQMVehicle* vehicle) {
  // This changes the vehicle itself, not just the pictures chosen for it: a vehicle without a
  // chassis has chassis 1 from here on.
  if (vehicle->chassis == 0) vehicle->chassis = 1;
  const int32_t ch = Checked(vehicle->chassis, 1, 100);
  const simulation::tdefchassis& chassis = simulation::Definitions.def_vehicles.chassis[static_cast<size_t>(ch)];
  TGrSlot& body = GraphicsSets.chassis[static_cast<size_t>(ch)];
  if (!chassis.symbol.empty() && need_gmz_gms_set("vehicles\\p-" + chassis.symbol, body.set, body.palette, body.shadow)) {
    Register(body.palette, 7, ch, chassis.symbol, 1);
  }
  for (const simulation::tdefchassispart& part : chassis.parts) {
    // The number is checked even when the part has no symbol, so each entry of chassis.parts needs
    // a number in 1..50.
    TGrSlot& slot = GraphicsSets.parts[Index(part.number, 1, 50)];
    if (!part.symbol.empty() && need_gmz_set("vehicles\\" + part.symbol, slot.set, slot.palette, false)) {
      Register(slot.palette, 7, part.number, part.symbol, 3);
    }
  }
  // The wheels and tracks: each wheel kind's set under the kind's name. The chassis
  // keeps no list of extra parts of its own; its wheels are its parts.
  for (int32_t i = 1; i <= chassis.wheel_count && i <= simulation::kMaxChassisWheels; ++i) {
    const int32_t kind = chassis.wheel_list[static_cast<size_t>(i)];
    // A wheel number out of range is skipped without an error, unlike the chassis, motor, control
    // and weapon numbers, which go through Checked.
    if (kind < 1 || kind > simulation::kMaxWheels) continue;
    const std::string& name = simulation::Definitions.def_vehicles.wheels[static_cast<size_t>(kind)].name;
    TGrSlot& slot = GraphicsSets.parts[static_cast<size_t>(kind)];
    // The wheel's name serves as the file name, so a name that does not pass as a data name is
    // skipped and its wheel has no pictures.
    if (!name.empty() && foundation::IsSafeDataName(name) &&
        need_gmz_set("vehicles\\" + name, slot.set, slot.palette, false)) {
      Register(slot.palette, 7, kind, name, 3);
    }
  }
  if (vehicle->motor != 0) {
    const int32_t e = Checked(vehicle->motor, 1, 3);
    const std::string& symbol = simulation::Definitions.def_vehicles.engines[static_cast<size_t>(e)].symbol;
    // Engine pictures are drawn for one chassis, so slot and file name depend on both: "e-", the
    // chassis symbol, "-" and the engine symbol.
    TGrSlot& slot = GraphicsSets.engines[static_cast<size_t>(ch)][static_cast<size_t>(e)];
    if (!symbol.empty() &&
        need_gmz_set("vehicles\\e-" + chassis.symbol + "-" + symbol, slot.set, slot.palette, false)) {
      Register(slot.palette, 7, e, symbol, 2);
    }
  }
  if (vehicle->control != 0) {
    const int32_t co = Checked(vehicle->control, 1, 5);
    // Control 2 on a Behemoth takes its symbol from the chassis and is stored in column 1 of the
    // chassis's row, not column 2. It is still registered under control number 2.
    const bool special = co == 2 && chassis.vehicle_type == simulation::kVehicleBehemoth;
    const std::string& symbol = special ? chassis.special_control
                                        : simulation::Definitions.def_vehicles.controls[static_cast<size_t>(co)].symbol;
    TGrSlot& slot = GraphicsSets.controls[static_cast<size_t>(ch)][static_cast<size_t>(special ? 1 : co)];
    if (!symbol.empty() &&
        need_gmz_set("vehicles\\c-" + chassis.symbol + "-" + symbol, slot.set, slot.palette, false)) {
      Register(slot.palette, 7, co, symbol, 2);
    }
  }
  if (vehicle->weapon != 0) {
    const int32_t w = Checked(vehicle->weapon, 1, 200);
    const simulation::tdefweapon& weapon = simulation::Definitions.def_vehicles.weapons[static_cast<size_t>(w)];
    // Such a weapon has pictures for each chassis, stored by weapon and chassis and named with
    // both symbols. Other weapons look the same on every chassis and use their own set, with its
    // companion where there is one.
    if (weapon.modify_chassis != 0) {
      TGrSlot& slot = GraphicsSets.weapon_chassis[static_cast<size_t>(w)][static_cast<size_t>(ch)];
      if (!weapon.symbol.empty() &&
          need_gmz_set("vehicles\\" + weapon.symbol + "-" + chassis.symbol, slot.set, slot.palette, false)) {
        Register(slot.palette, 7, w, weapon.symbol, 2);
      }
    } else {
      priprav_grafiku_zbrane(w);
    }
  }
}

}  // namespace graphics
