// The ground-node redraws that the fog display owes the next map frame.
//
// A hex of the viewing side turning visible or unseen changes what its seven
// grass nodes may show (grass changed under the fog shows once the hex is seen),
// but the sight walks that turn it run inside the world step, where no drawing
// work belongs. The fog display only notes the hex here, once however often it
// turns before the next frame; the map frame, before it draws the ground, gives
// every noted hex its nodes' redraw with the answer of that moment (the viewing
// side sees it or not) and forgets the notes. The notes are the view's own: the
// world never reads them, and a world without frames (a headless run) keeps at
// most one note a hex.
#pragma once

#include <cstdint>
#include <vector>

namespace map {

struct TMapGrid;
struct THexTurn;

struct TFogNodeRedraws {
  std::vector<int32_t> places;    // the noted hexes' places (row * kHexRowCells + column), in the order noted
  std::vector<uint8_t> noted;     // by place: 1 while the hex is noted
  const TMapGrid* map = nullptr;  // the map the notes are of
};

// Notes every hex of the turns (hexes of the current map) whose nodes the next
// frame redraws, in their order.
void NoteFogNodeRedraws(const THexTurn* turns, int32_t count);
// Every noted hex's nodes through RedrawHexNodesIfChanged (fog_display.h), in the
// order noted, and the notes forgotten: the map frame runs it before the ground.
void TakeFogNodeRedraws();
// The notes forgotten (the view's reset; a new map).
void ClearFogNodeRedraws();

}  // namespace map
