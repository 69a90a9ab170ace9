/*
 * Builds two generated demo maps and turns them into the files a game would load for them: terrain
 * sections, grass pictures with palettes, and the frames of a spring animation. A TMapDesign holds
 * the functions that shape a map. BuildMap runs them over the hexes and nodes of the shared
 * current map, and RenderSections then draws that map and cuts the picture into section records.
 * Because the current map and the view data are global, a map has to be built before its sections
 * are rendered. DemoMapFiles does this for both maps in turn and leaves the valley as the current
 * one.
 */
#include "tools/demo_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/random_streams.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/pictures/bitmap_files.h"
#include "graphics/pictures/picture_writer.h"
#include "map/view/ground_layer.h"
#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/terrain_sections_file.h"
#include "map/view/water.h"
#include "simulation/definitions/definitions.h"
#include "simulation/movement_data.h"
#include "tools/demo_math.h"
#include "map/view/view_frame.h"
#include "graphics/layers/graphics_state.h"

namespace demo {

namespace {

// The seeds reach the random streams through BuildMap. The hills, lakes and grass are computed
// from coordinates alone and do not depend on them.
constexpr uint32_t kDemoSeed = 20240611;
constexpr uint32_t kCrossingSeed = 20241203;
constexpr double kPi = kDemoPi;

// Ground kinds.
constexpr uint8_t kMeadow = 1, kDirt = 2, kRock = 3, kDeepWater = 4, kShallowWater = 5, kSand = 6;

// A lake, an ellipse in map pixels, with the first of its seven wave lines
// above its centre and the lines' spacing.
struct TLake {
  // The radii default to 1 because LakeDistance divides by them.
  double x = 0, y = 0, radius_x = 1, radius_y = 1;
  // waves_top is relative to the lake's centre, so a negative value starts above it. The valley's
  // -105 with a step of 35 puts its seven lines at -105, -70 and so on to +105.
  double waves_top = 0, waves_step = 0;
};

// What makes one demo map: its size and seed, its lake, the height and ground
// of the map pixel at a hex's centre, where grass may grow and how far a pixel
// lies from its tracks (grass beside a track is trampled).
struct TMapDesign {
  int32_t width = 0, height = 0;
  uint32_t seed = 0;
  TLake lake;
  // SetHexes and SetGrass call these three functions without a null test, so a design has to
  // supply all of them.
  void (*ground)(double x, double y, double& level, uint8_t& kind) = nullptr;
  bool (*grassless)(double x, double y) = nullptr;
  double (*track_distance)(double x, double y) = nullptr;
};

// A round hill that falls off with the squared distance from (cx, cy), measured in units of sigma:
// d2 is 0 at the centre and 1 at sigma pixels from it. sigma must not be 0.
double Bump(double x, double y, double cx, double cy, double amplitude, double sigma) {
  const double d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (sigma * sigma);
  return amplitude * DemoExpNegative(d2);
}

// A relative distance, not one in pixels: 0 at the centre, 1 on the lake's outline. In the valley
// lake, 140 pixels right of the centre gives 140 / 280 = 0.5, and so does 80 pixels below it, 80 /
// 160.
double LakeDistance(const TLake& lake, double x, double y) {
  const double dx = (x - lake.x) / lake.radius_x, dy = (y - lake.y) / lake.radius_y;
  return std::sqrt(dx * dx + dy * dy);
}

// --- The valley: two hills, a plateau ending in a cliff, a track, a lake ---------------

constexpr TLake kValleyLake{700, 800, 280, 160, -105, 35};

// The plateau: north-east of a slanted edge, above row 30.
bool OnPlateau(double x, double y) { return y < 560 && x > 1150 + (560 - y) * 0.35; }

// The dirt track: a gentle curve across the map.
double TrackDistance(double x, double y) { return std::abs(y - (380 + 140 * DemoSin(x / 420.0))); }

// Later steps override earlier ones: hills first, then the plateau, then lake, beach or track. The
// lake therefore flattens whatever hill reaches into it.
void ValleyGround(double x, double y, double& level, uint8_t& kind) {
  level = 3 + Bump(x, y, 1550, 260, 14, 170) + Bump(x, y, 380, 230, 10, 140) + Bump(x, y, 1900, 950, 12, 190);
  kind = kMeadow;
  if (OnPlateau(x, y)) {
    level += 7;
    // A plateau point is edge when the point 40 pixels left and 30 down is off the plateau. At y =
    // 400 the edge runs at x = 1206; x = 1220 probes (1180, 430), where the edge is at 1195.5, and
    // becomes rock, while x = 1260 probes 1220 and stays meadow.
    if (!OnPlateau(x - 40, y + 30)) kind = kRock;  // the cliff's edge
  }
  const double lake = LakeDistance(kValleyLake, x, y);
  if (lake < 1.0) {
    level = 0;
    kind = lake < 0.6 ? kDeepWater : kShallowWater;
  } else if (lake < 1.2) {
    // The beach is held to level 1, so the ground steps down to the water at 0 even where a hill
    // would raise it.
    level = std::min(level, 1.0);
    kind = kSand;
  } else if (TrackDistance(x, y) < 16 && !OnPlateau(x, y)) {
    kind = kDirt;
  }
}

// OnPlateau doubles as the grassless test, so the whole plateau stays bare of grass, not just its
// rocky edge.
constexpr TMapDesign kValley{kDemoMapWidth, kDemoMapHeight, kDemoSeed, kValleyLake, ValleyGround, OnPlateau,
                             TrackDistance};

// --- The crossing: four camps around a lake, hills between them ------------------------

constexpr double kCrossingX = 1344, kCrossingY = 640;
constexpr TLake kCrossingLake{kCrossingX, kCrossingY, 330, 190, -125, 42};

// The distance from (x, y) to the segment from (ax, ay) to (bx, by).
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  // Projects the point on the segment's line; clamping t to 0..1 makes the nearer end count for
  // points beyond it. From (0, 0) to (10, 0), the point (15, 0) gives t = 1.5, clamped to 1, and a
  // distance of 5. The two ends must differ, or the division is by zero.
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  const double px = ax + t * dx - x, py = ay + t * dy - y;
  return std::sqrt(px * px + py * py);
}

// The tracks: a ring around the lake and a spoke from each camp's corner to it.
double CrossingTrackDistance(double x, double y) {
  const double dx = (x - kCrossingX) / 720, dy = (y - kCrossingY) / 420;
  // The ring is an ellipse, and its relative distance is turned into pixels with the vertical
  // radius. That is exact straight above and below the lake but too small at the sides: 27 pixels
  // off there count as about 16, so the track comes out wider.
  double d = std::abs(std::sqrt(dx * dx + dy * dy) - 1.0) * 420;
  // Each spoke stops at 0.55 of the way from the centre to its camp. For the camp at (440, 260)
  // that is (846.8, 431), about 0.85 of the ring's radius, so the spoke crosses the ring and still
  // ends outside the lake.
  for (const auto& [cx, cy] : {std::pair{440.0, 260.0}, std::pair{2250.0, 260.0}, std::pair{440.0, 1020.0},
                               std::pair{2250.0, 1020.0}})
    d = std::min(d, SegmentDistance(x, y, cx, cy, kCrossingX + (cx - kCrossingX) * 0.55,
                                    kCrossingY + (cy - kCrossingY) * 0.55));
  return d;
}

// The hills between the camps: their tops bare rock.
double CrossingHills(double x, double y) {
  return Bump(x, y, kCrossingX, 150, 13, 190) + Bump(x, y, kCrossingX, 1150, 13, 190) +
         Bump(x, y, 260, kCrossingY, 12, 170) + Bump(x, y, 2430, kCrossingY, 12, 170);
}
// Serves both as the rock test in CrossingGround and as the design's grassless test. The hills
// peak at 12 and 13, so 10.5 leaves rock near their tops.
bool CrossingRock(double x, double y) { return CrossingHills(x, y) > 10.5; }

// Same order as in the valley, but a track is laid over meadow alone, so bare rock interrupts it.
void CrossingGround(double x, double y, double& level, uint8_t& kind) {
  level = 3 + CrossingHills(x, y);
  kind = CrossingRock(x, y) ? kRock : kMeadow;
  const double lake = LakeDistance(kCrossingLake, x, y);
  if (lake < 1.0) {
    level = 0;
    kind = lake < 0.6 ? kDeepWater : kShallowWater;
  } else if (lake < 1.2) {
    level = std::min(level, 1.0);
    kind = kSand;
  } else if (CrossingTrackDistance(x, y) < 16 && kind == kMeadow) {
    kind = kDirt;
  }
}

constexpr TMapDesign kCrossing{kCrossingMapWidth, kCrossingMapHeight, kCrossingSeed, kCrossingLake, CrossingGround,
                               CrossingRock, CrossingTrackDistance};

// A small hash for stable per-node variation.
uint32_t Hash(int32_t a, int32_t b) {
  // The casts come first so that negative coordinates wrap as unsigned numbers instead of
  // overflowing as signed ones.
  uint32_t h = static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

void SetHexes(const TMapDesign& design) {
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  for (int32_t r = g.first_row; r <= g.last_row; ++r) {
    // Rows differ in their first and last column, and both ends are inclusive.
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c) {
      const map::TPoint p = map::hex2pixel_flat(c, r);
      double level = 0;
      uint8_t kind = kMeadow;
      design.ground(p.x, p.y, level, kind);
      map::THexCell& h = map::Hex(c, r);
      // Rounded to the nearest level and stored in a byte, so a design's levels must stay within 0
      // to 255.
      h.height_level = static_cast<uint8_t>(std::lround(level));
      h.ground_kind = kind;
    }
  }
}

// Grass in patches over the meadows (a smooth noise picks them), trampled beside
// the tracks.
void SetGrass(const TMapDesign& design) {
  // Needs the ground kinds from SetHexes and the terrain kinds that are ready after
  // RebuildMovementData, so BuildMap calls it after both.
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  for (int32_t r = g.first_row; r <= g.last_row; ++r) {
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c) {
      if (map::Hex(c, r).ground_kind != kMeadow || map::Hex(c, r).terrain_kind != 1) continue;
      const map::TPoint p = map::hex2pixel_flat(c, r);
      const double patch = DemoSin(p.x / 97.0) * DemoCos(p.y / 71.0) + 0.6 * DemoSin((p.x + 2 * p.y) / 53.0);
      if (design.grassless(p.x, p.y) || patch < 0.15) continue;
      const map::TPoint centre = map::hex2node(c, r);
      // Covers the hex's six surrounding nodes and, at k = 6, the centre node itself.
      for (int32_t k = 0; k < 7; ++k) {
        const int32_t nx = centre.x + (k < 6 ? map::HexDirCol[static_cast<size_t>(k)] : 0);
        const int32_t ny = centre.y + (k < 6 ? map::HexDirRow[static_cast<size_t>(k)] : 0);
        // Hashing the node and not the hex gives a node shared by several hexes the same amount
        // and variant bits on each visit. Whether it is trampled depends on the hex, so there the
        // last hex visited decides.
        const uint32_t h = Hash(nx, ny);
        map::TNodeCell& node = map::Node(nx, ny);
        const int32_t amount = 5 + static_cast<int32_t>(h % 11);
        const bool trampled = design.track_distance(p.x, p.y) < 60;
        // Two values share the byte: the amount, 5 to 15, fits the low four bits, and another hash
        // value from 0 to 15 takes the high four. Amount 9 with 3 gives 0x39.
        node.grass_amount = static_cast<uint8_t>(amount | ((h >> 8) % 16) << 4);
        node.grass_variant = trampled ? static_cast<uint8_t>((h >> 12) & 0x07) : static_cast<uint8_t>(0xC0 | ((h >> 12) & 7));
        node.grass_kind = 2;  // grass type 1
      }
    }
  }
}

