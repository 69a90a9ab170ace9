/*
 * Writes the crates and buildings remembered under the fog as nested keyword blocks and reads them
 * back into the fog object store. ReadFogObjectsSection empties the store, parses one block at a
 * time into a record and hands it to load_fogobj_store. A building is read in two stages: its
 * DEFINITION and GAME_STATE blocks fill a creation request and a TFogBuildingState, and only then
 * is the copy created and the state laid over it. Those two blocks have a fixed order, while the
 * keywords inside each may come in any order.
 */
#include "session/fogobj_section.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/errors.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/sets/side_palettes.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/fog_objects.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/object_creation.h"
#include "simulation/objects/object_parts.h"

namespace session {

namespace {

using simulation::TQMBuilding;

// The most hexes a remembered building's FOG_SHAPE may list: more than any
// building's footprint, fewer than a damaged count could claim.
constexpr int32_t kMaxFogShapeHexes = 255;

// --- Crates ---------------------------------------------------------------------------

map::TFogObjectRecord fog_crate(savestream& s) {
  // A keyword absent from the block leaves the record's default value, and a repeated one
  // overwrites the earlier value.
  map::TFogObjectRecord r;
  r.kind = map::kFogCrate;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::POS: {
        r.x = s.sl_read_int();
        r.y = s.sl_read_int();
        const int32_t heading = s.sl_read_int_in(0, 255, "Fog crate heading");
        // A heading from 6 to 255 is accepted and turned into 0, whereas 256 is already outside
        // the range given to the read.
        r.heading = static_cast<uint8_t>(heading > 5 ? 0 : heading);
        break;
      }
      case kw::SIZE:
        r.size = s.sl_read_int_in(0, 255, "Fog crate size");
        break;
      case kw::CRATE_TYPE:
        r.crate_type = static_cast<uint8_t>(s.sl_read_int_in(0, 255, "Fog crate type"));
        break;
      case kw::END_OF_FOG_CRATE:
        return r;
      default:
        s.sl_error_foreign_keyword(k);
    }
  }
}

void write_fog_crate(savestream& s, const map::TFogObject& o) {
  s.sl_write_keyword_ln(kw::FOG_CRATE);
  s.sl_indent();
  // The order of values on each line is the order in which fog_crate reads them.
  s.sl_write_line(kw::POS, {o.x, o.y, o.heading});
  s.sl_write_line(kw::SIZE, {o.size});
  s.sl_write_line(kw::CRATE_TYPE, {o.crate_type});
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_FOG_CRATE);
}

// --- Buildings ------------------------------------------------------------------------

// The copy as last seen: how it is made (DEFINITION) and how it stood, drew and
// aimed (GAME_STATE), with its footprint as offsets from its hex.
void write_fog_building(savestream& s, const map::TFogObject& o) {
  // The copy must exist; WriteFogObjectsSection tests it before calling.
  const TQMBuilding& b = *o.copy;
  s.sl_write_keyword_ln(kw::FOG_BUILDING);
  s.sl_indent();
  s.sl_write_keyword_ln(kw::DEFINITION);
  s.sl_indent();
  // Position and direction come from the building copy, not from the fog object's own fields.
  s.sl_write_line(kw::POS, {b.x, b.y, b.dir});
  s.sl_write_line(kw::SIDE, {b.side});
  s.sl_write_line(kw::NATION, {b.nation});
  s.sl_write_line(kw::HP, {b.health});
  s.sl_write_keyword_ln(kw::BUILDING);
  s.sl_write_line(kw::TYPE, {b.druh});
  s.sl_write_line(kw::LEVEL, {b.level});
  s.sl_write_line(kw::BASE, {b.base});
  // Left out for a building without modules; the reader then keeps the request's default modules.
  if (b.has_modules) s.sl_write_line(kw::PARAMS, {b.module1, b.module2});
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_DEFINITION);
  s.sl_write_keyword_ln(kw::GAME_STATE);
  s.sl_indent();
  // Lines that mix numbers and flags are written value by value, since the flags go through
  // sl_write_bool and are read back with sl_read_bool.
  s.sl_write_keyword(kw::ACTION);
  s.sl_write_int(b.activity);
  s.sl_write_bool(b.activity_changed);
  s.sl_write_int(b.activity_duration);
  s.sl_write_int(b.faze);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::MOVE);
  // The casts give the braced list a single element type, without which the loop would not
  // compile.
  for (int32_t v : {b.step_x, b.step_y, static_cast<int32_t>(b.step_heading), static_cast<int32_t>(b.step_dir)})
    s.sl_write_int(v);
  s.sl_write_bool(b.moving);
  s.sl_write_eoln();
  s.sl_write_line(kw::STATE, {b.state, b.nervousness});
  s.sl_write_line(kw::WEAPON_LOADING, {b.weapon_loading, b.weapon_loading2});
  s.sl_write_keyword(kw::ATTACK);
  s.sl_write_int(b.attack_a);
  s.sl_write_int(b.turret_dir);
  s.sl_write_bool(b.attack_flag);
  s.sl_write_int(b.attack_d);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::PLAN);
  s.sl_write_int(b.plan);
  s.sl_write_bool(b.plan_flag);
  s.sl_write_eoln();
  s.sl_write_line(kw::ANIM_STATES, {b.anim_state, b.stav1, b.arrival_tick, b.anim_state4});
  s.sl_write_line(kw::DYING, {b.dying});
  s.sl_write_line(kw::DRAW, {b.draw_x, b.draw_y, b.draw_flag});
  // Zero is not written, and a missing line is read back as zero, so the value survives either
  // way.
  if (b.turret_weapon != 0) s.sl_write_line(kw::TURRET_WEAPON, {b.turret_weapon});
  s.sl_write_keyword(kw::FOG_SHAPE);
  // The count goes first because the reader sizes its list from it before it reads the pairs.
  s.sl_write_int(static_cast<int32_t>(b.tvar.items.size()));
  for (const simulation::THexOffset& h : b.tvar.items) {
    s.sl_write_int(h.dx);
    s.sl_write_int(h.dy);
  }
  s.sl_write_eoln();
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_GAME_STATE);
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_FOG_BUILDING);
}

