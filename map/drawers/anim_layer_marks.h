// The head-up marks of the animation layer: selection frames, health, progress,
// energy and cargo bars, numbers and icons over objects, and the status icons at
// hexes.
//
// An object's marks show while it is selected, or for a moment after an allied
// side hit it (its hit display counts down, it belongs to another side and the
// viewing side sees it). Bars take their frame from a value and its maximum;
// every maximum, duration and picture count that divides is guarded, and every
// frame is checked against its set before it is added, so a broken object or a
// short set costs a mark, never the frame. Enemies (attitude 2) use the second
// half of the frame sets (22 frames on).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "simulation/objects/object_table.h"

namespace graphics {
class TPicSet;
}

namespace map {

// --- Frames (pure) -----------------------------------------------------------------------
// hp_lidi: (h x 20 + H - 1) div H + 1, 21 more while asleep; h is kept within 0..H
// and a maximum of 0 or less gives the empty bar.
int32_t PersonHealthFrame(int32_t health, int32_t max_health, bool asleep);
// hp_auta: (h x 40 + H - 1) div H + 1.
int32_t VehicleHealthFrame(int32_t health, int32_t max_health);
// hp_budovy: (h x 80 + H - 1) div H + 1.
int32_t BuildingHealthFrame(int32_t health, int32_t max_health);
// Progress of a working building: e x 40 div d + 42 (FLEK_TYPE 1, hp_auta) or
// e x 80 div d + 82 (hp_budovy); e within 0..d, a duration of 0 or less is full.
int32_t ProgressFrame(int32_t elapsed, int32_t duration, bool flek_type_1);
// Energy: e x 40 div maximum + 83, 41 less for engine kind 1.
int32_t EnergyFrame(int32_t energy, int32_t maximum, int32_t engine);
// ramecky frame of a vehicle: 5 for cargo carriers else 3, +4 rider, +8 energy
// store, +1 not main selected, +22 enemy.
int32_t VehicleSelectionFrame(bool cargo, bool rider, bool energy_store, bool main_selected, bool enemy);
// ramecky frame of a building: 7/8 (FLEK_TYPE 1 working), 3/4 (FLEK_TYPE 1),
// 21/22 (working), 19/20 (others), +22 enemy.
int32_t BuildingSelectionFrame(bool flek_type_1, bool working, bool main_selected, bool enemy);
// Whether a building's activity counts as work that shows progress.
bool BuildingWorking(int32_t activity, int32_t building_kind, int32_t flek_type);
// The blink frames over a picture count (0 when the count is 0 or less):
// Q: ((tick + 20) div 4) mod count + 1; H: (tick div 8) mod count + 1.
int32_t BlinkFrameQ(int32_t tick, int32_t count);
int32_t BlinkFrameH(int32_t tick, int32_t count);
// The digits of a shown number 1..999 (most significant first) and their x
// offsets; returns the digit count (0 for numbers outside 1..999).
int32_t NumberDigits(int32_t number, int32_t digits[3], int32_t offsets[3]);

// --- Passes -------------------------------------------------------------------------------
// The overlay of one anchored object by kind; a broken object (class, chassis or
// side outside its range, health out of range) is reported once and skipped.
void DrawPersonOverlay(simulation::PQMUnit person);
void DrawVehicleOverlay(simulation::PQMUnit vehicle);
void DrawBuildingOverlay(simulation::PQMUnit building);
// The status icons of the specs table.
void DrawStatusSpecs();
// Whether the object's marks are shown now.
bool OverlayShown(simulation::PQMUnit object);

// A picture added over everything when its set is loaded and the frame exists.
void AddMark(int32_t x, int32_t y, const graphics::TPicSet* set, const uint16_t* palette, int32_t frame);

// The logo "misc\loga\logo_" + name (nil when there is none) and the picture
// count of a set (0 when it is not loaded).
const graphics::TPicSet* LogoSet(std::string_view name);
int32_t SetCount(const graphics::TPicSet* set);

// An assertion of a drawing pass: logged once per text, the pass goes on.
void ReportDrawFault(const std::string& text);
// The reported texts forgotten (the layer is created anew, tests).
void ResetDrawFaults();
int32_t DrawFaultCount();

}  // namespace map