// --- Sections ---------------------------------------------------------------------

struct Picture {
  int32_t width = 0, height = 0;
  // One palette index per pixel, row after row without padding; the water bytes use the same
  // layout.
  std::vector<uint8_t> indices;
  std::vector<uint8_t> water;  // 0 dry, 1 water, 15 shore, paths before tracing
};

// The water bitmap over the picture: the lake, its shore and the wave lines.
void PaintWater(Picture& picture, const TLake& lake) {
  // The lake is given in map pixels and the picture starts at the bounds' left and top, so each
  // lookup adds or subtracts that offset.
  const map::TRect& b = map::MapModel.CurrentMap->pixel_bounds;
  picture.water.assign(picture.indices.size(), 0);
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      const double d = LakeDistance(lake, x + b.Left, y + b.Top);
      uint8_t& w = picture.water[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)];
      // The shore is a thin band inside the outline, from 0.93 to 1.0; pixels farther out keep the
      // 0 of the assign.
      if (d < 0.93) {
        w = 1;
      } else if (d < 1.0) {
        w = 15;
      }
    }
  }
  // Seven wavy lines across the lake, each a path from its left end.
  for (int32_t line = 0; line < 7; ++line) {
    const double y0 = lake.y + lake.waves_top + line * lake.waves_step;
    bool started = false;
    int32_t last_y = 0;
    for (int32_t mx = static_cast<int32_t>(lake.x - lake.radius_x); mx <= static_cast<int32_t>(lake.x + lake.radius_x);
         ++mx) {
      const int32_t my = static_cast<int32_t>(std::lround(y0 + 4 * DemoSin(mx / 37.0 + line)));
      // Skips ahead to the part of the line inside 0.85 of the lake and stops on leaving it, so a
      // path keeps clear of the shore band. px and py are not tested against the picture, so the
      // lake must lie within the map's pixel bounds.
      if (LakeDistance(lake, mx, my) >= 0.85) {
        if (started) break;
        continue;
      }
      const int32_t px = mx - b.Left, py = my - b.Top;
      // Consecutive path pixels must touch; a jump of more than one row would tear the path, so
      // the line ends there.
      if (started && std::abs(py - last_y) > 1) break;
      const uint8_t speed = static_cast<uint8_t>(6 + 5 * DemoSin(mx / 60.0 + line) + 4);
      // The first pixel marks the path's start with 2 + line, which is 2 to 8 for the seven lines.
      // Later pixels hold 16 plus the speed, which keeps them apart from water 1 and shore 15.
      picture.water[static_cast<size_t>(py) * static_cast<size_t>(picture.width) + static_cast<size_t>(px)] =
          started ? static_cast<uint8_t>(16 + std::clamp<int>(speed, 0, 15)) : static_cast<uint8_t>(2 + line % 8);
      started = true;
      last_y = py;
    }
  }
}