// What the DEFINITION block of a remembered building gives.
void read_fog_definition(savestream& s, simulation::tbuildingcreate& r) {
  // The block's opening keyword is consumed here, unlike FOG_BUILDING, which ReadFogObjectsSection
  // has already read.
  if (s.sl_read_keyword() != static_cast<int>(kw::DEFINITION)) s.sl_error_keyword_expected("DEFINITION");
  r.head.placed = true;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::POS: {
        r.head.x = s.sl_read_int();
        r.head.y = s.sl_read_int();
        const int32_t dir = s.sl_read_int();
        // A direction outside 0 to 5 is replaced rather than refused: -1 and 6 both become 0.
        r.head.dir = dir < 0 || dir > 5 ? 0 : dir;
        break;
      }
      case kw::SIDE: r.head.side = s.sl_read_int_in(0, 8, "Fog building side"); break;
      case kw::NATION: r.head.nation = s.sl_read_int_in(0, 255, "Fog building nation"); break;
      case kw::HP: r.head.hp = s.sl_read_int(); break;
      // A bare marker line without values; the TYPE, LEVEL and BASE lines after it are handled by
      // this same loop.
      case kw::BUILDING: break;
      case kw::TYPE: r.type = s.sl_read_int_in(0, 255, "Fog building type"); break;
      case kw::LEVEL: r.level = static_cast<uint8_t>(s.sl_read_int_in(0, 255, "Fog building level")); break;
      // The range is that of the 16-bit field, so the cast cannot change the value, and negative
      // bases such as -1 are allowed.
      case kw::BASE: r.base = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Fog building base")); break;
      case kw::PARAMS:
        r.module1 = static_cast<uint8_t>(s.sl_read_int_in(0, 255, "Fog building parameter"));
        r.module2 = static_cast<uint8_t>(s.sl_read_int_in(0, 255, "Fog building parameter"));
        break;
      case kw::END_OF_DEFINITION: return;
      default: s.sl_error_foreign_keyword(k);
    }
  }
}

// The running state of the GAME_STATE block, the footprint into the request
// (FOG_SHAPE) and the rest into the state kept until the record exists.
struct TFogBuildingState {
  // The defaults matter: the whole struct is copied onto the new building, so a keyword missing
  // from the file sets its fields to these values.
  int32_t activity = 0, activity_duration = 0, faze = 0;
  bool activity_changed = false;
  int32_t step_x = 0, step_y = 0;
  uint8_t step_heading = 0, step_dir = 0;
  bool moving = false;
  uint8_t state = 0;
  int32_t nervousness = 0;
  uint8_t weapon_loading = 0, weapon_loading2 = 0;
  int8_t attack_a = 0, turret_dir = 0;
  bool attack_flag = false;
  int32_t attack_d = 0;
  int32_t plan = 0;
  bool plan_flag = false;
  int32_t anim_state = 0, stav1 = 0, arrival_tick = 0, anim_state4 = 0;
  int32_t dying = 0;
  int32_t draw_x = 0, draw_y = 0;
  uint8_t draw_flag = 0;
  uint8_t turret_weapon = 0;
  // Stays false until FOG_SHAPE is read, which lets fog_building tell a missing footprint from one
  // that was given.
  bool has_shape = false;
};

