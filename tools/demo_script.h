// The demo mission's script and the mission texts it speaks from: the text of
// the module Demo.src and of texts.txt, which make_demo_mission writes into the
// mission's folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// A side's base as the script sets it to work: the side and nation, the object
// numbers of its depot, factory and laboratory, the hex where its engineers
// build one more power plant, and the vehicle its factory makes.
struct TDemoBaseWork {
  int32_t side = 0, nation = 0;
  int32_t depot = 0, factory = 0, lab = 0;
  int32_t site_x = 0, site_y = 0;
  int32_t chassis = 0, weapon = 0;
  int32_t control = 1;           // the control of the vehicles it makes: 1 manual, 3 computer
  int32_t oil_x = 0, oil_y = 0;  // the oil deposit its computer player mines; 0 none
  int32_t parking_area = 0;      // the map area its computer player's new vehicles are driven to; 0 none
};

// The camp of one start position of a multiplayer map: the hex of its depot.
struct TDemoCamp {
  int32_t x = 0, y = 0;
};

// The name of the demo mission's script module (its file is this + ".src").
inline constexpr const char* kDemoScriptModule = "Demo";

// The module's source text, with the bases it sets to work at the start.
std::string DemoMissionScript(const std::vector<TDemoBaseWork>& bases);
// The skirmish's script: the same mission, where every side that no player
// plays is a computer player. Its base (when it has one) is kept by a skirmish
// macro that builds, researches and produces; a registry watches the hexes
// around another side's depot (the first base's for every side but the first
// base's own, which watches the second's), where an attack macro sends the
// side's soldiers and every vehicle its factory makes; a defend macro guards
// its own base and a repair macro heals and repairs its units. computer_sides
// lists the sides without a base that get a computer player too. Without a
// player (your_side 0) the sides of the bases are made enemies.
std::string DemoSkirmishScript(const std::vector<TDemoBaseWork>& bases, const std::vector<int32_t>& computer_sides);
// The mission texts (8-bit lines): the spoken lines, the objectives block and
// the defeat message the script names.
std::string DemoMissionTexts();

// The four-side skirmish "The Crossing": each base goes to work, every side that
// no player plays is a computer player whose raid goes to the next base round
// the lake, and two minutes in the computer sides become each other's enemies
// and the player's; every minute a few crates fall near each camp. The mission
// is won when the player's side is the only one left with people or vehicles,
// lost when it has none; without a player it ends when one side is left. An
// hour in, the side with the most people and vehicles wins.
std::string CrossingSkirmishScript(const std::vector<TDemoBaseWork>& bases);
std::string CrossingMissionTexts();

// A multiplayer map's script: every side of the game gets the camp of the start
// position its lobby gave it (a depot with stocks, a power plant, people of each
// class and a manned vehicle of the side's nation), sides of one team are allies
// and all others enemies, and each player's view starts over its own camp. A
// game started without the lobby's side composition plays sides 1 and 2 at the
// first two positions.
std::string DemoMultiplayerScript(const std::string& title, const std::vector<TDemoCamp>& camps);
// Its texts: the objectives block the script names.
std::string DemoMultiplayerTexts();

}  // namespace demo
