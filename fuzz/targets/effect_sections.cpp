// The explosion, laser and projectile sections of a saved game: any text read as
// the keyword stream, its EXPLOSIONS, LASER_EFECTS and MISSILES sections taken (a section the checks
// refuse must leave the slots as they were), then the round trip: the slots
// written again, read back into empty tables and compared record by record.
#include <stdio.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/text/tokenizer.h"
#include "fuzz/fuzz_target.h"
#include "map/drawers/effect_saved_sections.h"
#include "map/drawers/explosions.h"
#include "map/drawers/laser_shots.h"
#include "map/drawers/projectiles.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/def_lookups.h"
#include "simulation/definitions/definitions.h"

namespace {

// A 20 x 12 map and three explosion definitions, as a loaded game has them.
void Start() {
  if (map::MapModel.CurrentMap == nullptr) map::CreateMap(20, 12);
  simulation::Definitions.def_explosions.count = 3;
}

struct TState {
  std::vector<map::TExplosionRecord> explosions;
  std::vector<map::TLaserShotRecord> shots;
  std::vector<map::TMissileRecord> missiles;
  bool operator==(const TState&) const = default;
};

TState State() {
  TState s;
  for (const map::TExplosion* e = map::FirstExplosion(); e != nullptr; e = map::NextExplosion())
    s.explosions.push_back(map::ExplosionRecordOf(*e));
  for (int32_t i = 0; i < map::LaserShotCount(); ++i) s.shots.push_back(map::LaserShotRecordOf(map::GetLaserShot(i)));
  for (int32_t i = map::FirstMissile(); i >= 0; i = map::NextMissile(i))
    s.missiles.push_back(map::MissileRecordOf(map::MissileSlot(i)));
  return s;
}

void Fail(const char* what) {
  std::fprintf(stderr, "effect_sections: %s\n", what);
  std::abort();
}

// Reads every section of the text; false after a refused one.
bool ReadSections(std::string text) {
  foundation::tsoubor f;
  foundation::soubor_open_text(f, std::move(text), "fuzz.sav");
  for (int sections = 0; sections < 1000; ++sections) {
    const std::string word = foundation::soubor_read_token(f);
    if (foundation::soubor_is_eof_token(word)) return true;
    if (word != "EXPLOSIONS" && word != "LASER_EFECTS" && word != "MISSILES") continue;
    const TState before = State();
    try {
      if (word == "EXPLOSIONS") map::ReadExplosionSection(f);
      else if (word == "MISSILES") map::ReadMissileSection(f);
      else map::ReadLaserShotSection(f);
    } catch (const foundation::ELoadError&) {
      if (!(State() == before)) Fail("a refused section changed the slots");
      return false;
    }
  }
  return true;
}

std::string Written() {
  foundation::tsoubor f;
  char* written = nullptr;
  size_t length = 0;
  f.out = open_memstream(&written, &length);
  if (!f.out) std::abort();
  map::WriteExplosionSection(f);
  map::WriteLaserShotSection(f);
  map::WriteMissileSection(f);
  foundation::soubor_close(f);
  std::string text(written, length);
  free(written);
  return text;
}

void Run(std::span<const uint8_t> input) {
  Start();
  map::ClearExplosions();
  map::ClearLasers();
  map::ClearMissiles();
  ReadSections(std::string(input.begin(), input.end()));
  const TState first = State();
  const std::string text = Written();
  map::ClearExplosions();
  map::ClearLasers();
  map::ClearMissiles();
  if (!ReadSections(text)) Fail("the sections written were refused");
  if (!(State() == first)) Fail("the sections written read back differently");
}

fuzz::Bytes Seed(void (*fill)()) {
  Start();
  map::ClearExplosions();
  map::ClearLasers();
  map::ClearMissiles();
  fill();
  const std::string text = Written();
  map::ClearExplosions();
  map::ClearLasers();
  map::ClearMissiles();
  return fuzz::Bytes(text.begin(), text.end());
}

std::vector<fuzz::Seed> Seeds() {
  return {
      {"empty.sav", Seed([] {})},
      {"blasts.sav", Seed([] {
         map::RestoreExplosion({3, 4, 2, 1, 5, 1});
         map::RestoreExplosion({6, 6, 6, map::kSiberiteVariant, 12, 0});
         map::RestoreExplosion({10, 11, 0, 3, 255, 2});
       })},
      {"lasers.sav", Seed([] {
         map::RestoreLaserShot({10, 20, 72, 300, 400, -7, 20, 3, 4, 2});
         map::RestoreLaserShot({-50, 0, 52, 0, -90, 0, 2, -1, 1, 1});
       })},
      {"missiles.sav", Seed([] {
         map::TMissileRecord r;
         r.params = {1, 100, 120, 5, 10, 90, 1, 4, 4, 6, 3, -2, 0, 1};
         r.draw = {10, 20, 30, 0, 0, 30, 40, 50, 30};
         for (map::TTrailPoint& p : r.trail) p = {map::kNoTrailPoint, 0, 0};
         r.trail[0] = {12, 22, 31};
         map::RestoreMissile(r);
       })},
      {"both.sav", Seed([] {
         map::RestoreExplosion({8, 5, 3, 2, 1, 0});
         map::RestoreLaserShot({100, 100, 72, 200, 150, 1, 40, 17, 39, 1});
       })},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(effect_sections, &Run, &Seeds);
