#include "tools/demo_script.h"

namespace demo {

namespace {

// The call that sets one base to work, in the script's words.
std::string BaseWorkCall(const TDemoBaseWork& b) {
  std::string call = "  StartBase(";
  for (const int32_t value : {b.side, b.nation, b.depot, b.factory, b.lab, b.site_x, b.site_y, b.chassis, b.weapon}) {
    if (call.back() != '(') call += ", ";
    call += std::to_string(value);
  }
  return call + ");\n";
}

// The computer players' part of the skirmish's script.
std::string ComputerPlayers() {
  return R"(
{ A computer side: a skirmish macro keeps its base and makes vehicles for its
  first group; a patrol walks its soldiers, and the group's vehicles, through
  the base of the depot target and attacks what it meets there; a defend
  macro guards its own base; a repair macro heals and repairs its units. }
function StartComputerSide(side, depot, factory, lab, site_x, site_y, chassis, weapon, target);
var units, m, guard, home, positions, strategy;
begin
  units := SideUnits(side);
  positions := [];
  if depot > 0 then
    positions := [[mcs_depot_pos, [GetX(depot), GetY(depot), GetDir(depot)]],
                  [mcs_fact_pos, [GetX(factory), GetY(factory), GetDir(factory)]],
                  [mcs_lab_pos, [GetX(lab), GetY(lab), GetDir(lab)]],
                  [mcs_power_pos, [site_x, site_y, 0]]];
  strategy := [];
  if depot > 0 then
    strategy := [[mcs_Build, b_depot, 1], [mcs_Veh, 1, 4], [mcs_Build, b_siberite_power, 1], [mcs_Tech, 6],
                 [mcs_Veh, 1, 8]];
  m := McSkirmish(10, units, [[mcs_PosList, positions], [mcs_Strategy, strategy]]);
  if chassis > 0 then
    McSAddVehicles(m, [weapon], [chassis], [1, 2, 3], [1], -1);
  side_skirmishes := Replace(side_skirmishes, side, m);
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

{ Every ten seconds the vehicles of a computer side's first group join its raid. }
every 350 do
var side;
begin
  for side := 1 to 8 do
    if side_raids[side] > 0 then
      AddMcUnits(side_raids[side], McSGetVehList(side_skirmishes[side], 1));
  enable;
end;

{ Two minutes in, the computer sides become the player's enemies. }
every 4200 do
var side;
begin
  if your_side > 0 then
    for side := 1 to 8 do
      if side_raids[side] > 0 then
        SetAttitude(your_side, side, att_enemy, true);
end;
)";
}

}  // namespace

std::string DemoMissionScriptWith(const std::string& starts, const std::string& skirmish) {
  return R"({ Demo Valley: the mission's script. A scout joins the player's people,
  walks east and reports when the other side comes into view;
  the mission is won when the other side has no one left and lost when the
  player's side has none. Each side's base goes to work at once: its
  engineers build one more power plant, its mechanics make a vehicle and its
  scientists research. }
export scout, seen, contacts, losses, finished)" + std::string(skirmish.empty() ? "" : ", side_skirmishes, side_raids") + R"(;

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
)" + std::string(skirmish.empty() ? "" : "  side_skirmishes := [0, 0, 0, 0, 0, 0, 0, 0];\n  side_raids := [0, 0, 0, 0, 0, 0, 0, 0];\n") + R"(  ChangeMissionObjectives('Valley');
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
    const int32_t target = bases[i == 0 && bases.size() > 1 ? 1 : 0].depot;
    starts += BaseWorkCall(b);
    std::string call = "  if your_side <> " + std::to_string(b.side) + " then StartComputerSide(";
    for (const int32_t value : {b.side, b.depot, b.factory, b.lab, b.site_x, b.site_y, b.chassis, b.weapon, target}) {
      if (call.back() != '(') call += ", ";
      call += std::to_string(value);
    }
    starts += call + ");\n";
  }
  for (const int32_t side : computer_sides)
    starts += "  if your_side <> " + std::to_string(side) + " then StartComputerSide(" + std::to_string(side) +
              ", 0, 0, 0, 0, 0, 0, 0, " + std::to_string(bases.empty() ? 0 : bases[0].depot) + ");\n";
  return DemoMissionScriptWith(starts, ComputerPlayers());
}

std::string DemoMissionTexts() {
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

}  // namespace demo
