/*
 * Loads the game's picture sets from files in memory and checks which slots, palettes and registry
 * entries result. A test writes small encoded sets and palettes into the memory files and fills
 * simulation::Definitions, because the loaders build file names from the symbols there; then it
 * calls a loader and inspects GraphicsSets, the palette registry, the read counts or the message
 * boxes. These tables are global, so the fixture resets the definitions before a test and frees
 * all graphics after it. The count of live picture sets must then be back at its starting value.
 */
#include "engine/engine_modules.h"
#include "graphics/layers/sets/graphics_sets.h"

#include <gtest/gtest.h>

#include "foundation/engine_start.h"
#include "foundation/errors.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/layers/sets/side_palettes.h"
#include "graphics/layers/sets/vehicle_portraits.h"
#include "graphics/pictures/picture_writer.h"
#include "test_support/memory_files.h"
#include "picture_test_support.h"
#include "platform/message_box.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_table.h"
#include "foundation/process_helpers.h"
#include "graphics/layers/graphics_state.h"

using namespace graphics;
using graphics::testing::AssertText;

namespace {

// Encodes count pictures of 4 by 3 pixels, with the letter choosing the encoder; a letter other
// than Z, X or S gets the alpha encoder. In Z and X sets picture k is filled with colour index k +
// 1, so the pictures differ and index 0 is not used.
std::vector<uint8_t> Set(char type, int count) {
  std::vector<PictureRecord> records;
  for (int k = 0; k < count; ++k) {
    PictureRecord r;
    r.width = 4;
    r.height = 3;
    const std::vector<int16_t> indices(12, static_cast<int16_t>(k + 1));
    switch (type) {
      case 'Z': r.data = EncodeZ(4, 3, indices, std::vector<uint8_t>(12, 1)); break;
      case 'X': r.data = EncodeX(4, 3, indices); break;
      case 'S': r.data = EncodeS(4, 3, std::vector<uint8_t>(12, 1)); break;
      default: r.data = EncodeA(4, 3, std::vector<int32_t>(12, AlphaPixel(4, 0x1234))); break;
    }
    records.push_back(std::move(r));
  }
  return WritePictureSet(type, records);
}

// The seed goes into the second channel of all 256 entries, while the first one follows the index:
// entry 200 is Pack565(200, seed, 64).
std::vector<uint8_t> Palette(uint8_t seed) {
  std::vector<uint16_t> colours(256);
  for (int i = 0; i < 256; ++i) colours[static_cast<size_t>(i)] = Pack565(static_cast<uint8_t>(i), seed, 64);
  return WritePalette16(colours);
}

class GraphicsSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved565_ = GraphicsState.use565;
    // The test palettes are packed with Pack565, so the global state is set to match whatever it
    // was before.
    GraphicsState.use565 = true;
    saved_editor_ = foundation::ProcessState.isEditorProgram;
    engine::StartEngineModule("graphics sets");  // the definitions' reset sizes the picture slots
    engine::ResetEngineParts({"definitions"});
    engine::EndEngineModule("graphics sets");
    // Taken after the reset, as the baseline for the check at the end of TearDown.
    sets_at_start_ = live_picture_set_count();
  }
  // The sets are freed before the definitions are reset, because that reset sizes the picture
  // slots. The count is compared last, so a set left alive fails the very test that left it.
  void TearDown() override {
    free_all_graphics();
    engine::ResetEngineParts({"palette registry", "definitions"});
    foundation::ProcessState.isEditorProgram = saved_editor_;
    GraphicsState.use565 = saved565_;
    EXPECT_EQ(live_picture_set_count(), sets_at_start_);
  }

  // name.gmz with its palette and, when asked, its shadow.
  void Put(const std::string& name, int pictures = 6, bool shadow = true) {
    // Six pictures by default, because a body needs 6 times its anim_count and
    // PeopleLoadOnceAndRegisterTheirPalettes uses an anim_count of 1. The palette seed is the
    // length of the name, for example 10 for misc\thing.
    files_.Put(name + ".gmz", Set('Z', pictures));
    files_.Put(name + ".p16", Palette(static_cast<uint8_t>(name.size())));
    if (shadow) files_.Put(name + ".gms", Set('S', pictures));
  }

  // Sums the reads of picture, palette and shadow, so an unchanged sum means that none of the
  // three was read again.
  int ReadsOf(const std::string& name) const {
    return files_.Reads(name + ".gmz") + files_.Reads(name + ".p16") + files_.Reads(name + ".gms");
  }

  // Writes each entry as "kind/index/sub_index name", in the order of the registry. Comparing the
  // whole list therefore also checks the order of loading and that nothing extra was registered.
  std::vector<std::string> RegisteredNames() const {
    std::vector<std::string> names;
    for (size_t n = 0; n < registered_palette_count(); ++n) {
      const RegisteredPalette* e = registered_palette(n);
      names.push_back(std::to_string(e->kind) + "/" + std::to_string(e->index) + "/" +
                      std::to_string(e->sub_index) + " " + e->name);
    }
    return names;
  }

  test_support::MemoryFiles files_;
  size_t sets_at_start_ = 0;
  bool saved565_ = false;
  bool saved_editor_ = false;
};

