/*
 * Tests how palettes are made and recoloured for people, vehicles, buildings, corpses, flags,
 * cursors, projectiles and grass. The fixture loads recognisable template palettes into the
 * graphics sets and enters objects in the object table; a test then calls a prepare or recolour
 * function and reads the resulting entries. Expected runs mostly come from PaintRun itself, so
 * those checks show which colour reached which run, while RecolourRunRamps and PaletteArithmetic
 * pin the numbers. Sets, sides, objects and the pixel format are global state, so SetUp must run
 * before templates are added and TearDown must put things back.
 */
#include "engine/engine_modules.h"
#include "graphics/layers/sets/side_palettes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "graphics/layers/colour_profiles.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "picture_test_support.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_table.h"
#include "graphics/layers/graphics_state.h"

using namespace graphics;
using graphics::testing::AssertText;

namespace {

constexpr uint32_t kBlue = 0xFF0000;   // colour integers: red in the low byte
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kRed = 0x0000FF;

// A template whose entry i is (i, 200, 100): every entry tells where it came from.
uint16_t* Template() {
  // The fog twin is derived from the first 256 entries, so make_fog_palette has to come after the
  // loop that fills them.
  uint16_t* p = new_palette16();
  for (int i = 0; i < 256; ++i) p[i] = RGBTo16(static_cast<uint8_t>(i), 200, 100);
  make_fog_palette(p);
  return p;
}

// The palette a run painted with the colour gets (entries 24 (run - 1) + 1 .. 24 run).
std::vector<uint16_t> RampOf(uint32_t colour) {
  // Paints a scratch palette and cuts out run 1, entries 1 to 24. A ramp does not depend on where
  // it is painted, so the result can be compared with any run.
  std::vector<uint16_t> p(kPaletteEntries);
  PaintRun(p.data(), 1, colour);
  return std::vector<uint16_t>(p.begin() + 1, p.begin() + 25);
}

// Run r covers entries 24 (r - 1) + 1 to 24 r, so run 2 is 25 to 48 and entry 0 lies in no run.
// The end pointer is one past the last entry.
std::vector<uint16_t> RunOf(const uint16_t* palette, int run) {
  return std::vector<uint16_t>(palette + 24 * (run - 1) + 1, palette + 24 * run + 1);
}

// Both bounds are inclusive and must stay within 0 to 255: the expected value is computed from the
// index as a byte, and the fog twin above holds other values.
bool Untouched(const uint16_t* palette, int first, int last) {
  for (int i = first; i <= last; ++i) {
    if (palette[i] != RGBTo16(static_cast<uint8_t>(i), 200, 100)) return false;
  }
  return true;
}

// Fixture that hides the global state behind helpers: Person and Vehicle load the templates an
// object needs, enter it in the object table and remember it, so that TearDown can release the
// palettes prepared for it.
class SidePalettes : public ::testing::Test {
 protected:
  void SetUp() override {
    saved565_ = GraphicsState.use565;
    // The expected numbers assume six bits of green: 255 reads back as 252, as PaletteArithmetic
    // relies on, where five bits would give 248.
    GraphicsState.use565 = true;
    engine::StartEngineModule("graphics sets");  // the definitions' reset sizes the picture slots
    engine::ResetEngineParts({"definitions"});
    engine::EndEngineModule("graphics sets");
    // Sides 1 and 7 get pure colours that are easy to tell apart. Side 2 gets (200, 100, 250),
    // three different channels, so swapped channels would show up.
    simulation::Definitions.def_sides.sides[1].color = static_cast<int32_t>(kBlue);
    simulation::Definitions.def_sides.sides[2].color = 200 | 100 << 8 | 250 << 16;
    simulation::Definitions.def_sides.sides[7].color = static_cast<int32_t>(kGreen);
  }
  void TearDown() override {
    // Object palettes are released first, while the records and graphics sets they belong to still
    // exist; the sets and then the engine parts follow.
    for (auto* h : people_) uvolni_palety_cloveka(h);
    for (auto* v : vehicles_) uvolni_palety_vozidla(v);
    for (auto* b : buildings_) uvolni_palety_budovy(b);
    for (int row = 1; row <= 32; ++row) uvolni_paletu_vlajky(row);
    simulation::WorldState.BattleFlags = {};
    free_all_graphics();
    engine::ResetEngineParts({"palette registry", "colour profiles", "definitions", "world objects"});
    // PersonColour depends on the mission, so a mission left set here would change the colours
    // seen by later tests.
    foundation::GameTables.mission_campaign = 0;
    foundation::GameTables.mission_number = 0;
    GraphicsState.use565 = saved565_;
  }

