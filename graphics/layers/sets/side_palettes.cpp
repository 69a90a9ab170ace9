/*
 * Turns the shared template palettes of the loaded picture sets into private copies for objects,
 * sides, flags, cursors and grass, and paints those copies in side and personal colours. A palette
 * is painted in runs of 24 entries starting at entry 1, and PaintRun replaces a run completely,
 * while brightening and scaling work on the colours already there and so add up when repeated. The
 * priprav functions free the old copies, copy the templates and paint; the prebarvi functions
 * recolour what exists; the uvolni functions release the copies through the palette registry.
 * Templates must be loaded first, since a nil template just gives a nil copy that the painters
 * skip. Slots that hold a template itself, as projectiles and grass do, are set to nil and never
 * freed here.
 */
#include "graphics/layers/sets/side_palettes.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "graphics/layers/colour_profiles.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/palette_registry.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_table.h"
#include "graphics/layers/graphics_state.h"
#include "simulation/definitions/game_ids.h"

namespace graphics {

namespace {

constexpr const char* kSidePalettesUnit = "UColors";
// Run r covers entries 24 * (r - 1) + 1 to 24 * r, so run 1 is 1..24 and run 7 is 145..168. Entry
// 0 belongs to no run and keeps its template colour when runs are painted.
constexpr int32_t kRun = 24;

// Both bounds are inclusive, as the callers show: 0..200 is checked before indexing a table of 201
// slots.
int32_t PaletteChecked(int64_t value, int64_t low, int64_t high) { return foundation::RangeChecked(value, low, high); }

// The clamp comes before the narrowing cast; without it a brightened channel of 340 would wrap to
// 84 instead of stopping at 255.
uint8_t Byte(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

// Applies f(channel) -> new channel to entries 0..255.
template <typename F>
void MapChannels(uint16_t* destination, const uint16_t* source, F f) {
  // Each entry is read before it is written and depends on no other entry, so destination and
  // source may be the same palette. The callers rely on this to brighten or scale in place.
  for (int i = 0; i < 256; ++i) {
    const RGB8 c = Unpack16(source[i]);
    destination[i] = RGBTo16(Byte(f(c.r)), Byte(f(c.g)), Byte(f(c.b)));
  }
}

void MarkRecoloured(simulation::TQMUnit* object) {
  if (object != nullptr) object->force_redraw = true;
}

// A copy of the template, nil when there is none.
uint16_t* CopyOf(const uint16_t* template_palette, std::string_view label) {
  return NewPaletteCopy(template_palette, label);
}

// The seven face colours of a person or a fallen person: h1 given, h2..h7 := A,
// then the face letters after the first character choose B for h3..h7.
std::array<uint32_t, 8> FaceColours(uint32_t h1, uint32_t a, uint32_t b, const std::string& letters) {
  // Index 0 stays unused so that h[r] matches run r. The loop starts at the second letter and
  // ignores case and unknown letters: "XBm" gives h[3] = b and h[5] = b, while h[2], h[4], h[6]
  // and h[7] stay a.
  std::array<uint32_t, 8> h{};
  h[1] = h1;
  for (int i = 2; i <= 7; ++i) h[static_cast<size_t>(i)] = a;
  for (size_t i = 1; i < letters.size(); ++i) {
    switch (foundation::UpperCase(std::string(1, letters[i]))[0]) {
      case 'B': h[3] = b; break;
      case 'Y': h[4] = b; break;
      case 'M': h[5] = b; break;
      case 'C': h[6] = b; break;
      case 'O': h[7] = b; break;
      default: break;
    }
  }
  return h;
}

// For these face kinds the callers paint run 3 of the fallen figure with the colour of run 1,
// overriding what the letters chose.
bool FaceKindCopiesFirst(int32_t face_kind) { return face_kind == 2 || face_kind == 3 || face_kind == 5; }

int32_t ClassType(int32_t human_class) {
  return simulation::Definitions.def_people.classes[static_cast<size_t>(PaletteChecked(human_class, 1, 99))].class_type;
}

void PaintApeRuns(const simulation::TQMHuman* person, uint16_t* palette, uint32_t p) {
  if (palette == nullptr) return;
  const auto a = static_cast<uint32_t>(person->color1);
  // Side 0 has its own rule here: run 1 then takes the person's first colour instead of the side
  // colour. Runs 2 to 4 depend on the class, where 0 paints a run black.
  PaintRun(palette, 1, person->side != 0 ? p : a);
  uint32_t runs[3];
  switch (person->class_) {
    case simulation::kClassApeman: runs[0] = a, runs[1] = a, runs[2] = a; break;
    case simulation::kClassApemanSoldier: runs[0] = a, runs[1] = 0, runs[2] = 0; break;
    case simulation::kClassApemanEngineer: runs[0] = a, runs[1] = 0, runs[2] = a; break;
    case simulation::kClassApemanKamikaze: runs[0] = a, runs[1] = a, runs[2] = p; break;
    default: QUEL_ASSERT(false, "neznamej class opicaka pri prebarveni", kSidePalettesUnit);
  }
  // runs[0] belongs to run 2, because run 1 is already painted above; hence r + 2.
  for (int r = 0; r < 3; ++r) PaintRun(palette, r + 2, runs[r]);
}

// Paints run 1 with the colour and rebuilds the fog twin.
void SideRun(uint16_t* palette, uint32_t colour) {
  if (palette == nullptr) return;
  PaintRun(palette, 1, colour);
  make_fog_palette(palette);
}

const uint16_t* BuildingTemplate(int32_t type, int32_t nation, int32_t effect) {
  const auto last = static_cast<int64_t>(GraphicsSets.buildings.size()) - 1;
  const TBuildingSlot& slot = GraphicsSets.buildings[static_cast<size_t>(PaletteChecked(type, 0, last))]
                                          [static_cast<size_t>(PaletteChecked(nation, 0, 5))];
  // Effect 0 means the base picture. Other values index the animation slots unchecked, so the
  // caller must have made sure that they are 1..3.
  return effect == 0 ? slot.base.palette : slot.animations[static_cast<size_t>(effect)].palette;
}

// Vehicle templates copied into the vehicle's palettes (fresh blocks when nil).
void CopyTemplate(uint16_t*& palette, const uint16_t* template_palette, std::string_view label) {
  // A part without a template must lose its old palette, for example the engine palette when the
  // vehicle type has no engine set. When both exist, the colours are overwritten in the same
  // block, so pointers to it stay valid.
  if (template_palette == nullptr) {
    uvolni_paletu(palette);
  } else if (palette == nullptr) {
    palette = CopyOf(template_palette, label);
  } else {
    CopyPaletteInto(palette, template_palette);
  }
}

void CopyVehicleTemplates(simulation::TQMVehicle* v) {
  const int32_t ch = PaletteChecked(v->chassis, 1, 100);
  // Weapon 0 is a legal value meaning no weapon, so the range starts at 0, while a chassis must be
  // at least 1.
  const int32_t w = PaletteChecked(v->weapon, 0, 200);
  CopyTemplate(v->chassis_palette, GraphicsSets.chassis[static_cast<size_t>(ch)].palette, "chassis");
  const uint16_t* weapon = nullptr;
  if (w != 0) {
    // Weapons that modify the chassis have one picture set per chassis, so their template comes
    // from the table indexed by both numbers.
    weapon = simulation::Definitions.def_vehicles.weapons[static_cast<size_t>(w)].modify_chassis == 0
                 ? GraphicsSets.weapons[static_cast<size_t>(w)].palette
                 : GraphicsSets.weapon_chassis[static_cast<size_t>(w)][static_cast<size_t>(ch)].palette;
  }
  CopyTemplate(v->weapon_palette, weapon, "weapon");
  const uint16_t* engine = nullptr;
  const uint16_t* control = nullptr;
  // Combined vehicles have engine and control sets, mastodonts only a control set. For other types
  // both templates stay nil, and the CopyTemplate calls below then free whatever palettes were
  // left.
  if (v->vehicle_type == simulation::kVehicleCombined) {
    engine = GraphicsSets.engines[static_cast<size_t>(ch)][static_cast<size_t>(PaletteChecked(v->motor, 1, 3))].palette;
    control = GraphicsSets.controls[static_cast<size_t>(ch)][static_cast<size_t>(PaletteChecked(v->control, 1, 5))].palette;
  } else if (v->vehicle_type == simulation::kVehicleMastodont) {
    control = GraphicsSets.controls[static_cast<size_t>(ch)][static_cast<size_t>(PaletteChecked(v->control, 1, 5))].palette;
  }
  CopyTemplate(v->engine_palette, engine, "engine");
  CopyTemplate(v->control_palette, control, "control");
}

bool IsImportant(const simulation::TQMUnit* object) {
  // The kind is tested before the cast, since only a person has an importance; a nil driver counts
  // as not important.
  return object != nullptr && object->kind == simulation::kKindPerson &&
         static_cast<const simulation::TQMHuman*>(object)->importance >= 100;
}

void PaintVehicle(simulation::TQMVehicle* v) {
  uint32_t c = SideColour(v->side);
  // A vehicle that needs a driver but has none is shown in 30 percent of its side colour, so
  // getting in or out calls for a recolouring.
  if ((v->control == simulation::kControlManual || v->control == simulation::kControlRider) && v->driver == nullptr)
    c = DarkenColour30(c);
  if (v->vehicle_type == simulation::kVehicleMastodont) {
    // Only the chassis falls back to the neutral colour for side 0; the other parts take c for any
    // side. Mastodonts also have a second chassis run, always neutral, and are never brightened.
    PaintRun(v->chassis_palette, 1, v->side != 0 ? c : kNeutralColour);
    PaintRun(v->chassis_palette, 2, kNeutralColour);
    PaintRun(v->weapon_palette, 1, c);
    PaintRun(v->engine_palette, 1, c);
    PaintRun(v->control_palette, 1, c);
  } else {
    const bool bright = IsImportant(v->driver);
    for (uint16_t* p : {v->chassis_palette, v->weapon_palette, v->engine_palette, v->control_palette}) {
      PaintRun(p, 1, c);
      // Brightening follows the painting so that the side run is lifted as well. It changes the
      // whole palette and adds up, so the palettes must hold fresh template colours when this
      // function starts.
      if (bright && p != nullptr) BrightenPalette(p, 0.7);
    }
  }
  MarkRecoloured(v);
}

// The building's turret weapon palette from the weapon template.
void BuildWeaponPalette(simulation::TQMBuilding* b) {
  // The old block goes first, because the early return for weapon 0 must leave no palette of a
  // former weapon behind.
  uvolni_paletu(b->weapon_palette);
  const int32_t w = PaletteChecked(b->turret_weapon, 0, 200);
  if (w == 0) return;
  b->weapon_palette = CopyOf(GraphicsSets.weapons[static_cast<size_t>(w)].palette, "building weapon");
  SideRun(b->weapon_palette, SideColour(b->side));
}

}  // namespace

// --- Small helpers ------------------------------------------------------------

uint16_t* NewPaletteCopy(const uint16_t* palette, std::string_view /*label*/) {
  // The caller owns the copy and must release it with uvolni_paletu. Passing nil through lets
  // callers copy from sets that are not loaded without a test of their own. The label is not used.
  if (palette == nullptr) return nullptr;
  uint16_t* copy = new_palette16();
  std::memcpy(copy, palette, kPaletteEntries * sizeof(uint16_t));
  return copy;
}

void CopyPaletteInto(uint16_t* destination, const uint16_t* source) {
  if (source != nullptr && destination != nullptr) {
    std::memcpy(destination, source, kPaletteEntries * sizeof(uint16_t));
  }
}

void uvolni_paletu(uint16_t*& palette) { unregister_palette(palette, true); }

void RecolourRun(uint16_t* palette, int32_t first, int32_t count, double brightness, uint32_t colour) {
  if (palette == nullptr || count <= 0) return;
  // The last entry written is first + count - 1, so the sum may reach 256 at most. For PaintRun
  // this allows runs 1 to 10: run 10 ends at entry 240, and run 11 would end at 264.
  QUEL_ASSERT(first >= 1 && first + count <= 256, "RecolourRun: entries outside the palette", kSidePalettesUnit);
  const RGB8 rgb = UnpackRGB888(colour);
  const double c[3] = {static_cast<double>(foundation::Round(rgb.r * brightness)),
                       static_cast<double>(foundation::Round(rgb.g * brightness)),
                       static_cast<double>(foundation::Round(rgb.b * brightness))};
  int m = 0;  // the dominant channel; ties keep the earlier one
  for (int j = 1; j < 3; ++j) {
    if (c[j] > c[m]) m = j;
  }
  const double n = count;
  for (int32_t k = 0; k < count; ++k) {
    // The ramp climbs from dark to nearly the full colour. For 24 entries, k = 0 gives L = 0 and
    // 1/24 of the colour; k = 23 gives L of about 22.8 and about 99 percent of it.
    const double L = PowerReal(k / n, 1.2) * n;
    double s[3];
    for (int j = 0; j < 3; ++j) s[j] = c[j] * (L + 1) / n;
    const double D = s[m];
    int64_t out[3];
    // A black colour makes the dominant channel 0, and the division by D below would then be
    // undefined.
    if (D == 0) {
      for (int j = 0; j < 3; ++j) out[j] = foundation::Round(s[j]);
    } else {
      // The exponent falls from about 2.9 at the dark end to about 1 at the bright end. It leaves
      // the dominant channel as it is and pushes the others down, so dark shades are more
      // saturated. For colour (200, 100, 0) at k = 0, D is 8.33 and the green ratio 0.5 becomes
      // 0.13, giving (8, 1, 0) instead of (8, 4, 0).
      const double e = (n - L - 1) / 12 + 1;
      for (int j = 0; j < 3; ++j) out[j] = foundation::Round(PowerReal(s[j] / D, e) * D);
    }
    palette[first + k] = RGBTo16(Byte(out[0]), Byte(out[1]), Byte(out[2]));
  }
}

void PaintRun(uint16_t* palette, int32_t run, uint32_t colour) {
  // Runs count from 1. The result depends only on the colour and not on the old entries, so
  // painting a run twice is harmless.
  RecolourRun(palette, kRun * (run - 1) + 1, kRun, 1.0, colour);
}

uint32_t DarkenColour30(uint32_t colour) {
  // The result keeps 30 percent of each channel rather than losing 30 percent: (200, 100, 50)
  // becomes (60, 30, 15).
  const RGB8 c = UnpackRGB888(colour);
  return MakeRGB(Byte(foundation::Round(c.r * 0.3)), Byte(foundation::Round(c.g * 0.3)),
                 Byte(foundation::Round(c.b * 0.3)));
}

void BrightenPalette(uint16_t* palette, double x) {
  if (palette == nullptr) return;
  // x is the share added: 0.7 turns 100 into 170, and 200 into 340, which is clamped to 255.
  // Clamping and packing to 16 bits lose detail, so the old colours can only be had back from the
  // template.
  MapChannels(palette, palette, [x](uint8_t v) { return foundation::Round((1 + x) * v); });
}

void ScalePalettePercent(uint16_t* destination, const uint16_t* source, double percent) {
  if (destination == nullptr || source == nullptr) return;
  MapChannels(destination, source, [percent](uint8_t v) { return foundation::Round(v / 100.0 * percent); });
}

void DullPalette(uint16_t* palette, double lum_weight, double colour_weight) {
  if (palette == nullptr) return;
  for (int i = 0; i < 256; ++i) {
    const RGB8 c = Unpack16(palette[i]);
    // The brightness weighs red, green and blue 4 : 5 : 1 in whole numbers. With weights 0.3 and
    // 0.1, (200, 100, 100) has brightness 140 and becomes (62, 52, 52) before packing.
    const int32_t lum = (4 * c.r + 5 * c.g + c.b) / 10;
    auto f = [&](uint8_t v) { return Byte(foundation::Round(v * colour_weight + lum * lum_weight)); };
    palette[i] = RGBTo16(f(c.r), f(c.g), f(c.b));
  }
}

void BlendPalettes(uint16_t* destination, const uint16_t* first, const uint16_t* second, double a) {
  if (destination == nullptr || first == nullptr || second == nullptr) return;
  for (int i = 0; i < 256; ++i) {
    const RGB8 p = Unpack16(first[i]), q = Unpack16(second[i]);
    // The weight a belongs to the first palette and 1 - a to the second: a = 0.25 mixes 100 and
    // 200 to 175.
    auto f = [a](uint8_t x, uint8_t y) { return Byte(foundation::Round(a * x + (1 - a) * y)); };
    destination[i] = RGBTo16(f(p.r, q.r), f(p.g, q.g), f(p.b, q.b));
  }
}

uint32_t SideColour(int32_t side) {
  return static_cast<uint32_t>(simulation::Definitions.def_sides.sides[static_cast<size_t>(PaletteChecked(side, 0, 8))].color);
}

uint32_t PersonColour(const simulation::TQMHuman* person) {
  // In this one mission side 5 is drawn in the colour of side 7. The exception covers only people
  // coloured through this function; vehicles and buildings call SideColour directly.
  if (foundation::GameTables.mission_campaign == 1 && foundation::GameTables.mission_number == 15 &&
      person->side == 5) {
    return SideColour(7);
  }
  return SideColour(person->side);
}

// --- People ---------------------------------------------------------------------

void priprav_paletu_pro_cloveka(simulation::TQMHuman* person) {
  // All four palettes are released before any is replaced, as the assignments below would
  // otherwise lose the old blocks. It also means that the early returns leave no head palette from
  // an earlier class.
  uvolni_palety_cloveka(person);
  const int32_t n = PaletteChecked(person->nation, 0, 3), c = PaletteChecked(person->class_, 1, 99),
                s = PaletteChecked(person->sex, 1, 2);
  const uint32_t p = PersonColour(person);
  const auto a = static_cast<uint32_t>(person->color1), b = static_cast<uint32_t>(person->color2);
  const TPeopleSlot& slot = GraphicsSets.people[static_cast<size_t>(n)][static_cast<size_t>(c)][static_cast<size_t>(s)];
  person->body_palette = CopyOf(slot.body.palette, "body");
  person->fall_palette = CopyOf(slot.fall.palette, "fall");
  person->dummy_palette = CopyOf(GraphicsSets.figurky.palette, "dummy");
  PaintRun(person->dummy_palette, 1, p);
  PaintRun(person->dummy_palette, 2, a);
  PaintRun(person->dummy_palette, 3, b);
  MarkRecoloured(person);
  const int32_t class_type = ClassType(c);
  // Tigers take only run 1 of the body from their owner's side. They leave before the face
  // painting and get no head palette.
  if (class_type == simulation::kClassTypeTiger) {
    prebarvi_cloveka_podle_pana(person);
    return;
  }
  // Critters keep the template colours of body and fall, and have no head palette either.
  if (class_type == simulation::kClassTypeCritter) return;

  PaintRun(person->body_palette, 1, p);
  PaintRun(person->body_palette, 2, a);
  // This must follow the two general runs, because it repaints runs 1 to 4 of the body by the ape
  // rules.
  if (class_type == simulation::kClassTypeApeman) prebarvi_opicaka(person, person->body_palette);

  const int32_t f = PaletteChecked(person->color_digit, 1, 9);
  person->head_palette = CopyOf(GraphicsSets.heads[static_cast<size_t>(s)][static_cast<size_t>(f)].palette, "head");
  std::array<uint32_t, 8> h = FaceColours(MakeRGB(96, 48, 48), a, b, person->color_code);
  for (int r = 1; r <= 7; ++r) PaintRun(person->head_palette, r, h[static_cast<size_t>(r)]);
  // The head is already painted at this point, so it keeps the run 3 colour chosen by the letters.
  // Moving this line above the loop would change the head too.
  if (FaceKindCopiesFirst(f)) h[3] = h[1];  // the fall palette only

  if (class_type == simulation::kClassTypeApeman) {
    PaintApeRuns(person, person->fall_palette, p);
  } else {
    for (int r = 1; r <= 7; ++r) PaintRun(person->fall_palette, r, h[static_cast<size_t>(r)]);
  }
  // Brightening comes last so that it also covers the painted runs. It cannot build up here,
  // because the body palette was copied afresh from the template above.
  if (person->importance >= 100) BrightenPalette(person->body_palette, 0.7);
}

void prebarvi_opicaka(simulation::TQMHuman* person, uint16_t* palette) {
  PaintApeRuns(person, palette, PersonColour(person));
}

void prebarvi_cloveka_podle_pana(simulation::TQMHuman* person) {
  const simulation::TQMUnit* owner = person->tamer;
  // An untamed animal gets a fixed colour. For a tamed one the owner's side counts, not the
  // animal's own.
  PaintRun(person->body_palette, 1, owner != nullptr ? SideColour(owner->side) : MakeRGB(200, 139, 61));
  MarkRecoloured(person);
}

void prebarvi_cloveka(simulation::TQMHuman* person) {
  const uint32_t p = PersonColour(person);
  PaintRun(person->body_palette, 1, p);
  PaintRun(person->fall_palette, 1, p);
  MarkRecoloured(person);
}

void prebarvi_objekt(simulation::TQMUnit* object) {
  if (object == nullptr) return;
  switch (object->kind) {
    case simulation::kKindPerson: {
      auto* person = static_cast<simulation::TQMHuman*>(object);
      // Class type 7 is left in its present colours.
      switch (ClassType(person->class_)) {
        case 6: prebarvi_opicaka(person, person->body_palette); break;
        case 7: break;
        case 8: prebarvi_cloveka_podle_pana(person); break;
        default: prebarvi_cloveka(person); break;
      }
      // prebarvi_opicaka only paints and does not ask for a redraw, so the mark is set here for
      // every branch.
      MarkRecoloured(person);
      break;
    }
    case simulation::kKindVehicle: prebarvi_vozidlo(static_cast<simulation::TQMVehicle*>(object)); break;
    case simulation::kKindBuilding: prebarvi_budovu(static_cast<simulation::TQMBuilding*>(object)); break;
    default: break;
  }
}

void uvolni_palety_cloveka(simulation::TQMHuman* person) {
  uvolni_paletu(person->body_palette);
  uvolni_paletu(person->fall_palette);
  uvolni_paletu(person->head_palette);
  uvolni_paletu(person->dummy_palette);
}

// --- Vehicles ---------------------------------------------------------------------

void priprav_paletu_pro_vozidlo(simulation::TQMVehicle* vehicle) {
  uvolni_palety_vozidla(vehicle);
  CopyVehicleTemplates(vehicle);
  PaintVehicle(vehicle);
}

void prebarvi_vozidlo(simulation::TQMVehicle* vehicle) {
  // The same blocks get fresh template colours first, so that brightening never
  // builds up over repeated recolouring.
  CopyVehicleTemplates(vehicle);
  PaintVehicle(vehicle);
}

void priprav_paletu_pro_zbran_auta(simulation::TQMVehicle* vehicle) {
  uvolni_paletu(vehicle->weapon_palette);
  const int32_t w = PaletteChecked(vehicle->weapon, 0, 200);
  // Weapon 0 means that there is nothing to copy, so only the old palette is released.
  if (w != 0) {
    vehicle->weapon_palette = CopyOf(GraphicsSets.weapons[static_cast<size_t>(w)].palette, "weapon");
    PaintRun(vehicle->weapon_palette, 1, SideColour(vehicle->side));
  }
  MarkRecoloured(vehicle);
}

void uvolni_palety_vozidla(simulation::TQMVehicle* vehicle) {
  uvolni_paletu(vehicle->chassis_palette);
  uvolni_paletu(vehicle->weapon_palette);
  uvolni_paletu(vehicle->engine_palette);
  uvolni_paletu(vehicle->control_palette);
}

// --- Buildings --------------------------------------------------------------------

void priprav_paletu_pro_budovu(simulation::TQMBuilding* building) {
  uvolni_palety_budovy(building);
  const int32_t t = building->druh, n = PaletteChecked(building->nation, 0, 5);
  const uint32_t side = SideColour(building->side);
  building->base_palette = CopyOf(BuildingTemplate(t, n, 0), "building");
  SideRun(building->base_palette, side);
  MarkRecoloured(building);

  const simulation::tdefbuilding& def = simulation::building_definition(t);
  // When the type's animations do not depend on the nation, their templates lie under nation 0.
  // The list of effects and the base picture still go by the building's own nation.
  const int32_t template_nation = def.nation_independent ? 0 : n;
  for (const int32_t effect_number : def.animations[static_cast<size_t>(n)]) {
    if (effect_number >= 0) continue;  // effect pictures have no palette of their own
    // Own part sets are numbered -1 to -3. Number -2, for example, takes the template
    // animations[2] and fills anim_palettes[1], since the building's array counts from 0.
    const int32_t effect = -effect_number;
    QUEL_ASSERT(effect >= 1 && effect <= 3, "efekt animace neni 1..3, pri priprave Z-kovych animaci budovy",
                kSidePalettesUnit);
    uint16_t*& palette = building->anim_palettes[static_cast<size_t>(effect - 1)];
    // The list may name the same effect twice; without this the first copy would be lost when the
    // second replaces it.
    uvolni_paletu(palette);
    palette = CopyOf(BuildingTemplate(t, template_nation, effect), "building animation");
    SideRun(palette, side);
  }
  if (building->has_modules) {
    // A module number is itself a building type, so a module's palette comes from the base picture
    // of that type for the same nation.
    const int32_t looks[2] = {building->module1, building->module2};
    for (int k = 0; k < 2; ++k) {
      building->look_palettes[static_cast<size_t>(k)] = CopyOf(BuildingTemplate(looks[k], n, 0), "building look");
      SideRun(building->look_palettes[static_cast<size_t>(k)], side);
    }
  }
  priprav_paletu_pro_zbran_budovy(building);
}

void priprav_paletu_pro_zbran_budovy(simulation::TQMBuilding* building) {
  BuildWeaponPalette(building);
  MarkRecoloured(building);
}

void prebarvi_budovu(simulation::TQMBuilding* building) {
  const uint32_t side = SideColour(building->side);
  // Repainting run 1 is enough, because buildings are never brightened and the rest of each
  // palette still holds template colours. SideRun skips the slots that have no palette.
  SideRun(building->base_palette, side);
  for (uint16_t* p : building->anim_palettes) SideRun(p, side);
  for (uint16_t* p : building->look_palettes) SideRun(p, side);
  SideRun(building->weapon_palette, side);
  MarkRecoloured(building);
}

void uvolni_palety_budovy(simulation::TQMBuilding* building) {
  uvolni_paletu(building->base_palette);
  for (uint16_t*& p : building->anim_palettes) uvolni_paletu(p);
  for (uint16_t*& p : building->look_palettes) uvolni_paletu(p);
  uvolni_paletu_zbrane_budovy(building);
}

void uvolni_paletu_zbrane_budovy(simulation::TQMBuilding* building) { uvolni_paletu(building->weapon_palette); }

// --- Corpses and flags ------------------------------------------------------------

void priprav_paletu_pro_mrtvolu(simulation::TCorpse* corpse) {
  uvolni_paletu_mrtvoly(corpse);
  // A corpse record with a chassis is a vehicle wreck; chassis 0 marks a dead person, whose
  // nation, class and sex then select the fall picture.
  if (corpse->chassis != 0) {
    const int32_t ch = PaletteChecked(corpse->chassis, 1, 100);
    corpse->palette = CopyOf(GraphicsSets.chassis[static_cast<size_t>(ch)].palette, "wreck");
    PaintRun(corpse->palette, 1, corpse->side != 0 ? SideColour(corpse->side) : kNeutralColour);
    PaintRun(corpse->palette, 2, kNeutralColour);
  } else {
    const int32_t n = PaletteChecked(corpse->nation, 0, 3), c = PaletteChecked(corpse->class_, 1, 99),
                  s = PaletteChecked(corpse->sex, 1, 2);
    corpse->palette =
        CopyOf(GraphicsSets.people[static_cast<size_t>(n)][static_cast<size_t>(c)][static_cast<size_t>(s)].fall.palette, "corpse");
    if (corpse->palette == nullptr) return;
    const auto a = static_cast<uint32_t>(corpse->color1), b = static_cast<uint32_t>(corpse->color2);
    // Unlike a living person, whose first run gets a fixed colour, a corpse takes its second
    // personal colour there.
    std::array<uint32_t, 8> h = FaceColours(b, a, b, corpse->color_code);
    if (FaceKindCopiesFirst(corpse->color_digit)) h[3] = h[1];
    for (int r = 1; r <= 7; ++r) PaintRun(corpse->palette, r, h[static_cast<size_t>(r)]);
  }
  // Darkening to 70 percent must follow the painting, or the painted runs would stay bright. Each
  // call starts from a new template copy, so repeated calls do not darken further.
  ScalePalettePercent(corpse->palette, corpse->palette, 70);
}

void uvolni_paletu_mrtvoly(simulation::TCorpse* corpse) { uvolni_paletu(corpse->palette); }

void priprav_paletu_pro_vlajku(int32_t row) {
  // Rows count from 1, and the same row number selects both the battle flag and its palette slot.
  const auto r = static_cast<size_t>(PaletteChecked(row, 1, simulation::kMaxBattleFlags));
  uvolni_paletu(GraphicsState.flag_palettes[r]);
  GraphicsState.flag_palettes[r] = CopyOf(GraphicsSets.flag_cloth.palette, "flag");
  PaintRun(GraphicsState.flag_palettes[r], 1, SideColour(simulation::WorldState.BattleFlags[r].side));
}

void uvolni_paletu_vlajky(int32_t row) {
  uvolni_paletu(GraphicsState.flag_palettes[static_cast<size_t>(PaletteChecked(row, 1, simulation::kMaxBattleFlags))]);
}

// --- Projectiles and cursors --------------------------------------------------------

void priprav_palety_projektilu() {
  uvolni_palety_projektilu();
  for (size_t k = 0; k < kProjectilePaletteSets.size(); ++k) {
    const TGrSlot* slot = projectile_set(kProjectilePaletteSets[k]);
    uint16_t* template_palette = slot != nullptr ? slot->palette : nullptr;
    // Side 0 uses the template itself, so painting it below recolours the set's own palette. The
    // copies for sides 1 to 8 are made afterwards, but each has run 1 painted over, so nothing of
    // side 0 remains in that run.
    GraphicsState.projectile_palettes[k][0] = template_palette;
    if (template_palette == nullptr) continue;
    PaintRun(template_palette, 1, SideColour(0));
    for (int32_t side = 1; side <= 8; ++side) {
      uint16_t* copy = NewPaletteCopy(template_palette, "projectile");
      PaintRun(copy, 1, SideColour(side));
      GraphicsState.projectile_palettes[k][static_cast<size_t>(side)] = copy;
    }
  }
}

void uvolni_palety_projektilu() {
  for (auto& sides : GraphicsState.projectile_palettes) {
    sides[0] = nullptr;  // the template belongs to its set
    for (size_t side = 1; side < sides.size(); ++side) uvolni_paletu(sides[side]);
  }
}

void priprav_palety_kurzoru(int32_t group) {
  // Groups count from 1 and slots from 0, so group 100 is slot 99. Only entries 1 to 4 are freed
  // and rebuilt, as entry 0 is the set's own palette.
  TCursorSlot& slot = GraphicsSets.cursors[static_cast<size_t>(PaletteChecked(group, 1, kCursorSlots) - 1)];
  for (size_t k = 1; k < slot.palettes.size(); ++k) uvolni_paletu(slot.palettes[k]);
  if (slot.palettes[0] == nullptr) return;
  // Red is in the lowest byte and blue in the third, so the second value is (112, 207, 112). The
  // order must match palettes[1..4]: grey, green, red, yellow.
  static constexpr uint32_t kColours[4] = {127 | 127 << 8 | 127 << 16, 112 | 207 << 8 | 112 << 16,
                                           207 | 112 << 8 | 112 << 16, 255 | 255 << 8 | 0 << 16};
  for (size_t k = 0; k < 4; ++k) {
    slot.palettes[k + 1] = NewPaletteCopy(slot.palettes[0], "cursor");
    PaintRun(slot.palettes[k + 1], 1, kColours[k]);
  }
}

void uvolni_palety_kurzoru() {
  for (TCursorSlot& slot : GraphicsSets.cursors) {
    for (size_t k = 1; k < slot.palettes.size(); ++k) uvolni_paletu(slot.palettes[k]);
  }
}

// --- Grass ------------------------------------------------------------------------

void priprav_palety_travy() {
  uvolni_palety_travy();
  // The limits 10 and 16 are the last indexes of the grass tables; larger numbers in the
  // definitions are cut off rather than read past the end.
  for (int32_t t = 1; t <= std::min(simulation::Definitions.def_max_grass, 10); ++t) {
    const simulation::tdefgrasstype& type = simulation::Definitions.def_grass.types[static_cast<size_t>(t)];
    const std::string display = simulation::definition_display_name(type.name);
    for (int variant = 0; variant < 2; ++variant) {
      const int32_t kinds = variant == 0 ? type.untrampled_count : type.trampled_count;
      for (int32_t k = 1; k <= std::min(kinds, 16); ++k) {
        const TGrassSets& sets = GraphicsSets.grass[static_cast<size_t>(t)][static_cast<size_t>(k)];
        uint16_t* base = variant == 0 ? sets.normal.palette : sets.trampled.palette;
        if (base == nullptr) continue;
        TGrassGrid& grid =
            GraphicsState.grass_palettes[static_cast<size_t>(t)][static_cast<size_t>(variant)][static_cast<size_t>(k)];
        for (int r = 1; r <= 7; ++r) {
          // The centre cell is the set's own palette, not a copy, so the other 48 cells are the
          // ones to be freed later.
          for (int c = 1; c <= 7; ++c) grid[r][c] = (r == 4 && c == 4) ? base : NewPaletteCopy(base, "grass");
        }
        const std::string name =
            display + (variant == 0 ? ": " + type.untrampled[static_cast<size_t>(k)]
                                    : ", trampled: " + type.trampled[static_cast<size_t>(k)]);
        for (int r = 1; r <= 7; ++r) register_palette(grid[r][4], 2, r, name + " (" + std::to_string(r) + ")", k);
        // Column 4 is completed first. Row 1 is the dulled base, and rows 2 and 3 hold 50 and 25
        // percent of it mixed with the base. Rows 5 and 6 hold 25 and 50 percent of row 7, which
        // is used as it stands after its registration. Rows 1, 4 and 7 must therefore be final
        // before the blends.
        DullPalette(grid[1][4], 0.3, 0.1);
        BlendPalettes(grid[2][4], grid[1][4], grid[4][4], 0.5);
        BlendPalettes(grid[3][4], grid[1][4], grid[4][4], 0.25);
        BlendPalettes(grid[5][4], grid[4][4], grid[7][4], 0.75);
        BlendPalettes(grid[6][4], grid[4][4], grid[7][4], 0.5);
        static constexpr int kColumns[6] = {1, 2, 3, 5, 6, 7};
        static constexpr double kPercent[6] = {76, 84, 92, 108, 116, 124};
        for (int r = 1; r <= 7; ++r) {
          // The other columns scale their row's column 4 in steps of 8 percent, so a channel of
          // 100 runs 76, 84, 92, 100, 108, 116, 124 across the row. Column 4 must already be
          // blended, as these cells are overwritten from it.
          for (int i = 0; i < 6; ++i) ScalePalettePercent(grid[r][kColumns[i]], grid[r][4], kPercent[i]);
        }
        for (int r = 1; r <= 7; ++r) {
          // The fog palettes are made last, once no cell changes any more; made earlier, they
          // would reflect colours since replaced.
          for (int c = 1; c <= 7; ++c) make_fog_palette(grid[r][c]);
        }
      }
    }
  }
}

void uvolni_palety_travy() {
  for (auto& variants : GraphicsState.grass_palettes) {
    for (auto& kinds : variants) {
      for (TGrassGrid& grid : kinds) {
        for (int r = 1; r <= 7; ++r) {
          for (int c = 1; c <= 7; ++c) {
            if (r == 4 && c == 4) {
              // Dropping the pointer without freeing keeps the set's palette alive for the next
              // priprav_palety_travy, which reads it from the set again.
              grid[r][c] = nullptr;  // the base palette belongs to its set
            } else {
              uvolni_paletu(grid[r][c]);
            }
          }
        }
      }
    }
  }
}

// --- Everything -------------------------------------------------------------------

void priprav_palety_vsech_jednotek() {
  // This has to come before the loop: the objects hold plain copies, so a template changed later
  // would not reach them until they are prepared again.
  reapply_all_colour_profiles();
  // The object table is filled from index 1 and the count is its last index. Freed places are nil
  // and skipped, and kinds other than person, vehicle and building are passed over.
  for (int32_t i = 1; i <= simulation::WorldState.ObjectTableCount; ++i) {
    simulation::TQMUnit* object = simulation::WorldState.ObjectTable[static_cast<size_t>(i)];
    if (object == nullptr) continue;
    switch (object->kind) {
      case simulation::kKindPerson: priprav_paletu_pro_cloveka(static_cast<simulation::TQMHuman*>(object)); break;
      case simulation::kKindVehicle: priprav_paletu_pro_vozidlo(static_cast<simulation::TQMVehicle*>(object)); break;
      case simulation::kKindBuilding: priprav_paletu_pro_budovu(static_cast<simulation::TQMBuilding*>(object)); break;
      default: break;
    }
  }
}

}  // namespace graphics
