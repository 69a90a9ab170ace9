// Graphics-set loading: every picture set of the map view and where it lies.
//
// Fixed sets (cursors, marks, logos, effects, projectiles, crates, flags, grass) are
// loaded in one pass by load_all_graphics and freed by free_all_graphics. The sets
// of people, vehicles, buildings and environment objects load on demand, the first
// time an object needs them (priprav_grafiku_*), and stay until free_all_graphics.
// Template palettes come with the sets; the loaders register them with the palette
// registry, and the side palettes (side_palettes.h) copy and recolour them.
//
// The graphics sets, the side palettes and the vehicle portraits are the layers'
// parts made of picture sets, so they sit in graphics/layers/sets/, above
// graphics/pictures/, while the rest of graphics/layers/ sits below the pictures.
//
// Names are paths in the data access chain without extension; the loaders add
// ".gmz" (with ".p16" palette), ".gms" (shadow), ".gma", ".gmx" (with palette) as
// the set needs. A set file that is missing gives a set that reports itself not
// loaded; the drawers skip it. Indexes that come from data are range-checked.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/pictures/picture_sets.h"
#include "simulation/objects/object_table.h"

namespace graphics {

using PPicSet = std::unique_ptr<TPicSet>;

// A slot: a set, its palette and its shadow set, each nil when not loaded.
struct TGrSlot {
  PPicSet set;
  uint16_t* palette = nullptr;
  PPicSet shadow;
  bool Empty() const { return set == nullptr; }
  // Whether the set is there and reports itself loaded.
  bool Loaded() const { return set != nullptr && set->loaded; }
  // Frees the set, its palette (through the registry) and its shadow.
  void Free();
};

// --- Set-loading helpers (an empty name gives nil slots) ---------------------------
// Each loads the named set of its extension into the slot (freeing what it held): a .gmx or
// .gmz set with its .p16 palette, a .gms or .gma set without one; with_index adds the set's
// .fst table. load_gmz_gms_set loads a .gmz set and its .gms shadow.
void load_gmx_set(std::string_view name, PPicSet& set, uint16_t*& palette);
void load_gmz_set(std::string_view name, PPicSet& set, uint16_t*& palette, bool with_index);
void load_gms_set(std::string_view name, PPicSet& set, bool with_index);
void load_gma_set(std::string_view name, PPicSet& set, bool with_index);
void load_gmz_gms_set(std::string_view name, PPicSet& set, uint16_t*& palette, PPicSet& shadow);
// Only into an empty slot; true when they loaded a set that reports itself loaded.
bool need_gmx_set(std::string_view name, PPicSet& set, uint16_t*& palette);
bool need_gmz_set(std::string_view name, PPicSet& set, uint16_t*& palette, bool with_index);
bool need_gmz_gms_set(std::string_view name, PPicSet& set, uint16_t*& palette, PPicSet& shadow);

// --- Tables ------------------------------------------------------------------------
constexpr int kCursorSlots = 100;
// The order code draws a cursor picture at this point of the 64 x 64 cursor layer;
// a picture's offsets place its hot spot relative to it.
constexpr int kCursorLayerAnchor = 31;
constexpr int kLogos = 25;

struct TCursorSlot {
  PPicSet set;
  // [0] the template (the set's palette), [1..4] grey, green, red and yellow copies.
  std::array<uint16_t*, 5> palettes{};
};

struct TSelectionMarks {
  TGrSlot frames, hp_people, hp_vehicles, hp_buildings, cargo, partner;
  PPicSet talk;
};

struct TPeopleSlot {
  TGrSlot body;  // set, palette, shadow
  TGrSlot fall;
};

struct TBuildingSlot {
  TGrSlot base;                       // set, palette, shadow
  std::array<TGrSlot, 4> animations;  // effects 1..3
};

struct TGrassSets {
  TGrSlot normal;
  TGrSlot trampled;
};

struct TProjectileSet {
  std::string name;
  TGrSlot slot;
};

// Every table of the module. One instance lives for the run (GraphicsSets); a slot is empty
// (nil) until its set is loaded.
struct TGraphicsSets {
  std::array<TCursorSlot, kCursorSlots> cursors;
  std::array<PPicSet, 3> click_marks;  // green, red, yellow
  TSelectionMarks selection;
  std::array<PPicSet, kLogos> logos;

  // [nation 0..3][class 1..99][sex 1..2]
  std::array<std::array<std::array<TPeopleSlot, 3>, 100>, 4> people;
  // [sex 1..2][face kind 1..9]
  std::array<std::array<TGrSlot, 10>, 3> heads;
  // Carried boxes: [0 opicak, 1 u-m-eng, 2 u-f-eng, 3 a-m-eng, 4 a-f-eng, 5 r-m-eng,
  // 6 r-f-eng][box 1..4]
  std::array<std::array<TGrSlot, 5>, 7> boxes;

