/*
 * Writes the live effects from the map stores into a savestream as keyword sections and reads them
 * back. Every section goes out through effect_section, which brackets the records with a begin and
 * an end keyword; each reader starts just after the begin keyword and loops until the end keyword.
 * A PARAMS line carries no length of its own, since the array size fixes it, so the writer and the
 * reader of a section have to change together.
 */
#include "session/effect_sections.h"

#include <array>
#include <string>

#include "foundation/errors.h"
#include "map/drawers/craters.h"
#include "map/drawers/effect_cells.h"
#include "map/drawers/explosions.h"
#include "map/drawers/laser_shots.h"
#include "map/drawers/projectiles.h"
#include "session/synchronised/keyword_stream.h"

namespace session {

namespace {

template <size_t N>
void effect_params(savestream& s, const std::array<int32_t, N>& values) {
  s.sl_write_keyword(kw::PARAMS);
  for (const int32_t v : values) s.sl_write_int(v);
  s.sl_write_eoln();
}

// Fills the values in index order, the order in which effect_params wrote them.
template <size_t N>
void effect_values(savestream& s, std::array<int32_t, N>& values) {
  for (int32_t& v : values) v = s.sl_read_int();
}

// Reads PARAMS records of N values up to the end keyword, handing each to take.
template <size_t N, class Take>
void effect_records(savestream& s, kw end, Take&& take) {
  for (;;) {
    const int k = s.sl_read_keyword();
    if (k == static_cast<int>(end)) return;
    if (k != static_cast<int>(kw::PARAMS)) s.sl_error_foreign_keyword(k);
    std::array<int32_t, N> r{};
    effect_values(s, r);
    take(r);
  }
}

// A store's refusal of a record as a load error naming the line.
template <class Restore>
void effect_restore(savestream& s, const char* what, Restore&& restore) {
  // Only ELoadError is turned into a stream error; another exception passes through. A crater
  // refused with the text "off map" is reported as "Bad crater: off map".
  try {
    restore();
  } catch (const foundation::ELoadError& e) {
    s.sl_error(std::string("Bad ") + what + ": " + e.what());
  }
}

void effect_section(savestream& s, kw begin, kw end, const auto& body) {
  s.sl_write_keyword_ln(begin);
  s.sl_indent();
  // Runs one indent level deeper, so body has to leave the level as it found it.
  body();
  s.sl_unindent();
  s.sl_write_keyword_ln(end);
  s.sl_write_eoln();
}

void missile_blocks(savestream& s) {
  // A negative slot number ends the walk, so slot 0 is a valid missile.
  for (int32_t i = map::FirstMissile(); i >= 0; i = map::NextMissile(i)) {
    const map::TMissileRecord r = map::MissileRecordOf(map::MissileSlot(i));
    s.sl_write_keyword_ln(kw::ONE_MISSILE);
    s.sl_indent();
    effect_params(s, r.params);
    s.sl_write_keyword(kw::DRAW);
    for (const int32_t v : r.draw) s.sl_write_int(v);
    s.sl_write_eoln();
    s.sl_write_keyword(kw::SMOKE_ELEMENTS);
    // The count is the constant while the loop runs over the whole trail, unused points included,
    // so r.trail has to hold exactly kTrailPoints points.
    s.sl_write_int(map::kTrailPoints);
    for (const map::TTrailPoint& p : r.trail) {
      s.sl_write_int(p.x);
      s.sl_write_int(p.y);
      s.sl_write_int(p.z);
    }
    s.sl_write_eoln();
    s.sl_unindent();
    s.sl_write_keyword_ln(kw::END_OF_ONE_MISSILE);
  }
}

map::TMissileRecord missile_block(savestream& s) {
  map::TMissileRecord r;
  // Inside a missile the keywords have a fixed order, the one missile_blocks writes.
  s.expect_keyword(kw::PARAMS);
  effect_values(s, r.params);
  s.expect_keyword(kw::DRAW);
  effect_values(s, r.draw);
  s.expect_keyword(kw::SMOKE_ELEMENTS);
  const int32_t count = s.sl_read_int_in(0, map::kTrailPoints, "SMOKE_ELEMENTS count");
  // Marks all points unused first, so a shorter trail stays well defined: with a count of 3,
  // points 0 to 2 are read and the rest keep kNoTrailPoint.
  for (map::TTrailPoint& p : r.trail) p = {map::kNoTrailPoint, 0, 0};
  for (int32_t i = 0; i < count; ++i) {
    map::TTrailPoint& p = r.trail[static_cast<size_t>(i)];
    p.x = s.sl_read_int();
    p.y = s.sl_read_int();
    p.z = s.sl_read_int();
  }
  s.expect_keyword(kw::END_OF_ONE_MISSILE);
  return r;
}

}  // namespace

void WriteEffectSections(savestream& s) {
  effect_section(s, kw::MISSILES, kw::END_OF_MISSILES, [&] { missile_blocks(s); });
  effect_section(s, kw::EXPLOSIONS, kw::END_OF_EXPLOSIONS, [&] {
    // NextExplosion takes no argument, so the walk's position is kept outside this loop and a
    // second walk must not start inside it.
    for (const map::TExplosion* e = map::FirstExplosion(); e != nullptr; e = map::NextExplosion()) {
      effect_params(s, map::ExplosionRecordOf(*e));
    }
  });
  effect_section(s, kw::CRATERS_NEW, kw::END_OF_CRATERS_NEW, [&] {
    map::TCraterRecord c;
    for (bool more = map::SaveFirstCrater(c); more; more = map::SaveNextCrater(c)) {
      effect_params(s, std::array<int32_t, 7>{c.serial, c.x, c.y, c.point, c.kind, c.frame, c.fog});
    }
  });
  effect_section(s, kw::LAPSER_EFECTS, kw::END_OF_LAPSER_EFECTS, [&] {
    for (int32_t i = 0; i < map::LapserCellCount(); ++i) {
      const map::TLapserRecord l = map::GetLapserCell(i);
      effect_params(s, std::array<int32_t, 4>{l.screen_x, l.screen_y, l.set, l.life});
    }
  });
  effect_section(s, kw::LASER_EFECTS, kw::END_OF_LASER_EFECTS, [&] {
    for (int32_t i = 0; i < map::LaserShotCount(); ++i) effect_params(s, map::LaserShotRecordOf(map::GetLaserShot(i)));
  });
}

void ReadMissilesSection(savestream& s) {
  map::ClearMissiles();
  for (;;) {
    const int k = s.sl_read_keyword();
    if (k == static_cast<int>(kw::END_OF_MISSILES)) return;
    if (k != static_cast<int>(kw::ONE_MISSILE)) s.sl_error_foreign_keyword(k);
    const map::TMissileRecord r = missile_block(s);
    // An empty text means no fault was found; the check comes before the restore so that a bad
    // record is reported with its reason.
    const std::string fault = map::MissileRecordFault(r);
    if (!fault.empty()) s.sl_error("Bad missile: " + fault);
    map::RestoreMissile(r);
  }
}

void ReadExplosionsSection(savestream& s) {
  map::ClearExplosions();
  effect_records<6>(s, kw::END_OF_EXPLOSIONS, [&](const map::TExplosionRecord& r) {
    const std::string fault = map::ExplosionRecordFault(r);
    if (!fault.empty()) s.sl_error("Bad explosion: " + fault);
    map::RestoreExplosion(r);
  });
}

void ReadCratersNewSection(savestream& s) {
  effect_records<7>(s, kw::END_OF_CRATERS_NEW, [&](const std::array<int32_t, 7>& v) {
    // The positions match the list WriteEffectSections builds: serial, x, y, point, kind, frame,
    // fog.
    const map::TCraterRecord r{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
    effect_restore(s, "crater", [&] { map::RestoreCrater(r); });
  });
}

void ReadOlderCratersSection(savestream& s) {
  // The records are parsed although nothing is kept, so that the stream stands behind
  // END_OF_CRATERS afterwards.
  effect_records<4>(s, kw::END_OF_CRATERS, [](const std::array<int32_t, 4>&) {});
}

void ReadLapserEffectsSection(savestream& s) {
  map::ClearLapsers();
  effect_records<4>(s, kw::END_OF_LAPSER_EFECTS, [&](const std::array<int32_t, 4>& v) {
    effect_restore(s, "lapser effect", [&] { map::RestoreLapserCell({v[0], v[1], v[2], v[3]}); });
  });
}

void ReadLaserEffectsSection(savestream& s) {
  map::ClearLasers();
  effect_records<10>(s, kw::END_OF_LASER_EFECTS, [&](const map::TLaserShotRecord& r) {
    const std::string fault = map::LaserShotRecordFault(r);
    if (!fault.empty()) s.sl_error("Bad laser effect: " + fault);
    map::RestoreLaserShot(r);
  });
}

}  // namespace session
