// The demo's sounds, synthesised: the interface click, a building and an
// explosion effect, an engine loop with cue points, the menu track and one
// mission track for each mood of the demo music table, and the units' voice
// lines (each exclamation of the demo table in each voice that says it), as WAVE
// files in the folders the sound archive keeps them in.
//   make_demo_sounds <folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "media/wave_writer.h"

namespace {

constexpr uint32_t kRate = 22050;

using Samples = std::vector<int16_t>;

int16_t Clip(double v) { return static_cast<int16_t>(std::lround(std::clamp(v, -32767.0, 32767.0))); }

// A tone of the frequency with a linear attack and an exponential decay.
Samples Note(double frequency, double seconds, double amplitude, double decay) {
  Samples s(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double envelope = std::min(1.0, t / 0.01) * std::exp(-decay * t);
    const double phase = 2 * std::numbers::pi * frequency * t;
    s[i] = Clip(amplitude * envelope * (std::sin(phase) + 0.3 * std::sin(2 * phase)));
  }
  return s;
}

// Noise shaped by a falling low-pass: a burst that rumbles out.
Samples Explosion(double seconds) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-1, 1);
  Samples s(static_cast<size_t>(seconds * kRate));
  double low = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double cut = 0.02 + 0.5 * std::exp(-6 * t);
    low += cut * (noise(random) - low);
    s[i] = Clip(26000 * low * std::exp(-2.5 * t));
  }
  return s;
}

// A steady engine hum: a low buzz with a slow wobble, one second.
Samples EngineHum() {
  Samples s(kRate);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double wobble = 1 + 0.2 * std::sin(2 * std::numbers::pi * 4 * t);
    s[i] = Clip(6000 * wobble * (std::sin(2 * std::numbers::pi * 55 * t) + 0.5 * std::sin(2 * std::numbers::pi * 110 * t)));
  }
  return s;
}

// A melody over a bass, notes of the given lengths in beats (semitones from A3).
Samples Music(const std::vector<std::pair<int, double>>& melody, double beat) {
  Samples out;
  for (const auto& [semitone, beats] : melody) {
    const double frequency = 220 * std::pow(2.0, semitone / 12.0);
    Samples note = Note(frequency, beats * beat, 7000, 2.5);
    const Samples bass = Note(frequency / 4, beats * beat, 5000, 1.0);
    for (size_t i = 0; i < note.size(); ++i) note[i] = Clip(note[i] + bass[i]);
    out.insert(out.end(), note.begin(), note.end());
  }
  return out;
}

// One spoken syllable: a buzz at the voice's pitch through two vowel
// resonances, gliding by the given ratio, with a soft start and end. rasp mixes
// breath noise into the buzz.
Samples Syllable(double pitch, double seconds, double glide, double first, double second, double rasp,
                 std::mt19937& random) {
  std::uniform_real_distribution<double> noise(-1, 1);
  Samples s(static_cast<size_t>(seconds * kRate));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f0 = pitch * (1 + (glide - 1) * t / seconds);
    phase += 2 * std::numbers::pi * f0 / kRate;
    const double envelope = std::min({1.0, t / 0.02, (seconds - t) / 0.04});
    // The harmonics near a resonance are loud, the others faint.
    double v = 0;
    for (int h = 1; h * f0 < 4000; ++h) {
      const double f = h * f0;
      const double gain = 1 / (1 + std::pow((f - first) / 150, 2)) + 0.6 / (1 + std::pow((f - second) / 250, 2));
      v += gain * std::sin(h * phase);
    }
    v = (1 - rasp) * v + rasp * 1.5 * noise(random);
    s[i] = Clip(9000 * envelope * v);
  }
  return s;
}

// A voice line of syllables (first and second resonance in Hz each) with short pauses.
Samples VoiceLine(double pitch, double rasp, const std::vector<std::pair<double, double>>& vowels, uint32_t seed) {
  std::mt19937 random(seed);
  Samples out;
  for (size_t i = 0; i < vowels.size(); ++i) {
    const double glide = i + 1 == vowels.size() ? 0.85 : 1.05;
    const Samples syllable = Syllable(pitch, 0.18, glide, vowels[i].first, vowels[i].second, rasp, random);
    out.insert(out.end(), syllable.begin(), syllable.end());
    out.insert(out.end(), static_cast<size_t>(0.05 * kRate), 0);
  }
  return out;
}

