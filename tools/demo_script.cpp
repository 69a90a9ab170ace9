/*
 * Composes the demo missions' scripts and their text files as strings, from fixed script passages
 * and a few lines made from the caller's numbers. Each base is printed as one or two call lines,
 * gathered in starts, which goes into the script's starting block after the lists those calls
 * write to are set up. The computer players' passages share three lists indexed by side
 * (side_skirmishes, side_raids, side_parks), so a script that includes them must export and zero
 * them. Script time runs at 35 ticks a second, and a trigger fires once unless it calls enable.
 * The text functions hold entries the scripts name by key.
 */
#include "tools/demo_script.h"

namespace demo {

namespace {

// The call that sets one base to work, in the script's words.
std::string BaseWorkCall(const TDemoBaseWork& b) {
  // Position alone ties these values to StartBase's parameters, so a parameter added there needs
  // its value at the same place here. Side 1 of nation 1 with depot 5, factory 7, laboratory 8,
  // site (40, 16), chassis 1 and weapon 12 gives StartBase(1, 1, 5, 7, 8, 40, 16, 1, 12). The
  // base's control is not passed: StartBase orders its vehicle with control 1.
  std::string call = "  StartBase(";
  for (const int32_t value : {b.side, b.nation, b.depot, b.factory, b.lab, b.site_x, b.site_y, b.chassis, b.weapon}) {
    // Just the first value follows the opening bracket, so the last character tells whether a
    // comma is due.
    if (call.back() != '(') call += ", ";
    call += std::to_string(value);
  }
  return call + ");\n";
}

// Every ten seconds the vehicles of each computer side's first group join its
// raid: the script's block, shared by the skirmishes and the multiplayer maps.
std::string ParkedVehiclesJoinRaids() {
  // A side takes part when its raid number is above 0, which passes over the player's side. A
  // side_parks entry of 0 or -1 means no parking area, and the vehicles join as soon as they are
  // in group 1. The closing enable arms the trigger again; without it, vehicles made after the
  // first ten seconds would never join.
  return R"({ Every ten seconds the vehicles of a computer side's first group join its
  raid, once they stand in its parking area. }
every 350 do
var side, vehicle;
begin
  for side := 1 to 8 do
    if side_raids[side] > 0 then
      for vehicle in McSGetVehList(side_skirmishes[side], 1) do
        if (side_parks[side] <= 0) or IsInArea(vehicle, side_parks[side]) then
          AddMcUnits(side_raids[side], [vehicle]);
  enable;
end;

)";
}