// The number 12 turns up as "unit:12" in the warning about a wrong picture count. The face goes
// into color_digit, which selects the head.
simulation::TQMHuman PersonOf(uint8_t nation, uint8_t human_class, uint8_t sex, uint8_t face) {
  simulation::TQMHuman h;
  h.kind = simulation::kKindPerson;
  h.cislo = 12;
  h.nation = nation;
  h.class_ = human_class;
  h.sex = sex;
  h.color_digit = face;
  return h;
}

}  // namespace

TEST_F(GraphicsSetsTest, HelpersLoadEachKindOfSetOnce) {
  Put("misc\\thing", 2);
  // Substitutes for the two pictures; the need_gmz_set call whose last argument is true must bring
  // them in with the set.
  files_.Put("misc\\thing.fst", WriteFrameSubstitution(std::vector<int16_t>{0, 1}));
  PPicSet set, shadow;
  uint16_t* palette = nullptr;
  EXPECT_TRUE(need_gmz_set("misc\\thing", set, palette, true));
  EXPECT_TRUE(set->substitution.has_value());
  EXPECT_NE(palette, nullptr);
  EXPECT_FALSE(need_gmz_set("misc\\other", set, palette, false));  // the slot is taken
  EXPECT_EQ(files_.Reads("misc\\other.gmz"), 0);
  // Unlike need_gmz_set above, this call gets a taken set slot and still has to fill the shadow,
  // from the .gms file.
  load_gmz_gms_set("misc\\thing", set, palette, shadow);
  EXPECT_EQ(shadow->type, 'S');
  EXPECT_EQ(shadow->Count(), 2);
  // A missing set is a set that reports itself not loaded; need_* then says false.
  PPicSet missing;
  uint16_t* no_palette = nullptr;
  EXPECT_FALSE(need_gmx_set("cursors\\none", missing, no_palette));
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->loaded);
  EXPECT_EQ(no_palette, nullptr);
  // An empty name gives empty slots.
  load_gma_set("", shadow, false);
  EXPECT_EQ(shadow, nullptr);
  // This palette hangs on a local pointer and not on a slot of GraphicsSets, so the test gives it
  // up itself.
  unregister_palette(palette, true);
}

TEST_F(GraphicsSetsTest, PeopleLoadOnceAndRegisterTheirPalettes) {
  simulation::tdefclass& sol = simulation::Definitions.def_people.classes[5];
  sol.symbols[1][1] = "u-sol";
  sol.anim_count = 1;
  Put("people\\u-sol");
  Put("people\\u-sol-fal");
  Put("people\\m-3head", 6, false);
  simulation::TQMHuman h = PersonOf(1, 5, 1, 3);
  priprav_grafiku_cloveka(&h);
  const TPeopleSlot& slot = GraphicsSets.people[1][5][1];
  ASSERT_TRUE(slot.body.Loaded() && slot.fall.Loaded() && GraphicsSets.heads[1][3].Loaded());
  EXPECT_TRUE(slot.body.shadow && slot.body.shadow->loaded);
  EXPECT_TRUE(slot.fall.shadow && slot.fall.shadow->loaded);
  // Body and fall share the numbers 6/1/11 and differ in the name. The head is loaded as well but
  // does not enter its palette here.
  EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"6/1/11 u-sol", "6/1/11 u-sol-fal"}));

  // A second person of the same class, nation and sex loads and registers nothing.
  const int reads = ReadsOf("people\\u-sol") + ReadsOf("people\\u-sol-fal") + ReadsOf("people\\m-3head");
  simulation::TQMHuman other = PersonOf(1, 5, 1, 3);
  priprav_grafiku_cloveka(&other);
  EXPECT_EQ(ReadsOf("people\\u-sol") + ReadsOf("people\\u-sol-fal") + ReadsOf("people\\m-3head"), reads);
  EXPECT_EQ(registered_palette_count(), 2u);

  // Sex 3 gets as far as the choice of a head and fails an assertion there, while nation 4 below
  // is stopped by a range error.
  simulation::TQMHuman odd = PersonOf(1, 5, 3, 3);
  EXPECT_EQ(AssertText([&] { priprav_grafiku_cloveka(&odd); }),
            "nezname pohlavi jednotky pri priprave hlav pro clovicka");
  simulation::TQMHuman bad = PersonOf(4, 5, 1, 3);
  EXPECT_THROW(priprav_grafiku_cloveka(&bad), foundation::ERangeError);
}

