// Colour profiles (colors.txt): the rules read from any text and applied to
// registered palettes of every kind, and the round trip: the rules written again
// with the profile writer read back as the same rules (rules without operations
// keep no conditions, empty rules after the first are not written) and write the
// text of the rules as the writer keeps them.
#include <stdio.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine_modules.h"
#include "foundation/text/tokenizer.h"
#include "fuzz/fuzz_target.h"
#include "graphics/layers/colour_profiles.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/layers/graphics_state.h"

namespace {

// The registered palettes live for the process; this owns them (another target's
// start in the same process may clear the registry).
std::vector<std::unique_ptr<uint16_t[]>> palettes;

void Start() {
  graphics::GraphicsState.use565 = true;
  const char* names[] = {"Terrain", "STree: Old oak", "Vehicle 3"};
  for (int32_t kind = 1; kind <= 3; ++kind) {
    uint16_t* p = graphics::new_palette16();
    palettes.emplace_back(p);
    for (int i = 0; i < 256; ++i) p[i] = static_cast<uint16_t>(i * 0x0841 + kind);
    graphics::register_palette(p, kind, kind + 4, names[kind - 1], kind * 2);
  }
}

std::string ProfileText(const graphics::colorrules& rules) {
  char* written = nullptr;
  size_t length = 0;
  {
    foundation::tsoubor f;
    f.out = open_memstream(&written, &length);
    if (!f.out) std::abort();
    graphics::WriteColorProfile(f, &rules);
    foundation::soubor_close(f);
  }
  std::string text(written, length);
  free(written);
  return text;
}

// An identifier as it reads back: a token that must be quoted (one with blanks or
// braces, or one that starts with a quote) and ends with "&" is written with a
// blank after it, which the format has no other way to end. One with a quote
// only inside it is written bare and reads back whole.
std::string WrittenIdent(const std::string& ident) {
  const bool quoted = !ident.empty() && (ident.front() == '"' || ident.find_first_of(" \t\n\r{") != std::string::npos);
  return quoted && ident.back() == '&' ? ident + " " : ident;
}

// The rules as the writer keeps them.
graphics::colorrules Written(const graphics::colorrules& rules) {
  graphics::colorrules out;
  for (size_t r = 0; r < rules.size(); ++r) {
    const graphics::colorrule& rule = rules[r];
    if (r > 0 && rule.conditions.empty() && rule.operations.empty()) continue;
    out.push_back(rule.operations.empty() ? graphics::colorrule{} : rule);
    for (graphics::tcolorcom& c : out.back().conditions) c.ident = WrittenIdent(c.ident);
  }
  return out;
}

void Run(std::span<const uint8_t> input) {
  const graphics::PColorRules rules =
      graphics::parse_color_profile(std::string(input.begin(), input.end()), "colors.txt");
  graphics::GraphicsState.global_color_rules = rules;
  graphics::GraphicsState.mission_color_rules = rules;
  graphics::reapply_all_colour_profiles();
  engine::ResetEngineParts({"colour profiles"});

  const std::string text = ProfileText(*rules);
  const graphics::PColorRules back = graphics::parse_color_profile(text, "colors.txt");
  // A rule of conditions only is written as a bare "new" that reads back empty and
  // is not written again: the text settles on the second save.
  const std::string settled = ProfileText(Written(*rules));
  if (*back != Written(*rules) || ProfileText(*back) != settled) {
    std::fprintf(stderr, "colour profile: the rules written again read back differently\n--- written\n%s\n--- again\n%s\n",
                 text.c_str(), ProfileText(*back).c_str());
    std::abort();
  }
}

fuzz::Bytes Text(std::string_view text) { return fuzz::Bytes(text.begin(), text.end()); }

std::vector<fuzz::Seed> Seeds() {
  graphics::colorrules rules(3);
  rules[0].conditions = {{true, graphics::kColorCondIdent, 0, 0, 0, "STree: Old oak"},
                         {false, graphics::kColorCondType, 7, 0, 0, ""},
                         {false, graphics::kColorCondInident, 0, 0, 0, "box&"}};
  rules[0].operations = {{false, graphics::kColorOpRgb, 120, 80, 100, ""},
                         {false, graphics::kColorOpAdd, 40, 0x1234567, 0, ""}};
  rules[1].conditions = {{false, graphics::kColorCondSubtype, -5, 0, 0, ""}, {false, graphics::kColorCondIndex, 12, 0, 0, ""}};
  rules[1].operations = {{false, graphics::kColorOpHue, 180, 0, 0, ""}, {false, graphics::kColorOpSat, -1, 0, 0, ""},
                         {false, graphics::kColorOpContr, 90, 0, 0, ""}, {false, graphics::kColorOpAll, 60, 0, 0, ""}};
  rules[2].conditions = {{false, graphics::kColorCondType, 3, 0, 0, ""}};
  return {
      {"written.txt", Text(ProfileText(rules))},
      {"short.txt", Text("{the global profile} begin ? not not type grass ! all 50 new ? ident \"Terrain\" ! hue -30 end")},
      {"unknown.txt", Text("begin ? colour red ! paint 5 ? inident Tree\r\n")},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(colour_profile, &Run, &Seeds, &Start);