// Cuts section (i, j) out of the picture. Sections at the right and bottom may reach past it;
// those pixels keep index 0.
std::vector<uint8_t> SectionIndices(const Picture& picture, int32_t i, int32_t j) {
  std::vector<uint8_t> block(static_cast<size_t>(map::kSectionPlaneBytes), 0);
  for (int32_t y = 0; y < map::kSectionHeight; ++y) {
    for (int32_t x = 0; x < map::kSectionWidth; ++x) {
      const int32_t px = map::kSectionWidth * i + x, py = map::kSectionHeight * j + y;
      if (px < picture.width && py < picture.height)
        block[static_cast<size_t>(y * map::kSectionWidth + x)] =
            picture.indices[static_cast<size_t>(py) * static_cast<size_t>(picture.width) + static_cast<size_t>(px)];
    }
  }
  return block;
}

// Reduces the traced water map to a section's plane, keeping the bytes 0x80 and 0x40 and clearing
// the rest. The flag reports whether one was found, which decides in RenderSections if the plane
// is stored at all.
std::vector<uint8_t> SectionPlane(const std::vector<uint8_t>& water, const Picture& picture, int32_t i, int32_t j,
                                  bool& any) {
  std::vector<uint8_t> plane(static_cast<size_t>(map::kSectionPlaneBytes), 0);
  any = false;
  for (int32_t y = 0; y < map::kSectionHeight; ++y) {
    for (int32_t x = 0; x < map::kSectionWidth; ++x) {
      const int32_t px = map::kSectionWidth * i + x, py = map::kSectionHeight * j + y;
      if (px >= picture.width || py >= picture.height) continue;
      const uint8_t w = water[static_cast<size_t>(py) * static_cast<size_t>(picture.width) + static_cast<size_t>(px)];
      const uint8_t b = w == 0x80 ? 0x80 : w == 0x40 ? 0x40 : 0;
      plane[static_cast<size_t>(y * map::kSectionWidth + x)] = b;
      any = any || b != 0;
    }
  }
  return plane;
}