  std::array<TGrSlot, 101> chassis;                  // 1..100, with shadow
  std::array<std::array<TGrSlot, 4>, 101> engines;   // [chassis][engine 1..3]
  std::array<std::array<TGrSlot, 6>, 101> controls;  // [chassis][control 1..5]
  std::array<TGrSlot, 51> parts;                     // chassis parts 1..50
  std::array<TGrSlot, 201> weapons;                  // 1..200
  // [weapon 1..200][chassis 1..100], for weapons whose looks differ per chassis.
  std::array<std::array<TGrSlot, 101>, 201> weapon_chassis;

  // [type 0..building_type_count][nation 0..5]
  std::vector<std::array<TBuildingSlot, 6>> buildings;
  std::array<TGrSlot, 301> building_efects;  // effect pictures 0..300

  std::array<TGrSlot, 101> enviroment;  // environment types 1..100
  std::array<std::array<TGrassSets, 17>, 11> grass;  // [type 1..10][kind 1..16]

  std::vector<TProjectileSet> projectiles;  // in load order

  TGrSlot figurky;  // "people\figurky2": the dummy palette template
  TGrSlot sada;
  std::array<uint16_t*, 3> sada_palettes{};  // light blue, light yellow, light red copies
  std::array<PPicSet, 8> waves;              // vlnka_2 .. vlnka_9
  PPicSet person_waves;
  std::array<PPicSet, 8> lapser;
  int32_t lapser_count = 0;
  std::array<PPicSet, 8> sibcont;
  int32_t sibcont_count = 0;
  std::array<TGrSlot, 3> crates;  // box1..box3
  std::array<TGrSlot, 11> art;    // art1..art10
  int32_t art_highest = 0;
  TGrSlot b_dummy, b_enter;
  TGrSlot flag_cloth, flag_pole, flag_kirsa;  // vlajka-vlajka, vlajka-zerd, vlajka-kirsa
  std::array<TGrSlot, 3> fire_clouds;         // efects\ohen\obl0..2
  TGrSlot fire_flame;
  std::array<TGrSlot, 5> crew;                // crew1..crew4
  TGrSlot textiky;
  std::array<TGrSlot, 4> craters;
  TGrSlot flag;
  TGrSlot double_laser;
  PPicSet warp;

  std::array<TGrSlot, 11> fires;       // fire definitions 1..10
  std::array<TGrSlot, 51> explosions;  // explosion definitions 1..50
  std::array<PPicSet, 30> siberite;    // sib_new_00 .. sib_new_29
};
// The one instance; it is never destroyed, so that nothing of it outlives the
// registers its sets and palettes live in.
extern TGraphicsSets& GraphicsSets;

// The names of the cursor slots ("" for a slot that stays empty) and of the logos.
std::string_view cursor_slot_name(int32_t slot);
std::string_view logo_name(int32_t n);  // 0..24
// The five projectile sets whose palettes are templates of the side palettes.
extern const std::array<std::string_view, 5> kProjectilePaletteSets;
// The slot of a projectile set by name (nil when there is none).
TGrSlot* projectile_set(std::string_view name);
// Sizes the per-type building slots to count + 1 types, all empty.
void reset_building_picture_slots(int32_t count);

// --- Whole-graphics passes ---------------------------------------------------------
// Loads every fixed set; the editor's build also loads the terrain textures
// (foundation::ProcessState.isEditorProgram).
void load_all_graphics();
// Frees every set and palette of the tables.
void free_all_graphics();
// The people's palette templates and their light copies.
void load_misc_sets();
// The fire sets named by the vehicle definitions.
void load_fires();
// The explosion sets named by the explosion definitions.
void load_explosions();
// The projectile sets, with the side palettes made from their templates.
void load_projectiles();
// The mouse cursors and the click marks.
void load_cursors();
// The logo sets.
void load_logos();
// The selection frames, health bars and cargo marks.
void load_selection_marks();
// The grass sets of every grass type the definitions name.
void load_grass_sets();

// --- On-demand loaders ---------------------------------------------------------------
// Each loads, when not loaded yet, the pictures its object or number needs: a person's, a
// corpse's or wreck's, a weapon's (with a companion weapon's), a building's (its type, turret weapon and
// modules), a building type's, an environment kind's and a vehicle's.
void priprav_grafiku_cloveka(simulation::TQMHuman* person);
void priprav_grafiku_mrtvoly(simulation::TCorpse* corpse);
void priprav_grafiku_zbrane(int32_t weapon);
void priprav_grafiku_budovy(simulation::TQMBuilding* building);
void priprav_grafiku_typu_budovy(int32_t type, int32_t nation);
// One animation set of a building type: -1..-3 its own part set, 0..300 a shared
// effect set (buildings\efects\ + the effect's name).
void priprav_grafiku_efektu_budovy(int32_t type, int32_t nation, int32_t effect_number);
void priprav_grafiku_prostredi(int32_t kind);
void priprav_grafiku_vozidla(simulation::TQMVehicle* vehicle);

// Module start: registers the picture slots' reset as the definitions'
// SimulationDefinitionsHooks.building_slots_reset and sizes the building tables (definitions and picture
// slots) to the number of building types, all empty. The module table's end
// withdraws the hooks.
void InitGraphicsSets();

}  // namespace graphics
