// The map the editor program opens on: until maps load from the data it is the
// demo map, made by the demo tools' code linked into the program.
#pragma once

namespace editor {

// Builds the demo map as the current map (heights, ground kinds, grass and the
// terrain computed); false, with no map made, when the data hold no demo map.
bool BuildDemoStartMap();

}  // namespace editor
