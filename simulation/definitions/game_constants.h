// The rule constants of the GAME section: delays, ranges, damages, ratios,
// limits and bonuses of the simulation, each with its built-in default. A
// definition load starts from the defaults and overwrites the constants its GAME
// section names (keywords without regard to case). The ratios are reals, every
// other constant a 32-bit integer or a group of them (groups are 1-based).
#pragma once

#include <array>
#include <cstdint>

namespace simulation {

using TDamage3 = std::array<int32_t, 4>;  // 1..3: people, vehicles, buildings and crates
using TPair = std::array<int32_t, 3>;     // 1..2: normal game, multiplayer or skirmish
using TLimits4 = std::array<int32_t, 5>;  // 1..4

struct TGameConstants {
  int32_t invisibledelay = 50;  // ticks a person takes to become invisible
  int32_t teleportdelay = 60;  // ticks a teleport takes
  int32_t hackdelay = 175;  // ticks hacking a vehicle takes
  int32_t contaminatedelay = 300;  // ticks contaminating a deposit takes
  int32_t timelapser_intensity = 700;  // how much a time lapser slows a hex
  int32_t timelapser_maxlimit = 1000;  // the strength of a time lapser's shot
  int32_t timelapser_minlimit = 150;  // the hex time value from which a time lapser slows
  int32_t timeshifting_strength = 900;  // how much a time shift slows at full power
  int32_t timeshifting_duration = 200;  // ticks a time shift lasts
  int32_t timeshifting_range = 5;  // hexes a time shift reaches
  int32_t timeshifting_minlimit = 50;  // the least slowing a time shift gives
  int32_t contamination_duration = 6000;  // ticks a contamination lasts
  int32_t contamination_range = 10;  // hexes a contamination reaches
  int32_t contamination_period = 10;  // ticks between a contamination's damages
  TDamage3 contamination_damage{0, 10, 10, 0};  // damage of a contamination per period
  TDamage3 contamination_explosiondamage{0, 1500, 1200, 900};  // damage of a contaminated deposit's explosion
  int32_t siberiterocket_range = 25;  // hexes a siberite rocket's explosion reaches
  int32_t siberiterocket_ruinrange = 20;  // hexes within which it burns what grows
  int32_t siberiteexplosion_totaldestroyrange = 4;  // hexes within which a siberite explosion destroys all
  int32_t siberiteexplosion_duration = 125;  // ticks a siberite explosion lasts
  TDamage3 siberiteexplosion_damage{0, 2000, 20000, 17000};  // damage of a siberite explosion
  int32_t siberiteexplosion_contamination_duration = 6000;  // ticks its contamination lasts
  int32_t siberiteexplosion_contamination_range = 20;  // hexes its contamination reaches
  int32_t siberiteexplosion_contamination_period = 10;  // ticks between its contamination's damages
  TDamage3 siberiteexplosion_contamination_damage{0, 2000, 2000, 0};  // damage of its contamination per period
  // 1..20: per mission number, times 30 the experience limit of created people.
  std::array<int32_t, 21> mission_exp_limits{0,    1250, 1500, 1750,  2000,  2250, 2500, 2750,  3000,  3500, 4000,
                                             4500, 5500, 7500, 10000, 20000, 5500, 7500, 10000, 20000, 5500};
  int32_t max_distance = 26;  // the radius of a base
  int32_t max_distance_bonus = 8;  // what a warehouse adds to the radius
  int32_t sleptdelay = 10;  // read and kept; no rule uses it
  int32_t kamikaze_range = 4;  // hexes a kamikaze's blast reaches
  int32_t rocket_range = 3;  // hexes a rocket's blast reaches
  int32_t mine_range = 3;  // hexes a mine's blast reaches
  TDamage3 mine_damage{0, 1000, 1000, 1000};  // damage of a charge a person plants
  TDamage3 oilbarrel_damage{0, 400, 300, 300};  // damage of an exploding oil barrel
  TDamage3 explosion_damage{0, 100, 50, 50};  // damage an explosion does to the ground's objects
  int32_t selfdestruction_range = 5;  // hexes a self-destruction reaches
  TDamage3 selfdestruction_damage{0, 1500, 250, 187};  // damage of a self-destruction
  int32_t animal_iq = 0;  // the skill an animal steering a vehicle counts as
  double recycleratio = 0.5;  // share of a vehicle's cost that recycling gives back
  int32_t recycledelay = 300;  // ticks recycling a vehicle takes
  double dismantleratio = 0.5;  // share of a building's cost that dismantling gives back
  double rebuildratio = 0.5;  // share of a building's cost that rebuilding it takes
  int32_t siberiterocketignition_delay = 175;  // ticks before a siberite rocket lifts off
  int32_t doublelaser_max_range = 35;  // hexes over which two double lasers link
  int32_t materialization_delay = 60;  // ticks a materialisation takes
  int32_t materialization_radius = 5;  // hexes its picture covers
  int32_t materialization_dispersal = 3;  // hexes by which its place may stray
  int32_t prediction_dispersal = 10;  // hexes by which a predicted crate may stray
  int32_t prediction_duration = 525;  // ticks a crate is predicted before it falls
  int32_t prediction_radius = 12;  // hexes the prediction's picture covers
  int32_t consumption_min = 0;  // power factor of an idle bunker or turret
  int32_t consumption_max = 1;  // power factor of a firing bunker or turret
  int32_t oil_mining_rate = 100;  // production interval of an oil mine
  int32_t sib_mining_rate = 400;  // production interval of a siberite mine
  int32_t oil_consume_rate = 100;  // production interval of a power plant
  int32_t maxunitidletime = 4200;  // ticks of idling after which a person complains
  int32_t maxtaskexpiretime = 140;  // ticks after which a waiting task expires
  int32_t noble_mastodont_angle = 9;  // how far a mastodont rider may aim off its heading
  int32_t nvlimit = 100;  // ticks a vehicle's boarding time may lie ahead
  TPair breast_range_bonus{0, 2, 4};  // range a breastwork adds to its soldiers
  TPair armoury_range_bonus{0, 2, 4};  // range an armoury adds to its soldiers
  TPair barracks_range_bonus{0, 2, 4};  // range barracks add to their soldiers
  TPair breast_sight_bonus{0, 1, 1};  // sight a breastwork adds
  TPair armoury_sight_bonus{0, 1, 1};  // sight an armoury adds
  TPair barracks_sight_bonus{0, 1, 1};  // sight barracks add
  TPair turret_range_bonus{0, 1, 3};  // range a turret adds
  TPair turret_sight_bonus{0, 1, 1};  // sight a turret adds
  int32_t specresearchenergy = 50;  // power a laboratory draws on topic 0
  int32_t maxattackrange = 37;  // the farthest automatic target
  int32_t zraneni_ve_vybuchujici_budove = 20;  // damage to each occupant of a building at health 0
  int32_t zraneni_po_vybuchle_budove = 200;  // damage to each person let out of a ruined building
  int32_t koeficient_zraneni_ridice_sniperem = 4;  // share of a sniper's hit the driver takes
  TLimits4 limit_computervehicles{0, 6, 9, 12, 15};  // computer-driven vehicles allowed by research level
  TLimits4 limit_remotevehicles{0, 6, 9, 12, 15};  // remote-driven vehicles allowed by research level
  TLimits4 limit_specprofessions{0, 2, 3, 4, 5};  // special professions allowed by research level
};


// Calls f (keyword, int32_t* first value, count) or f (keyword, double* value) for
// every constant in the order of the GAME section's keyword table; groups pass
// their first entry (index 1) and their length.
template <class Constants, class F>
void for_each_game_constant(Constants& c, F&& f) {
  f("invisibledelay", &c.invisibledelay, 1);
  f("teleportdelay", &c.teleportdelay, 1);
  f("hackdelay", &c.hackdelay, 1);
  f("contaminatedelay", &c.contaminatedelay, 1);
  f("timelapser_intensity", &c.timelapser_intensity, 1);
  f("timelapser_maxlimit", &c.timelapser_maxlimit, 1);
  f("timelapser_minlimit", &c.timelapser_minlimit, 1);
  f("timeshifting_strength", &c.timeshifting_strength, 1);
  f("timeshifting_duration", &c.timeshifting_duration, 1);
  f("timeshifting_range", &c.timeshifting_range, 1);
  f("timeshifting_minlimit", &c.timeshifting_minlimit, 1);
  f("contamination_duration", &c.contamination_duration, 1);
  f("contamination_range", &c.contamination_range, 1);
  f("contamination_period", &c.contamination_period, 1);
  f("contamination_damage", &c.contamination_damage[1], 3);
  f("contamination_explosiondamage", &c.contamination_explosiondamage[1], 3);
  f("siberiterocket_range", &c.siberiterocket_range, 1);
  f("siberiterocket_ruinrange", &c.siberiterocket_ruinrange, 1);
  f("siberiteexplosion_totaldestroyrange", &c.siberiteexplosion_totaldestroyrange, 1);
  f("siberiteexplosion_duration", &c.siberiteexplosion_duration, 1);
  f("siberiteexplosion_damage", &c.siberiteexplosion_damage[1], 3);
  f("siberiteexplosion_contamination_duration", &c.siberiteexplosion_contamination_duration, 1);
  f("siberiteexplosion_contamination_range", &c.siberiteexplosion_contamination_range, 1);
  f("siberiteexplosion_contamination_period", &c.siberiteexplosion_contamination_period, 1);
  f("siberiteexplosion_contamination_damage", &c.siberiteexplosion_contamination_damage[1], 3);
  f("mission_exp_limits", &c.mission_exp_limits[1], 20);
  f("max_distance", &c.max_distance, 1);
  f("max_distance_bonus", &c.max_distance_bonus, 1);
  f("sleptdelay", &c.sleptdelay, 1);
  f("kamikaze_range", &c.kamikaze_range, 1);
  f("rocket_range", &c.rocket_range, 1);
  f("mine_range", &c.mine_range, 1);
  f("mine_damage", &c.mine_damage[1], 3);
  f("oilbarrel_damage", &c.oilbarrel_damage[1], 3);
  f("explosion_damage", &c.explosion_damage[1], 3);
  f("selfdestruction_range", &c.selfdestruction_range, 1);
  f("selfdestruction_damage", &c.selfdestruction_damage[1], 3);
  f("animal_iq", &c.animal_iq, 1);
  f("recycleratio", &c.recycleratio);
  f("recycledelay", &c.recycledelay, 1);
  f("dismantleratio", &c.dismantleratio);
  f("rebuildratio", &c.rebuildratio);
  f("siberiterocketignition_delay", &c.siberiterocketignition_delay, 1);
  f("doublelaser_max_range", &c.doublelaser_max_range, 1);
  f("materialization_delay", &c.materialization_delay, 1);
  f("materialization_radius", &c.materialization_radius, 1);
  f("materialization_dispersal", &c.materialization_dispersal, 1);
  f("prediction_dispersal", &c.prediction_dispersal, 1);
  f("prediction_duration", &c.prediction_duration, 1);
  f("prediction_radius", &c.prediction_radius, 1);
  f("consumption_min", &c.consumption_min, 1);
  f("consumption_max", &c.consumption_max, 1);
  f("oil_mining_rate", &c.oil_mining_rate, 1);
  f("sib_mining_rate", &c.sib_mining_rate, 1);
  f("oil_consume_rate", &c.oil_consume_rate, 1);
  f("maxunitidletime", &c.maxunitidletime, 1);
  f("maxtaskexpiretime", &c.maxtaskexpiretime, 1);
  f("noble_mastodont_angle", &c.noble_mastodont_angle, 1);
  f("nvlimit", &c.nvlimit, 1);
  f("breast_range_bonus", &c.breast_range_bonus[1], 2);
  f("armoury_range_bonus", &c.armoury_range_bonus[1], 2);
  f("barracks_range_bonus", &c.barracks_range_bonus[1], 2);
  f("breast_sight_bonus", &c.breast_sight_bonus[1], 2);
  f("armoury_sight_bonus", &c.armoury_sight_bonus[1], 2);
  f("barracks_sight_bonus", &c.barracks_sight_bonus[1], 2);
  f("turret_range_bonus", &c.turret_range_bonus[1], 2);
  f("turret_sight_bonus", &c.turret_sight_bonus[1], 2);
  f("specresearchenergy", &c.specresearchenergy, 1);
  f("maxattackrange", &c.maxattackrange, 1);
  f("zraneni_ve_vybuchujici_budove", &c.zraneni_ve_vybuchujici_budove, 1);
  f("zraneni_po_vybuchle_budove", &c.zraneni_po_vybuchle_budove, 1);
  f("koeficient_zraneni_ridice_sniperem", &c.koeficient_zraneni_ridice_sniperem, 1);
  f("limit_computervehicles", &c.limit_computervehicles[1], 4);
  f("limit_remotevehicles", &c.limit_remotevehicles[1], 4);
  f("limit_specprofessions", &c.limit_specprofessions[1], 4);
}

}  // namespace simulation