// Draws the current map, so BuildMap must have run for the same design that the lake belongs to.
// The results pass through the global view data, which is released again at the end.
map::TTerrainSectionsFile RenderSections(const TLake& lake) {
  // The generated ground picture is the section picture.
  map::CreateGroundImage256();
  graphics::layer256* ground = map::MapViewData.GroundPicture;
  Picture picture;
  picture.width = ground->width;
  picture.height = ground->height;
  picture.indices.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  for (int32_t y = 0; y < picture.height; ++y)
    std::copy(ground->Row(y), ground->Row(y) + picture.width,
              picture.indices.begin() + static_cast<ptrdiff_t>(y) * picture.width);

  map::TTerrainSectionsFile f;
  f.version = 1;
  // The entries are copied as they stand, so they are expected in 5-6-5 form; DemoMapFiles
  // switches use565 on before it calls this.
  for (size_t c = 0; c < 256; ++c) f.palette565[c] = ground->palette[c];
  // The margins left and right of the game's view, and what lies beyond the hexes
  // (the picture's index 0): one dark rock colour.
  const uint8_t margin = static_cast<uint8_t>(16 * (kRock - 1) + 3);
  // Works out to 16 * 2 + 3 = 35. The replacement has to come before the sections are cut, since
  // they copy these indices.
  std::replace(picture.indices.begin(), picture.indices.end(), uint8_t{0}, margin);

  PaintWater(picture, lake);
  map::BuildWaterMap(map::TWaterBitmap{picture.width, picture.height, picture.water});
  // Copied now because ClearWaves empties the view data's paths below.
  f.waves = map::MapViewData.WavePaths;
  // The traced water map holds the water and shore bytes.
  std::vector<uint8_t> water(picture.indices.size(), 0);
  for (int32_t y = 0; y < picture.height; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(map::MapViewData.WaterMap->Row(y));
    std::copy(row, row + picture.width, water.begin() + static_cast<ptrdiff_t>(y) * picture.width);
  }

  // Rounds up, so a partly filled last column or row still gets its sections.
  f.columns = (picture.width + map::kSectionWidth - 1) / map::kSectionWidth;
  f.rows = (picture.height + map::kSectionHeight - 1) / map::kSectionHeight;
  for (int32_t j = 0; j < f.rows; ++j) {
    for (int32_t i = 0; i < f.columns; ++i) {
      map::TSectionRecord s;
      // The outermost columns are tested first: they become flat margin blocks whatever the
      // picture shows there, corners included.
      if (i == 0 || i == f.columns - 1) {
        s.kind = 3;
        s.data.assign(672, margin);
      } else {
        std::vector<uint8_t> indices = SectionIndices(picture, i, j);
        bool wet = false;
        const std::vector<uint8_t> plane = SectionPlane(water, picture, i, j, wet);
        // Water is tested before the top and bottom rows, so a wet section there keeps its full
        // width. Its data is the index block followed directly by the water plane.
        if (wet) {
          s.kind = 129;
          s.data = std::move(indices);
          s.data.insert(s.data.end(), plane.begin(), plane.end());
        } else if (j == 0 || j == f.rows - 1) {
          s.kind = 2;  // the top and bottom rows at half the width
          for (int32_t y = 0; y < map::kSectionHeight; ++y) {
            for (int32_t x = 0; x < map::kSectionWidth; x += 2)
              s.data.push_back(indices[static_cast<size_t>(y * map::kSectionWidth + x)]);
          }
        } else {
          s.kind = 1;
          s.data = std::move(indices);
        }
      }
      // A section equal to an earlier one refers to it.
      for (size_t k = 0; k < f.sections.size(); ++k) {
        const map::TSectionRecord& earlier = f.sections[k];
        if (earlier.kind == s.kind && earlier.data == s.data) {
          s = map::TSectionRecord{4, {}, static_cast<int16_t>(k)};
          break;
        }
      }
      f.sections.push_back(std::move(s));
    }
  }
  map::FreeWaterMap();
  map::ClearWaves();
  // The local ground pointer is invalid from here on; the pixels needed were copied at the start.
  graphics::free_layer256(map::MapViewData.GroundPicture);
  map::MapViewData.GroundPictureMode = false;
  return f;
}

