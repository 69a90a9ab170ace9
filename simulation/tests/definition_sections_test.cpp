// The sections of the definition files on small fixtures: what each keyword
// stores, what an opening keyword resets and keeps, and the special rules.
#include <gtest/gtest.h>

#include "simulation/tests/definition_fixture.h"
#include "simulation/definitions/definitions.h"

using namespace simulation;
using definition_test::DefinitionFixture;

namespace {

using DefinitionSections = DefinitionFixture;

// The trailing space matters: tests put a section straight after this text, and without it
// END_OF_NATIONS and the next keyword would run into one word.
const char* kNations =
    "NATIONS NATION 0 NAME E(Nature) NATION 1 NAME E(Americans) NATION 2 NAME E(Arabians) "
    "NATION 3 NAME E(Russians) END_OF_NATIONS ";

TEST_F(DefinitionSections, SidesGroundsGrassAndNations) {
  Load(
      "SIDES NAME Zero SIDE 2 NAME Two COLOR 0000FF MINIMAP_COLOR 000000 DEFAULT_NATION 3 "
      "SIDE 3 MINIMAP_COLOR FFFFFF SIDE 4 MINIMAP_COLOR 0A0A0A END_OF_SIDES "
      "GROUNDS NAME First GROUND 2 NAME Mud NARTAB 4 ACTIONS a b c END_OF_ACTIONS DUMMY_COLOR abc END_OF_GROUNDS "
      "GRASS GRASS_TYPE 2 NAME Reed UNTRAMPLED 2 r1 averyveryverylongname TRAMPLED 0 COLOR 1 2 3 END_OF_GRASS");
  EXPECT_EQ(Definitions.def_sides.sides[0].name, "Zero");  // NAME before SIDE names side 0
  EXPECT_EQ(Definitions.def_sides.sides[2].color, 0xFF);
  // Each channel moves seven tenths of the way to 255: 00 gives 178.5, stored as 178, while FF
  // stays 255. The 0A case of side 4 tells cutting from rounding half to even, which would also
  // turn 178.5 into 178 but 181.5 into 182.
  EXPECT_EQ(Definitions.def_sides.sides[2].minimap_color_light, 178 | 178 << 8 | 178 << 16);
  EXPECT_EQ(Definitions.def_sides.sides[3].minimap_color_light, 0xFFFFFF);
  EXPECT_EQ(Definitions.def_sides.sides[4].minimap_color_light, 181 | 181 << 8 | 181 << 16);  // 10 + 171.5 goes down
  EXPECT_EQ(Definitions.def_sides.sides[2].default_nation, 3);
  // Side 3 gives no DEFAULT_NATION; it gets -1 and does not inherit the 3 of side 2 opened just
  // before it.
  EXPECT_EQ(Definitions.def_sides.sides[3].default_nation, -1);
  EXPECT_EQ(Definitions.def_max_sides, 4);
  EXPECT_EQ(Definitions.def_grounds.grounds[1].name, "First");  // NAME before GROUND names ground 1
  // Colours are hexadecimal without a prefix. Reading this one also shows that the ACTIONS list
  // stops at its own end word, so that DUMMY_COLOR counts as a keyword again.
  EXPECT_EQ(Definitions.def_grounds.grounds[2].dummy_color, 0xABC);
  EXPECT_EQ(Definitions.nartab[2], 4);
  // Ground 3 is not in the text, so its entry keeps the built-in value; NARTAB changes only the
  // ground that is open.
  EXPECT_EQ(Definitions.nartab[3], kDefaultNartab[3]);
  // This reference is read again after the second Load below, so the check relies on the grass
  // table staying in place between loads.
  const tdefgrasstype& reed = Definitions.def_grass.types[2];
  EXPECT_EQ(reed.untrampled_count, 2);
  EXPECT_EQ(reed.untrampled[2], "averyveryverylon");  // cut to 16 characters
  EXPECT_EQ(reed.color, (std::array<uint8_t, 3>{1, 2, 3}));

  // Opening grass type 2 again resets its colour and keeps its name.
  Load("GRASS GRASS_TYPE 2 END_OF_GRASS");
  EXPECT_EQ(reed.color, (std::array<uint8_t, 3>{80, 112, 8}));
  EXPECT_EQ(reed.name, "Reed");
  EXPECT_EQ(reed.untrampled_count, 0);
}

TEST_F(DefinitionSections, TheNationParser) {
  // Before any nation above 0 is defined only the built-in words are known.
  EXPECT_EQ(LoadError("PEOPLE CLASSES CLASS 1 NATION americans END_OF_CLASSES END_OF_PEOPLE"),
            "test.txt: unknown nation americans in PEOPLE CLASSES (at line 2)");
  // The singular word resolves to 2 with no nation loaded, where the plural americans has just
  // failed.
  Load("PEOPLE CLASSES CLASS 1 NATION Arabian END_OF_CLASSES END_OF_PEOPLE");
  EXPECT_EQ(Definitions.def_people.classes[1].nation, 2);
  Load(kNations);
  // Once the nations are loaded, their plural names work beside the singular words, in either case
  // of letters. A number works for 1, but 0 is refused although the word Nature gives 0. Part of a
  // word (Arab) and a number without a nation (9) are errors.
  const struct {
    const char* word;
    int32_t nation;  // -1: an error
  } cases[] = {{"American", 1}, {"americans", 1}, {"Americans", 1}, {"1", 1}, {"Nature", 0},
               {"russian", 3},  {"0", -1},        {"Arab", -1},     {"9", -1}};
  for (const auto& c : cases) {
    const std::string text = std::string("PEOPLE CLASSES CLASS 1 NATION ") + c.word + " END_OF_CLASSES END_OF_PEOPLE";
    if (c.nation < 0) {
      // Only the presence of an error is checked here; the exact message is compared once, above.
      EXPECT_NE(LoadError(text), "") << c.word;
    } else {
      Load(text);
      EXPECT_EQ(Definitions.def_people.classes[1].nation, c.nation) << c.word;
    }
  }
}

TEST_F(DefinitionSections, PeopleClasses) {
  // The place of NATION decides how much SYMBOLS and FALL_DIRECTIONS read. Class 5 has no nation
  // yet, so each takes six values, a pair for each of nations 1 to 3. Class 6 has already named
  // nation 2, so each takes two values, which go into that nation's pair.
  Load(std::string(kNations) +
       "PEOPLE SIGHT 11 "
       "CLASSES CLASS 5 NAME Sniper CLASS_TYPE 1 SYMBOLS a b c d e f FALL_DIRECTIONS 1 2 3 4 5 6 NATION 2 "
       "  SPEED_BONUS 3 -2 HEAD 2 HEIGHT -5 SOUND_CYCLE 1 "
       "CLASS 6 NATION 2 SYMBOLS x y FALL_DIRECTIONS 7 8 END_OF_CLASSES "
       "GENDERS GENDER 2 NAME Female SYMBOL f END_OF_GENDERS "
       "SKILLS SKILL 4 NAME Science END_OF_SKILLS END_OF_PEOPLE");
  const tdefclass& sniper = Definitions.def_people.classes[5];
  // NATION after SYMBOLS keeps the six symbols read for nations 1..3.
  EXPECT_EQ(sniper.symbols[1][1], "a");
  EXPECT_EQ(sniper.symbols[3][2], "f");
  // The six values fall into the pairs 1 2, 3 4 and 5 6, so the first value of nation 2 is 3.
  EXPECT_EQ(sniper.fall_directions[2][1], 3);
  EXPECT_EQ(sniper.nation, 2);
  // SPEED_BONUS takes two numbers: the first goes to speed_bonus_name and the second, which may be
  // negative, to speed_bonus.
  EXPECT_EQ(sniper.speed_bonus_name, 3);
  EXPECT_EQ(sniper.speed_bonus, -2);
  EXPECT_EQ(sniper.head, 0);  // 2 is not 1
  EXPECT_EQ(sniper.height, -5);
  EXPECT_EQ(sniper.sound_cycle, 1);
  EXPECT_EQ(sniper.symbol_present[1][1], 0);  // no such picture
  const tdefclass& six = Definitions.def_people.classes[6];
  EXPECT_EQ(six.symbols[2][1], "x");
  // Nation 1 stays empty, because the two symbols of class 6 were read for nation 2 alone.
  EXPECT_EQ(six.symbols[1][1], "");
  EXPECT_EQ(six.fall_directions[2][2], 8);
  // Class 6 gives none of the next three values, so these are the defaults. HEAD is 1 unless the
  // text says otherwise, which is why HEAD 2 could turn it off for class 5.
  EXPECT_EQ(six.head, 1);
  EXPECT_EQ(six.sel_y, -30);
  EXPECT_EQ(six.sound_name, "none");
  EXPECT_EQ(Definitions.def_people.genders[2].symbol, "f");
  // The maximum is the highest number opened, not how many entries there are: one skill with
  // number 4 gives 4.
  EXPECT_EQ(Definitions.def_max_skills, 4);
  EXPECT_EQ(Definitions.def_max_genders, 2);

  // A symbol whose picture exists is present.
  Put("people\\y.gmz", "x");
  Load("PEOPLE CLASSES CLASS 6 NATION 2 SYMBOLS x y END_OF_CLASSES END_OF_PEOPLE");
  // The picture file holds just a letter, so its existence counts here and not its contents. y is
  // the second symbol of nation 2, hence [2][2]; x has no file and stays 0.
  EXPECT_EQ(six.symbol_present[2][2], 1);
  EXPECT_EQ(six.symbol_present[2][1], 0);
}

TEST_F(DefinitionSections, BuildingsGrowTheTableAndLinkTheirUpgrades) {
  Load(
      "BUILDINGS BUILDING 3 IDENT lab NAME Lab NATION 1 KIND 7 SHAPE 2 0 0 1 0 ENTRANCES 1 0 1 "
      "  MATERIAL 15 PHASE 1 2 3 ATTACK 9 SPAWNONDEATH -4 2 OBSTACLE 0 HUMANS 6 "
      "BUILDING 4 NATION 1 KIND 8 "
      "BUILDING 5 NATION 2 KIND 8 "
      "BUILDING 6 NATION 1 KIND 2 UPGRADED_TO 0 "
      "BUILDING 150 NATION 1 KIND 20 ATTACK_JORLAN RANGE 4 END_OF_ATTACK "
      "END_OF_BUILDINGS");
  EXPECT_EQ(Definitions.building_type_count, 150);
  // Entry 0 is there but unused, so 150 types need 151 entries. The test stops here on a mismatch
  // because the lines below index up to 150.
  ASSERT_EQ(Definitions.def_buildings.types.size(), 151u);
  // Use this reference only until the next Load, which starts the table afresh; the checks after
  // it look the building up again.
  const tdefbuilding& lab = building_definition(3);
  EXPECT_EQ(lab.upgraded_to, 8);  // kind 7 upgrades to kind 8
  // The upgrade links hold kinds, not building numbers: this is 7, the kind of the lab, and not 3,
  // its number. The link is made without a keyword, between kinds 7 and 8 of the same nation.
  EXPECT_EQ(building_definition(4).upgraded_from, 7);
  EXPECT_EQ(building_definition(5).upgraded_from, -1);  // another nation
  // UPGRADED_TO 0 is stored as -1, the same value that stands for no link in upgraded_from.
  EXPECT_EQ(building_definition(6).upgraded_to, -1);
  EXPECT_EQ(building_definition(6).upgraded_from, -1);
  EXPECT_EQ(lab.cans, 15);
  // The first number of SHAPE is the count of hexes, and the pairs follow: 2, then (0,0) and
  // (1,0).
  EXPECT_EQ(lab.shape.items, (std::vector<THexOffset>{{0, 0}, {1, 0}}));
  EXPECT_EQ(lab.spawn_on_death, -4);
  EXPECT_EQ(lab.spawn_on_death_count, 2);
  // The field has the opposite sense to the keyword, so OBSTACLE 0 sets it to 1.
  EXPECT_EQ(lab.not_obstacle, 1);
  // Neither DEFENSE nor REPAIR is in the text; 1 and 100 are the defaults.
  EXPECT_EQ(lab.defense, 1);
  EXPECT_EQ(lab.repair, 100);
  EXPECT_EQ(building_definition(150).kind_16_25, 1);
  EXPECT_EQ(building_definition(150).has_attack, 1);
  EXPECT_EQ(Definitions.def_max_buildings, 150);

  // Opening building 3 of a table of 151 shrinks nothing; a new BUILDINGS section
  // starts from an empty table: no footprint is kept from the last one.
  Load(
      "BUILDINGS BUILDING 3 IDENT again END_OF_BUILDINGS BUILDINGS_EFECTS N smoke P lamp K flag "
      "END_OF_BUILDINGS_EFECTS");
  // The type count does not fall when the new section names only building 3, but the entries
  // themselves are emptied.
  EXPECT_EQ(Definitions.building_type_count, 150);
  EXPECT_TRUE(building_definition(3).shape.empty());
  EXPECT_EQ(Definitions.def_buildings.efects[1].kind, 1);
  EXPECT_EQ(Definitions.def_buildings.efects[2].name, "flag");
  release_building_definitions();
  EXPECT_EQ(Definitions.def_max_buildings, 0);
}

TEST_F(DefinitionSections, VehiclesChassisAndTheirParts) {
  Load(std::string(kNations) +
       "VEHICLES WHEELS_AND_TRACKS TRACK 3 12 Link HOVER 4 1 Pad END_OF_WHEELS_AND_TRACKS "
       "CHASSIS CHASSIS_TYPE 7 NAME Tank MOVEMENT_TYPE Wheeled MOVEMENT_TYPE Tracked UNIT_SIZE 19 "
       "  TRAMPLE Big 1 2 3 4 WHEELS 2 3 3 ANIM_ENGINE 1 2 3 4 5 6 ANIM_CONTROL 1 2 3 4 5 6 7 8 9 10 "
       "CHASSIS_TYPE 8 NATION russians END_OF_CHASSIS "
       "ENGINES ENGINE_TYPE 2 CHASSIS -+ WEIGHT 1 5 END_OF_ENGINES "
       "CONTROLS CONTROL_TYPE 1 CHASSIS \"\" END_OF_CONTROLS "
       "WEAPONS WEAPON_TYPE 9 NATION 3 CANDESTROYENV 1 CANTARGETENV 0 CARGO_SIZE 5 BASE_WEAPON 10 "
       "  ROTATE_TYPE Free_gyro DISCHARGE K6 ATTACK DAMAGE 1 2 3 FREQUENCY 4 5 END_OF_ATTACK "
       "FIRE_SYMBOL 10 flash END_OF_WEAPONS END_OF_VEHICLES");
  const tdefchassis& tank = Definitions.def_vehicles.chassis[7];
  EXPECT_EQ(tank.movement_type, 2);  // the last one counts
  // The size is translated, not copied: UNIT_SIZE 19 is stored as 5.
  EXPECT_EQ(tank.footprint_size, 5);
  EXPECT_EQ(tank.trample_type, 3);
  EXPECT_EQ(tank.trample_1, 1);
  EXPECT_EQ(tank.trample_2, 3);  // the second and third numbers change places
  EXPECT_EQ(tank.trample_3, 2);
  EXPECT_EQ(tank.trample_4, 4);
  EXPECT_EQ(tank.nation, 255);  // not given
  EXPECT_EQ(tank.vehicle_type, 1);
  EXPECT_EQ(tank.wheel_count, 2);
  // The first index picks the coordinate and the second the slot. ANIM_ENGINE fills slots 1 to 3
  // with its three pairs, so its sixth number is [2][3]. ANIM_CONTROL goes on with five pairs in
  // slots 4 to 8, so its first number is [1][4] and its tenth [2][8].
  EXPECT_EQ(tank.anim_offsets[2][3], 6);
  EXPECT_EQ(tank.anim_offsets[1][4], 1);
  EXPECT_EQ(tank.anim_offsets[2][8], 10);
  // The plural russians is understood because the nations were loaded earlier in the same text.
  EXPECT_EQ(Definitions.def_vehicles.chassis[8].nation, 3);
  EXPECT_EQ(Definitions.def_vehicles.wheels[4].kind, 4);
  EXPECT_EQ(Definitions.def_max_wheels, 4);
  const tdefengine& engine = Definitions.def_vehicles.engines[2];
  // The mask has one character per chassis, counted from 1: in -+ the minus shuts out chassis 1
  // and the plus admits chassis 2.
  EXPECT_EQ(engine.chassis_mask[2], 1);
  EXPECT_EQ(engine.chassis_mask[1], 0);
  EXPECT_EQ(Definitions.def_vehicles.controls[1].chassis_mask, TChassisMask{});
  const tdefweapon& w = Definitions.def_vehicles.weapons[9];
  EXPECT_EQ(w.can_target_env, 0);  // the last of the two names counts
  EXPECT_EQ(w.base_weapon_value, 10);
  // ROTATE_TYPE and DISCHARGE take words that are stored as numbers: Free_gyro becomes 4 and K6
  // becomes 3.
  EXPECT_EQ(w.rotate_type, 4);
  EXPECT_EQ(w.discharge, 3);
  EXPECT_EQ(w.attack.frequency2, 5);
  EXPECT_EQ(Definitions.def_vehicles.fire_symbols[10], "flash");

  // Reopening a weapon resets REPAIR and BASE_WEAPON and keeps its nation and attack.
  Load("VEHICLES WEAPONS WEAPON_TYPE 9 REPAIR 50 WEAPON_TYPE 9 END_OF_WEAPONS END_OF_VEHICLES");
  // REPAIR 50 is lost because the same text opens weapon 9 a second time, which puts back the
  // default of 100.
  EXPECT_EQ(w.repair, 100);
  EXPECT_EQ(w.base_weapon_value, 0);
  EXPECT_EQ(w.nation, 3);
  EXPECT_EQ(w.attack.damage[3], 3);
  EXPECT_EQ(Definitions.def_max_weapons, 9);
}

TEST_F(DefinitionSections, EnvironmentsMicrologicTechnologiesAndUpgrades) {
  Load(
      "ENVIROMENTS ENVIROMENT_TYPE 40 PIC 3 SHAPE 1 0 0 XY_OFF -5 7 END_OF_ENVIROMENTS "
      "ENVIROMENTS ENVIROMENT_SET 1 Woods ENVIROMENT_TYPE 2 NAME Oak TYPE Single_tree ZBUFFER OBSTACLE DESTROY "
      "  NOCAMERA COUNT 3 FIRMNESS_RANGE 5 9 END_OF_ENVIROMENTS "
      "MICROLOGIC NERVOUSNESS BASE 7 END_OF_NERVOUSNESS WAITING CANNOT 20 FOLLOW 9 END_OF_WAITING END_OF_MICROLOGIC "
      "TECHNOLOGIES TECHNOLOGY 9 NAME Drill REQUIRES 1 5 TIME 60000 TECHNOLOGY 4 REQUIRES 2 1 2 LAB 6 "
      "END_OF_TECHNOLOGIES "
      "UPGRADES UPGRADE 7 LEVEL 0 10 LEVEL 2 30 TECH 1 2 3 UVP UPGRADE 7 LOS END_OF_UPGRADES");
  const tdefenviroment& old = Definitions.def_enviroments.types[40];
  EXPECT_EQ(old.declared, 0);  // declared only by the earlier section
  // PIC selects the picture that SHAPE and XY_OFF write to, here 3. A new section clears the
  // declared mark but leaves these values in place.
  EXPECT_EQ(old.shapes[3].items, (std::vector<THexOffset>{{0, 0}}));
  EXPECT_EQ(old.offsets[3].x, -5);
  const tdefenviroment& oak = Definitions.def_enviroments.types[2];
  EXPECT_EQ(oak.declared, 1);
  EXPECT_EQ(oak.env_type, 2);
  EXPECT_EQ(oak.obstacle, 1);
  EXPECT_EQ(oak.destroy, 1);
  EXPECT_EQ(oak.camera, 0);
  EXPECT_EQ(oak.firmness[1], 9);
  EXPECT_EQ(Definitions.def_enviroments.set_names[1], "Woods");
  // Type 40 no longer counts: the maximum comes from the types that the last section declares.
  EXPECT_EQ(Definitions.def_max_enviroments, 2);
  EXPECT_EQ(Definitions.def_micrologic.nervousness_base, 7);
  EXPECT_EQ(Definitions.def_micrologic.waiting_follow, 9);
  EXPECT_EQ(Definitions.def_techs.count, 9);
  // The first number of REQUIRES is a count, so 1 5 means one technology, number 5. Entry 0 is
  // unused, and a missing second one stays 0.
  EXPECT_EQ(Definitions.def_techs.techs[9].requires_, (std::array<uint8_t, 3>{0, 5, 0}));
  EXPECT_EQ(Definitions.def_techs.techs[9].time, 60000);
  // The order follows the place in the text and not the number: technology 9 comes before 4, so it
  // gets 1.
  EXPECT_EQ(Definitions.def_techs.techs[9].order, 1);
  EXPECT_EQ(Definitions.def_techs.techs[4].order, 2);
  EXPECT_EQ(Definitions.def_techs.techs[4].requires_, (std::array<uint8_t, 3>{0, 1, 2}));
  const tdefupgrade& u = Definitions.def_upgrades.upgrades[7];
  // A level that is not given takes the value of the nearest given level below it: 10 from level 0
  // serves level 1 too, and 30 from level 2 serves level 3.
  EXPECT_EQ(u.values, (std::array<int32_t, 4>{10, 10, 30, 30}));
  EXPECT_EQ(u.techs, (std::array<int32_t, 4>{0, 1, 2, 3}));
  EXPECT_EQ(u.uvp, 1);
  EXPECT_EQ(u.los, 1);  // the second UPGRADE 7 adds to the first
  EXPECT_EQ(Definitions.def_upgrades.count, 7);
}

TEST_F(DefinitionSections, NamesExplosionsExclamationsVoicesAndMusic) {
  Load(
      "BIOGRAPHIES NATIONALITY XA 10 0 0 5 XB 20 5 0 5 END_OF_NATIONALITY "
      "NAMES MALE_FIRST Ann XA0XB2 Bob XA0 MALE_SURNAME Cole XB4 END_OF_NAMES "
      "NAMES_PROB Freq_band 1 50 ignored Freq_band 2 30 Freq_band 3 15 Freq_band 4 5 END_OF_NAMES_PROB "
      "END_OF_BIOGRAPHIES "
      "EXPLOSIONS NAME Boom SPEED 3 SOUND boom TYPE 2 3 5 NAME Pop END_OF_EXPLOSIONS "
      "EXCLAMATIONS EXCL 3 NAME abc LOG 7 PROB 2 ITEM 4 -1 ITEM 5 0 PROB 1 EXCL 40 END_OF_EXCLAMATIONS "
      "VOICES ITEM 9 Deep ITEM 3 \"Very high\" END_OF_VOICES "
      "MUSIC WAV 1 2 track_a WAV 1 2 track_b WAV 0 5 calm END_OF_MUSIC");
  EXPECT_EQ(Definitions.def_nationalities[1].weights, (std::array<uint16_t, 5>{0, 10, 0, 0, 5}));
  // Weights are stored as running totals by column: 20 5 0 5 added to the 10 0 0 5 of XA gives 30
  // 5 0 10.
  EXPECT_EQ(Definitions.def_nationalities[2].weights, (std::array<uint16_t, 5>{0, 30, 5, 0, 10}));
  EXPECT_EQ(Definitions.def_nationalities[3].code, "");
  // The unused entries have no code but carry the last totals on, as entry 28 shows.
  EXPECT_EQ(Definitions.def_nationalities[28].weights, Definitions.def_nationalities[2].weights);
  // Buckets in order: (XA, kind 2, band 1) holds Ann and Bob, (XB, 1, 5) Cole, (XB, 2, 3) Ann.
  EXPECT_EQ(Definitions.def_name_ends[1][2][1], 2);
  // A bucket's end is the list position of its last name, so the bucket runs from just after the
  // previous end to its own. The digit behind a nationality code is the band less one: XB4 is band
  // 5.
  EXPECT_EQ(Definitions.def_name_ends[2][1][5], 3);
  EXPECT_EQ(Definitions.def_name_ends[2][2][3], 4);
  EXPECT_EQ(Definitions.def_name_ends[2][2][2], 3);  // an empty bucket ends where the one before it does
  EXPECT_EQ(Definitions.def_name_list[1], 1);
  EXPECT_EQ(Definitions.def_name_list[2], 2);
  EXPECT_EQ(Definitions.def_name_list[3], 3);
  // The list holds text numbers, so Ann is stored once as text 1 and listed twice, at positions 1
  // and 4.
  EXPECT_EQ(Definitions.def_name_list[4], 1);
  EXPECT_EQ(Definitions.def_name_texts[3], "Cole");
  // The bands are running totals as well: 50, 50+30, 80+15, 95+5. The word after the first weight
  // is skipped.
  EXPECT_EQ(Definitions.def_band_weights, (std::array<uint8_t, 5>{0, 50, 80, 95, 100}));
  EXPECT_EQ(Definitions.def_explosions.count, 2);
  // TYPE starts with a count, so 2 3 5 marks types 3 and 5, and type 2 stays 0.
  EXPECT_EQ(Definitions.def_explosions.entries[1].types[3], 1);
  EXPECT_EQ(Definitions.def_explosions.entries[1].types[2], 0);
  EXPECT_EQ(Definitions.def_explosions.entries[1].types[5], 1);
  const tdefexclamation& e = Definitions.def_exclamations.entries[3];
  EXPECT_EQ(e.name, "ab");
  // LOG 7 is stored as 1, whereas HEAD 2 in a class is stored as 0; the two flags are read by
  // different rules.
  EXPECT_EQ(e.log, 1);
  EXPECT_EQ(e.groups, 2);
  // PROB names the group by number, so both items land in group 2 although its PROB comes first.
  // Within a group the items are numbered from 1 in the order of the text.
  EXPECT_EQ(e.items[2][1].redirect, -1);
  EXPECT_EQ(e.items[2][2].voice, 5);
  // EXCL 40 raises the count no further than 39.
  EXPECT_EQ(Definitions.def_exclamations.count, 39);
  EXPECT_EQ(Definitions.def_voices.count, 2);
  // Voices are stored in the order of the text; the number after ITEM is not the index. The quotes
  // keep a name with a blank together.
  EXPECT_EQ(Definitions.def_voices.entries[2].name, "Very high");
  EXPECT_EQ(Definitions.def_music.count, 3);
  // The counts are kept by the two numbers after WAV, and two tracks share 1 2.
  EXPECT_EQ(Definitions.def_music_counts[1][2], 2);
  EXPECT_EQ(Definitions.def_music.entries[3].mood, 5);
}

TEST_F(DefinitionSections, GameConstantsKeepWhatTheSectionDoesNotName) {
  // A comma serves as the decimal sign, and keywords, the end word among them, are matched in
  // either case of letters.
  Load("GAME RecycleRatio 0,75 MINE_DAMAGE 1 2 3 end_of_game");
  EXPECT_DOUBLE_EQ(Definitions.game_constants.recycleratio, 0.75);
  EXPECT_EQ(Definitions.game_constants.mine_damage, (TDamage3{0, 1, 2, 3}));
  EXPECT_EQ(Definitions.game_constants.max_distance, 26);
  Load("GAME max_distance 30 END_OF_GAME");
  EXPECT_EQ(Definitions.game_constants.max_distance, 30);
  EXPECT_DOUBLE_EQ(Definitions.game_constants.recycleratio, 0.75);
  // A section without values is valid and resets nothing, so the 30 from the load before stays.
  Load("GAME end_of_game");
  EXPECT_EQ(Definitions.game_constants.max_distance, 30);
  EXPECT_EQ(Definitions.game_constants.mission_exp_limits[20], 5500);
}

}  // namespace
