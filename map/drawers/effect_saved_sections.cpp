/*
 * Turns explosions, laser shots and projectiles into keyword text and back. Each writer walks its
 * live entries and puts one record per entry between the section's two keywords. Each reader
 * starts after the opening keyword, gathers the records in a local vector and passes them to the
 * Restore functions once the checks have passed. Syntax faults go through Refuse, which throws, so
 * the reading helpers need no error results. Keywords, record widths and the order of values must
 * match on both sides.
 */
#include "map/drawers/effect_saved_sections.h"

#include <array>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/text/tokenizer.h"
#include "map/drawers/explosions.h"
#include "map/drawers/laser_shots.h"
#include "map/drawers/projectiles.h"

namespace map {

namespace {

// Reports the line the stream holds at the moment of refusal. Explosion and laser records are
// checked after their whole section was read, so their faults carry the line reached by then, not
// the record's own.
[[noreturn]] void Refuse(const foundation::tsoubor& f, std::string_view what) {
  throw foundation::ELoadError(f.name + ", line " + std::to_string(f.line) + ": " + std::string(what));
}

// Every record of a section up to its end keyword, each N integers after PARAMS.
template <size_t N>
std::vector<std::array<int32_t, N>> ReadRecords(foundation::tsoubor& f, std::string_view end) {
  std::vector<std::array<int32_t, N>> records;
  for (;;) {
    const std::string word = foundation::soubor_read_token(f);
    if (word == end) return records;
    // Tested before the PARAMS check so that a truncated file is reported as a missing end keyword
    // instead of an unexpected word.
    if (foundation::soubor_is_eof_token(word)) Refuse(f, std::string(end) + " is missing");
    if (word != "PARAMS") Refuse(f, "PARAMS or " + std::string(end) + " expected, found \"" + word + "\"");
    std::array<int32_t, N> r{};
    // Reads exactly N values. With N = 6, a seventh integer is left in the stream and is refused
    // on the next round, being neither PARAMS nor the end keyword.
    for (int32_t& v : r) {
      try {
        v = foundation::soubor_read_int(f);
      } catch (const foundation::EConvertError&) {
        Refuse(f, "a record of " + std::to_string(N) + " integers expected");
      }
    }
    records.push_back(r);
  }
}

template <size_t N>
void WriteRecord(foundation::tsoubor& f, const std::array<int32_t, N>& r) {
  foundation::soubor_write_token(f, "PARAMS");
  for (int32_t v : r) foundation::soubor_write_int(f, v);
  foundation::soubor_writeln(f);
}

void Expect(foundation::tsoubor& f, std::string_view keyword) {
  const std::string word = foundation::soubor_read_token(f);
  if (word != keyword) Refuse(f, std::string(keyword) + " expected, found \"" + word + "\"");
}

int32_t ReadInt(foundation::tsoubor& f) {
  try {
    return foundation::soubor_read_int(f);
  } catch (const foundation::EConvertError&) {
    Refuse(f, "an integer expected");
  }
}

template <size_t N>
void ReadInts(foundation::tsoubor& f, std::array<int32_t, N>& values) {
  for (int32_t& v : values) v = ReadInt(f);
}

// One projectile after its ONE_MISSILE keyword, up to its end keyword.
TMissileRecord ReadMissileRecord(foundation::tsoubor& f) {
  TMissileRecord r;
  Expect(f, "PARAMS");
  ReadInts(f, r.params);
  Expect(f, "DRAW");
  ReadInts(f, r.draw);
  Expect(f, "SMOKE_ELEMENTS");
  const int32_t count = ReadInt(f);
  // The count comes from the file and bounds the index into the trail below, so it must be checked
  // before the loop.
  if (count < 0 || count > kTrailPoints) {
    Refuse(f, "smoke element count " + std::to_string(count) + " is not 0.." + std::to_string(kTrailPoints));
  }
  // Marks every trail place as unused first. With a count of 3, places 0 to 2 are then filled and
  // the rest keep the kNoTrailPoint mark.
  for (TTrailPoint& p : r.trail) p = {kNoTrailPoint, 0, 0};
  for (int32_t i = 0; i < count; ++i) {
    TTrailPoint& p = r.trail[static_cast<size_t>(i)];
    p.x = ReadInt(f);
    p.y = ReadInt(f);
    p.z = ReadInt(f);
  }
  Expect(f, "END_OF_ONE_MISSILE");
  return r;
}

}  // namespace

void WriteMissileSection(foundation::tsoubor& f) {
  foundation::soubor_write_token(f, "MISSILES");
  foundation::soubor_writeln(f);
  for (int32_t i = FirstMissile(); i >= 0; i = NextMissile(i)) {
    const TMissileRecord r = MissileRecordOf(MissileSlot(i));
    foundation::soubor_write_token(f, "ONE_MISSILE");
    WriteRecord(f, r.params);
    foundation::soubor_write_token(f, "DRAW");
    for (int32_t v : r.draw) foundation::soubor_write_int(f, v);
    foundation::soubor_writeln(f);
    foundation::soubor_write_token(f, "SMOKE_ELEMENTS");
    // The full trail is written, unused places included, so this count has to equal the number of
    // triples in the loop below.
    foundation::soubor_write_int(f, kTrailPoints);
    for (const TTrailPoint& p : r.trail) {
      foundation::soubor_write_int(f, p.x);
      foundation::soubor_write_int(f, p.y);
      foundation::soubor_write_int(f, p.z);
    }
    foundation::soubor_writeln(f);
    foundation::soubor_write_token(f, "END_OF_ONE_MISSILE");
    foundation::soubor_writeln(f);
  }
  foundation::soubor_write_token(f, "END_OF_MISSILES");
  foundation::soubor_writeln(f);
}

void ReadMissileSection(foundation::tsoubor& f) {
  std::vector<TMissileRecord> records;
  for (;;) {
    const std::string word = foundation::soubor_read_token(f);
    if (word == "END_OF_MISSILES") break;
    if (foundation::soubor_is_eof_token(word)) Refuse(f, "END_OF_MISSILES is missing");
    if (word != "ONE_MISSILE") Refuse(f, "ONE_MISSILE or END_OF_MISSILES expected, found \"" + word + "\"");
    records.push_back(ReadMissileRecord(f));
    // Checked right after reading, while the stream is still near the faulty record, so the
    // reported line helps to find it.
    const std::string fault = MissileRecordFault(records.back());
    if (!fault.empty()) Refuse(f, "bad missile record: " + fault);
  }
  // Existing projectiles are freed only after every record has passed; a refusal above leaves them
  // in place.
  ClearMissiles();
  for (const TMissileRecord& r : records) RestoreMissile(r);
}

void WriteExplosionSection(foundation::tsoubor& f) {
  foundation::soubor_write_token(f, "EXPLOSIONS");
  foundation::soubor_writeln(f);
  // The walk uses the one cursor shared by all explosion walks, so nothing called inside this loop
  // may start another.
  for (const TExplosion* e = FirstExplosion(); e != nullptr; e = NextExplosion()) WriteRecord(f, ExplosionRecordOf(*e));
  foundation::soubor_write_token(f, "END_OF_EXPLOSIONS");
  foundation::soubor_writeln(f);
}

void WriteLaserShotSection(foundation::tsoubor& f) {
  // The spelling is part of the saved format, and the end keyword below must equal the one
  // ReadLaserShotSection waits for.
  foundation::soubor_write_token(f, "LASER_EFECTS");
  foundation::soubor_writeln(f);
  for (int32_t i = 0; i < LaserShotCount(); ++i) WriteRecord(f, LaserShotRecordOf(GetLaserShot(i)));
  foundation::soubor_write_token(f, "END_OF_LASER_EFECTS");
  foundation::soubor_writeln(f);
}

void ReadExplosionSection(foundation::tsoubor& f) {
  // The 6 must equal the width of TExplosionRecord, since the arrays are used as such records
  // below.
  const auto records = ReadRecords<6>(f, "END_OF_EXPLOSIONS");
  for (const TExplosionRecord& r : records) {
    const std::string fault = ExplosionRecordFault(r);
    if (!fault.empty()) Refuse(f, "bad explosion record: " + fault);
  }
  // A separate second loop, so that a fault in the last record is found before the first one takes
  // a slot. Slots already in use are not freed here; the records go into the free ones.
  for (const TExplosionRecord& r : records) RestoreExplosion(r);
}

void ReadLaserShotSection(foundation::tsoubor& f) {
  const auto records = ReadRecords<10>(f, "END_OF_LASER_EFECTS");
  for (const TLaserShotRecord& r : records) {
    const std::string fault = LaserShotRecordFault(r);
    if (!fault.empty()) Refuse(f, "bad laser record: " + fault);
  }
  for (const TLaserShotRecord& r : records) RestoreLaserShot(r);
}

}  // namespace map