TEST_F(GraphicsSetsTest, WrongPictureCountOfABodyWarns) {
  // Records the boxes while it is in scope, so it has to exist before the first load.
  platform::ScriptedMessageBoxes boxes;
  simulation::Definitions.def_people.classes[7].symbols[2][2] = "a-eng";
  simulation::Definitions.def_people.classes[7].anim_count = 3;
  simulation::Definitions.def_people.classes[20].symbols[2][2] = "a-spec";
  simulation::Definitions.def_people.classes[20].anim_count = 3;
  // Ten pictures against 6 * 3 = 18 wanted by an anim_count of 3, for both classes, so the class
  // alone decides whether the warning appears.
  Put("people\\a-eng", 10);
  Put("people\\a-spec", 10);
  simulation::TQMHuman h = PersonOf(2, 7, 2, 1);
  priprav_grafiku_cloveka(&h);
  // Neither a fall set nor a head was put into the files. Their absence raises no box, so the one
  // box is the warning about the count.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "WARNING: unit:12 narod:2povolani:7pohlaqv:2 a-eng.count=10 != 6*3(18)");
  simulation::TQMHuman special = PersonOf(2, 20, 2, 1);
  priprav_grafiku_cloveka(&special);  // class 20 is never counted
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(GraphicsSetsTest, BuildingTypesNeedTheirThreeFiles) {
  // Set before the tables are reset. With a count of 10, type 4 is valid and type 11 at the end of
  // the test is out of range.
  simulation::Definitions.building_type_count = 10;
  simulation::reset_building_tables();
  simulation::tdefbuilding& depot = simulation::Definitions.def_buildings.types[4];
  depot.name = "Depot";
  depot.symbol = "depot";
  depot.nation = 1;
  // The -2 stands for the building's own animation a-depot_2_2, and 7 for the shared effect in
  // efects[7]. No files are supplied for -9 and 400, and the load has to get past them without an
  // error.
  depot.animations[2] = {-2, 7, -9, 400};
  simulation::Definitions.def_buildings.efects[7].name = "svetlo";
  // Picture and palette come first without the shadow, so the assertion must name the .gms file.
  // The same call succeeds once that file is added.
  files_.Put("buildings\\Us\\b-depot\\b-depot_2.gmz", Set('Z', 2));
  files_.Put("buildings\\Us\\b-depot\\b-depot_2.p16", Palette(1));
  EXPECT_EQ(AssertText([] { priprav_grafiku_typu_budovy(4, 2); }),
            "buildings\\Us\\b-depot\\b-depot_2.gms does not exist");
  files_.Put("buildings\\Us\\b-depot\\b-depot_2.gms", Set('S', 2));
  Put("buildings\\Us\\b-depot\\a-depot_2_2", 3, false);
  Put("buildings\\efects\\svetlo", 4, false);
  priprav_grafiku_typu_budovy(4, 2);
  const TBuildingSlot& slot = GraphicsSets.buildings[4][2];
  EXPECT_TRUE(slot.base.Loaded() && slot.base.shadow->loaded);
  EXPECT_TRUE(slot.animations[2].Loaded());
  EXPECT_TRUE(GraphicsSets.building_efects[7].Loaded());
  // The base and its animation are entered under the same numbers and the symbol "depot". The
  // palette of the effect svetlo is not entered.
  EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"8/4/1 depot", "8/4/1 depot"}));

  // Nation-independent looks drop the nation from the names.
  depot.nation_independent = true;
  depot.animations[5] = {};
  // The second argument 5 now asks for b-depot without a suffix, where 2 asked for b-depot_2
  // before.
  Put("buildings\\Us\\b-depot\\b-depot");
  priprav_grafiku_typu_budovy(4, 5);
  EXPECT_TRUE(GraphicsSets.buildings[4][5].base.Loaded());

  // A nation with no folder of its own is an assertion that names the building, whereas a type or
  // second argument beyond its table throws ERangeError.
  depot.nation = 4;
  EXPECT_EQ(AssertText([] { priprav_grafiku_typu_budovy(4, 0); }),
            "neznama narodnost budovy pri priprave obrazku pro budovu <Depot - 4 - 0>");
  EXPECT_THROW(priprav_grafiku_typu_budovy(11, 0), foundation::ERangeError);
  EXPECT_THROW(priprav_grafiku_typu_budovy(4, 6), foundation::ERangeError);
}