// The computer players' part of the skirmish's script.
std::string ComputerPlayers(bool fight_each_other) {
  // With depot 0 the position and strategy lists stay empty and no defend macro starts, and with
  // chassis 0 no vehicles are added; the skirmish, patrol and repair macros start in either case.
  // Units are collected at the moment of the call, so a side's people must exist before it. With
  // fight_each_other the last trigger also gets an inner loop, which begins at side + 1 so that
  // each pair is set once: sides 1, 2 and 3 give 1-2, 1-3 and 2-3.
  return R"(
{ A computer side: a skirmish macro keeps its base and makes vehicles for its
  first group; a patrol walks its soldiers, and the group's vehicles, through
  the base of the depot target and attacks what it meets there; a defend
  macro guards its own base; a repair macro heals and repairs its units. }
function StartComputerSide(side, depot, factory, lab, site_x, site_y, chassis, weapon, control, target, oil_x,
                           oil_y, park);
var units, m, guard, home, positions, strategy;
begin
  units := SideUnits(side);
  positions := [];
  strategy := [];
  if depot > 0 then
  begin
    positions := [[mcs_depot_pos, [GetX(depot), GetY(depot), GetDir(depot)]],
                  [mcs_fact_pos, [GetX(factory), GetY(factory), GetDir(factory)]],
                  [mcs_lab_pos, [GetX(lab), GetY(lab), GetDir(lab)]],
                  [mcs_power_pos, [site_x, site_y, 0]]];
    strategy := [[mcs_Build, b_depot, 1]];
    { An oil mine first where the base has an oil deposit: its vehicles burn oil. }
    if oil_x > 0 then
    begin
      positions := positions ^ [[mcs_oilmine_pos, [oil_x, oil_y, 0]]];
      strategy := strategy ^ [[mcs_Build, b_oil_mine, 1]];
    end;
    strategy := strategy ^ [[mcs_Veh, 1, 4], [mcs_Build, b_siberite_power, 1], [mcs_Tech, 6], [mcs_Veh, 1, 8]];
  end;
  m := McSkirmish(10, units, [[mcs_PosList, positions], [mcs_Strategy, strategy]]);
  { Its new vehicles go to the parking area (when it has one), where its raid
    takes them. }
  if chassis > 0 then
    McSAddVehicles(m, [weapon], [chassis], [1, 2, 3], [control], park);
  side_skirmishes := Replace(side_skirmishes, side, m);
  side_parks := Replace(side_parks, side, park);
  guard := McRegistry(side, [[mc_reg_area_to_guard, [GetX(target), GetY(target), 10]], mc_reg_ignore_fog]);
  side_raids := Replace(side_raids, side, McPatrol(20, guard,
               FilterAllUnits([[f_side, side], [f_class, class_soldier]]), [mc_pat_aggresive]));
  if depot > 0 then
  begin
    home := McRegistry(side, [[mc_reg_area_to_guard, [GetX(depot), GetY(depot), 12]], mc_reg_ignore_fog]);
    McDefend(30, home, units, [[mc_def_advantage, 150]]);
  end;
  McRepair(25, units, units, [[mcr_hum_limit, 700]]);
end;

)" + ParkedVehiclesJoinRaids() + R"({ Two minutes in, the computer sides become the player's enemies)" +
         std::string(fight_each_other ? " and each\n  other's" : "") + R"(. }
every 4200 do
var side)" + std::string(fight_each_other ? ", other" : "") + R"(;
begin
  for side := 1 to 8 do
    if side_raids[side] > 0 then
    begin
      if your_side > 0 then
        SetAttitude(your_side, side, att_enemy, true);)" +
         std::string(fight_each_other ? R"(
      for other := side + 1 to 8 do
        if side_raids[other] > 0 then
          SetAttitude(side, other, att_enemy, true);)" : "") + R"(
    end;
end;
)";
}

}  // namespace

// A caller whose starts call StartComputerSide must also pass the ComputerPlayers text as
// skirmish, since the rest of this script does not define that function. An empty skirmish leaves
// the three side lists out of both the export line and the starting block.
std::string DemoMissionScriptWith(const std::string& starts, const std::string& skirmish) {
  // The side lists are zeroed before starts is inserted, because StartComputerSide replaces single
  // entries in them and a later reset would wipe its macro numbers. The first optional piece is
  // wrapped in std::string since two character pointers cannot be added. Once finished is 1 or -1,
  // further losses are recorded but the outcome is not declared again. Side 2 is checked first, so
  // the mission counts as won if both sides are empty. The lookout trigger calls enable only while
  // nothing is seen, so the scout reports contact once.
  return R"({ Demo Valley: the mission's script. A scout joins the player's people,
  walks east and reports when the other side comes into view;
  the mission is won when the other side has no one left and lost when the
  player's side has none. Each side's base goes to work at once: its
  engineers build one more power plant, its mechanics make a vehicle and its
  scientists research. }