  // A person of nation 1, class c (of the class type), sex 1, on side 1.
  simulation::TQMHuman& Person(int32_t c, int32_t class_type, const std::string& code = "3") {
    simulation::Definitions.def_people.classes[static_cast<size_t>(c)].class_type = class_type;
    TPeopleSlot& slot = GraphicsSets.people[1][static_cast<size_t>(c)][1];
    // Only empty slots are filled, so a second person of the same class shares the template
    // instead of replacing a pointer that is still in use.
    if (slot.body.palette == nullptr) slot.body.palette = Template();
    if (slot.fall.palette == nullptr) slot.fall.palette = Template();
    if (GraphicsSets.figurky.palette == nullptr) GraphicsSets.figurky.palette = Template();
    // All nine face kinds get a head template, so any first digit from 1 to 9 in the colour code
    // finds one.
    for (int f = 1; f <= 9; ++f) {
      if (GraphicsSets.heads[1][static_cast<size_t>(f)].palette == nullptr) GraphicsSets.heads[1][static_cast<size_t>(f)].palette = Template();
    }
    // The cast is valid because the record was created with the person kind; kind and target type
    // must be changed together.
    auto& h = *static_cast<simulation::TQMHuman*>(Entered(simulation::kKindPerson));
    h.side = 1;
    h.nation = 1;
    h.class_ = static_cast<uint8_t>(c);
    h.sex = 1;
    // The own colours are green and red while side 1 is blue, so a run painted from the wrong
    // source is visible.
    h.color1 = static_cast<int32_t>(kGreen);
    h.color2 = static_cast<int32_t>(kRed);
    h.color_code = code;
    // The first character of the code is the face kind, stored as a number: "3BYz" gives 3.
    h.color_digit = static_cast<uint8_t>(code[0] - '0');
    people_.push_back(&h);
    return h;
  }

  simulation::TQMVehicle& Vehicle(uint8_t vehicle_type, uint8_t control) {
    // The list holds addresses of the slots' palette pointers, so assigning through p loads the
    // template into the graphics set itself.
    for (uint16_t** p : {&GraphicsSets.chassis[3].palette, &GraphicsSets.engines[3][1].palette, &GraphicsSets.controls[3][control].palette,
                         &GraphicsSets.weapons[11].palette}) {
      if (*p == nullptr) *p = Template();
    }
    auto& v = *static_cast<simulation::TQMVehicle*>(Entered(simulation::kKindVehicle));
    v.side = 2;
    v.chassis = 3;
    v.motor = 1;
    v.control = control;
    v.weapon = 11;
    v.vehicle_type = vehicle_type;
    vehicles_.push_back(&v);
    return v;
  }

  // A new record of the kind in the object table (objects refer to each other by
  // their numbers there).
  static simulation::PQMUnit Entered(uint8_t kind) {
    // The number is the current count plus one, so objects are numbered from 1 in the order they
    // are created.
    simulation::PQMUnit o = simulation::new_object_record(kind);
    simulation::enter_object(o, simulation::WorldState.ObjectTableCount + 1);
    return o;
  }

  // Plain pointers to records in the object table, kept only so that TearDown can release their
  // palettes.
  std::vector<simulation::TQMHuman*> people_;
  std::vector<simulation::TQMVehicle*> vehicles_;
  std::vector<simulation::TQMBuilding*> buildings_;
  // The pixel format found by SetUp, put back at the end because the setting is global.
  bool saved565_ = false;
};

}  // namespace