simulation::tdefweapon Weapon(std::string symbol, uint8_t nation, uint8_t modify_chassis, int32_t base) {
  simulation::tdefweapon w;
  w.symbol = std::move(symbol);
  w.nation = nation;
  w.modify_chassis = modify_chassis;
  w.base_weapon_value = base;
  return w;
}

TEST_F(GraphicsSetsTest, WeaponsBringTheirCompanions) {
  simulation::Definitions.def_vehicles.weapons[20] = Weapon("w-gun", 1, 0, 8);
  simulation::Definitions.def_vehicles.weapons[15] = Weapon("w-ammo", 1, 0, 8);  // its own base is 8 too
  simulation::Definitions.def_vehicles.weapons[48] = Weapon("", 1, 0, 0);         // no picture, base 48
  Put("vehicles\\w-gun", 2, false);
  Put("vehicles\\w-ammo", 2, false);
  Put("vehicles\\w-mine", 2, false);
  simulation::Definitions.def_vehicles.weapons[55].symbol = "w-mine";
  // Weapon 20 has base 8 and so brings weapon 15 along. Weapon 15 has base 8 too, so its own load
  // must not start another one; the list shows each of them once.
  priprav_grafiku_zbrane(20);
  EXPECT_TRUE(GraphicsSets.weapons[20].Loaded());
  EXPECT_TRUE(GraphicsSets.weapons[15].Loaded());
  EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"7/20/2 w-gun", "7/15/2 w-ammo"}));
  priprav_grafiku_zbrane(48);
  // An empty symbol leaves the slot of weapon 48 null, but its companion, weapon 55, is loaded all
  // the same.
  EXPECT_FALSE(GraphicsSets.weapons[48].set);
  EXPECT_TRUE(GraphicsSets.weapons[55].Loaded());
  EXPECT_THROW(priprav_grafiku_zbrane(201), foundation::ERangeError);
}

