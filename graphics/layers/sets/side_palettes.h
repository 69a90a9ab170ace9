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
// Copies all 512 entries of the source into the destination.
void CopyPaletteInto(uint16_t* destination, const uint16_t* source);
// Unregisters with freeing; the variable becomes nil. Nothing for nil.
void uvolni_paletu(uint16_t*& palette);
// Paints count entries from first as a ramp from nearly black to the colour
// (a colour integer); brightness scales the colour first.
void RecolourRun(uint16_t* palette, int32_t first, int32_t count, double brightness, uint32_t colour);
// Paints run 1..7 (entries 24 (run - 1) + 1 ..) with the colour. Nothing for nil.
void PaintRun(uint16_t* palette, int32_t run, uint32_t colour);
// The colour integer at 30 % of its brightness.
uint32_t DarkenColour30(uint32_t colour);
// Multiplies every channel of the palette by 1 + x, held to 0..255.
void BrightenPalette(uint16_t* palette, double x);
// The source's channels at percent of their value, into the destination.
void ScalePalettePercent(uint16_t* destination, const uint16_t* source, double percent);
// Mixes each entry with its grey: channel x colour_weight + luminance x lum_weight.
void DullPalette(uint16_t* palette, double lum_weight, double colour_weight);
// Each entry a x first + (1 - a) x second, into the destination.
void BlendPalettes(uint16_t* destination, const uint16_t* first, const uint16_t* second, double a);

// The colour integer of side 0..8 (range-checked), and the neutral colour.
uint32_t SideColour(int32_t side);
inline constexpr uint32_t kNeutralColour = 112 | 88 << 8 | 64 << 16;
// The colour a person is painted in: its side's (one campaign mission paints a side as another).
uint32_t PersonColour(const simulation::TQMHuman* person);

// --- Object palettes ------------------------------------------------------------
// Each makes the object's own palette copies from the templates and paints them in its
// colours: a person's, a vehicle's, a building's, a building's turret weapon's, a vehicle's
// weapon's, a corpse's, and the battle flag's of a row.
void priprav_paletu_pro_cloveka(simulation::TQMHuman* person);
void priprav_paletu_pro_vozidlo(simulation::TQMVehicle* vehicle);
void priprav_paletu_pro_budovu(simulation::TQMBuilding* building);
void priprav_paletu_pro_zbran_budovy(simulation::TQMBuilding* building);
void priprav_paletu_pro_zbran_auta(simulation::TQMVehicle* vehicle);
void priprav_paletu_pro_mrtvolu(simulation::TCorpse* corpse);
void priprav_paletu_pro_vlajku(int32_t row);
// Paints the object's palettes again in its present colours (by kind and class type).
void prebarvi_objekt(simulation::TQMUnit* object);
// The person's body and fall palettes in its colour.
void prebarvi_cloveka(simulation::TQMHuman* person);
// An ape's palette: its runs in the person's colour.
void prebarvi_opicaka(simulation::TQMHuman* person, uint16_t* palette);
// A tamed creature's body palette in its tamer's side colour (a brown of its own without one).
void prebarvi_cloveka_podle_pana(simulation::TQMHuman* person);
// The vehicle's palettes painted again over fresh template colours, so repeats never build up.
void prebarvi_vozidlo(simulation::TQMVehicle* vehicle);
// The building's palettes in its side colour.
void prebarvi_budovu(simulation::TQMBuilding* building);
// Each gives the object's palette copies back to the registry (the pointers become nil).
void uvolni_palety_cloveka(simulation::TQMHuman* person);
void uvolni_palety_vozidla(simulation::TQMVehicle* vehicle);
void uvolni_palety_budovy(simulation::TQMBuilding* building);
void uvolni_paletu_zbrane_budovy(simulation::TQMBuilding* building);
void uvolni_paletu_mrtvoly(simulation::TCorpse* corpse);
void uvolni_paletu_vlajky(int32_t row);

// --- Process-wide palettes --------------------------------------------------------
// The projectiles' side palettes, and their release.
void priprav_palety_projektilu();
void uvolni_palety_projektilu();
// Group 1..100 is cursor slot group - 1.
void priprav_palety_kurzoru(int32_t group);
void uvolni_palety_kurzoru();

// The grass grids of every grass type in GraphicsState (TGrassGrid,
// graphics_state.h), and their release.
void priprav_palety_travy();
void uvolni_palety_travy();

// Re-applies the colour profiles to every registered palette, then builds the
// palettes of every person, vehicle and building of the object table.
void priprav_palety_vsech_jednotek();

}  // namespace graphics