// --- Grass pictures and the spring -------------------------------------------------------

// Palette of the grass sets: entry 0 transparent, 1..32 a green ramp.
std::vector<uint8_t> GrassPalette(double warmth) {
  // Warmth scales the red ramp alone. Its top is 30 + 93 * warmth, so 1.0 ends at 123 and 1.6 at
  // 178; above about 2.4 it would no longer fit a byte.
  std::vector<uint16_t> colours(256, 0);
  for (int k = 0; k < 32; ++k) {
    colours[static_cast<size_t>(1 + k)] = graphics::Pack565(static_cast<uint8_t>(30 + 3 * k * warmth),
                                                            static_cast<uint8_t>(70 + 5 * k),
                                                            static_cast<uint8_t>(15 + k));
  }
  return graphics::WritePalette16(colours);
}

// A tuft of blades; frame f sways them, density sets how many.
std::vector<uint8_t> GrassSet(int32_t blades, int32_t height, bool trampled) {
  std::vector<graphics::PictureRecord> records;
  for (int32_t f = 0; f < 4; ++f) {
    graphics::PictureRecord rec;
    rec.width = 14;
    rec.height = static_cast<uint16_t>(height);
    rec.x_offset = -7;
    rec.y_offset = static_cast<int16_t>(-height + 2);
    // -1 marks a pixel no blade covers; drawn pixels hold a palette index.
    std::vector<int16_t> px(static_cast<size_t>(rec.width) * rec.height, -1);
    for (int32_t b = 0; b < blades; ++b) {
      // Spreads the blades' feet from x = 2 to 12: three blades stand at 2, 7 and 12. The max
      // keeps a single blade from dividing by zero.
      const double base = 2 + 10.0 * b / std::max(1, blades - 1);
      // Trampled blades lie alternately left and right and do not depend on f, so their four
      // frames are alike. Upright ones sway a quarter turn per frame, so frame 3 leads back to
      // frame 0.
      const double lean = trampled ? 5 * ((b % 2) ? 1 : -1) : 1.5 * DemoSin(f * kPi / 2 + b);
      // At height 10 the first three upright blades are 8, 5 and 7 pixels tall; trampled ones keep
      // a third of the height.
      const int32_t tall = trampled ? height / 3 : height - 2 - (b * 3) % 5;
      for (int32_t t = 0; t < tall; ++t) {
        const int32_t x = static_cast<int32_t>(std::lround(base + lean * t / tall));
        const int32_t y = rec.height - 1 - t;
        // Leaning blades can leave the picture: the first trampled one starts at x = 2 and leans 5
        // to the left, so its tip is cut off.
        if (x < 0 || x >= rec.width || y < 0) continue;
        // Brightens from foot to tip, from index 4 up to at most 31, which stays inside the
        // palette's ramp of 1 to 32.
        px[static_cast<size_t>(y) * rec.width + static_cast<size_t>(x)] = static_cast<int16_t>(4 + (28 * t) / std::max(1, tall));
      }
    }
    std::vector<uint8_t> steps(px.size(), 1);
    rec.data = graphics::EncodeZ(rec.width, rec.height, px, steps);
    records.push_back(std::move(rec));
  }
  return graphics::WritePictureSet('Z', records);
}

