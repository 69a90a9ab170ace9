// Side palettes: every sprite of a person, vehicle, building, corpse, flag,
// projectile and cursor is drawn through its own copy of a template palette, with
// runs of 24 entries painted in the colour of its side, of the person's own
// colours, or of fixed colours. Also the grass palettes: a 7 x 7 grid of shaded
// variants per grass kind.
//
// Run r covers entries 24 (r - 1) + 1 .. 24 r; entry 0 (transparent) is never
// recoloured. The templates come from the graphics sets (graphics_sets.h); the
// copies are owned by the objects (or by this module for the process-wide ones)
// and given back through the palette registry. Routines that recolour an object
// set its force_redraw flag. A template index outside its table raises the
// range-check error; a missing template leaves the palette nil.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "simulation/objects/object_table.h"

namespace graphics {

// --- Small helpers ------------------------------------------------------------
// A new block with a copy of all 512 entries; nil for nil. The label is for debugging.
uint16_t* NewPaletteCopy(const uint16_t* palette, std::string_view label);
void CopyPaletteInto(uint16_t* destination, const uint16_t* source);
// Unregisters with freeing; the variable becomes nil. Nothing for nil.
void uvolni_paletu(uint16_t*& palette);
// Paints count entries from first as a ramp from nearly black to the colour
// (a colour integer); brightness scales the colour first.
void RecolourRun(uint16_t* palette, int32_t first, int32_t count, double brightness, uint32_t colour);
// Paints run 1..7 (entries 24 (run - 1) + 1 ..) with the colour. Nothing for nil.
void PaintRun(uint16_t* palette, int32_t run, uint32_t colour);
uint32_t DarkenColour30(uint32_t colour);
void BrightenPalette(uint16_t* palette, double x);
void ScalePalettePercent(uint16_t* destination, const uint16_t* source, double percent);
void DullPalette(uint16_t* palette, double lum_weight, double colour_weight);
void BlendPalettes(uint16_t* destination, const uint16_t* first, const uint16_t* second, double a);

// The colour integer of side 0..8 (range-checked), and the neutral colour.
uint32_t SideColour(int32_t side);
inline constexpr uint32_t kNeutralColour = 112 | 88 << 8 | 64 << 16;
uint32_t PersonColour(const simulation::TQMHuman* person);

// --- Object palettes ------------------------------------------------------------
void priprav_paletu_pro_cloveka(simulation::TQMHuman* person);
void priprav_paletu_pro_vozidlo(simulation::TQMVehicle* vehicle);
void priprav_paletu_pro_budovu(simulation::TQMBuilding* building);
void priprav_paletu_pro_zbran_budovy(simulation::TQMBuilding* building);
void priprav_paletu_pro_zbran_auta(simulation::TQMVehicle* vehicle);
void priprav_paletu_pro_mrtvolu(simulation::TCorpse* corpse);
void priprav_paletu_pro_vlajku(int32_t row);
void prebarvi_objekt(simulation::TQMUnit* object);
void prebarvi_cloveka(simulation::TQMHuman* person);
void prebarvi_opicaka(simulation::TQMHuman* person, uint16_t* palette);
void prebarvi_cloveka_podle_pana(simulation::TQMHuman* person);
void prebarvi_vozidlo(simulation::TQMVehicle* vehicle);
void prebarvi_budovu(simulation::TQMBuilding* building);
void uvolni_palety_cloveka(simulation::TQMHuman* person);
void uvolni_palety_vozidla(simulation::TQMVehicle* vehicle);
void uvolni_palety_budovy(simulation::TQMBuilding* building);
void uvolni_paletu_zbrane_budovy(simulation::TQMBuilding* building);
void uvolni_paletu_mrtvoly(simulation::TCorpse* corpse);
void uvolni_paletu_vlajky(int32_t row);

// --- Process-wide palettes --------------------------------------------------------
void priprav_palety_projektilu();
void uvolni_palety_projektilu();
// Group 1..100 is cursor slot group - 1.
void priprav_palety_kurzoru(int32_t group);
void uvolni_palety_kurzoru();

// Grass grids: [type 1..10][0 normal, 1 trampled][kind 1..16][row 1..7][column 1..7];
// cell (4, 4) is the kind's base palette of the graphics sets.
using TGrassGrid = std::array<std::array<uint16_t*, 8>, 8>;
void priprav_palety_travy();
void uvolni_palety_travy();

// Re-applies the colour profiles to every registered palette, then builds the
// palettes of every person, vehicle and building of the object table.
void priprav_palety_vsech_jednotek();

}  // namespace graphics
