// Ground craters: the marks explosions leave on the ground.
//
// Ten slots. A crater covers a shape of hexes (the hex alone for a rocket, the
// footprint of a small or large building for the others) and every covered hex
// counts the craters over it in its spot counter, so that no hex collects more
// than eight: the ninth on a hex drops one of those there, and an eleventh
// crater gives up an old one. Which one goes is the same rule in both places:
// walking the candidates in slot order, one replaces the choice when it is older
// (lower serial) and at least as deep in fog, so a crater the player cannot see
// goes before older ones he sees.
//
// Craters are registered like objects (a pair of lists named "flek ") and
// painted by the object layer's spot pass, and only while their hex is seen:
// the fog value remembers the best fog state of the hex since the crater was
// made, and drops to 0 when the hex is seen again.
//
// Saved games keep each crater as seven integers; a record from a file is
// checked field by field before it takes a slot, and a bad one is refused whole.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/rect.h"
#include "map/model/hex_geometry.h"
#include "map/view/picture_registration.h"
#include "simulation/objects/hex_shape.h"

namespace map {

constexpr int32_t kMaxCraters = 10;
constexpr int32_t kMaxCratersOnHex = 8;
constexpr int32_t kCraterKinds = 4;  // 1 rocket, 2 vehicle, 3 small building, 4 large building

struct TCrater {
  bool active = false;
  int32_t serial = 0;
  int32_t x = 0, y = 0;  // hex
  int32_t point = 0;     // point of the hex 0..6
  int32_t kind = 0;      // 1..4
  int32_t frame = 0;     // picture of the kind's set
  int32_t fog = 0;       // 0 visible, 1 explored, 2 never seen
  simulation::tshape shape;  // the hexes it covers (absolute)
  TRect bounds = kEmptyRect;
  TPoint screen;
  TRegPicPair lists;
};

// The saved form: serial, hex x, hex y, point, kind, frame, fog value.
struct TCraterRecord {
  int32_t serial = 0;
  int32_t x = 0, y = 0;
  int32_t point = 0;
  int32_t kind = 0;
  int32_t frame = 0;
  int32_t fog = 0;
  friend bool operator==(const TCraterRecord&, const TCraterRecord&) = default;
};

// The four kind shapes (with the object layer); freed by FreeCraterShapes.
void InitCraterShapes();
void FreeCraterShapes();

// A new crater of kind 1..4 at point 0..6 of a hex on the map (explosions).
void AddCrater(int32_t x, int32_t y, int32_t point, int32_t kind);
// The slot must be active: its counters go down, its lists are released.
void RemoveCrater(int32_t slot);
// Every crater removed (a map is closed); the serial counter starts again.
void ClearCraters();

// The active craters in slot order, nil after the last.
TCrater* FirstCrater();
TCrater* NextCrater();
const TCrater& CraterSlot(int32_t slot);
int32_t ActiveCraterCount();
int32_t CraterCounter();

// Registers the crater's picture in its lists (drawn only in mode 0, seen).
void DrawCraterObject(TCrater& crater, uint8_t palette_mode);
// The object layer's spot pass: every active crater drawn and registered.
void RegisterCraters();

// Fog: a hex became visible / unseen (the craters on it take their own hex's
// state when that is lower); all fog objects were cleared.
void UpdateCraterFogAt(int32_t x, int32_t y);
void UpdateCraterFogAt2(int32_t x, int32_t y);  // The same for the hex an object left.
void RefreshCraterFog();                        // Every crater's fog state from its hex.

// Saving walks the active craters in slot order; false after the last.
bool SaveFirstCrater(TCraterRecord& record);
bool SaveNextCrater(TCraterRecord& record);
// Adds a crater from a saved record. Every field is checked first (hex on the map,
// point 0..6, kind 1..4, frame 1..65535 and within the kind's set when it is
// loaded, fog 0..2, serial positive); a bad record raises ELoadError naming the
// field and changes nothing.
void RestoreCrater(const TCraterRecord& record);

}  // namespace map