export scout, seen, contacts, losses, finished)" + std::string(skirmish.empty() ? "" : ", side_skirmishes, side_raids, side_parks") + R"(;

{ The units of a side still on the map: people and vehicles. }
function SideUnits(side);
begin
  result := FilterAllUnits([[f_side, side], [f_or, [f_type, unit_human], [f_type, unit_vehicle]]]);
end;

{ A base at work: stocks in its pool, two mechanics in the factory, two
  scientists in the laboratory and two engineers at the depot, each given
  their order. }
function StartBase(side, nation, depot, factory, lab, site_x, site_y, chassis, weapon);
var i, unit, engineers;
begin
  SetResourceType(GetBase(depot), 1, 400);
  SetResourceType(GetBase(depot), 2, 60);
  InitUc;
  uc_side := side;
  uc_nation := nation;
  InitHc;
  hc_skills := [2, 2, 3, 3];
  hc_class := class_mechanic;
  for i := 1 to 2 do
    PlaceHumanInUnit(CreateHuman, factory);
  hc_class := class_scientistic;
  for i := 1 to 2 do
    PlaceHumanInUnit(CreateHuman, lab);
  hc_class := class_engineer;
  engineers := [];
  for i := 1 to 2 do
  begin
    unit := CreateHuman;
    PlaceUnitXYR(unit, GetX(depot), GetY(depot) + 3, 2, false);
    engineers := engineers ^ unit;
  end;
  ComBuild(engineers, b_siberite_power, site_x, site_y, 0);
  ComConstruct([factory], chassis, 1, 1, weapon);
  ComResearch([lab], 6);
end;

)" + skirmish + R"(
starting
begin
  seen := 0;
  contacts := 0;
  losses := [];
  finished := 0;
)" + std::string(skirmish.empty() ? "" : "  side_skirmishes := [0, 0, 0, 0, 0, 0, 0, 0];\n  side_raids := [0, 0, 0, 0, 0, 0, 0, 0];\n  side_parks := [0, 0, 0, 0, 0, 0, 0, 0];\n") + R"(  ChangeMissionObjectives('Valley');
)" + starts + R"(
  { The scout: a soldier of the player's side, placed at the valley's west side. }
  InitUc;
  uc_side := 1;
  uc_nation := 1;
  InitHc;
  hc_name := 'Scout';
  hc_class := class_soldier;
  scout := CreateHuman;
  PlaceUnitXY(scout, 34, 21, false);
  { The same order a player gives: a move to the valley's middle. }
  ComMoveXY([scout], 46, 23);
  Say(scout, 'DScout');
end;

{ Once a second until the player's side sees the other: then the camera goes
  there and the scout reports. }
every 35 do
begin
  if FilterAllUnits([[f_side, 2], [f_see, 1]]) = [] then
    enable
  else
  begin
    seen := tick;
    CenterOnUnits(SideUnits(2));
    Say(scout, 'DContact');
  end;
end;

{ The sides start fighting. }
on Contact(side1, side2) do
  contacts := contacts + 1;

on BuildingComplete(building) do
  if GetSide(building) = 1 then
    ChangeMissionObjectives('Built');

on UnitDestroyed(unit) do
begin
  losses := losses ^ unit;
  if finished = 0 then
  begin
    if SideUnits(2) = [] then
    begin
      finished := 1;
      YouWin;
    end
    else if SideUnits(1) = [] then
    begin
      finished := -1;
      YouLost('Valley');
    end;
  end;
end;
)";
}

std::string DemoMissionScript(const std::vector<TDemoBaseWork>& bases) {
  std::string starts;
  for (const TDemoBaseWork& b : bases) starts += BaseWorkCall(b);
  return DemoMissionScriptWith(starts, "");
}

// Which side is played is settled when the script runs, by comparing your_side, so one text serves
// a player on any side. It also serves a run without a player, where your_side is 0 and every
// comparison lets the macros start. The sides in bases get their work orders whoever plays them;
// those in computer_sides get macros only.
std::string DemoSkirmishScript(const std::vector<TDemoBaseWork>& bases, const std::vector<int32_t>& computer_sides) {
  std::string starts;
  // Without a player every side is a computer player, and they are all enemies.
  starts += "  if your_side = 0 then\n  begin\n";
  for (size_t i = 0; i < bases.size(); ++i)
    for (size_t j = i + 1; j < bases.size(); ++j)
      starts += "    SetAttitude(" + std::to_string(bases[i].side) + ", " + std::to_string(bases[j].side) +
                ", att_enemy, true);\n";
  starts += "  end;\n";
  for (size_t i = 0; i < bases.size(); ++i) {
    const TDemoBaseWork& b = bases[i];
    // Base 0 raids base 1 and every other base raids base 0, so three bases have the targets 1, 0
    // and 0. A single base targets its own depot, and the size test keeps index 1 from reading
    // past the end.
    const int32_t target = bases[i == 0 && bases.size() > 1 ? 1 : 0].depot;
    // The work call comes first: StartComputerSide collects the side's units when it runs, and
    // people created after it would be in none of its macros.
    starts += BaseWorkCall(b);
    std::string call = "  if your_side <> " + std::to_string(b.side) + " then StartComputerSide(";
    // The order is that of StartComputerSide, not of StartBase: there is no nation, and control,
    // target, oil and park follow the weapon. A parking area of 0 or less is written as -1, as for
    // the sides without a base.
    for (const int32_t value : {b.side, b.depot, b.factory, b.lab, b.site_x, b.site_y, b.chassis, b.weapon,
                                b.control, target, b.oil_x, b.oil_y, b.parking_area > 0 ? b.parking_area : -1}) {
      if (call.back() != '(') call += ", ";
      call += std::to_string(value);
    }
    starts += call + ");\n";
  }
  // The zeros from depot to weapon switch off the building strategy, the vehicles and the defend
  // macro, so the control value of 1 goes unused. What remains is a patrol aimed at the first
  // base's depot, with the skirmish and repair macros over the side's people.
  for (const int32_t side : computer_sides)
    starts += "  if your_side <> " + std::to_string(side) + " then StartComputerSide(" + std::to_string(side) +
              ", 0, 0, 0, 0, 0, 0, 0, 1, " + std::to_string(bases.empty() ? 0 : bases[0].depot) + ", 0, 0, -1);\n";
  // With false, the trigger at two minutes sets attitudes towards the player only, not among the
  // computer sides.
  return DemoMissionScriptWith(starts, ComputerPlayers(false));
}