TEST_F(GraphicsSetsTest, VehiclesAndEnvironment) {
  simulation::tdefchassis& tank = simulation::Definitions.def_vehicles.chassis[1];
  tank.symbol = "tank";
  // The number is the slot in GraphicsSets.parts and the text is the file's name, so turret lands
  // in parts[3].
  tank.parts = {{3, "turret"}};
  simulation::Definitions.def_vehicles.engines[1].symbol = "diesel";
  simulation::Definitions.def_vehicles.controls[2].symbol = "remote";
  // With modify_chassis set the picture depends on the chassis: the file is cannon-tank, and the
  // set goes to weapon_chassis[9][1] while weapons[9] stays empty.
  simulation::Definitions.def_vehicles.weapons[9] = Weapon("cannon", 1, 1, 0);
  Put("vehicles\\p-tank");
  Put("vehicles\\turret", 1, false);
  Put("vehicles\\e-tank-diesel", 1, false);
  Put("vehicles\\c-tank-remote", 1, false);
  Put("vehicles\\c-tank-bh", 1, false);
  Put("vehicles\\cannon-tank", 1, false);
  simulation::TQMVehicle v;
  v.kind = simulation::kKindVehicle;
  v.motor = 1;
  v.control = 2;
  v.weapon = 9;
  priprav_grafiku_vozidla(&v);
  EXPECT_EQ(v.chassis, 1);  // chassis 0 becomes 1
  EXPECT_TRUE(GraphicsSets.chassis[1].Loaded() && GraphicsSets.chassis[1].shadow->loaded);
  EXPECT_TRUE(GraphicsSets.parts[3].Loaded());
  EXPECT_TRUE(GraphicsSets.engines[1][1].Loaded());
  EXPECT_TRUE(GraphicsSets.controls[1][2].Loaded());
  EXPECT_TRUE(GraphicsSets.weapon_chassis[9][1].Loaded());
  EXPECT_FALSE(GraphicsSets.weapons[9].set);
  // The order is that of loading: chassis, part, engine, control, weapon.
  EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"7/1/1 tank", "7/3/3 turret", "7/1/2 diesel",
                                                         "7/2/2 remote", "7/9/2 cannon"}));
  // A Behemoth's control 2 takes the special control into control slot 1.
  tank.vehicle_type = 2;
  tank.special_control = "bh";
  // The first call already filled control slot 2, so the check looks at slot 1, which c-tank-bh
  // has to fill now.
  priprav_grafiku_vozidla(&v);
  EXPECT_TRUE(GraphicsSets.controls[1][1].Loaded());

  simulation::tdefenviroment& oak = simulation::Definitions.def_enviroments.types[7];
  // The file name keeps the E( ) around the name, as in leto-E(Old oak), while the registry shows
  // the bare "Old oak".
  oak.name = "E(Old oak)";
  oak.env_type = 2;
  oak.set = 2;
  simulation::Definitions.def_enviroments.set_names[2] = "leto";
  simulation::tdefenviroment& stone = simulation::Definitions.def_enviroments.types[8];
  stone.name = "stone";
  stone.env_type = 4;
  stone.set = 2;
  Put("enviroment\\leto-E(Old oak)", 2);
  Put("enviroment\\leto-stone", 2);
  priprav_grafiku_prostredi(7);
  priprav_grafiku_prostredi(8);
  EXPECT_TRUE(GraphicsSets.enviroment[7].Loaded() && GraphicsSets.enviroment[7].shadow->loaded);
  const std::vector<std::string> names = RegisteredNames();
  // The vehicle's palettes are still in the registry, so the last two names alone are compared.
  EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
            (std::vector<std::string>{"4/1/7 STree: Old oak", "5/1/8 Boulder: stone"}));
  simulation::Definitions.def_enviroments.types[9].env_type = 1;  // not a tree or boulder: nothing
  priprav_grafiku_prostredi(9);
  EXPECT_FALSE(GraphicsSets.enviroment[9].set);
  simulation::Definitions.def_enviroments.types[10].env_type = 3;  // set 0 names no set
  EXPECT_THROW(priprav_grafiku_prostredi(10), foundation::ERangeError);
}

TEST_F(GraphicsSetsTest, LapserSeriesStopsAtTheFirstGap) {
  // With files 0, 1, 2 and 4 the series ends at 3, so the count is 3 and file 4 must not even be
  // read.
  for (int k : {0, 1, 2, 4}) files_.Put("efects\\lapser\\time_lapser_" + std::to_string(k) + ".gma", Set('A', 1));
  load_misc_sets();
  EXPECT_EQ(GraphicsSets.lapser_count, 3);
  EXPECT_TRUE(GraphicsSets.lapser[2] && GraphicsSets.lapser[2]->loaded);
  EXPECT_FALSE(GraphicsSets.lapser[3]);
  EXPECT_EQ(files_.Reads("efects\\lapser\\time_lapser_4.gma"), 0);
  // No file of this series exists, so it stops at its first number with a count of 0.
  EXPECT_EQ(GraphicsSets.sibcont_count, 0);
}

