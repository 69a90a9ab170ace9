/*
 * Turns world records into pictures for the frame being drawn. Each drawer takes a place from the
 * hex or, for a corpse, from its stored pixels, checks its table numbers, picks a set and a frame,
 * and registers the result in the caller's list. A failed check raises EDrawSkip out of the
 * drawer, so checks stand ahead of registrations and no object appears by halves. Corpse and
 * environment sets are prepared on first need; the map, the current tick and the graphics sets are
 * shared state.
 */
#include "map/drawers/small_drawers.h"

#include <string>

#include "foundation/errors.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/sets/side_palettes.h"
#include "map/drawers/drawer_checks.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/picture_registration.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_table.h"
#include "session/synchronised/session_values.h"
#include "graphics/layers/graphics_state.h"

namespace map {

namespace {

constexpr int32_t kMaxArtefacts = 10;

// The null test comes first and short-circuits, so hex_in_map is not asked while there is no map.
TPoint HexPoint(int32_t x, int32_t y) {
  if (MapModel.CurrentMap == nullptr || !hex_in_map(x, y))
    throw EDrawSkip("hex " + std::to_string(x) + "," + std::to_string(y) + " not on the map");
  return hex2pixel(x, y);
}

}  // namespace

// Frames count from 1: variant 2 with 3 crates gives 10 + 6 - 3 = 13. Within the ranges 0..5 and
// 1..5 the results fill 1..30 without overlap; DrawCrate checks both ranges first.
int32_t CrateFrame(int32_t variant, int32_t count) { return 5 * variant + 6 - count; }

// Height 4 gives 16, quotient 1 and remainder 6, so 2; height 3 gives 12 and stays at 1. The
// remainder test counts on a height of zero or more, which DrawFlag ensures.
int32_t FlagClothLift(int32_t cloth_height) {
  const int32_t a = cloth_height * 4;
  int32_t q = a / 10;
  const int32_t r = a % 10;
  if (r > 5 || (r == 5 && (q & 1) != 0)) ++q;
  return q;
}

TCorpseLook CorpseLook(int32_t age, int32_t blood_frames) {
  TCorpseLook look;
  const int32_t n = blood_frames > 0 ? blood_frames : 0;
  if (age < 50) {
    // With n = 8, age 0 gives frame 1 and age 49 gives 400 / 50 + 1 = 9, the n + 1 of the next
    // phase, so the pool does not jump at age 50.
    look.blood_frame = (age + 1) * n / 50 + 1;
  } else if (age < 1000) {
    look.blood_frame = n + 1;
  } else if (age <= 11000) {
    // At age 1000 q equals n, which carries on from frame n + 1. With n = 9, age 6000 gives q =
    // 36000 / 9000 = 4, so frame 5 and a sink of 8. Past age 10000 q can turn negative, and -1 or
    // less ends as frame 0, no pool.
    const int32_t q = n * (10000 - age) / 9000;
    look.blood_frame = q < -1 ? 0 : q + 1;
    look.sink = (age - 1000) * 16 / 10000;
  } else {
    throw EDrawSkip("takhle stara mrtvola smrdi");
  }
  return look;
}

void DrawCrate(const simulation::TQMUnit& crate, TRegPic& list) {
  if (session::SessionValues.current_tick < crate.arrival_tick) return;
  const TPoint p = HexPoint(crate.x, crate.y);
  const int32_t variant = DrawIndex(crate.dir, 0, 5, "bedny na hexu spadnej smer");
  // Type 4 reads stav1 as the artefact number and indexes its table with it directly; for types
  // 1..3 stav1 is the crate count and the table starts at type - 1.
  if (crate.CrateType == 4) {
    const int32_t art = DrawIndex(crate.stav1, 1, kMaxArtefacts, "artefact");
    const graphics::TGrSlot& slot = graphics::GraphicsSets.art[static_cast<size_t>(art)];
    list.RegisterPicture(p.x, p.y, 32, slot.set.get(), DrawFrame(slot.set.get(), 1, "misc\\art"), slot.palette);
    return;
  }
  const int32_t type = DrawIndex(crate.CrateType, 1, 3, "unknown obj.CrateType");
  const int32_t count = DrawIndex(crate.stav1, 1, 5, "moc beden na hexu stav1=");
  const graphics::TGrSlot& slot = graphics::GraphicsSets.crates[static_cast<size_t>(type - 1)];
  list.RegisterPicture(p.x, p.y, 32, slot.set.get(), DrawFrame(slot.set.get(), CrateFrame(variant, count), "misc\\box"),
                       slot.palette);
}

void DrawFlag(const simulation::TBattleFlag& flag, TRegPic& list) {
  const TPoint p = HexPoint(flag.x, flag.y);
  const graphics::TGrSlot& cloth = graphics::GraphicsSets.flag_cloth;
  const graphics::TGrSlot& pole = graphics::GraphicsSets.flag_pole;
  const int32_t h = FlagClothLift(flag.state > 0 ? flag.state : 0);
  // The flag's own palette is its row's; a flag record outside the table has none.
  const uint16_t* palette = cloth.palette;
  // The row comes from the record's address, so the third element of BattleFlags takes
  // flag_palettes[2]. Pass a reference into the table: a copy would keep the cloth's common
  // palette, as does a row whose entry is null.
  const auto* first = &simulation::WorldState.BattleFlags[0];
  if (&flag >= first && &flag < first + simulation::WorldState.BattleFlags.size()) {
    if (const uint16_t* own = graphics::GraphicsState.flag_palettes[static_cast<size_t>(&flag - first)]) palette = own;
  }
  if (cloth.Loaded() && cloth.set->Count() > 0) {
    // Each frame holds for six ticks: with 8 frames, tick 50 gives 50 / 6 = 8, modulo 0, so frame
    // 1.
    const int32_t frame =
        static_cast<int32_t>(DrawMod(session::SessionValues.current_tick / 6, cloth.set->Count()) + 1);
    // The third argument gains what y loses, so their sum stays p.y + 32 as for the pole: a lift
    // of 4 gives p.y - 24 and 56.
    list.RegisterPicture(p.x, p.y - h - 20, h + 52, cloth.set.get(), frame, palette);
  }
  if (HasFrame(pole.set.get(), 1)) list.RegisterPicture(p.x, p.y, 32, pole.set.get(), 1, pole.palette);
}

void DrawCorpse(const simulation::TCorpse& corpse, TRegPic& list) {
  const graphics::TPicSet* body = nullptr;
  int32_t body_frame = 0;
  const int32_t dir = DrawIndex(corpse.dir, 0, 5, "corpse heading");
  if (corpse.chassis != 0) {
    const int32_t ch = DrawIndex(corpse.chassis, 1, 100, "corpse chassis");
    graphics::TGrSlot& slot = graphics::GraphicsSets.chassis[static_cast<size_t>(ch)];
    // The slot is held by reference, so the Loaded test sees what the preparation just did. A set
    // still not loaded ends the drawing, blood included.
    if (slot.Empty()) graphics::priprav_grafiku_mrtvoly(const_cast<simulation::TCorpse*>(&corpse));
    if (!slot.Loaded()) return;
    body = slot.set.get();
    // The last frame of the heading's block of 89: heading 2 gives 267. People use blocks of 12 in
    // the same way.
    body_frame = dir * 89 + 89;
  } else {
    const int32_t nation = DrawIndex(corpse.nation, 0, 3, "corpse nation");
    const int32_t cls = DrawIndex(corpse.class_, 1, 99, "corpse class");
    const int32_t sex = DrawIndex(corpse.sex, 1, 2, "corpse sex");
    graphics::TGrSlot& slot = graphics::GraphicsSets.people[static_cast<size_t>(nation)][static_cast<size_t>(cls)]
                                                 [static_cast<size_t>(sex)].fall;
    if (slot.Empty()) graphics::priprav_grafiku_mrtvoly(const_cast<simulation::TCorpse*>(&corpse));
    if (!slot.Loaded()) return;
    body = slot.set.get();
    body_frame = dir * 12 + 12;
  }
  // Called for its check alone, before the blood is registered, so a missing body frame leaves no
  // pool lying by itself.
  DrawFrame(body, body_frame, "corpse body");
  // The blood pool: crew set of the blood kind, its frames after the first are
  // the pool growing.
  const int32_t kind = DrawIndex(corpse.variant, 1, 4, "corpse blood kind");
  const graphics::TGrSlot& blood = graphics::GraphicsSets.crew[static_cast<size_t>(kind)];
  const int32_t blood_frames = blood.Loaded() ? blood.set->Count() - 1 : 0;
  const TCorpseLook look = CorpseLook(corpse.age, blood_frames);
  if (look.blood_frame > 0 && HasFrame(blood.set.get(), look.blood_frame))
    list.RegisterPicture(corpse.from_px, corpse.from_py, 32, blood.set.get(), look.blood_frame, blood.palette);
  // The sink moves the body down and takes the same amount off the third argument, leaving their
  // sum unchanged.
  list.RegisterPicture(corpse.px, corpse.py + look.sink, 32 - look.sink, body, body_frame, corpse.palette);
}

void DrawEnvPictures(const simulation::tenvelement& element, TRegPic& list) {
  const int32_t type = DrawIndex(element.type, 1, simulation::kMaxEnviroments, "environment type");
  const int32_t picture = DrawIndex(element.variant, 1, simulation::kMaxEnvPictures, "environment picture");
  const simulation::tdefenviroment& def = simulation::Definitions.def_enviroments.types[static_cast<size_t>(type)];
  graphics::TGrSlot& slot = graphics::GraphicsSets.enviroment[static_cast<size_t>(type)];
  if (slot.Empty()) graphics::priprav_grafiku_prostredi(type);
  // Each picture owns anim_count frames in a row: with 4 of them, picture 3 starts at frame 9.
  const int32_t frame = def.anim_count * (picture - 1) + 1;
  const simulation::TPixelOffset& off = def.offsets[static_cast<size_t>(picture)];
  const TPoint h = HexPoint(element.x, element.y);
  const int32_t x = h.x + off.x, y = h.y + off.y;
  // The body frame is checked before a shadow is registered, so no shadow is left without its
  // body. Type 3 gets no shadow even if its set holds one.
  switch (def.env_type) {
    case 2:
      DrawFrame(slot.set.get(), frame, "environment body");
      if (HasFrame(slot.shadow.get(), frame)) list.RegisterPicture(x, y, 82, slot.shadow.get(), frame, nullptr);
      break;
    case 3:
    case 4:
      DrawFrame(slot.set.get(), frame, "environment body");
      if (def.env_type == 4 && HasFrame(slot.shadow.get(), frame))
        list.RegisterPicture(x, y, 82, slot.shadow.get(), frame, nullptr);
      break;
    default:
      throw EDrawSkip("unknown environment TYPE " + std::to_string(def.env_type));
  }
  list.RegisterPicture(x, y, 32, slot.set.get(), frame, slot.palette);
}

}  // namespace map