std::string DemoMissionTexts() {
  // The keys must match those in DemoMissionScriptWith: the scout says DScout and DContact,
  // ChangeMissionObjectives gets Valley and Built, and YouLost gets Valley. Valley therefore
  // stands twice, under # for the objectives and under | for the loss.
  return "$ DScout\n"
         "  Scout here. I am going down into the valley.\n"
         "$ DContact\n"
         "  (quietly) I see them, east of the river. Many of them.\n"
         "# Valley\n"
         "ADD MAIN Clear\n"
         "Drive the other side out of the valley\n"
         "ADD SECONDARY Keep\n"
         "Keep your people alive\n"
         "#\n"
         "# Built\n"
         "CHG KEEP\n"
         "Keep your people and your new building\n"
         "DND\n"
         "#\n"
         "| Valley\n"
         "The valley is lost\n";
}

namespace {

// The numbers of a call, comma-separated.
std::string Arguments(std::initializer_list<int32_t> values) {
  // The values 1, 2 and 3 become "1, 2, 3", and an empty list gives an empty string. The text so
  // far is empty only before the first value, so that one gets no comma.
  std::string text;
  for (const int32_t v : values) text += (text.empty() ? "" : ", ") + std::to_string(v);
  return text;
}

}  // namespace

// The camps should belong to sides 1 to 4, since the script's hour verdict and its SidesLeft count
// look at these sides alone. The order of bases matters too, because each raid's target is taken
// from it.
std::string CrossingSkirmishScript(const std::vector<TDemoBaseWork>& bases) {
  std::string starts, depots;
  for (const TDemoBaseWork& b : bases) depots += (depots.empty() ? "" : ", ") + std::to_string(b.depot);
  starts += "  camp_depots := [" + depots + "];\n";
  // The target index wraps round: with four bases, camp 0 aims at 1, 1 at 2, 2 at 3 and 3 at 0, so
  // each camp is the target of exactly one other. A single base would aim at itself.
  for (size_t i = 0; i < bases.size(); ++i) {
    const TDemoBaseWork& b = bases[i];
    // Each raid goes to the next camp round the lake.
    const int32_t target = bases[(i + 1) % bases.size()].depot;
    // StartCamp must run before StartComputerSide: it creates three soldiers, and the patrol is
    // filled with the soldiers found at the moment of the later call. The ten values follow
    // StartCamp's parameters, which are StartBase's with control added at the end.
    starts += "  StartCamp(" + Arguments({b.side, b.nation, b.depot, b.factory, b.lab, b.site_x, b.site_y, b.chassis,
                                          b.weapon, b.control}) + ");\n";
    // For the side the player holds, this call does nothing and its side_raids entry stays 0,
    // which is how the triggers tell it from a computer side.
    starts += "  if your_side <> " + std::to_string(b.side) + " then StartComputerSide(" +
              Arguments({b.side, b.depot, b.factory, b.lab, b.site_x, b.site_y, b.chassis, b.weapon, b.control, target,
                         b.oil_x, b.oil_y, b.parking_area > 0 ? b.parking_area : -1}) + ");\n";
  }
  // The hour is tick 126000, 3600 seconds of 35 ticks, and checking finished keeps it from
  // overriding an earlier outcome. The best side changes only on a strictly larger count: if sides
  // 1 and 3 both have 12 units, side 1 holds the crossing and a player of side 3 loses. When a
  // unit is destroyed, the player's own side is checked before SidesLeft. Without a player the
  // test is <= 1, so the game also ends when the last sides vanish together.
  return R"({ The Crossing: four camps round a lake. Each camp goes to work at once:
  its engineers build one more power plant, its mechanics make a vehicle and
  its scientists research, and every minute a few crates fall near each
  camp. Every side that no player plays is a computer player. The mission is
  won when the player's side is the only one left with people or vehicles
  and lost when it has none; without a player it ends when one side is left.
  An hour in, the side with the most people and vehicles wins. }