TEST_F(SidePalettes, RecolourRunRamps) {
  std::vector<uint16_t> p(kPaletteEntries);
  RecolourRun(p.data(), 1, 24, 1.0, 255);  // pure red
  EXPECT_EQ(p[24], RGBTo16(255, 0, 0));
  for (int i = 1; i <= 24; ++i) {
    EXPECT_EQ(Unpack16(p[i]).g, 0);
    EXPECT_EQ(Unpack16(p[i]).b, 0);
  }
  // A grey gives a grey ramp along the 1.2 power curve.
  RecolourRun(p.data(), 25, 24, 1.0, MakeRGB(150, 150, 150));
  for (int k = 0; k < 24; ++k) {
    // For grey 150 the first entry, k = 0, is 150 / 24 = 6.25, stored as 6; the last, k = 23, is
    // about 148.8, stored as 149. The added 1 keeps the darkest entry above black.
    const double v = 150 * (std::pow(k / 24.0, 1.2) * 24 + 1) / 24;
    const auto c = static_cast<uint8_t>(std::nearbyint(v));
    EXPECT_EQ(p[25 + k], RGBTo16(c, c, c)) << k;
  }
  // The darker entries are more saturated: the weaker channel falls faster.
  RecolourRun(p.data(), 49, 24, 1.0, MakeRGB(240, 120, 0));
  // Entries 52 and 72 are the fourth and the last of the run 49 to 72. Cross-multiplying compares
  // the green to red ratios without a division.
  const RGB8 dark = Unpack16(p[52]), bright = Unpack16(p[72]);
  EXPECT_LT(dark.g * bright.r, bright.g * dark.r);
  // Black stays black; nothing past the run changes.
  RecolourRun(p.data(), 73, 24, 1.0, 0);
  for (int i = 73; i <= 96; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(p[97], 0);
  // A run of 24 from entry 240 would end at 263, beyond the 256 colours, and must be refused.
  // Finding the name at position 0 means that the assertion text begins with it.
  EXPECT_EQ(AssertText([&] { RecolourRun(p.data(), 240, 24, 1.0, 255); }).find("RecolourRun"), 0u);
}

TEST_F(SidePalettes, PaletteArithmetic) {
  EXPECT_EQ(DarkenColour30(MakeRGB(200, 100, 255)), MakeRGB(60, 30, 76));  // 76.5 rounds to even
  uint16_t* p = Template();
  uint16_t* q = new_palette16();
  // The source is only read and the result goes to q, so p still holds the plain template for the
  // next step.
  ScalePalettePercent(q, p, 124);
  EXPECT_EQ(q[200], RGBTo16(248, 248, 119));  // (200, 200, 96) x 1.24, clamped at 255
  EXPECT_EQ(q[256], 0);  // the fog twin is left alone
  BrightenPalette(p, 0.7);
  EXPECT_EQ(p[100], RGBTo16(163, 255, 163));  // (96, 200, 96) x 1.7
  // Blending a palette with itself must return it whatever the weight. This also gives DullPalette
  // a known input, the brightened entry 100.
  BlendPalettes(q, p, p, 0.25);
  EXPECT_EQ(q[100], p[100]);
  DullPalette(q, 0.3, 0.1);
  // (160, 252, 160): lum (640 + 1260 + 160) div 10 = 206; red 16 + 61.8, green 25.2 + 61.8
  EXPECT_EQ(q[100], RGBTo16(78, 87, 78));
  // uvolni_paletu also clears the caller's pointer, which the next check relies on.
  uvolni_paletu(p);
  uvolni_paletu(q);
  EXPECT_EQ(p, nullptr);
  // Copying a missing template yields null instead of failing, so a caller can pass on a template
  // that was not loaded.
  EXPECT_EQ(NewPaletteCopy(nullptr, "x"), nullptr);
}

TEST_F(SidePalettes, PersonRunsFaceLettersAndImportance) {
  simulation::TQMHuman& h = Person(5, 1, "3BYz");
  // An importance of 100 is already enough for brightening; the vehicle test uses 120 and expects
  // the same factor.
  h.importance = 100;
  priprav_paletu_pro_cloveka(&h);
  EXPECT_TRUE(h.force_redraw);
  ASSERT_TRUE(h.body_palette && h.fall_palette && h.head_palette && h.dummy_palette);
  // Dummy: side, own colour A, own colour B.
  EXPECT_EQ(RunOf(h.dummy_palette, 1), RampOf(kBlue));
  EXPECT_EQ(RunOf(h.dummy_palette, 2), RampOf(kGreen));
  EXPECT_EQ(RunOf(h.dummy_palette, 3), RampOf(kRed));
  // Body: side and A, then brightened by 1.7 for an important person.
  std::vector<uint16_t> body(h.body_palette, h.body_palette + 256);
  std::vector<uint16_t> expected(256);
  for (int i = 0; i < 256; ++i) expected[static_cast<size_t>(i)] = RGBTo16(static_cast<uint8_t>(i), 200, 100);
  // Painting comes before brightening, so runs 1 and 2 are brightened along with the rest. In the
  // other order they would keep the plain side and own colours.
  PaintRun(expected.data(), 1, kBlue);
  PaintRun(expected.data(), 2, kGreen);
  BrightenPalette(expected.data(), 0.7);
  EXPECT_EQ(body, expected);
  // Head: h1 the skin colour, then A except where a letter after the first chose B.
  const uint32_t skin = MakeRGB(96, 48, 48);
  // Element 0 is a filler so that the index equals the run number.
  const uint32_t head_runs[8] = {0, skin, kGreen, kRed, kRed, kGreen, kGreen, kGreen};
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(RunOf(h.head_palette, r), RampOf(head_runs[r])) << r;
  // Fall: face kind 3 takes h1 for h3.
  const uint32_t fall_runs[8] = {0, skin, kGreen, skin, kRed, kGreen, kGreen, kGreen};
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(RunOf(h.fall_palette, r), RampOf(fall_runs[r])) << r;
  // Seven runs end at entry 7 x 24 = 168, so everything from 169 on must still be the template.
  EXPECT_TRUE(Untouched(h.fall_palette, 169, 255));
}

// The class type decides the scheme: type 7 keeps its body as drawn, type 8 takes its owner's side
// colour in run 1 only, and type 6 gets four runs.
TEST_F(SidePalettes, ClassTypesSevenEightAndApes) {
  simulation::TQMHuman& seven = Person(30, 7);
  priprav_paletu_pro_cloveka(&seven);
  EXPECT_TRUE(Untouched(seven.body_palette, 0, 255));  // no body recolouring at all
  EXPECT_EQ(RunOf(seven.dummy_palette, 1), RampOf(kBlue));
  EXPECT_EQ(seven.head_palette, nullptr);

  simulation::TQMHuman& owner = Person(31, 1);
  owner.side = 7;
  simulation::TQMHuman& pet = Person(32, 8);
  pet.tamer = &owner;
  priprav_paletu_pro_cloveka(&pet);
  EXPECT_EQ(RunOf(pet.body_palette, 1), RampOf(kGreen));  // its owner's side
  EXPECT_TRUE(Untouched(pet.body_palette, 25, 255));
  // Without an owner the pet falls back to a fixed colour, not to its own side, which is still 1
  // and would give blue.
  pet.tamer = nullptr;
  prebarvi_objekt(&pet);
  EXPECT_EQ(RunOf(pet.body_palette, 1), RampOf(MakeRGB(200, 139, 61)));

  simulation::TQMHuman& ape = Person(15, 6);
  priprav_paletu_pro_cloveka(&ape);
  // Body and fall follow the same scheme: side colour, own colour A, then two black runs.
  for (uint16_t* p : {ape.body_palette, ape.fall_palette}) {
    EXPECT_EQ(RunOf(p, 1), RampOf(kBlue));
    EXPECT_EQ(RunOf(p, 2), RampOf(kGreen));
    EXPECT_EQ(RunOf(p, 3), RampOf(0));
    EXPECT_EQ(RunOf(p, 4), RampOf(0));
  }
  ape.side = 0;
  prebarvi_opicaka(&ape, ape.body_palette);
  EXPECT_EQ(RunOf(ape.body_palette, 1), RampOf(kGreen));  // no side: own colour A

  // An unknown ape class fails after run 1; runs 2..4 stay as they were.
  simulation::TQMHuman& odd = Person(13, 6);
  // A separate template is used so that the state left behind by the failed call can be inspected:
  // run 1 is painted before the class is checked.
  uint16_t* p = Template();
  EXPECT_EQ(AssertText([&] { prebarvi_opicaka(&odd, p); }).find("neznamej class opicaka pri prebarveni"), 0u);
  EXPECT_EQ(RunOf(p, 1), RampOf(kBlue));
  EXPECT_TRUE(Untouched(p, 25, 255));
  uvolni_paletu(p);
}

TEST_F(SidePalettes, PersonColourAndRangeChecks) {
  simulation::TQMHuman& h = Person(5, 1);
  h.side = 5;
  simulation::Definitions.def_sides.sides[5].color = 0x123456;
  EXPECT_EQ(PersonColour(&h), 0x123456u);
  // In campaign 1, mission 15, side 5 is shown in side 7's colour. Side 4 is checked as well, to
  // show that the exception does not reach other sides.
  foundation::GameTables.mission_campaign = 1;
  foundation::GameTables.mission_number = 15;
  EXPECT_EQ(PersonColour(&h), kGreen);  // side 7's colour in that mission
  h.side = 4;
  EXPECT_EQ(PersonColour(&h), static_cast<uint32_t>(simulation::Definitions.def_sides.sides[4].color));

  h.nation = 4;
  EXPECT_THROW(priprav_paletu_pro_cloveka(&h), foundation::ERangeError);
  // The nation is made valid again so that the next failure can only come from the face kind.
  h.nation = 1;
  h.color_digit = 0;  // no face kind
  EXPECT_THROW(priprav_paletu_pro_cloveka(&h), foundation::ERangeError);
  EXPECT_THROW(SideColour(9), foundation::ERangeError);
  EXPECT_THROW(priprav_paletu_pro_vlajku(33), foundation::ERangeError);
}

TEST_F(SidePalettes, Vehicles) {
  // With no driver the side colour is darkened to 30 percent: (200, 100, 250) becomes (60, 30, 75)
  // in run 1 of all four parts.
  simulation::TQMVehicle& unmanned = Vehicle(1, 1);
  priprav_paletu_pro_vozidlo(&unmanned);
  const uint32_t side = static_cast<uint32_t>(simulation::Definitions.def_sides.sides[2].color);
  for (uint16_t* p : {unmanned.chassis_palette, unmanned.weapon_palette, unmanned.engine_palette,
                      unmanned.control_palette}) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(RunOf(p, 1), RampOf(DarkenColour30(side)));
  }
  // The driver is on side 1 but the vehicle on side 2, and the expected paint is the vehicle's
  // colour. The driver only lifts the darkening and, through importance, adds the brightening.
  simulation::TQMHuman& driver = Person(5, 1);
  driver.importance = 120;
  unmanned.driver = &driver;
  prebarvi_vozidlo(&unmanned);
  // Each recolouring has to start again from the template. Brightening the previous result would
  // raise the blue of entry 100 from about 163 to the limit of 255.
  prebarvi_vozidlo(&unmanned);  // brightening does not build up
  std::vector<uint16_t> expected(256);
  for (int i = 0; i < 256; ++i) expected[static_cast<size_t>(i)] = RGBTo16(static_cast<uint8_t>(i), 200, 100);
  PaintRun(expected.data(), 1, side);
  BrightenPalette(expected.data(), 0.7);
  EXPECT_EQ(std::vector<uint16_t>(unmanned.chassis_palette, unmanned.chassis_palette + 256), expected);

  // An animal-driven vehicle: no engine palette, chassis run 2 neutral.
  simulation::TQMVehicle& animal = Vehicle(3, 4);
  // Side 0 still gives the control part a darkened side colour, while the chassis uses the neutral
  // colour in both of its runs.
  animal.side = 0;
  priprav_paletu_pro_vozidlo(&animal);
  EXPECT_EQ(animal.engine_palette, nullptr);
  ASSERT_NE(animal.control_palette, nullptr);
  EXPECT_EQ(RunOf(animal.chassis_palette, 1), RampOf(kNeutralColour));
  EXPECT_EQ(RunOf(animal.chassis_palette, 2), RampOf(kNeutralColour));
  EXPECT_EQ(RunOf(animal.control_palette, 1), RampOf(DarkenColour30(SideColour(0))));

  // A weapon whose looks differ per chassis takes the per-chassis template.
  simulation::Definitions.def_vehicles.weapons[11].modify_chassis = 1;
  simulation::TQMVehicle& per_chassis = Vehicle(1, 1);
  priprav_paletu_pro_vozidlo(&per_chassis);
  EXPECT_EQ(per_chassis.weapon_palette, nullptr);  // no such template loaded
  per_chassis.weapon = 201;
  EXPECT_THROW(priprav_paletu_pro_vozidlo(&per_chassis), foundation::ERangeError);
}