void read_fog_game_state(savestream& s, TFogBuildingState& g, simulation::tbuildingcreate& r) {
  if (s.sl_read_keyword() != static_cast<int>(kw::GAME_STATE)) s.sl_error_keyword_expected("GAME_STATE");
  // These helpers check the range before narrowing, so a value such as 256 is reported instead of
  // turning into 0.
  const auto byte = [&](const char* what) { return static_cast<uint8_t>(s.sl_read_int_in(0, 255, what)); };
  const auto i8 = [&](const char* what) { return static_cast<int8_t>(s.sl_read_int_in(-128, 127, what)); };
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::ACTION:
        g.activity = s.sl_read_int();
        g.activity_changed = s.sl_read_bool();
        g.activity_duration = s.sl_read_int();
        g.faze = s.sl_read_int();
        break;
      case kw::MOVE:
        g.step_x = s.sl_read_int();
        g.step_y = s.sl_read_int();
        g.step_heading = byte("Fog building MOVE heading");
        g.step_dir = byte("Fog building MOVE step");
        g.moving = s.sl_read_bool();
        break;
      case kw::STATE:
        g.state = byte("Fog building STATE");
        g.nervousness = s.sl_read_int();
        break;
      case kw::WEAPON_LOADING:
        g.weapon_loading = byte("Fog building WEAPON_LOADING");
        g.weapon_loading2 = byte("Fog building WEAPON_LOADING");
        break;
      case kw::ATTACK:
        // Both values are signed bytes, hence the other helper; the byte one would refuse a
        // negative value.
        g.attack_a = i8("Fog building ATTACK");
        g.turret_dir = i8("Fog building ATTACK");
        g.attack_flag = s.sl_read_bool();
        g.attack_d = s.sl_read_int();
        break;
      case kw::PLAN:
        g.plan = s.sl_read_int();
        g.plan_flag = s.sl_read_bool();
        break;
      case kw::ANIM_STATES:
        g.anim_state = s.sl_read_int();
        g.stav1 = s.sl_read_int();
        g.arrival_tick = s.sl_read_int();
        g.anim_state4 = s.sl_read_int();
        break;
      case kw::DYING: g.dying = s.sl_read_int(); break;
      case kw::DRAW: {
        int32_t x = s.sl_read_int(), y = s.sl_read_int();
        // Adjusts x and y in place according to the map's small-version setting, so that setting
        // has to be in place before this section is read.
        map::ScaleSmallVersionCoords(x, y, map::MapModel.MapSmallVersion);
        g.draw_x = x;
        g.draw_y = y;
        g.draw_flag = byte("Fog building DRAW");
        break;
      }
      case kw::TURRET_WEAPON: g.turret_weapon = byte("Fog building TURRET_WEAPON"); break;
      case kw::FOG_SHAPE: {
        // The bounds are applied before the resize, so a damaged count cannot ask for a huge list,
        // and a count of zero is refused.
        const int32_t n = s.sl_read_int_in(1, kMaxFogShapeHexes, "Fog building shape hexes");
        r.shape.items.resize(static_cast<size_t>(n));
        for (simulation::THexOffset& h : r.shape.items) {
          h.dx = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Fog building shape offset"));
          h.dy = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Fog building shape offset"));
        }
        // Two flags for two readers: the request's flag goes to the creation call, the state's
        // flag is tested in fog_building.
        r.has_shape = true;
        g.has_shape = true;
        break;
      }
      case kw::END_OF_GAME_STATE: return;
      default: s.sl_error_foreign_keyword(k);
    }
  }
}

