// The least of the game's start branch: until the main menu exists, the game
// opens the demo mission straight in the game screen.
#pragma once

#include <cstdint>

namespace game {

// The side the player commands in the demo mission.
inline constexpr int32_t kDemoPlayerSide = 1;

// Builds the game screen for the game resolution, builds the demo world under a
// map view of the map window's size and shows the screen with the session
// running; false (nothing started) when the data hold no demo mission. Throws
// foundation::EQuelError naming what the data lack.
bool StartDemoMission();

// The demo world: the demo map with the demo scene's units, the view at the
// map pixel (x, y) of width x height seen by the side. Until missions load from
// the data this is the demo tools' scene code, linked into the program.
void BuildDemoWorld(int32_t x, int32_t y, int32_t width, int32_t height, int32_t side);
// Whether the data hold the demo world's map.
bool DemoWorldAvailable();
// Takes the demo world down again at the program's end.
void CloseDemoWorld();

}  // namespace game