TEST_F(SidePalettes, BuildingsWithAnimationsLooksAndWeapon) {
  simulation::Definitions.building_type_count = 10;
  simulation::reset_building_tables();
  simulation::tdefbuilding& def = simulation::Definitions.def_buildings.types[4];
  // Negative entries ask for a recoloured animation and their absolute value selects its template:
  // -1 uses animation 1 and -3 uses animation 3. The positive 17 gets no palette, so slot 1 stays
  // null.
  def.animations[2] = {-1, 17, -3};
  GraphicsSets.buildings[4][2].base.palette = Template();
  GraphicsSets.buildings[4][2].animations[1].palette = Template();
  GraphicsSets.buildings[4][2].animations[3].palette = Template();
  GraphicsSets.buildings[6][2].base.palette = Template();
  GraphicsSets.weapons[40].palette = Template();
  // This building is a local and not in the object table, so the test has to release its palettes
  // itself at the end.
  simulation::TQMBuilding b;
  b.kind = simulation::kKindBuilding;
  b.side = 1;
  b.nation = 2;
  b.druh = 4;
  b.has_modules = true;
  b.module1 = 6;
  b.module2 = 7;  // no template for this look
  b.turret_weapon = 40;
  priprav_paletu_pro_budovu(&b);
  for (uint16_t* p : {b.base_palette, b.anim_palettes[0], b.anim_palettes[2], b.look_palettes[0], b.weapon_palette}) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(RunOf(p, 1), RampOf(kBlue));
    const RGB8 c = Unpack16(p[24]);
    // The fog twin mixes a thirtieth of the weighted sum with a quarter of each channel. An entry
    // that reads back as (0, 0, 248) gives d = 8 and the twin (8, 8, 70).
    const int d = (4 * c.r + 5 * c.g + c.b) / 30;
    EXPECT_EQ(p[256 + 24], RGBTo16(static_cast<uint8_t>(d + c.r / 4), static_cast<uint8_t>(d + c.g / 4),
                                   static_cast<uint8_t>(d + c.b / 4)));
  }
  EXPECT_EQ(b.anim_palettes[1], nullptr);
  EXPECT_EQ(b.look_palettes[1], nullptr);
  b.side = 7;
  // Recolouring reaches the palettes that already exist, animations and weapon included, without
  // preparing the building again.
  prebarvi_budovu(&b);
  EXPECT_EQ(RunOf(b.anim_palettes[2], 1), RampOf(kGreen));
  EXPECT_EQ(RunOf(b.weapon_palette, 1), RampOf(kGreen));

  // A "Z" animation with an effect outside 1..3 fails after the base palette.
  def.animations[2] = {-4};
  EXPECT_EQ(AssertText([&] { priprav_paletu_pro_budovu(&b); })
                .find("efekt animace neni 1..3, pri priprave Z-kovych animaci budovy"),
            0u);
  // The base palette is made before the animations are examined, so it exists even after the
  // failure and must still be released.
  EXPECT_NE(b.base_palette, nullptr);
  b.nation = 6;
  EXPECT_THROW(priprav_paletu_pro_budovu(&b), foundation::ERangeError);
  uvolni_palety_budovy(&b);
}