// The copy a remembered building's blocks describe, its palettes made as for a
// building of the world.
map::TFogObjectRecord fog_building(savestream& s) {
  simulation::tbuildingcreate r;
  TFogBuildingState g;
  // The definition has to be read first because the file holds the blocks in that order and each
  // function expects its own opening keyword.
  read_fog_definition(s, r);
  read_fog_game_state(s, g, r);
  if (s.sl_read_keyword() != static_cast<int>(kw::END_OF_FOG_BUILDING)) s.sl_error_keyword_expected("END_OF_FOG_BUILDING");
  // Tested before the creation, so the message can name the hex from the request and no building
  // has been made yet.
  if (!g.has_shape) s.sl_error("Fog building at " + std::to_string(r.head.x) + "," + std::to_string(r.head.y) + " has no FOG_SHAPE");
  std::unique_ptr<TQMBuilding> b;
  try {
    // Creation may refuse the request; an EQuelError becomes a load error here, so the caller sees
    // one kind of failure for a damaged block.
    b = simulation::new_remembered_building(r);
  } catch (const foundation::EQuelError& e) {
    s.sl_error(std::string("Bad fog building: ") + e.what());
  }
  // The state can be set only now that the object exists, and it replaces whatever the creation
  // put into these fields. A new field needs a place in TFogBuildingState, in the writer, in the
  // reader and in this list.
  b->activity = g.activity;
  b->activity_changed = g.activity_changed;
  b->activity_duration = g.activity_duration;
  b->faze = g.faze;
  b->step_x = g.step_x;
  b->step_y = g.step_y;
  b->step_heading = g.step_heading;
  b->step_dir = g.step_dir;
  b->moving = g.moving;
  b->state = g.state;
  b->nervousness = g.nervousness;
  b->weapon_loading = g.weapon_loading;
  b->weapon_loading2 = g.weapon_loading2;
  b->attack_a = g.attack_a;
  b->turret_dir = g.turret_dir;
  b->attack_flag = g.attack_flag;
  b->attack_d = g.attack_d;
  b->plan = g.plan;
  b->plan_flag = g.plan_flag;
  b->anim_state = g.anim_state;
  b->stav1 = g.stav1;
  b->arrival_tick = g.arrival_tick;
  b->anim_state4 = g.anim_state4;
  b->dying = g.dying;
  b->draw_x = g.draw_x;
  b->draw_y = g.draw_y;
  b->draw_flag = g.draw_flag;
  // Also overwrites the weapon when the file has no TURRET_WEAPON line, which the writer omits
  // only for zero.
  b->turret_weapon = g.turret_weapon;
  map::TFogObjectRecord record;
  record.kind = map::kFogBuilding;
  // Position and footprint are taken from the finished building while b still owns it.
  record.x = b->x;
  record.y = b->y;
  record.shape = map::AbsoluteShape(*b);
  // Without the buildings' pictures (the headless programs) there is nothing
  // to colour.
  if (b->druh < graphics::GraphicsSets.buildings.size()) graphics::priprav_paletu_pro_budovu(b.get());
  // Ownership passes to the record as the last step, since b is empty afterwards.
  record.building = std::move(b);
  return record;
}

}  // namespace

void WriteFogObjectsSection(savestream& s) {
  s.sl_write_keyword_ln(kw::FOGOBJ);
  s.sl_indent();
  for (int32_t i = 0; i < map::FogObjectCount(); ++i) {
    const map::TFogObject* o = map::FogObjectAt(i);
    if (o->kind == map::kFogCrate) write_fog_crate(s, *o);
    // A building without a copy has nothing to describe and is left out of the file, as is an
    // object of another kind.
    if (o->kind == map::kFogBuilding && o->copy != nullptr) write_fog_building(s, *o);
  }
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_FOGOBJ);
  s.sl_write_eoln();
}

void ReadFogObjectsSection(savestream& s) {
  // Emptied before the first block, so objects from before the load do not mix with those of the
  // file.
  map::ClearFogObjects();
  for (;;) {
    const int k = s.sl_read_keyword();
    if (k == static_cast<int>(kw::END_OF_FOGOBJ)) return;
    // A fresh record for each block, so no value carries over from the object before it.
    map::TFogObjectRecord r;
    if (k == static_cast<int>(kw::FOG_CRATE)) {
      r = fog_crate(s);
    } else if (k == static_cast<int>(kw::FOG_BUILDING)) {
      r = fog_building(s);
    } else {
      s.sl_error_foreign_keyword(k);
    }
    // Chosen before the record is moved from, so the text does not depend on what the store leaves
    // in r.
    const char* what = r.kind == map::kFogCrate ? "Bad fog crate: " : "Bad fog building: ";
    try {
      map::load_fogobj_store(std::move(r));
    } catch (const foundation::ELoadError& e) {
      // Refused, the record is still ours: its palettes go with it.
      if (r.building != nullptr) graphics::uvolni_palety_budovy(r.building.get());
      // Comes after the palettes are released, because reporting the error ends the work on this
      // record.
      s.sl_error(std::string(what) + e.what());
    }
  }
}

}  // namespace session
