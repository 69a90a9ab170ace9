/*
 * Picks a picture number for hex centres and their corners and leaves it in each node's
 * ground_picture. A first sweep sets the centres from ground kind and slope through the two table
 * lookups. A second sweep compares the centres around each corner and settles ties with random
 * stream 3, so it depends on the first being complete. RecomputeTerrainView runs the chain from
 * heights to pictures for the hexes in view.
 */
#include "map/view/ground_pictures.h"

#include <algorithm>
#include <array>

#include "foundation/random_streams.h"
#include "graphics/layers/terrain_textures.h"
#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "graphics/layers/graphics_state.h"
#include "simulation/definitions/game_ids.h"

namespace map {

namespace {

void GroundPictures(const TRect* hexes) {
  // The whole rectangle's centres are set before any corner, because a corner also reads the
  // centres of neighbouring hexes; those outside the rectangle contribute the picture they already
  // hold. Steepness above 6 counts as 6. Steepness 3 in direction 2 gives entry (3 - 1) * 6 + 2 =
  // 14.
  ForEachHexIn(hexes, [](int32_t c, int32_t r) {
    const THexCell& h = Hex(c, r);
    const int32_t s = SlopeSteepness(h.slope), d = SlopeDirection(h.slope);
    const TPoint centre = hex2node(c, r);
    Node(centre.x, centre.y).ground_picture =
        s == 0 ? GroundKindFlatPicture(h.ground_kind) : GroundKindSlopePicture(h.ground_kind, (imin(s, 6) - 1) * 6 + d);
  });
  ForEachHexIn(hexes, [](int32_t c, int32_t r) {
    const TPoint centre = hex2node(c, r);
    for (int32_t k = 0; k < 6; ++k) {
      const int32_t cx = centre.x + HexDirCol[static_cast<size_t>(k)];
      const int32_t cy = centre.y + HexDirRow[static_cast<size_t>(k)];
      // The three centres around a corner lie in alternate directions from it: 1, 3, 5 for an even
      // k and 0, 2, 4 for an odd one.
      const int32_t a = (k % 2 == 0) ? 1 : 0;
      struct Seen {
        int32_t picture, count, position;
      };
      std::array<Seen, 3> seen{};
      int32_t distinct = 0;
      for (int32_t i = 0; i < 3; ++i) {
        const int32_t j = a + 2 * i;
        const int32_t nx = cx + HexDirCol[static_cast<size_t>(j)], ny = cy + HexDirRow[static_cast<size_t>(j)];
        if (!node_in_map(nx, ny)) continue;
        const int32_t picture = Node(nx, ny).ground_picture & 255;
        bool found = false;
        for (int32_t e = 0; e < distinct; ++e) {
          if (seen[static_cast<size_t>(e)].picture != picture) continue;
          ++seen[static_cast<size_t>(e)].count;
          found = true;
        }
        if (!found) seen[static_cast<size_t>(distinct++)] = {picture, 1, i};
      }
      TNodeCell& corner = Node(cx, cy);
      if (distinct <= 1) {
        // Centres that agree in their low byte, or a lone one at the map edge, need no blend,
        // which 0 stands for.
        corner.ground_picture = 0;
        continue;
      }
      int32_t m = 0, t = 0;
      for (int32_t e = 0; e < distinct; ++e) m = imax(m, seen[static_cast<size_t>(e)].count);
      for (int32_t e = 0; e < distinct; ++e) t += seen[static_cast<size_t>(e)].count == m ? 1 : 0;
      int32_t pick = foundation::RandStream3(t);
      int32_t position = 0;
      for (int32_t e = 0; e < distinct; ++e) {
        if (seen[static_cast<size_t>(e)].count != m) continue;
        if (pick-- == 0) {
          position = seen[static_cast<size_t>(e)].position;
          break;
        }
      }
      const int32_t v = foundation::RandStream3(16);
      // The 1 keeps a blend apart from 0: v 5, position 2 and a 1 give 5 + 128 + 1 + 16 = 150.
      // Hexes sharing a corner each work it out again, and the last result stands.
      corner.ground_picture = static_cast<int16_t>(v + 64 * position + 1 + 16 * a);
    }
  });
}

}  // namespace

void ComputeGroundPictures() { GroundPictures(nullptr); }
void ComputeGroundPicturesInRect(const TRect& hexes) { GroundPictures(&hexes); }

void RecomputeTerrainView() {
  const TRect hexes = ViewHexRect();
  SmoothHeightsInRect(hexes);
  ComputeNodeHeightsInRect(hexes);
  ComputeHexSlopesInRect(hexes);
  ComputeSlopeDirectionsInRect(hexes);
  // Must follow the slope steps, since the centre pictures are chosen from each hex's slope.
  ComputeGroundPicturesInRect(hexes);
  ComputeNodeSlopes();
}

int16_t GroundKindFlatPicture(int32_t kind) {
  if (kind < 1 || kind >= static_cast<int32_t>(graphics::GraphicsState.terrain_textures.size())) return 0;
  return graphics::GraphicsState.terrain_textures[static_cast<size_t>(kind)].tinted_base;
}

int16_t GroundKindSlopePicture(int32_t kind, int32_t entry) {
  if (kind < 1 || kind >= static_cast<int32_t>(graphics::GraphicsState.terrain_textures.size())) return 0;
  // Entry 14 reads tinted[3][2]; row 0 is not reached from here.
  entry = std::clamp(entry, 0, 35);
  return graphics::GraphicsState.terrain_textures[static_cast<size_t>(kind)].tinted[static_cast<size_t>(1 + entry / 6)]
                                                                     [static_cast<size_t>(entry % 6)];
}

}  // namespace map