std::vector<uint8_t> SpringFrame(int32_t frame) {
  constexpr int32_t w = 40, h = 28;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Scaled to -1..1 on both axes, so the pool is an ellipse that touches the picture's edges.
      const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
      const double d = std::sqrt(dx * dx + dy * dy);
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 3];
      if (d >= 1.0) {  // mud around the pool
        p[0] = static_cast<uint8_t>(96 + 10 * DemoSin(x * 1.7 + y));
        p[1] = 78;
        p[2] = 52;
        continue;
      }
      // Each frame moves the rings outward by 1/8 of the radius, and the pattern repeats after
      // four frames. The factor (1 - d) below fades them towards the rim.
      const double ring = DemoSin((d * 4 - frame / 2.0) * kPi);
      p[0] = static_cast<uint8_t>(70 + 40 * ring * (1 - d));
      p[1] = static_cast<uint8_t>(140 + 50 * ring * (1 - d));
      p[2] = static_cast<uint8_t>(170 + 60 * (1 - d));
    }
  }
  return graphics::WriteBitmap24(w, h, rgb);
}

}  // namespace

void FillDemoDefinitions() {
  struct Ground {
    const char* name;
    int32_t colour;  // red in the low byte
  };
  // The order must follow the ground kind constants, because entry k is stored at k + 1: the third
  // one, G(Rock), becomes ground 3, which is kRock.
  static constexpr Ground kGrounds[] = {
      {"G(Meadow)", 0x3C8C4E},  {"G(Track)", 0x3A6488},   {"G(Rock)", 0x6E7A80},
      {"G(Deep water)", 0xA05A28}, {"G(Shallow water)", 0xB48A50}, {"G(Sand)", 0x78B4CC}};
  simulation::Definitions.def_grounds.ground_label = "GROUNDS";
  for (size_t k = 0; k < std::size(kGrounds); ++k) {
    simulation::tdefground& g = simulation::Definitions.def_grounds.grounds[k + 1];
    g.name = kGrounds[k].name;
    g.dummy_color = kGrounds[k].colour;
  }
  simulation::Definitions.def_max_grounds = static_cast<int32_t>(std::size(kGrounds));
  simulation::tdefgrasstype& grass = simulation::Definitions.def_grass.types[1];
  grass.name = "G(Meadow grass)";
  // The picture names start at index 1 and must match the names of the grass files that
  // DemoMapFiles writes, without folder and extension.
  grass.untrampled_count = 3;
  grass.untrampled[1] = "demo_grass_1";
  grass.untrampled[2] = "demo_grass_2";
  grass.untrampled[3] = "demo_grass_3";
  grass.trampled_count = 1;
  grass.trampled[1] = "demo_grass_t1";
  grass.color = {80, 112, 8};
  simulation::Definitions.def_max_grass = 1;
}