bool Write(const std::filesystem::path& file, const Samples& samples, std::vector<uint32_t> cues = {}) {
  std::filesystem::create_directories(file.parent_path());
  const std::vector<uint8_t> bytes = media::WriteWave({1, 16, kRate}, media::SampleBytes(samples), cues);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "make_demo_sounds: cannot write %s\n", file.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_sounds <folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  bool ok = Write(root / "Effects" / "Interface" / "bclick.wav", Note(1800, 0.03, 9000, 120));
  // The game screen's top-bar buttons open their menus with it.
  ok = Write(root / "Effects" / "Interface" / "menu.wav", Note(1200, 0.06, 8000, 40)) && ok;
  ok = Write(root / "Effects" / "Buildings" / "build.wav", Note(330, 0.4, 8000, 6)) && ok;
  ok = Write(root / "Effects" / "Explosions" / "Explosion.wav", Explosion(1.2)) && ok;
  // The hum loops between its cue points (a quarter and the end of the second).
  ok = Write(root / "Effects" / "Vehicles" / "Engine.wav", EngineHum(), {kRate / 4, kRate - 1}) && ok;
  // The victory screen's medals, one ring each.
  ok = Write(root / "Effects" / "medaile" / "medL.wav", Note(880, 0.5, 7000, 4)) && ok;
  ok = Write(root / "Effects" / "medaile" / "medS.wav", Note(990, 0.5, 7000, 4)) && ok;
  ok = Write(root / "Effects" / "medaile" / "medP.wav", Note(1110, 0.5, 7000, 4)) && ok;
  ok = Write(root / "Effects" / "medaile" / "medD.wav", Note(1320, 0.7, 7000, 3)) && ok;
  ok = Write(root / "hudba" / "Menu.wav", Music({{0, 1}, {4, 1}, {7, 1}, {12, 2}, {7, 1}, {4, 1}, {0, 2}}, 0.35)) && ok;
  // One track for each mood of the demo music table (gameinit's music.txt).
  ok = Write(root / "hudba" / "Calm.wav", Music({{-5, 2}, {0, 2}, {3, 2}, {-2, 2}}, 0.5)) && ok;
  ok = Write(root / "hudba" / "Battle.wav", Music({{0, 0.5}, {0, 0.5}, {3, 0.5}, {5, 0.5}, {7, 1}, {5, 1}}, 0.25)) && ok;
  ok = Write(root / "hudba" / "Base.wav", Music({{0, 1}, {2, 1}, {4, 1}, {5, 1}, {7, 2}, {4, 2}}, 0.4)) && ok;
  ok = Write(root / "hudba" / "Field.wav", Music({{-3, 1.5}, {0, 0.5}, {2, 1}, {-1, 1}, {-3, 2}}, 0.45)) && ok;
  ok = Write(root / "hudba" / "Victory.wav", Music({{0, 0.5}, {4, 0.5}, {7, 0.5}, {12, 2}}, 0.3)) && ok;
  // The voice lines: "EX_" and the exclamation name, voice name and variant
  // joined by "-", as the game asks for them from the demo exclamation and
  // voice tables (gameinit's exclamations.txt and voices.txt): every
  // exclamation's every variant in every voice. "EX_CA-ARM-2" is the line the
  // options screen speaks when the speech volume moves.
  struct TVoice {
    const char* name;
    double pitch;
    double rasp;
  };
  constexpr TVoice kVoices[] = {{"Low voice", 105, 0.05}, {"High voice", 210, 0.03}, {"Rasp", 140, 0.45},
                                {"Bright", 240, 0.02},    {"Deep", 90, 0.1},        {"Soft", 190, 0.08},
                                {"Low Ru", 110, 0.06},    {"High Ru", 220, 0.04},   {"Rasp Ru", 135, 0.4},
                                {"Bright Ru", 250, 0.03}, {"Deep Ru", 95, 0.12},    {"Soft Ru", 180, 0.07}};
  struct TLine {
    const char* name;
    int variants;
    std::vector<std::pair<double, double>> vowels;  // first and second resonance of each syllable
  };
  const TLine kLines[] = {{"ok", 2, {{500, 900}, {550, 1800}}}, {"bu", 1, {{600, 1000}, {350, 2000}}},
                          {"dr", 1, {{450, 1200}, {600, 1600}}}, {"in", 1, {{350, 2100}, {500, 1000}}},
                          {"ye", 1, {{400, 2000}, {650, 1100}}}, {"mv", 1, {{300, 900}}},
                          {"go", 1, {{550, 850}}},               {"bd", 1, {{450, 950}, {300, 2200}}}};
  const std::filesystem::path lines = root / "Dialogs" / "AM" / "Exclamations";
  uint32_t seed = 1;
  for (const TLine& line : kLines)
    for (int variant = 1; variant <= line.variants; ++variant)
      for (const TVoice& voice : kVoices) {
        std::vector<std::pair<double, double>> vowels = line.vowels;
        if (variant == 2) std::reverse(vowels.begin(), vowels.end());
        const std::string stem = std::string(line.name) + "-" + voice.name + "-" + std::to_string(variant);
        ok = Write(lines / ("EX_" + stem + ".wav"), VoiceLine(voice.pitch, voice.rasp, vowels, seed++)) && ok;
      }
  ok = Write(lines / "EX_CA-ARM-2.wav", VoiceLine(105, 0.05, {{450, 900}, {600, 1200}, {500, 1700}}, seed++)) && ok;
  constexpr TVoice kRasp = kVoices[2];
  // The demo missions' dialogue lines (the "$" blocks of their texts.txt), as
  // the scripts' Say names them: the campaign, the two-digit mission number and
  // the identifier without its first letter. The demo missions are numbered 0
  // in campaign Am.
  const std::filesystem::path mission = root / "Dialogs" / "AM" / "00";
  ok = Write(mission / "00_Scout.wav", VoiceLine(kRasp.pitch, kRasp.rasp, {{500, 900}, {400, 1800}, {600, 1100}}, seed++)) && ok;
  ok = Write(mission / "00_Contact.wav",
             VoiceLine(kRasp.pitch, kRasp.rasp, {{300, 900}, {500, 1700}, {450, 1000}, {600, 1900}}, seed++)) &&
       ok;
  return ok ? 0 : 1;
}