export finished, side_skirmishes, side_raids, side_parks, camp_depots;

{ The units of a side still on the map: people and vehicles. }
function SideUnits(side);
begin
  result := FilterAllUnits([[f_side, side], [f_or, [f_type, unit_human], [f_type, unit_vehicle]]]);
end;

{ Every minute a few crates fall near each camp that still has its depot. }
every 2100 do
var depot;
begin
  for depot in camp_depots do
    if IsLive(depot) then
      CreateCratesXYR(3, GetX(depot), GetY(depot), 8, true);
  enable;
end;

{ How many people and vehicles the side has. }
function UnitCount(side);
var unit;
begin
  result := 0;
  for unit in SideUnits(side) do
    result := result + 1;
end;

{ An hour in, the side with the most people and vehicles holds the crossing
  (the first of equals). }
every 126000 do
var side, best;
begin
  if finished = 0 then
  begin
    best := 1;
    for side := 2 to 4 do
      if UnitCount(side) > UnitCount(best) then
        best := side;
    if (your_side > 0) and (best <> your_side) then
    begin
      finished := -1;
      YouLost('Crossing');
    end
    else
    begin
      finished := 1;
      YouWin;
    end;
  end;
end;

{ How many of the four sides still have people or vehicles. }
function SidesLeft;
var side;
begin
  result := 0;
  for side := 1 to 4 do
    if SideUnits(side) <> [] then
      result := result + 1;
end;

{ A camp at work: stocks in its pool, two mechanics in the factory, two
  scientists in the laboratory, two engineers and three soldiers at the
  depot, each given their order. }
function StartCamp(side, nation, depot, factory, lab, site_x, site_y, chassis, weapon, control);
var i, unit, engineers;
begin
  SetResourceType(GetBase(depot), 1, 400);
  SetResourceType(GetBase(depot), 2, 60);
  InitUc;
  uc_side := side;
  uc_nation := nation;
  InitHc;
  hc_skills := [2, 2, 3, 3];
  hc_class := class_mechanic;
  for i := 1 to 2 do
    PlaceHumanInUnit(CreateHuman, factory);
  hc_class := class_scientistic;
  for i := 1 to 2 do
    PlaceHumanInUnit(CreateHuman, lab);
  hc_class := class_engineer;
  engineers := [];
  for i := 1 to 2 do
  begin
    unit := CreateHuman;
    PlaceUnitXYR(unit, GetX(depot), GetY(depot) + 3, 2, false);
    engineers := engineers ^ unit;
  end;
  hc_class := class_soldier;
  hc_skills := [3, 1, 1, 1];
  for i := 1 to 3 do
    PlaceUnitXYR(CreateHuman, GetX(depot), GetY(depot) - 3, 2, false);
  ComBuild(engineers, b_siberite_power, site_x, site_y, 0);
  ComConstruct([factory], chassis, 1, control, weapon);
  ComResearch([lab], 6);