namespace {

// The order matters: the old map is freed before a new one is created, terrain and movement data
// are derived from the hexes just set, and the grass needs both. The node state is saved once the
// grass is in place.
void BuildMap(const TMapDesign& design) {
  FillDemoDefinitions();
  foundation::InitRandomStreams(design.seed);
  map::FreeCurrentMap();
  map::CreateMap(static_cast<uint16_t>(design.width), static_cast<uint16_t>(design.height));
  SetHexes(design);
  map::RecomputeTerrain();
  simulation::RebuildMovementData();  // also the border kinds, which the grass reads
  SetGrass(design);
  map::SaveNodeDrawState();
}

}  // namespace

void BuildDemoMap() { BuildMap(kValley); }
void BuildCrossingMap() { BuildMap(kCrossing); }

// Returns the file contents keyed by relative path, and replaces the current map twice on the way.
std::map<std::string, std::vector<uint8_t>> DemoMapFiles() {
  // use565 is shared graphics state, so the caller's value is kept and put back before returning.
  const bool saved565 = graphics::GraphicsState.use565;
  graphics::GraphicsState.use565 = true;
  std::map<std::string, std::vector<uint8_t>> files;
  BuildCrossingMap();
  files[kCrossingSectionsFile] = map::TerrainSectionsToBytes(RenderSections(kCrossingLake));
  // The valley last: it stays the current map.
  BuildDemoMap();
  files[kDemoSectionsFile] = map::TerrainSectionsToBytes(RenderSections(kValleyLake));
  files["grass\\demo_grass_1.gmz"] = GrassSet(3, 10, false);
  files["grass\\demo_grass_2.gmz"] = GrassSet(5, 13, false);
  files["grass\\demo_grass_3.gmz"] = GrassSet(7, 16, false);
  files["grass\\demo_grass_t1.gmz"] = GrassSet(5, 12, true);
  // The three upright sets share one palette; the trampled set gets a redder one.
  for (const char* name : {"demo_grass_1", "demo_grass_2", "demo_grass_3"})
    files[std::string("grass\\") + name + ".p16"] = GrassPalette(1.0);
  files["grass\\demo_grass_t1.p16"] = GrassPalette(1.6);
  for (int32_t f = 0; f < kDemoSpringFrames; ++f) {
    char name[64];
    // Frame numbers are padded to four digits, so frame 3 becomes demo_spring0003.bmp.
    std::snprintf(name, sizeof name, "groundanim\\demo_spring%04d.bmp", f);
    files[name] = SpringFrame(f);
  }
  graphics::GraphicsState.use565 = saved565;
  return files;
}

}  // namespace demo
