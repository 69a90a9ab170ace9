// The demo's multiplayer maps: the description files (MultiDesc) of the demo
// valley and of the four-side map "The Crossing", one per game type, written
// into their folders under Missions\_multiplayer by make_demo_multi_maps.
#pragma once

#include <string>
#include <vector>

namespace demo {

// One game type of a demo map.
struct TDemoMultiDesc {
  std::string folder;     // the map folder under Missions\_multiplayer
  std::string game_type;  // the file is "MultiDesc" + game_type + ".wri"
  std::u16string text;    // the description's text
};

// Every demo map's game types.
std::vector<TDemoMultiDesc> DemoMultiDescs();
// The text of the display-name pair list: a header line, then each map's or
// game type's name followed by its display name.
std::u16string DemoMapDisplayNames();

}  // namespace demo
