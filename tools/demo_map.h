// The demo map "Demo Valley": an original map of 80 x 64 hexes, wide and high
// enough that a 1920 x 1080 view lies inside it. Meadows with grass, two hills, a
// plateau ending in a cliff, a dirt track, a lake with waves and a bubbling spring
// (an animated ground item). Beside it "The Crossing", 96 x 72 hexes for four
// sides: a camp in each corner, a lake in the middle with a track around it and
// a track from each camp, and a hill with a rocky top between two camps.
//
// The map is made by code, deterministically (fixed random seeds): BuildDemoMap
// creates the grid with its heights, ground kinds and grass; DemoMapFiles renders
// the terrain sections file with the map's wave paths, and makes the grass picture
// sets and the spring's frames, all with the project's own writers. The tools pack
// the files into the demo archive; the tests and the benchmark use the same code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace demo {

constexpr int32_t kDemoMapWidth = 80;
constexpr int32_t kDemoMapHeight = 64;
// The name the map stores for its sections (read as "groundbi\" + name).
inline constexpr const char* kDemoGbiName = "DemoValley.gbi";
inline constexpr const char* kDemoSectionsFile = "groundbi\\DemoValley.gbi";
// The spring: its first frame and its top-left corner in map pixels.
inline constexpr const char* kDemoSpringFile = "groundanim\\demo_spring0000.bmp";
constexpr int32_t kDemoSpringX = 1250;
constexpr int32_t kDemoSpringY = 820;
constexpr int32_t kDemoSpringFrames = 8;
// The wave settings of the map.
constexpr int32_t kDemoWaveCount = 12;
// The four-side map.
constexpr int32_t kCrossingMapWidth = 96;
constexpr int32_t kCrossingMapHeight = 72;
inline constexpr const char* kCrossingSectionsFile = "groundbi\\DemoCrossing.gbi";

// Ground kinds 1..6 and grass type 1 in the definition tables.
void FillDemoDefinitions();
// Creates the demo map as the current map (random streams seeded first), with its
// terrain computed and its grass taken as drawn.
void BuildDemoMap();
// The same for the four-side map.
void BuildCrossingMap();
// Builds the maps and returns every file of the demo maps by engine name (the
// valley stays the current map).
std::map<std::string, std::vector<uint8_t>> DemoMapFiles();

}  // namespace demo
