// Fog objects: the buildings and crates the viewing side remembers where it no
// longer sees them.
//
// When a building or a crate leaves the viewing side's sight (under fog), a fog
// object keeps it as last seen: a building as a copy of its record with its own
// palettes and picture lists and its shape at absolute hexes, a crate as its
// position, heading, size and type with two picture lists. Every hex a fog object
// covers carries the fog-object mark; at most one fog object covers a hex,
// because a new one first clears the older ones on its hexes. A fog object lives
// until the viewing side sees one of its hexes again or the table is cleared.
//
// The table holds at most 1000 entries and stays compact: entries 0..count-1 are
// in use; removing one moves the last into its place. A full table remembers
// nothing more. The fog objects follow the viewing side's transitions only, so
// they are the local view's memory: the world's orders read them (attack or
// capture a remembered building, take a remembered crate) only for the local
// player's input.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "map/model/hex_geometry.h"
#include "simulation/objects/object_table.h"

namespace map {

class TRegPic;

constexpr int32_t kMaxFogObjects = 1000;
constexpr uint8_t kFogBuilding = 1;
constexpr uint8_t kFogCrate = 2;

struct TFogObject {
  uint8_t kind = 0;  // 1 building, 2 crate
  int32_t x = 0;     // hex column and row
  int32_t y = 0;
  // Building: its hexes at absolute positions and the copy of its record (whose
  // own two lists and palettes belong to the copy).
  std::vector<TPoint> shape;
  std::unique_ptr<simulation::TQMBuilding> copy;
  // Crate: its two lists, heading, size (crates on the hex) and type.
  TRegPic* regpic1 = nullptr;
  TRegPic* regpic2 = nullptr;
  uint8_t heading = 0;
  int32_t size = 0;
  uint8_t crate_type = 0;
  int32_t original = 0;  // the remembered object's number (the world's orders read its side)
  uint8_t side = 0;      // the remembered object's side
};

// The entries in use.
int32_t FogObjectCount();
// Entry 0..count-1, nil outside.
const TFogObject* FogObjectAt(int32_t index);

// Removes every fog object covering the hex, last entry first.
void RemoveFogObjectsOn(int32_t column, int32_t row);
// A building's shape at absolute hexes.
std::vector<TPoint> AbsoluteShape(const simulation::TQMUnit& building);
// Writes a failed check of the fog objects to the log (the sight transitions
// reach them, so they never throw half-way through a ring walk).
void ComplainFogObjects(const char* text);

// A fog object remembering the building, for the viewing side.
void FogObjectFromBuilding(simulation::PQMUnit building);
void FogObjectFromCrate(simulation::PQMUnit crate);           // A fog object remembering the crate.
void RefreshBuildingFogObject(simulation::PQMUnit building);  // The building's fog object made anew when it changed.
void RefreshCrateFogObject(simulation::PQMUnit crate);        // The crate's.
// The viewing side sees the hex again: the spots are told and every fog object
// covering it is removed, last entry first. FogHexUnseen only tells the spots.
void FogHexVisible(int32_t column, int32_t row);
void FogHexUnseen(int32_t column, int32_t row);
bool FogObjectCovers(int32_t index, int32_t column, int32_t row);  // Fog object index covers the hex.
// The spots refresh their visibility, then every fog object is removed.
void ClearFogObjects();

// The crate record the crate drawer draws a crate fog object with: position,
// heading, object number -1, size, type and the entry's two lists.
simulation::PQMUnit MakeFogCrate(int32_t index);
// Gives the lists back to the entry after drawing.
void ReturnFogCrate(int32_t index);

// A fog object read from a saved game. A building takes the loaded record (its
// position, tvar and the remembered object's number) and the shape's absolute
// hexes; a crate its position, heading, size and type.
struct TFogObjectRecord {
  uint8_t kind = 0;
  int32_t x = 0, y = 0;
  std::unique_ptr<simulation::TQMBuilding> building;
  std::vector<TPoint> shape;
  uint8_t heading = 0;
  int32_t size = 0;
  uint8_t crate_type = 0;
};
// Recreates the fog object. A kind other than 1 or 2, a building without record,
// a heading above 5, a crate type outside 1..4, a hex off the map or already
// marked, or a full table refuses the record with ELoadError naming it; nothing
// is half-made.
void load_fogobj_store(TFogObjectRecord&& record);

// The object layer's pass over the fog objects: buildings by the building drawer,
// crates through MakeFogCrate, both in palette mode 1 (greyed) and class 1.
void DrawFogObjects();

// A building site on a hex the viewing side sees: the fog objects covering its
// footprint go (the building is known now).
void fogobj_budova_je_nove_videt(simulation::PQMUnit building);
// Whether a crate remembered by the fog objects lies on the hex for the side: the
// fog objects are the viewing side's memory, so any other side remembers none.
bool fogobj_je_videt_na_hexu_bedna(int32_t x, int32_t y, int32_t side);

// Sets the world's fog-object queries (map view module start).
void InitFogObjectHooks();

// The fog objects (entries 0..count-1) and the one crate record the crate drawer
// reads for a crate fog object, part of the map view's owner record.
struct TFogObjectTable {
  std::array<std::unique_ptr<TFogObject>, kMaxFogObjects + 1> table;
  int32_t count = 0;
  simulation::TQMUnit crate;
};

}  // namespace map