end;
)" + ComputerPlayers(true) + R"(
starting
begin
  finished := 0;
  side_skirmishes := [0, 0, 0, 0, 0, 0, 0, 0];
  side_raids := [0, 0, 0, 0, 0, 0, 0, 0];
  side_parks := [0, 0, 0, 0, 0, 0, 0, 0];
  ChangeMissionObjectives('Crossing');
)" + starts + R"(  if your_side > 0 then
    CenterNowOnUnits(SideUnits(your_side));
end;

on UnitDestroyed(unit) do
begin
  if finished = 0 then
  begin
    if your_side > 0 then
    begin
      if SideUnits(your_side) = [] then
      begin
        finished := -1;
        YouLost('Crossing');
      end
      else if SidesLeft = 1 then
      begin
        finished := 1;
        YouWin;
      end;
    end
    else if SidesLeft <= 1 then
    begin
      finished := 1;
      YouWin;
    end;
  end;
end;
)";
}

std::string CrossingMissionTexts() {
  // Crossing is the key for both the objectives and the loss, as the script passes it to
  // ChangeMissionObjectives and to YouLost.
  return "# Crossing\n"
         "ADD MAIN Hold\n"
         "Be the last camp at the crossing, or the strongest one when the hour is up\n"
         "ADD SECONDARY Keep\n"
         "Keep your people alive\n"
         "#\n"
         "| Crossing\n"
         "Your camp has fallen\n";
}

// Only the camps' places are fixed here; sides, nations, teams and computer players are read when
// the script runs, so any side can stand at any camp. The title is printed inside the script's
// opening comment and must not contain a closing brace, which would end that comment early.
std::string DemoMultiplayerScript(const std::string& title, const std::vector<TDemoCamp>& camps) {
  std::string xs, ys;
  // The script counts its lists from 1, so camps[0] becomes position 1. Camps at (20, 30) and (60,
  // 35) give camp_x [20, 60] and camp_y [30, 35]; the lists must keep the same order, as one
  // position indexes both.
  for (const TDemoCamp& c : camps) {
    xs += (xs.empty() ? "" : ", ") + std::to_string(c.x);
    ys += (ys.empty() ? "" : ", ") + std::to_string(c.y);
  }
  // The count bounds the positions the script accepts: a side whose position is 0 or above it gets
  // no camp and is left out of the attitudes, scores and raids.
  const std::string count = std::to_string(camps.size());
  // The script's minutes variable counts half minutes: option value 1 gives 1050 ticks, or 30
  // seconds, while 2 becomes 20, so 21000 ticks or ten minutes. Money 1 gives 150 + 150 = 300
  // cans. A side without a valid nation gets 2 - position mod 2: nation 1 at position 1, nation 2
  // at position 2. All camps are made before the attitudes and computer players, since both depend
  // on the other sides' camps. Sides that tie for the best score all win.
  return "{ " + title + R"(: the multiplayer script. Every side of the game gets
  the camp of the start position that its lobby gave it, with the side's
  nation; sides of one team are allies and all other sides enemies. A side
  that a computer player of the lobby plays is kept by macros. A game
  started without the lobby's sides plays sides 1 and 2 at the first two
  positions. The lobby's option 4 is the starting money, option 5 the game's
  length. Each side's score is its people and vehicles; when the length is up
  the sides of the best score win (an open game goes on). }
export camp_x, camp_y, camp_of_side, side_skirmishes, side_raids, side_parks, side_targets, finished, minutes;

{ The units of a side still on the map: people and vehicles. }
function SideUnits(side);
begin
  result := FilterAllUnits([[f_side, side], [f_or, [f_type, unit_human], [f_type, unit_vehicle]]]);
end;

{ A camp: a depot with stocks, a power plant beside it, two soldiers, two
  engineers, a mechanic and a scientist, and a vehicle with its driver, all
  clear of the places where a computer player builds its factory and its
  laboratory. A Valeman camp knows the assembly lines its workshop needs:
  they ask for a laboratory extension that no building offers, so no
  laboratory can research them, and without them neither a player nor a
  computer player of the Valemen could ever build a factory. }