TEST_F(GraphicsSetsTest, LoadAllAndFreeAll) {
  simulation::Definitions.def_sides.sides[3].color = 0x00FF00;
  // Single small sets stand for each group here. Whatever has no file leaves its slot unloaded,
  // and load_all_graphics carries on.
  Put("people\\sada", 1, false);
  Put("misc\\box2", 1, false);
  Put("misc\\art4", 1, false);
  Put("misc\\b-enter", 1, false);
  Put("misc\\vlajka-kirsa", 1, false);
  Put("people\\r-f-eng-box3", 1, false);
  files_.Put("cursors\\default.gmx", Set('X', 2));
  files_.Put("cursors\\default.p16", Palette(9));
  // Written without a .p16, so that cursor slot 84 can show what happens to a cursor that has no
  // palette.
  files_.Put("cursors\\Clock.gmx", Set('X', 2));
  files_.Put("misc\\loga\\logo_sibdetect.gma", Set('A', 1));
  Put("efects\\missiles\\projektil_w-a-rocket", 1, false);
  files_.Put("efects\\missiles\\plamenomet.gma", Set('A', 1));
  files_.Put("misc\\selekce\\hp_auta.gmx", Set('X', 1));
  files_.Put("misc\\selekce\\hp_auta.p16", Palette(3));
  simulation::Definitions.def_explosions.count = 1;
  // Explosions are counted from 1: with a count of 1, entry 1 is the one loaded. The grass types
  // below are set up the same way.
  simulation::Definitions.def_explosions.entries[1].name = "big";
  Put("efects\\explosions\\big", 1, false);
  simulation::Definitions.def_vehicles.fire_symbols[2] = "ohnik";
  Put("efects\\fires\\ohnik", 1, false);
  simulation::Definitions.def_max_grass = 1;
  simulation::Definitions.def_grass.types[1].name = "Grass";
  simulation::Definitions.def_grass.types[1].untrampled_count = 1;
  simulation::Definitions.def_grass.types[1].untrampled[1] = "g1";
  Put("grass\\g1", 1, false);
  // Keeps the terrain textures out of this load; the end of the test turns the editor on to bring
  // them in.
  foundation::ProcessState.isEditorProgram = false;

  load_all_graphics();
  ASSERT_NE(vehicle_portrait_layer(), nullptr);
  EXPECT_EQ(vehicle_portrait_layer()->width, 200);
  EXPECT_TRUE(vehicle_portrait_layer()->HasZBuffer());
  // Sada: entry 3 grey in the set's palette, light blue, yellow and red in its copies.
  EXPECT_EQ(GraphicsSets.sada.palette[3], RGBTo16(208, 208, 208));
  // Both sides go through RGBTo16, so the rounding of 208 to fewer bits cannot make them differ.
  EXPECT_EQ(GraphicsSets.sada_palettes[0][3], RGBTo16(208, 208, 255));
  EXPECT_EQ(GraphicsSets.sada_palettes[2][3], RGBTo16(255, 208, 208));
  // b-enter: red and green.
  const RGB8 enter = Unpack16(GraphicsSets.b_enter.palette[5]), enter_twin = Unpack16(GraphicsSets.b_enter.palette[256 + 5]);
  // The palette holds two blocks of 256 entries, so the twin of entry 5 is entry 261. The first
  // block may contain red alone and the second green alone.
  EXPECT_TRUE(enter.g == 0 && enter.b == 0 && enter_twin.r == 0 && enter_twin.b == 0);
  EXPECT_TRUE(GraphicsSets.art[4].Loaded());
  // Unlike the lapser series, the art sets go on past gaps: art 1 to 3 have no files and the
  // highest is still 4.
  EXPECT_EQ(GraphicsSets.art_highest, 4);
  EXPECT_TRUE(GraphicsSets.cursors[0].set->loaded && GraphicsSets.cursors[0].palettes[4] != nullptr);
  EXPECT_TRUE(GraphicsSets.cursors[84].set->loaded);
  EXPECT_EQ(GraphicsSets.cursors[84].palettes[1], nullptr);  // no palette file: no recoloured copies
  EXPECT_FALSE(GraphicsSets.cursors[12].set);                  // a slot without a cursor
  EXPECT_TRUE(GraphicsSets.logos[24]->loaded);
  EXPECT_TRUE(GraphicsSets.selection.hp_vehicles.Loaded() && GraphicsSets.selection.hp_vehicles.palette != nullptr);
  EXPECT_TRUE(GraphicsSets.explosions[1].Loaded());
  EXPECT_TRUE(GraphicsSets.fires[2].Loaded());
  EXPECT_TRUE(GraphicsSets.grass[1][1].normal.Loaded());
  ASSERT_NE(GraphicsState.projectile_palettes[4][8], nullptr);
  // Projectile sets are looked up by file name, extension included.
  EXPECT_TRUE(projectile_set("plamenomet.gma")->Loaded());
  const std::vector<std::string> names = RegisteredNames();
  // The registry holds more than these four names by now, so each is searched for and its place is
  // left open.
  for (const char* expected : {"10/1/2 box2", "10/1/7 art4", "10/1/1 r-f-eng-box3", "2/4/1 Grass: g1 (4)"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
  // Loading again starts from empty slots; freeing leaves nothing behind.
  load_all_graphics();
  free_all_graphics();
  EXPECT_EQ(vehicle_portrait_layer(), nullptr);
  EXPECT_EQ(registered_palette_count(), 0u);
  // Two loads and one free end at the starting count, so the second load must also have let go of
  // the sets of the first.
  EXPECT_EQ(live_picture_set_count(), sets_at_start_);

  // The editor's build loads the terrain textures too: their masks must exist.
  foundation::ProcessState.isEditorProgram = true;
  // The memory files contain no terrain masks, so the load breaks off with an exception. TearDown
  // then has to free whatever was loaded up to that point, or its count check fails.
  EXPECT_THROW(load_all_graphics(), foundation::ELoadError);
}