TEST_F(SidePalettes, CorpsesFlagsCursorsAndProjectiles) {
  GraphicsSets.chassis[9].palette = Template();
  simulation::TCorpse wreck;
  wreck.chassis = 9;
  priprav_paletu_pro_mrtvolu(&wreck);
  std::vector<uint16_t> expected(kPaletteEntries);
  for (int i = 0; i < 256; ++i) expected[static_cast<size_t>(i)] = RGBTo16(static_cast<uint8_t>(i), 200, 100);
  // A wreck has no side: both chassis runs are neutral, and only then is the whole palette scaled
  // to 70 percent.
  PaintRun(expected.data(), 1, kNeutralColour);
  PaintRun(expected.data(), 2, kNeutralColour);
  ScalePalettePercent(expected.data(), expected.data(), 70);
  // Only the first 256 entries are compared, because the expected vector never had a fog twin made
  // for it.
  EXPECT_EQ(std::vector<uint16_t>(wreck.palette, wreck.palette + 256),
            std::vector<uint16_t>(expected.begin(), expected.begin() + 256));
  uvolni_paletu_mrtvoly(&wreck);
  EXPECT_EQ(wreck.palette, nullptr);

  simulation::TCorpse body;  // no fall template: no palette
  body.nation = 1, body.class_ = 5, body.sex = 1;
  priprav_paletu_pro_mrtvolu(&body);
  EXPECT_EQ(body.palette, nullptr);

  GraphicsSets.flag_cloth.palette = Template();
  simulation::WorldState.BattleFlags[3].side = 1;
  priprav_paletu_pro_vlajku(3);
  EXPECT_EQ(RunOf(GraphicsState.flag_palettes[3], 1), RampOf(kBlue));

  // Cursor numbers start at 1 and the slots at 0, so cursor 5 lives in slot 4 and cursor 0 is out
  // of range. Palette 0 is the untouched template, and 1 to 4 are its coloured versions.
  GraphicsSets.cursors[4].palettes[0] = Template();
  priprav_palety_kurzoru(5);
  const uint32_t colours[4] = {MakeRGB(127, 127, 127), MakeRGB(112, 207, 112), MakeRGB(207, 112, 112),
                               MakeRGB(255, 255, 0)};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(RunOf(GraphicsSets.cursors[4].palettes[k + 1], 1), RampOf(colours[k]));
  EXPECT_TRUE(Untouched(GraphicsSets.cursors[4].palettes[0], 0, 255));
  EXPECT_THROW(priprav_palety_kurzoru(0), foundation::ERangeError);

  GraphicsSets.projectiles.push_back({"projektil_w-u-rocket", {}});
  GraphicsSets.projectiles.back().slot.palette = Template();
  priprav_palety_projektilu();
  // Side 0 uses the set's own palette, recoloured in place, and not a copy. Code that frees these
  // palettes must not free that one twice.
  EXPECT_EQ(GraphicsState.projectile_palettes[2][0], GraphicsSets.projectiles.back().slot.palette);
  EXPECT_EQ(RunOf(GraphicsState.projectile_palettes[2][0], 1), RampOf(SideColour(0)));
  EXPECT_EQ(RunOf(GraphicsState.projectile_palettes[2][1], 1), RampOf(kBlue));
  EXPECT_EQ(RunOf(GraphicsState.projectile_palettes[2][7], 1), RampOf(kGreen));
  // A kind with no loaded projectile leaves its entries null.
  EXPECT_EQ(GraphicsState.projectile_palettes[0][3], nullptr);
}