function MakeCamp(side, nation, x, y, cans);
var i, depot, vehicle, classes;
begin
  if nation = 1 then
    SetTech(1, side, state_researched);
  InitUc;
  uc_side := side;
  uc_nation := nation;
  InitBc;
  bc_type := b_depot;
  depot := CreateAndPlaceBuildingXYD(x, y, 0);
  if depot > 0 then
  begin
    SetResourceType(GetBase(depot), 1, cans);
    SetResourceType(GetBase(depot), 2, 60);
  end;
  bc_type := b_siberite_power;
  CreateAndPlaceBuildingXYD(x + 4, y - 4, 0);
  InitHc;
  hc_skills := [2, 2, 2, 2];
  classes := [class_soldier, class_soldier, class_engineer, class_engineer, class_mechanic, class_scientistic];
  for i := 1 to 6 do
  begin
    hc_class := classes[i];
    PlaceUnitXYR(CreateHuman, x, y + 4, 3, false);
  end;
  InitVc;
  vc_engine := engine_combustion;
  vc_control := control_manual;
  if nation = 2 then
  begin
    vc_chassis := 3;
    vc_weapon := 4;
  end
  else
  begin
    vc_chassis := 1;
    vc_weapon := 5;
  end;
  vehicle := CreateVehicle;
  PlaceUnitXYR(vehicle, x - 1, y + 7, 2, false);
  hc_class := class_mechanic;
  PlaceHumanInUnit(CreateHuman, vehicle);
end;

{ A computer player's camp: a skirmish macro keeps the depot and builds a
  factory beside it, vehicles for its first group and a laboratory, where
  the camps of the skirmishes have theirs, with the camp's people but its
  soldiers; a registry watches the camp at (target_x, target_y), against which
  the soldiers' raid sets out later; a defend macro guards the camp and a
  repair macro heals and repairs its units. A Korrian
  computer player knows its track drives, as the skirmishes' Korrians do.
  Macros only: the script's own orders would go out from every program of
  the game. }
function StartComputerCamp(side, nation, x, y, target_x, target_y);
var units, workers, m, home, chassis, weapon;
begin
  units := SideUnits(side);
  { The soldiers stay soldiers for the raid: the skirmish would set them to work. }
  workers := FilterAllUnits([[f_side, side], f_not, [f_class, class_soldier],
                             [f_or, [f_type, unit_human], [f_type, unit_vehicle]]]);
  chassis := 1;
  weapon := 5;
  if nation = 2 then
  begin
    chassis := 3;
    weapon := 4;
    SetTech(1, side, state_researched);
    SetTech(2, side, state_researched);
  end;
  m := McSkirmish(10, workers, [[mcs_PosList, [[mcs_depot_pos, [x, y, 0]], [mcs_power_pos, [x + 4, y - 4, 0]],
                                             [mcs_fact_pos, [x + 5, y + 3, 2]], [mcs_lab_pos, [x - 5, y + 1, 0]]]],
                              [mcs_Strategy, [[mcs_Build, b_depot, 1], [mcs_Build, b_factory, 1], [mcs_Veh, 1, 3],
                                              [mcs_Build, b_lab, 1], [mcs_Tech, 6], [mcs_Veh, 1, 6]]]]);
  McSAddVehicles(m, [weapon], [chassis], [1, 2, 3], [3, 1], -1);
  side_skirmishes := Replace(side_skirmishes, side, m);
  side_targets := Replace(side_targets, side,
                          McRegistry(side, [[mc_reg_area_to_guard, [target_x, target_y, 10]], mc_reg_ignore_fog]));
  home := McRegistry(side, [[mc_reg_area_to_guard, [x, y, 12]], mc_reg_ignore_fog]);
  McDefend(30, home, units, [[mc_def_advantage, 150]]);
  McRepair(25, units, units, [[mcr_hum_limit, 700]]);
end;

{ Two minutes in, each computer player's raid sets out: an attack sends its
  soldiers, and later the vehicles of its first group, at what its registry
  sees in the other camp, and keeps at it while anything is left there. The
  sides are enemies from the start, so a patrol, which walks only while its
  registry sees nobody, would stand still. }
every 4200 do
var side;
begin
  for side := 1 to 8 do
    if (side_targets[side] > 0) and (side_raids[side] = 0) then
      side_raids := Replace(side_raids, side, McAttack(20, side_targets[side],
                            FilterAllUnits([[f_side, side], [f_class, class_soldier]]), [mc_no_stop]));
