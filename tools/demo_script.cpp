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

}  // namespace

std::string DemoMissionScript(const std::vector<TDemoBaseWork>& bases) {
  std::string starts;
  for (const TDemoBaseWork& b : bases) starts += BaseWorkCall(b);
  return R"({ Demo Valley: the mission's script. A scout joins the player's people,
  walks east and reports when the other side comes into view;
  the mission is won when the other side has no one left and lost when the
  player's side has none. Each side's base goes to work at once: its
  engineers build one more power plant, its mechanics make a vehicle and its
  scientists research. }
export scout, seen, contacts, losses, finished;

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

starting
begin
  seen := 0;
  contacts := 0;
  losses := [];
  finished := 0;
  ChangeMissionObjectives('Valley');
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
