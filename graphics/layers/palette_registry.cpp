/*
 * Keeps a list of palettes, each entry holding a snapshot of the colours taken at registration.
 * Registering derives the working colours and runs the colour profiles over them; reapplying first
 * goes back to the snapshot, so profiles do not pile up. Entries only point at the caller's block,
 * so a palette must be unregistered before its memory goes away.
 */
#include "graphics/layers/palette_registry.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/layers/colour_profiles.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/graphics_state.h"

namespace graphics {

namespace {

// The palettes, in the graphics' owner record.
std::vector<std::unique_ptr<RegisteredPalette>>& registry = GraphicsState.palettes;

// Each colour is packed back from its working values, so palette and working table agree before
// profiles run.
void ResetWorkingColours(RegisteredPalette& e) {
  for (int i = 0; i < 256; ++i) {
    const RGB8 c = Unpack16(e.palette[i]);
    e.working[i][0] = c.r;
    e.working[i][1] = c.g;
    e.working[i][2] = c.b;
    e.palette[i] = PackReals16(c.b, c.g, c.r);
  }
}

}  // namespace

uint16_t* new_palette16() { return new uint16_t[kPaletteEntries](); }

void register_palette(uint16_t* palette, int32_t kind, int32_t index, std::string_view name,
                      int32_t sub_index) {
  if (palette == nullptr) return;
  auto it = std::find_if(registry.begin(), registry.end(),
                         [palette](const auto& e) { return e->palette == palette; });
  RegisteredPalette* e;
  if (it != registry.end()) {
    e = it->get();
  } else {
    registry.push_back(std::make_unique<RegisteredPalette>());
    e = registry.back().get();
  }
  e->palette = palette;
  e->kind = kind;
  e->index = index;
  e->sub_index = sub_index;
  e->name = std::string(name.substr(0, 40));
  // Reads all 512 entries, so the block must be full size. Registering a known palette again makes
  // its present colours the new snapshot.
  std::memcpy(e->saved, palette, sizeof(e->saved));
  ResetWorkingColours(*e);
  apply_colour_profiles(*e);
}

void unregister_palette(uint16_t*& palette, bool free) {
  if (palette == nullptr) return;
  uint16_t* p = palette;
  std::erase_if(registry, [p](const auto& e) { return e->palette == p; });
  if (free) {
    delete[] palette;
    palette = nullptr;
  }
}

void restore_registered_palette(uint16_t* palette) {
  for (auto& e : registry) {
    if (e->palette != palette) continue;
    std::memcpy(palette, e->saved, sizeof(e->saved));
    ResetWorkingColours(*e);
  }
}

void reapply_colour_profiles(size_t n) {
  if (n >= registry.size()) return;
  RegisteredPalette& e = *registry[n];
  std::memcpy(e.palette, e.saved, 256 * sizeof(uint16_t));
  ResetWorkingColours(e);
  apply_colour_profiles(e);
}

void reapply_all_colour_profiles() {
  for (size_t n = 0; n < registry.size(); ++n) reapply_colour_profiles(n);
}

void make_fog_palette(uint16_t* palette) {
  if (palette == nullptr) return;
  for (int i = 0; i < 256; ++i) {
    const RGB8 c = Unpack16(palette[i]);
    // A weighted grey plus a quarter of each channel: (240, 120, 60) gives d = 1620 / 30 = 54 and,
    // before packing, (114, 84, 69). Channels of 255 reach only 85 + 63 = 148, so the casts lose
    // nothing.
    const int d = (4 * c.r + 5 * c.g + c.b) / 30;
    palette[256 + i] = RGBTo16(static_cast<uint8_t>(d + c.r / 4), static_cast<uint8_t>(d + c.g / 4),
                               static_cast<uint8_t>(d + c.b / 4));
  }
}

// Not repeatable: a second call averages the red with two zeros, leaving about a third of the
// brightness.
void make_red_green_palette(uint16_t* palette) {
  if (palette == nullptr) return;
  for (int i = 0; i < 256; ++i) {
    const RGB8 c = Unpack16(palette[i]);
    const auto a = static_cast<uint8_t>((c.r + c.g + c.b) / 3);
    palette[256 + i] = RGBTo16(0, a, 0);
    palette[i] = RGBTo16(a, 0, 0);
  }
}

size_t registered_palette_count() { return registry.size(); }

const RegisteredPalette* registered_palette(size_t n) {
  return n < registry.size() ? registry[n].get() : nullptr;
}

void reset_palette_registry() { registry.clear(); }

}  // namespace graphics
