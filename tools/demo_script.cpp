#include "tools/demo_script.h"

namespace demo {

std::string DemoMissionScript() {
  return R"({ Demo Valley: the mission's script. A scout joins the player's people,
  walks east and reports when the other side comes into view;
  the mission is won when the other side has no one left and lost when the
  player's side has none. }
export scout, seen, contacts, losses, finished;

{ The units of a side still on the map: people and vehicles. }
function SideUnits(side);
begin
  result := FilterAllUnits([[f_side, side], [f_or, [f_type, unit_human], [f_type, unit_vehicle]]]);
end;

starting
begin
  seen := 0;
  contacts := 0;
  losses := [];
  finished := 0;
  ChangeMissionObjectives('Valley');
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
