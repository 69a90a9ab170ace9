#include "session/fogobj_section.h"

#include <string>

#include "foundation/errors.h"
#include "map/view/fog_objects.h"
#include "session/synchronised/keyword_stream.h"

namespace session {

namespace {

map::TFogObjectRecord fog_crate(savestream& s) {
  map::TFogObjectRecord r;
  r.kind = map::kFogCrate;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::POS: {
        r.x = s.sl_read_int();
        r.y = s.sl_read_int();
        const int32_t heading = s.sl_read_int_in(0, 255, "Fog crate heading");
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

}  // namespace

void WriteFogObjectsSection(savestream& s) {
  s.sl_write_keyword_ln(kw::FOGOBJ);
  s.sl_indent();
  for (int32_t i = 0; i < map::FogObjectCount(); ++i) {
    const map::TFogObject* o = map::FogObjectAt(i);
    if (o->kind != map::kFogCrate) continue;
    s.sl_write_keyword_ln(kw::FOG_CRATE);
    s.sl_indent();
    s.sl_write_keyword(kw::POS);
    s.sl_write_int(o->x);
    s.sl_write_int(o->y);
    s.sl_write_int(o->heading);
    s.sl_write_eoln();
    s.sl_write_keyword(kw::SIZE);
    s.sl_write_int(o->size);
    s.sl_write_eoln();
    s.sl_write_keyword(kw::CRATE_TYPE);
    s.sl_write_int(o->crate_type);
    s.sl_write_eoln();
    s.sl_unindent();
    s.sl_write_keyword_ln(kw::END_OF_FOG_CRATE);
  }
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_FOGOBJ);
  s.sl_write_eoln();
}

void ReadFogObjectsSection(savestream& s) {
  map::ClearFogObjects();
  for (;;) {
    const int k = s.sl_read_keyword();
    if (k == static_cast<int>(kw::END_OF_FOGOBJ)) return;
    if (k == static_cast<int>(kw::FOG_BUILDING)) s.sl_error("Remembered buildings are not read by this program");
    if (k != static_cast<int>(kw::FOG_CRATE)) s.sl_error_foreign_keyword(k);
    map::TFogObjectRecord r = fog_crate(s);
    try {
      map::load_fogobj_store(std::move(r));
    } catch (const foundation::ELoadError& e) {
      s.sl_error(std::string("Bad fog crate: ") + e.what());
    }
  }
}

}  // namespace session
