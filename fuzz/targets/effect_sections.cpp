// The effect sections of a game state (missiles, explosions, craters, lapser
// and laser effects), read as a saved game reads them: the first byte picks the
// keyword stream's form (text, .bin or .bin2), the rest is read section by
// section through the session's readers (a keyword of another section is
// refused as the game-state reader refuses it). What reads is written again,
// read back into empty stores and written once more: both writings must be the
// same bytes.
#include <stdio.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "fuzz/fuzz_target.h"
#include "map/drawers/craters.h"
#include "map/drawers/effect_cells.h"
#include "map/drawers/explosions.h"
#include "map/drawers/laser_shots.h"
#include "map/drawers/projectiles.h"
#include "map/model/map_grid.h"
#include "session/effect_sections.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/definitions/definitions.h"

namespace {

using session::kw;

constexpr const char* kNames[3] = {"fuzz.txt", "fuzz.bin", "fuzz.bin2"};

// A 20 x 12 map and three explosion definitions, as a loaded game has them.
void Start() {
  if (map::MapModel.CurrentMap == nullptr) map::CreateMap(20, 12);
  simulation::Definitions.def_explosions.count = 3;
}

void ClearStores() {
  map::ClearMissiles();
  map::ClearExplosions();
  map::ClearCraters();
  map::ClearLapsers();
  map::ClearLasers();
}

// Reads every section of the stream up to its end.
void ReadSections(session::savestream& s) {
  for (int sections = 0; sections < 1000; ++sections) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::end_of_data: return;
      case kw::MISSILES: session::ReadMissilesSection(s); break;
      case kw::EXPLOSIONS: session::ReadExplosionsSection(s); break;
      case kw::CRATERS_NEW: session::ReadCratersNewSection(s); break;
      case kw::CRATERS: session::ReadOlderCratersSection(s); break;
      case kw::LAPSER_EFECTS: session::ReadLapserEffectsSection(s); break;
      case kw::LASER_EFECTS: session::ReadLaserEffectsSection(s); break;
      default: s.sl_error_foreign_keyword(k);
    }
  }
}

std::vector<uint8_t> Written(const char* name) {
  session::savestream s;
  s.set_binary(name != kNames[0]);
  s.sl_open_write_memory(name);
  session::WriteEffectSections(s);
  s.sl_close_write();
  return s.take_written();
}

void Read(const char* name, std::vector<uint8_t> bytes) {
  session::savestream s;
  s.set_binary(name != kNames[0]);
  s.sl_open_read_bytes(std::move(bytes), name);
  ReadSections(s);
  s.sl_close_read();
}

void Run(std::span<const uint8_t> input) {
  if (input.empty()) return;
  Start();
  const char* name = kNames[input[0] % 3];
  ClearStores();
  try {
    Read(name, std::vector<uint8_t>(input.begin() + 1, input.end()));
  } catch (const foundation::ELoadError&) {
    ClearStores();
    throw;
  }
  const std::vector<uint8_t> first = Written(name);
  ClearStores();
  try {
    Read(name, first);
  } catch (const foundation::ELoadError& e) {
    fprintf(stderr, "effect_sections: the sections written were refused: %s\n", e.what());
    std::abort();
  }
  const std::vector<uint8_t> again = Written(name);
  ClearStores();
  if (again != first) {
    fprintf(stderr, "effect_sections: the sections written read back differently\n");
    std::abort();
  }
}

// The sections of what fill put in the stores, in each form.
std::vector<fuzz::Seed> SeedsOf(const std::string& stem, void (*fill)()) {
  std::vector<fuzz::Seed> seeds;
  for (int form = 0; form < 3; ++form) {
    Start();
    ClearStores();
    fill();
    const std::vector<uint8_t> bytes = Written(kNames[form]);
    ClearStores();
    fuzz::Bytes seed(bytes.size() + 1, static_cast<uint8_t>(form));
    std::copy(bytes.begin(), bytes.end(), seed.begin() + 1);
    seeds.push_back({stem + (form == 0 ? ".txt" : form == 1 ? ".bin" : ".bin2"), seed});
  }
  return seeds;
}

std::vector<fuzz::Seed> Seeds() {
  std::vector<fuzz::Seed> seeds;
  for (auto [stem, fill] : std::initializer_list<std::pair<const char*, void (*)()>>{
           {"empty", [] {}},
           {"blasts", [] {
              map::RestoreExplosion({3, 4, 2, 1, 5, 1});
              map::RestoreExplosion({6, 6, 6, map::kSiberiteVariant, 12, 0});
              map::RestoreExplosion({10, 11, 0, 3, 255, 2});
            }},
           {"lasers", [] {
              map::RestoreLaserShot({10, 20, 72, 300, 400, -7, 20, 3, 4, 2});
              map::RestoreLaserShot({-50, 0, 52, 0, -90, 0, 2, -1, 1, 1});
            }},
           {"missiles", [] {
              map::TMissileRecord r;
              r.params = {1, 100, 120, 5, 10, 90, 1, 4, 4, 6, 3, -2, 0, 1};
              r.draw = {10, 20, 30, 0, 0, 30, 40, 50, 30};
              for (map::TTrailPoint& p : r.trail) p = {map::kNoTrailPoint, 0, 0};
              r.trail[0] = {12, 22, 31};
              map::RestoreMissile(r);
            }},
           {"both", [] {
              map::RestoreExplosion({8, 5, 3, 2, 1, 0});
              map::RestoreLaserShot({100, 100, 72, 200, 150, 1, 40, 17, 39, 1});
            }}}) {
    for (fuzz::Seed& seed : SeedsOf(stem, fill)) seeds.push_back(std::move(seed));
  }
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(effect_sections, &Run, &Seeds);
