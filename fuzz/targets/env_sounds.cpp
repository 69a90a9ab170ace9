// The environment sounds file: any text is read for a map, and the round trip:
// the block written again with the writer reads back to the same sounds.
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "media/game_sounds.h"

namespace {

bool Same(const media::tesounds& a, const media::tesounds& b) {
  if (a.rate != b.rate) return false;
  for (size_t k = 0; k < a.categories.size(); ++k) {
    const media::TEnvSoundCategory &x = a.categories[k], &y = b.categories[k];
    if (x.count != y.count || x.sum != y.sum || x.names != y.names || x.weights != y.weights) return false;
    if (x.count > 0 && x.value != y.value) return false;
  }
  return true;
}

void Run(std::span<const uint8_t> input) {
  media::tesounds sounds;
  media::ParseEnvSounds(std::string(input.begin(), input.end()), "fuzz.txt", "Am05cont", sounds);
  // Names the tokenizer would read otherwise (quotes, comments, blanks) cannot
  // come back as they were; the round trip holds for the others.
  for (const auto& c : sounds.categories)
    for (int32_t i = 0; i < c.count; ++i) {
      if (c.names[static_cast<size_t>(i)].empty()) return;
      for (char ch : c.names[static_cast<size_t>(i)])
        if (ch <= ' ' || ch == '"' || ch == '{' || ch == '}' || static_cast<unsigned char>(ch) > '~') return;
    }
  media::tesounds again;
  media::ParseEnvSounds(media::WriteEnvSounds("Am05cont", sounds), "again.txt", "Am05cont", again);
  if (!Same(sounds, again)) std::abort();
}

std::vector<fuzz::Seed> Seeds() {
  media::tesounds s;
  s.rate = 35;
  s.categories[media::kEnvWater] = {1, 2, 7, {"Splash", "Frog"}, {5, 2}};
  s.categories[media::kEnvTree] = {0, 1, 3, {"Bird"}, {3}};
  const std::string other = "MAP Other PER_10_SEC 4 GRASS 1 2 Cricket -1\r\n";
  const std::string text = other + media::WriteEnvSounds("Am05cont", s) + "MAP Next\r\n";
  return {{"two_maps.txt", fuzz::Bytes(text.begin(), text.end())}};
}

}  // namespace

QUEL_FUZZ_TARGET(env_sounds, &Run, &Seeds);
