// Demo scenes: the demo map with objects of every kind on it, shown through the
// map view, for the snapshot tool, the golden scenes of the map tests and the map
// view benchmark.
//
// A scene is built the way a session builds its world: the demo program folder's
// archives and definitions are opened, the fixed picture sets load, the demo map
// is made, the view starts over it, and then every object is created and placed
// by the world's own create routines after their creation checks, with the
// pictures and palettes it needs prepared as the game prepares them. A wanted hex
// that the checks refuse (water, a cliff, another object) is replaced by the
// nearest hex around it that they accept, searched ring by ring, so a scene
// stays the same as long as the map and the definitions do.
//
// The scene is meant for one process at a time (the world and the view are
// process-wide); CloseDemoWorld takes everything down again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// Opens the demo program folder (archives, definitions, fixed picture sets) and
// builds the demo map with its terrain sections. Throws foundation::EQuelError
// naming what is missing.
void OpenDemoWorld(const std::string& program_folder);
// Clears the world, the view and everything OpenDemoWorld opened.
void CloseDemoWorld();
// The demo map in an engine the program already started (its archives,
// definitions and fixed picture sets loaded), and the world and view taken down
// again with the engine left running: the game's demo mission.
void BuildDemoWorldInStartedEngine();
void CloseDemoWorldOfStartedEngine();
// Gives back the palettes the graphics code made for every object and corpse of the
// world (clearing the world does not free them).
void ReleaseObjectPalettes();

// Starts the map view at map pixel (x, y), width x height, and its sectors. A
// viewing side of 0 shows everything; a side 1..8 shows that side's fog of war.
void StartDemoView(int32_t x, int32_t y, int32_t width, int32_t height, int32_t viewing_side);

// What a scene placed, by kind.
struct TDemoSceneCount {
  int32_t people = 0, animals = 0, vehicles = 0, buildings = 0, crates = 0, flags = 0, corpses = 0,
          environment = 0;
  int32_t Total() const {
    return people + animals + vehicles + buildings + crates + flags + corpses + environment;
  }
};

// The kinds a scene may hold.
enum TDemoKinds : uint32_t {
  kScenePeople = 1,      // people of both sides and an animal
  kSceneVehicles = 2,    // vehicles of both nations, one with a driver
  kSceneBuildings = 4,   // depots, a workshop under construction
  kSceneSmallThings = 8, // crates, battle flags, corpses, environment objects
  kSceneEverything = 15,
  kSceneFight = 16,      // two armed groups of sides 1 and 2 within reach (not in "everything")
};

// The fight's two sides hostile to each other (the attitude table), so that its
// groups shoot; a mission that holds the fight saves this with its attitudes.
void MakeFightSidesHostile();
// Sides a and b (1..8) hostile to each other.
void MakeSidesHostile(int32_t a, int32_t b);

// The fight's two groups alone, centred on hex (column, row): side_west's
// (nation 1) facing side_east's (nation 2).
TDemoSceneCount PlaceDemoFight(int32_t column, int32_t row, int32_t side_west, int32_t side_east);

// A few objects of each chosen kind around hex (column, row): side 1 in front,
// side 2 a little behind, some selected, some damaged. The fight lies south of
// them: soldiers and a gun vehicle of each side facing each other across a few hexes. The demo view at map pixel
// (150, 60) of 1280 x 720 shows them around hex (40, 22).
TDemoSceneCount PlaceDemoScene(int32_t column, int32_t row, uint32_t kinds = kSceneEverything);

// A small base of a side around hex (column, row): a depot, a power plant, a
// factory and a laboratory of the nation (1 or 2), whole and empty, and a free
// site beside them where one more power plant fits, for a build order. The
// numbers are 0 for what found no room (the site's hex too).
struct TDemoBase {
  int32_t depot = 0, power_plant = 0, factory = 0, lab = 0;
  int32_t site_x = 0, site_y = 0;
};
TDemoBase PlaceDemoBase(int32_t column, int32_t row, int32_t side, int32_t nation);

// An oil deposit that every side knows of, at the hex nearest to (column, row)
// where the nation's oil mine could stand; false (x, y unchanged) when none is
// near enough.
bool PlaceDemoOilDeposit(int32_t column, int32_t row, int32_t nation, int32_t& x, int32_t& y);

// count objects of every kind spread evenly over the hexes of the rectangle of map
// pixels (x, y, width, height): people, vehicles, buildings, crates and
// environment objects by turns. Returns what it placed (fewer when the map is
// full). The turns of a kind left out of kinds place people instead (a world
// holds at most 50 bases, and each building of the crowd makes one).
TDemoSceneCount PlaceDemoCrowd(int32_t count, int32_t x, int32_t y, int32_t width, int32_t height,
                               uint32_t kinds = kSceneEverything);

// Applies every placed object's sight again (after a scene is placed).
void RefreshDemoSight();

// The picture sets and palettes the scenes could not prepare (each reason once),
// since OpenDemoWorld.
const std::vector<std::string>& DemoSceneWarnings();

}  // namespace demo