TEST_F(SidePalettes, GrassGrids) {
  simulation::Definitions.def_max_grass = 1;
  simulation::tdefgrasstype& type = simulation::Definitions.def_grass.types[1];
  type.name = "E(Meadow)";
  type.untrampled_count = 1;
  type.untrampled[1] = "luka";
  type.trampled_count = 1;
  type.trampled[1] = "luka_t";
  uint16_t* base = Template();
  GraphicsSets.grass[1][1].normal.palette = base;
  priprav_palety_travy();
  // The indices are the grass type, 0 for untrampled or 1 for trampled, and the variant; the grid
  // itself is then addressed by row and column, both from 1 to 7.
  const TGrassGrid& grid = GraphicsState.grass_palettes[1][0][1];
  // The centre cell is the base palette itself, not a copy, so releasing the grid must leave it
  // alone.
  EXPECT_EQ(grid[4][4], base);
  EXPECT_EQ(GraphicsState.grass_palettes[1][1][1][4][4], nullptr);  // no trampled set loaded
  for (int r = 1; r <= 7; ++r) {
    for (int i : {10, 200}) {
      // Columns 1 and 7 are checked against column 4 of the same row, at 76 and 124 percent.
      // Entries 10 and 200 cover a small and a large red value.
      const RGB8 c4 = Unpack16(grid[r][4][i]), c1 = Unpack16(grid[r][1][i]), c7 = Unpack16(grid[r][7][i]);
      auto pct = [](uint8_t v, double p) { return static_cast<uint8_t>(std::min(255.0, std::nearbyint(v * p / 100))); };
      EXPECT_EQ(grid[r][1][i], RGBTo16(pct(c4.r, 76), pct(c4.g, 76), pct(c4.b, 76)));
      EXPECT_EQ(grid[r][7][i], RGBTo16(pct(c4.r, 124), pct(c4.g, 124), pct(c4.b, 124)));
      EXPECT_LE(c1.g, c4.g);
      if (r == 4) {
        EXPECT_EQ(c7.g, 248);  // 200 x 1.24 clamps at 255
      }
    }
  }
  // Column 4: row 1 dulled, rows 2 and 3 blended towards it.
  const RGB8 dull = Unpack16(grid[1][4][100]);
  // The base green of 200 falls below 100 in row 1, and row 2 must stay darker than row 3, so the
  // dulling fades towards the middle row.
  EXPECT_LT(dull.g, 100);
  EXPECT_LT(Unpack16(grid[2][4][100]).g, Unpack16(grid[3][4][100]).g);
  // The seven cells of column 4 are registered as grass rows 1..7 of kind 1.
  std::vector<std::string> names;
  for (size_t n = 0; n < registered_palette_count(); ++n) {
    const RegisteredPalette* e = registered_palette(n);
    EXPECT_EQ(e->kind, 2);
    EXPECT_EQ(e->sub_index, 1);
    // The row number is added after an "@" so that one string checks both the name and the index.
    names.push_back(e->name + "@" + std::to_string(e->index));
  }
  // Seven entries for a grid of 49 cells: the darker and lighter columns are not registered.
  EXPECT_EQ(names.size(), 7u);
  EXPECT_EQ(names.front(), "Meadow: luka (1)@1");
  EXPECT_EQ(names[3], "Meadow: luka (4)@4");
  uvolni_palety_travy();
  EXPECT_EQ(GraphicsState.grass_palettes[1][0][1][1][1], nullptr);
  EXPECT_EQ(GraphicsSets.grass[1][1].normal.palette, base);  // the base stays with its set
}

TEST_F(SidePalettes, AllObjectsGetTheirPalettesAfterTheProfiles) {
  simulation::TQMHuman& h = Person(5, 1);
  // Neither object is passed to the call below, which has to find both through the object table.
  simulation::TQMVehicle& v = Vehicle(1, 1);  // objects 1 and 2 of the table
  uint16_t* registered = Template();
  register_palette(registered, 10, 1, "box1", 1);
  // The rule sets all entries of crate palettes to 0. Entry 100 of the template is not black, so
  // reading 0 afterwards proves that the profile was applied.
  GraphicsState.global_color_rules = parse_color_profile("begin ? type crate ! all 0 end", "g");
  priprav_palety_vsech_jednotek();
  EXPECT_EQ(registered[100], 0);
  EXPECT_NE(h.body_palette, nullptr);
  EXPECT_NE(v.chassis_palette, nullptr);
  unregister_palette(registered, true);
}
