// Font fixtures for the OpenGL text tests, made by the font writers.
//
// Every glyph is a solid block: its whole box (advance x height) is full
// coverage (or deep inside the outline, for distance fields), so a drawn text
// shows exactly where the renderer puts each glyph box.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/qm_font_file.h"
#include "graphics/graphics_hooks.h"
#include "graphics/opengl/dff_file.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_fonts.h"
#include "graphics/opengl/ogl_renderer.h"

namespace graphics::testing {

// A DFF font: cells of (advance + 2 padding) x (height + 2 padding), 8 a row.
inline DffFontData BlockDff(const std::map<char16_t, uint16_t>& advances, uint16_t height, int32_t padding,
                            uint8_t version = 3, bool distanceField = true) {
  DffFontData f;
  f.version = version;
  f.distanceField = distanceField;
  f.padding = padding;
  uint16_t widest = 0;
  for (const auto& [code, advance] : advances) widest = std::max(widest, advance);
  f.cellWidth = static_cast<uint16_t>(widest + 2 * padding);
  f.cellHeight = static_cast<uint16_t>(height + 2 * padding);
  f.cellsPerRow = 8;
  f.rowsPerPage = static_cast<uint16_t>(std::min(8, kDffPageSize / f.cellHeight));
  f.pages.assign(1, std::vector<uint8_t>(kDffPageBytes, 0));
  uint16_t cell = 0;
  for (const auto& [code, advance] : advances) {
    const uint32_t x0 = (cell % f.cellsPerRow) * f.cellWidth + static_cast<uint32_t>(padding);
    const uint32_t y0 = (cell / f.cellsPerRow) * f.cellHeight + static_cast<uint32_t>(padding);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < advance; ++x) f.pages[0][(y0 + y) * kDffPageSize + x0 + x] = 255;
    f.records.push_back({code, code, cell, advance, height});
    ++cell;
  }
  return f;
}

// A QMFONT2 font whose glyphs are width x height blocks of full coverage.
inline foundation::QMFontData BlockQMFont(const std::map<char16_t, uint16_t>& widths, uint16_t height) {
  foundation::QMFontData f;
  f.compressed = true;
  f.value1 = height;
  f.value2 = static_cast<uint16_t>(height + 2);
  for (const auto& [code, width] : widths) {
    foundation::QMFontGlyph g;
    g.code = g.check = code;
    g.width = width;
    g.height = height;
    g.bitmap.assign(size_t(width) * height, 255);
    f.glyphs.push_back(g);
  }
  return f;
}

// Font files served from memory instead of the data chain.
class MemoryFontFiles {
 public:
  MemoryFontFiles() {
    GraphicsHooks.font_file_opener = [this](std::string_view name) -> std::optional<std::vector<uint8_t>> {
      ++opened[std::string(name)];
      const auto it = files.find(std::string(name));
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
  }
  ~MemoryFontFiles() {
    DoneFontManager();
    GraphicsHooks.font_file_opener = nullptr;
  }
  std::map<std::string, std::vector<uint8_t>> files;
  std::map<std::string, int> opened;
};

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when nothing is lit
  bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

// The smallest box around the pixels of the current target whose channel
// (0 red, 1 green, 2 blue) is above half, y from the top.
inline Box LitBox(int channel = 0) {
  const int w = DisplayState.OGL->GetWidth(), h = DisplayState.OGL->GetHeight();
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  Box b{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (px[static_cast<size_t>((y * w + x) * 4 + channel)] > 128) {
        const int top = h - 1 - y;
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, top);
        b.bottom = std::max(b.bottom, top);
      }
  if (b.right < 0) return Box{};
  return b;
}

}  // namespace graphics::testing
