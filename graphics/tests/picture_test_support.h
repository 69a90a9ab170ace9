// Test support for pictures: random pictures made with the picture writer, and a
// slow reference decoder that expands any encoding into one record per pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/errors.h"

#include "graphics/layers/colour_utils.h"
#include "graphics/pictures/picture_writer.h"

namespace graphics::testing {

// The text of the assertion f fails, or "(no assertion)".
inline std::string AssertText(const std::function<void()>& f) {
  try {
    f();
  } catch (const foundation::EAssertionFailed& e) {
    return e.text();
  }
  return "(no assertion)";
}

// One decoded pixel: whether the encoding draws it, and its values (X, Z, E: index;
// Z: step in b; A: opacity in a, colour in b; T: element in a).
struct RefPixel {
  bool drawn = false;
  int32_t a = 0;
  int32_t b = 0;
};

struct RandomPicture {
  char type = 'X';
  PictureRecord record;
  std::vector<RefPixel> truth;  // what the generator meant, row-major
};

inline uint16_t Read16(const std::vector<uint8_t>& d, size_t p) {
  return static_cast<uint16_t>(d[p] | d[p + 1] << 8);
}
inline uint32_t Read32(const std::vector<uint8_t>& d, size_t p) {
  return static_cast<uint32_t>(Read16(d, p) | Read16(d, p + 2) << 16);
}

// Expands the data of a picture pixel by pixel, without clipping or skipping.
inline std::vector<RefPixel> ReferenceDecode(char type, int w, int h, const std::vector<uint8_t>& d) {
  const size_t total = static_cast<size_t>(w) * h;
  std::vector<RefPixel> out;
  out.reserve(total);
  size_t p = 0;
  auto push_n = [&](size_t n, RefPixel px) {
    for (size_t i = 0; i < n && out.size() < total; ++i) out.push_back(px);
  };
  switch (type) {
    case 'X':
      while (out.size() < total) {
        const uint8_t c = d[p++];
        if (c < 0x80) {
          push_n(c, {});
        } else if (c < 0xC0) {
          push_n(c & 0x3F, {true, d[p++], 0});
        } else {
          for (int i = 0; i < (c & 0x3F); ++i) push_n(1, {true, d[p++], 0});
        }
      }
      break;
    case 'A':
      while (out.size() < total) {
        const uint8_t c = d[p++];
        if (c < 0x80) {
          push_n(c == 0 ? 128 : c, {});
        } else {
          push_n(1, {true, c & 0x0F, Read16(d, p)});
          p += 2;
        }
      }
      break;
    case 'S':
      while (out.size() < total) {
        const uint8_t c = d[p++];
        push_n(c & 0x7F, {(c & 0x80) != 0, 0, 0});
      }
      break;
    case 'E':
      for (size_t i = 0; i < total; ++i) out.push_back({d[i] != 0, d[i], 0});
      break;
    case 'Z':
    case 'T':
      for (int r = 0; r < h; ++r) {
        size_t q = Read32(d, 4 * static_cast<size_t>(r)) + (type == 'Z' ? 4 * static_cast<size_t>(h) : 0);
        std::vector<RefPixel> row;
        while (static_cast<int>(row.size()) < w) {
          const uint8_t lo = d[q], hi = d[q + 1];
          q += 2;
          const bool transparent = type == 'Z' ? lo == 0 : hi == 0xFF;
          if (transparent) {
            for (int i = 0; i < (type == 'Z' ? hi : lo); ++i) row.push_back({});
          } else if (type == 'Z') {
            row.push_back({true, lo, hi});
          } else {
            row.push_back({true, lo | hi << 8, 0});
          }
        }
        row.resize(static_cast<size_t>(w));
        out.insert(out.end(), row.begin(), row.end());
      }
      break;
  }
  return out;
}

// A random picture of the type with runs (so that every code kind appears, and
// runs cross rows), encoded with the writer.
inline RandomPicture MakeRandomPicture(std::mt19937& rng, char type, bool format565, int max_w = 37,
                                       int max_h = 30) {
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  RandomPicture pic;
  pic.type = type;
  const int w = uni(1, max_w), h = uni(1, max_h);
  auto& rec = pic.record;
  rec.width = static_cast<uint16_t>(w);
  rec.height = static_cast<uint16_t>(h);
  rec.x_offset = static_cast<int16_t>(uni(-15, 15));
  rec.y_offset = static_cast<int16_t>(uni(-15, 15));
  const size_t n = static_cast<size_t>(w) * h;
  pic.truth.resize(n);
  // Runs: each pixel repeats the previous one most of the time.
  const int transparency = uni(10, 60);
  RefPixel current;
  for (size_t i = 0; i < n; ++i) {
    if (i == 0 || uni(0, 99) < 35) {
      current = {};
      if (uni(0, 99) >= transparency) {
        current.drawn = true;
        switch (type) {
          case 'X': current.a = uni(0, 255); break;
          case 'Z': current.a = uni(1, 255); current.b = uni(0, 255); break;
          case 'E': current.a = uni(1, 255); break;
          case 'A': {
            const int level = uni(0, 8);
            uint16_t c = Premultiply565(static_cast<uint8_t>(uni(0, 255)), static_cast<uint8_t>(uni(0, 255)),
                                        static_cast<uint8_t>(uni(0, 255)), level);
            if (!format565) c = rgb565_to_555(c);
            current.a = level;
            current.b = c;
            break;
          }
          case 'T': current.a = uni(0, static_cast<int>(2 * n)); break;
          default: break;
        }
      }
    } else if (current.drawn && (type == 'Z' || type == 'T') && uni(0, 1) == 0) {
      // Row-table pixels vary their step or element inside runs.
      if (type == 'Z') current.b = uni(0, 255);
      if (type == 'T') current.a = uni(0, static_cast<int>(2 * n));
    }
    pic.truth[i] = current;
  }
  std::vector<int16_t> idx(n);
  std::vector<uint8_t> steps(n), flags(n);
  std::vector<int32_t> values(n);
  for (size_t i = 0; i < n; ++i) {
    const RefPixel& t = pic.truth[i];
    idx[i] = static_cast<int16_t>(t.drawn ? t.a : -1);
    steps[i] = static_cast<uint8_t>(t.b);
    flags[i] = static_cast<uint8_t>(t.drawn ? (type == 'E' ? t.a : 1) : 0);
    values[i] = t.drawn ? (type == 'A' ? AlphaPixel(t.a, static_cast<uint16_t>(t.b)) : t.a) : -1;
  }
  switch (type) {
    case 'X': rec.data = EncodeX(rec.width, rec.height, idx); break;
    case 'Z': rec.data = EncodeZ(rec.width, rec.height, idx, steps); break;
    case 'S': rec.data = EncodeS(rec.width, rec.height, flags); break;
    case 'E': rec.data = EncodeE(rec.width, rec.height, flags); break;
    case 'A': rec.data = EncodeA(rec.width, rec.height, values); break;
    case 'T': rec.data = EncodeT(rec.width, rec.height, values); break;
    default: break;
  }
  return pic;
}

}  // namespace graphics::testing