end;

)" + ParkedVehiclesJoinRaids() + R"(starting
var side, other, position, nation, nations, composed, money, target;
begin
  nations := [0, 0, 0, 0, 0, 0, 0, 0];
  side_skirmishes := [0, 0, 0, 0, 0, 0, 0, 0];
  side_raids := [0, 0, 0, 0, 0, 0, 0, 0];
  side_parks := [0, 0, 0, 0, 0, 0, 0, 0];
  side_targets := [0, 0, 0, 0, 0, 0, 0, 0];
  camp_x := [)" + xs + R"(];
  camp_y := [)" + ys + R"(];
  camp_of_side := [0, 0, 0, 0, 0, 0, 0, 0];
  ChangeMissionObjectives('Multi');
  { The lobby's starting money (option 4): little, some or plenty. }
  money := 1;
  if multiplayer then
    money := GetMultiplayerSetting(4);
  { The lobby's game length (option 5): open, half a minute or ten minutes. }
  finished := 0;
  minutes := 0;
  if multiplayer then
    minutes := GetMultiplayerSetting(5);
  if minutes = 2 then
    minutes := 20;
  mp_with_score := true;
  composed := 0;
  for side := 1 to 8 do
    if mp_sides_positions[side] > 0 then
      composed := 1;
  for side := 1 to 8 do
  begin
    position := mp_sides_positions[side];
    if (composed = 0) and (side <= 2) then
      position := side;
    if (position >= 1) and (position <= )" + count + R"() then
    begin
      { The demo has two nations; a side without one takes the position's. }
      nation := mp_sides_nations[side];
      if (nation < 1) or (nation > 2) then
        nation := 2 - position mod 2;
      MakeCamp(side, nation, camp_x[position], camp_y[position], 150 + 150 * money);
      camp_of_side := Replace(camp_of_side, side, position);
      nations := Replace(nations, side, nation);
    end;
  end;
  for side := 1 to 8 do
    for other := 1 to 8 do
      if (side <> other) and (camp_of_side[side] > 0) and (camp_of_side[other] > 0) then
        if (mp_sides_teams[side] > 0) and (mp_sides_teams[side] = mp_sides_teams[other]) then
          SetAttitude(side, other, att_friend, false)
        else
          SetAttitude(side, other, att_enemy, false);
  { A computer player's raid goes to the first camp of another team. }
  for side := 1 to 8 do
    if (camp_of_side[side] > 0) and Multiplayer_GetPlayerIsComp(side) then
    begin
      target := 0;
      for other := 1 to 8 do
        if (target = 0) and (other <> side) and (camp_of_side[other] > 0) then
          if (mp_sides_teams[side] = 0) or (mp_sides_teams[side] <> mp_sides_teams[other]) then
            target := camp_of_side[other];
      if target > 0 then
        StartComputerCamp(side, nations[side], camp_x[camp_of_side[side]], camp_y[camp_of_side[side]],
                          camp_x[target], camp_y[target]);
    end;
  { Each player's view starts over its own camp. }
  if (your_side >= 1) and (your_side <= 8) then
    if camp_of_side[your_side] > 0 then
      CenterNowOnXY(camp_x[camp_of_side[your_side]], camp_y[camp_of_side[your_side]]);
end;

{ The people and vehicles of a side still on the map. }
function UnitCount(side);
var unit;
begin
  result := 0;
  for unit in SideUnits(side) do
    result := result + 1;
end;

{ Once a second the scores; when the length is up (in half minutes), the
  sides of the best score win. }
every 35 do
var side, best;
begin
  best := 0;
  for side := 1 to 8 do
    if camp_of_side[side] > 0 then
    begin
      SetMultiScore(side, UnitCount(side));
      if UnitCount(side) > best then
        best := UnitCount(side);
    end;
  if (finished = 0) and (minutes > 0) and (tick >= minutes * 1050) then
  begin
    finished := 1;
    if (your_side > 0) and (UnitCount(your_side) < best) then
      YouLost('Valley')
    else
      YouWin;
  end;
  enable;
end;

)";
}

std::string DemoMultiplayerTexts() {
  // Multi must stay the key that the multiplayer script's starting block passes to
  // ChangeMissionObjectives.
  return "# Multi\n"
         "ADD MAIN Hold\n"
         "Hold your camp and drive the other sides off the map\n"
         "#\n";
}

}  // namespace demo
