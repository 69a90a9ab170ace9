// Every blitter against a slow reference of the same picture: random pictures of
// each encoding drawn at random places through random clip rectangles, with random
// depth buffers and base depths, in both pixel formats. The reference expands the
// picture pixel by pixel and applies the colour and depth rules channel by channel.
#include "graphics/pictures/blitters.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <random>

#include "graphics/layers/layers.h"
#include "picture_test_support.h"
#include "graphics/layers/graphics_state.h"

using namespace graphics;
using graphics::testing::MakeRandomPicture;
using graphics::testing::RandomPicture;
using graphics::testing::ReferenceDecode;
using graphics::testing::RefPixel;

namespace {

// --- Reference colour arithmetic, one channel at a time ---------------------------

struct Channels {
  uint32_t r, g, b;
};

Channels Split(uint16_t c, bool f565) {
  if (f565) return {static_cast<uint32_t>(c >> 11) & 31, static_cast<uint32_t>(c >> 5) & 63, c & 31u};
  return {static_cast<uint32_t>(c >> 10) & 31, static_cast<uint32_t>(c >> 5) & 31, c & 31u};
}

// Does not mask, so a channel has to fit its width or it would spill into its neighbour. Scaled
// channels do fit, as ScaleChannel never returns more than x.
uint16_t Join(Channels v, bool f565) {
  return static_cast<uint16_t>(f565 ? (v.r << 11 | v.g << 5 | v.b) : (v.r << 10 | v.g << 5 | v.b));
}

// Adds separately rounded shifts instead of computing x * k / 8, and the results differ: for x =
// 31 and k = 3 it gives 3 + 7 = 10, not 11, and for k = 7 it gives 28, not 27. The images are
// compared byte for byte, so this rounding has to be the blitters' own.
uint32_t ScaleChannel(uint32_t x, int k) {
  switch (k) {
    case 0: return 0;
    case 1: return x / 8;
    case 2: return x / 4;
    case 3: return x / 8 + x / 4;
    case 4: return x / 2;
    case 5: return x / 8 + x / 2;
    case 6: return x / 4 + x / 2;
    case 7: return x - x / 8;
    default: return x;
  }
}

uint16_t RefScale(uint16_t c, int k, bool f565) {
  const Channels v = Split(c, f565);
  return Join({ScaleChannel(v.r, k), ScaleChannel(v.g, k), ScaleChannel(v.b, k)}, f565);
}

// Two halves can be added as whole words: a channel is at most 15, or 31 for six-bit green, so no
// sum carries into the next one.
uint16_t RefHalf(uint16_t c, bool f565) { return RefScale(c, 4, f565); }

// --- Test target ------------------------------------------------------------------

constexpr int32_t kW = 48, kH = 40;

// Owns its layer and frees it, so it is passed by reference; a copy would free the layer a second
// time.
struct Target {
  layer16* layer;
  explicit Target() : layer(create_layer_zbuffer(kW, kH, "blit")) {}
  ~Target() { free_layer(layer); }
  uint16_t& Px(int32_t x, int32_t y) { return layer->Row(y)[x]; }
  uint16_t& Z(int32_t x, int32_t y) { return layer->ZRow(y)[x]; }
  // Pitch times height is the size of the colour plane. The depth plane of the same size follows
  // it, so twice that lets one memcpy or memcmp take in both.
  size_t Bytes() const { return static_cast<size_t>(layer->pitch) * kH * 2; }
};

void RandomContent(std::mt19937& rng, Target& t, bool f565) {
  std::uniform_int_distribution<int> any(0, 0xFFFF);
  std::uniform_int_distribution<int> small(0, 99);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      // Bit 15 belongs to no channel in 5-5-5 and stays clear there.
      t.Px(x, y) = static_cast<uint16_t>(any(rng) & (f565 ? 0xFFFF : 0x7FFF));
      // Depths around the pictures' depths, some with marks, some high words.
      const int pick = small(rng);
      // Of 100 picks, 40 keep a plain byte, 20 add 0x4000, 15 add 0x8000, 15 take any word and 10
      // are zero. The mix reaches the rules that look at the low byte, at the top two bits and at
      // the whole word.
      uint16_t z = static_cast<uint16_t>(any(rng) & 0xFF);
      if (pick < 20) z |= 0x4000;
      else if (pick < 35) z |= 0x8000;
      else if (pick < 50) z = static_cast<uint16_t>(any(rng));
      else if (pick < 60) z = 0;
      t.Z(x, y) = z;
    }
}

struct DrawArgs {
  int32_t x, y;
  BlitClip clip;
  uint16_t base;
  int32_t bias;
  WrapTarget wrap;
};

// The round number decides some arguments, so a series of rounds is certain to hold the rare
// cases: of 30 rounds, 3 and 20 start near INT32_MAX, 5 and 22 near INT32_MIN, and every fifth
// draws with the whole layer as clip.
DrawArgs RandomArgs(std::mt19937& rng, int round) {
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  DrawArgs a;
  a.x = uni(-40, kW + 30);
  a.y = uni(-40, kH + 30);
  if (round % 17 == 3) a.x = INT32_MAX - uni(0, 20);  // far positions clip in 32 bits
  if (round % 17 == 5) a.y = INT32_MIN + uni(0, 20);
  if (round % 17 == 7) a.x = -70000 + uni(0, 5);      // beyond 16 bits
  if (round % 5 == 0) {
    a.clip = {0, 0, kW, kH};
  } else {
    // The rectangle stays inside the layer, since left plus width is at most kW. Left may equal kW
    // and either side may be 0, so empty clips are drawn too.
    const int l = uni(0, kW), t = uni(0, kH);
    a.clip = {l, t, uni(0, kW - l), uni(0, kH - t)};
  }
  const int pick = uni(0, 9);
  a.base = static_cast<uint16_t>(pick < 4 ? uni(0, 255) : pick < 6 ? (uni(0, 255) | 0x4000) : uni(0, 0xFFFF));
  a.bias = uni(-300, 300);
  a.wrap = {uni(0, kW - 1), uni(0, kH - 1), kW, kH};
  return a;
}

// Calls apply(picture pixel, row, layer x, layer y) for each pixel the clip shows.
template <class F>
void ForVisible(const RandomPicture& p, const DrawArgs& a, F&& apply) {
  const auto& r = p.record;
  for (int py = 0; py < r.height; ++py)
    for (int px = 0; px < r.width; ++px) {
      // Added in 64 bits, because x near INT32_MAX plus an offset or column would overflow an int.
      // The plain comparison then drops such pixels, the answer the blitters must also reach.
      const int64_t X = static_cast<int64_t>(a.x) + r.x_offset + px;
      const int64_t Y = static_cast<int64_t>(a.y) + r.y_offset + py;
      if (X < a.clip.left || X >= a.clip.left + a.clip.width || Y < a.clip.top ||
          Y >= a.clip.top + a.clip.height)
        continue;
      // Passes on transparent pixels too. The references test drawn themselves, and RefZ relies on
      // this to learn whether any of the picture's rectangle shows.
      apply(p.truth[static_cast<size_t>(py) * r.width + px], py, static_cast<int32_t>(X),
            static_cast<int32_t>(Y));
    }
}

PicGeometry Geo(const RandomPicture& p) {
  return PicGeometry{p.record.width, p.record.height, p.record.x_offset, p.record.y_offset};
}

// One blitter under test: the encoding it draws, the call, and the reference.
struct Case {
  const char* name;
  char type;
  // Both functions get the same arguments: picture, target, draw arguments, palette and whether
  // the format is 5-6-5. The blitter reads the encoded data and the reference the picture's truth,
  // so the two share no decoding.
  std::function<void(const RandomPicture&, Target&, const DrawArgs&, const uint16_t*, bool)> blit;
  std::function<void(const RandomPicture&, Target&, const DrawArgs&, const uint16_t*, bool)> reference;
};

// Compares low bytes only, and equality wins: 0x0110 loses to 0x0015, while 0x0015 wins over
// 0x4015.
bool DepthWins(uint16_t d, uint16_t z) { return (d & 0xFF) >= (z & 0xFF); }

// Depth falls by one per row, goes on falling below the base and stops at 0. With y_offset -10 and
// base 100, row 0 has 109, row 9 has 100 and row 12 has 97.
uint16_t RowDepthA(const RandomPicture& p, uint16_t base, int py) {
  const auto u = static_cast<uint16_t>(-p.record.y_offset);
  const auto top = static_cast<uint16_t>(u + base);
  const auto r = static_cast<uint16_t>(py + 1);
  return top >= r ? static_cast<uint16_t>(top - r) : 0;
}

// Like RowDepthA down to the base, then level: with y_offset -10 and base 100, row 0 has 109 and
// rows 9 and 12 both have 100. A positive y_offset makes u a large word and the 16-bit sum wraps:
// offset 3, base 100, row 0 gives 96.
uint16_t RowDepthS(const RandomPicture& p, uint16_t base, int py) {
  const auto u = static_cast<uint16_t>(-p.record.y_offset);
  const auto r = static_cast<uint16_t>(py + 1);
  return static_cast<uint16_t>(base + (r <= u ? u - r : 0));
}

// The Z rules: plain (test and write), test only, see-through tint, dither.
enum class ZRule { kPlain, kTest, kTint, kDither1, kDither2, kDither3 };

void RefZ(ZRule rule, const RandomPicture& p, Target& t, const DrawArgs& a, const uint16_t* pal,
          bool f565, int32_t* visible, int32_t* hidden) {
  int32_t seen = 0, unseen = 0;
  ForVisible(p, a, [&](const RefPixel& q, int, int32_t X, int32_t Y) {
    if (!q.drawn) return;
    int32_t extra = 0;
    if (rule == ZRule::kDither1 || rule == ZRule::kDither2 || rule == ZRule::kDither3) {
      // Only the dithers take the bias. It is added before the cast to 16 bits, so a negative one
      // may wrap the depth.
      extra = a.bias;
      // The parity is that of the layer position, not of the picture's own pixels, so a picture
      // moved by one column shows other pixels. Rule 1 leaves out a quarter, rule 2 is a
      // chessboard with half drawn, and rule 3 draws one in four. Pixels left out count as neither
      // seen nor unseen.
      const bool odd_x = X % 2 != 0, odd_y = Y % 2 != 0;
      if (rule == ZRule::kDither1 && odd_y && !odd_x) return;
      if (rule == ZRule::kDither2 && odd_x != odd_y) return;
      if (rule == ZRule::kDither3 && (odd_x || odd_y)) return;
    }
    const auto d = static_cast<uint16_t>(a.base + extra + q.b);
    uint16_t& z = t.Z(X, Y);
    if (DepthWins(d, z)) {
      // Stores the whole word d, so the upper byte of the old depth is replaced along with the
      // lower.
      if (rule != ZRule::kTest) z = d;
      t.Px(X, Y) = pal[q.a];
      ++seen;
    } else if (rule == ZRule::kTint && (z & 0xC000) != 0) {
      // A losing pixel still shows over a depth with one of the top two bits set: half its colour
      // plus half the tint, with the depth left alone. It counts as seen.
      t.Px(X, Y) = static_cast<uint16_t>(RefHalf(pal[q.a], f565) + RefHalf(GraphicsState.HiddenTintColor, f565));
      ++seen;
    } else {
      ++unseen;
    }
  });
  // The counts are written only when the clip shows part of the picture's rectangle, even if just
  // transparent pixels. Otherwise the caller's values stay, and the counting test compares those
  // as well.
  if (visible != nullptr) {
    bool any = false;
    ForVisible(p, a, [&](const RefPixel&, int, int32_t, int32_t) { any = true; });
    if (any) {
      *visible = seen;
      *hidden = unseen;
    }
  }
}

// Maps a draw at view coordinates onto a float layer: the reference draws into a
// plain view-sized copy and then places every view pixel at its physical place.
void WrapReference(Target& t, const DrawArgs& a,
                   const std::function<void(Target&, const DrawArgs&)>& plain) {
  // View pixel 0 lies at the origin and positions run round the edge: with origin 40 in a layer 48
  // wide, view column 10 is physical column 2. Unrolling the layer this way lets an ordinary
  // reference draw with no wrapping of its own.
  Target view;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const int32_t px = (x + a.wrap.origin_x) % kW, py = (y + a.wrap.origin_y) % kH;
      view.Px(x, y) = t.Px(px, py);
      view.Z(x, y) = t.Z(px, py);
    }
  plain(view, a);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      // The same mapping sends the view back. It meets every physical pixel exactly once, so
      // untouched pixels return to their places unchanged.
      const int32_t px = (x + a.wrap.origin_x) % kW, py = (y + a.wrap.origin_y) % kH;
      t.Px(px, py) = view.Px(x, y);
      t.Z(px, py) = view.Z(x, y);
    }
}

// A case's place in the list is its test parameter and part of its random seed, so inserting one
// shifts the random pictures of those behind it.
std::vector<Case> AllCases() {
  std::vector<Case> cases;
  auto sel = [](bool f565, auto a565, auto a555) { return f565 ? a565 : a555; };
  // Byte distance from a pixel to its depth: one colour plane of 2-byte pixels, 48 * 2 * 40 =
  // 3840.
  const ptrdiff_t zoff = static_cast<ptrdiff_t>(kW) * 2 * kH;

  cases.push_back({"X", 'X',
                   [](auto& p, Target& t, auto& a, auto pal, bool) {
                     blit_X(p.record.data.data(), t.layer->pixels, t.layer->pitch, pal, a.x, a.y, Geo(p), a.clip);
                   },
                   [](auto& p, Target& t, auto& a, auto pal, bool) {
                     ForVisible(p, a, [&](const RefPixel& q, int, int32_t X, int32_t Y) {
                       if (q.drawn) t.Px(X, Y) = pal[q.a];
                     });
                   }});
  cases.push_back({"X_half", 'X',
                   [sel](auto& p, Target& t, auto& a, auto pal, bool f) {
                     sel(f, blit_X_half_565, blit_X_half_555)(p.record.data.data(), t.layer->pixels,
                                                              t.layer->pitch, pal, a.x, a.y, Geo(p), a.clip);
                   },
                   [](auto& p, Target& t, auto& a, auto pal, bool f) {
                     ForVisible(p, a, [&](const RefPixel& q, int, int32_t X, int32_t Y) {
                       if (q.drawn)
                         t.Px(X, Y) = static_cast<uint16_t>(RefHalf(pal[q.a], f) + RefHalf(t.Px(X, Y), f));
                     });
                   }});
  cases.push_back({"E", 'E',
                   [sel](auto& p, Target& t, auto& a, auto pal, bool f) {
                     sel(f, blit_E_565, blit_E_555)(p.record.data.data(), t.layer->pixels, t.layer->pitch, pal,
                                                    a.x, a.y, Geo(p), a.clip);
                   },
                   [](auto& p, Target& t, auto& a, auto pal, bool f) {
                     ForVisible(p, a, [&](const RefPixel& q, int, int32_t X, int32_t Y) {
                       if (!q.drawn) return;
                       // The byte is both palette index and opacity: 31 gives n = 1 and keeps
                       // seven eighths of the background, 224 gives n = 8 and keeps none. The
                       // palette word is added unscaled, and with random palettes a sum may carry
                       // between channels; the blitter must give the same 16-bit word.
                       const int n = (q.a >> 5) + 1;
                       t.Px(X, Y) = static_cast<uint16_t>(RefScale(t.Px(X, Y), 8 - n, f) + pal[q.a]);
                     });
                   }});
  // Builds three references: no depth test, a depth per row and one flat depth. None of them
  // writes depth.
  auto ref_a = [](bool depth, bool flat) {
    return [depth, flat](auto& p, Target& t, auto& a, auto, bool f) {
      ForVisible(p, a, [&](const RefPixel& q, int py, int32_t X, int32_t Y) {
        if (!q.drawn) return;
        if (depth) {
          const uint16_t z = t.Z(X, Y);
          // The flat test looks at low bytes only. The row test compares whole words, so a stored
          // 0x4040 hides a row depth of 0x0050 although its low byte is smaller.
          if (flat ? (a.base & 0xFF) < (z & 0xFF) : RowDepthA(p, a.base, py) < z) return;
        }
        t.Px(X, Y) = static_cast<uint16_t>(RefScale(t.Px(X, Y), 8 - q.a, f) + q.b);
      });
    };
  };
  cases.push_back({"A", 'A',
                   [sel](auto& p, Target& t, auto& a, auto, bool f) {
                     sel(f, blit_A_565, blit_A_555)(p.record.data.data(), t.layer->pixels, t.layer->pitch, a.x,
                                                    a.y, Geo(p), a.clip);
                   },
                   ref_a(false, false)});
  cases.push_back({"A_zrow", 'A',
                   [sel, zoff](auto& p, Target& t, auto& a, auto, bool f) {
                     sel(f, blit_A_zrow_565, blit_A_zrow_555)(p.record.data.data(), t.layer->pixels,
                                                              t.layer->pitch, zoff, a.x, a.y, Geo(p), a.clip,
                                                              a.base);
                   },
                   ref_a(true, false)});
  cases.push_back({"A_zflat", 'A',
                   [sel, zoff](auto& p, Target& t, auto& a, auto, bool f) {
                     sel(f, blit_A_zflat_565, blit_A_zflat_555)(p.record.data.data(), t.layer->pixels,
                                                                t.layer->pitch, zoff, a.x, a.y, Geo(p), a.clip,
                                                                a.base);
                   },
                   ref_a(true, true)});
  cases.push_back({"S", 'S',
                   [sel](auto& p, Target& t, auto& a, auto, bool f) {
                     sel(f, blit_S_565, blit_S_555)(p.record.data.data(), t.layer->pixels, t.layer->pitch, a.x,
                                                    a.y, Geo(p), a.clip);
                   },
                   [](auto& p, Target& t, auto& a, auto, bool f) {
                     ForVisible(p, a, [&](const RefPixel& q, int, int32_t X, int32_t Y) {
                       if (q.drawn) t.Px(X, Y) = RefHalf(t.Px(X, Y), f);
                     });
                   }});
  auto ref_sz = [](auto& p, Target& t, auto& a, auto, bool f) {
    ForVisible(p, a, [&](const RefPixel& q, int py, int32_t X, int32_t Y) {
      if (!q.drawn || RowDepthS(p, a.base, py) < t.Z(X, Y)) return;
      // Where the shadow falls the depth loses its upper byte, 0x0140 becoming 0x0040, while the
      // low byte stays for later depth tests.
      t.Z(X, Y) &= 0x00FF;
      t.Px(X, Y) = RefHalf(t.Px(X, Y), f);
    });
  };
  cases.push_back({"S_zrow", 'S',
                   [sel, zoff](auto& p, Target& t, auto& a, auto, bool f) {
                     sel(f, blit_S_zrow_565, blit_S_zrow_555)(p.record.data.data(), t.layer->pixels,
                                                              t.layer->pitch, zoff, a.x, a.y, Geo(p), a.clip,
                                                              a.base);
                   },
                   ref_sz});
  cases.push_back({"S_zrow_wrap", 'S',
                   [zoff](auto& p, Target& t, auto& a, auto, bool) {
                     // The call names no format; the test has set GraphicsState.use565 to match
                     // beforehand.
                     blit_S_zrow_wrap(p.record.data.data(), t.layer->pixels, t.layer->pitch, zoff, a.x, a.y,
                                      Geo(p), a.clip, a.base, a.wrap);
                   },
                   [ref_sz](auto& p, Target& t, auto& a, auto pal, bool f) {
                     WrapReference(t, a, [&](Target& v, const DrawArgs& va) { ref_sz(p, v, va, pal, f); });
                   }});
  // Pairs one Z call with the reference for its rule. The counters are null, as these cases
  // compare only pixels and depths.
  auto z_case = [&](const char* name, ZRule rule, auto call) {
    cases.push_back({name, 'Z', call, [rule](auto& p, Target& t, auto& a, auto pal, bool f) {
                       RefZ(rule, p, t, a, pal, f, nullptr, nullptr);
                     }});
  };
  z_case("Z", ZRule::kPlain, [zoff](auto& p, Target& t, auto& a, auto pal, bool) {
    blit_Z(p.record.data.data(), t.layer->pixels, t.layer->pitch, zoff, pal, a.x, a.y, Geo(p), a.clip, a.base);
  });
  z_case("Z_test", ZRule::kTest, [zoff](auto& p, Target& t, auto& a, auto pal, bool) {
    blit_Z_test(p.record.data.data(), t.layer->pixels, t.layer->pitch, zoff, pal, a.x, a.y, Geo(p), a.clip,
                a.base);
  });
  z_case("Z_tint", ZRule::kTint, [zoff](auto& p, Target& t, auto& a, auto pal, bool) {
    blit_Z_tint(p.record.data.data(), t.layer->pixels, t.layer->pitch, zoff, pal, a.x, a.y, Geo(p), a.clip,
                a.base);
  });
  z_case("Z_dither1", ZRule::kDither1, [zoff](auto& p, Target& t, auto& a, auto pal, bool) {
    blit_Z_dither1(p.record.data.data(), t.layer->pixels, t.layer->pitch, zoff, pal, a.x, a.y, Geo(p),
                   a.clip, a.base, a.bias);
  });
  z_case("Z_dither2", ZRule::kDither2, [zoff](auto& p, Target& t, auto& a, auto pal, bool) {
    blit_Z_dither2(p.record.data.data(), t.layer->pixels, t.layer->pitch, zoff, pal, a.x, a.y, Geo(p),
                   a.clip, a.base, a.bias);
  });
  z_case("Z_dither3", ZRule::kDither3, [zoff](auto& p, Target& t, auto& a, auto pal, bool) {
    blit_Z_dither3(p.record.data.data(), t.layer->pixels, t.layer->pitch, zoff, pal, a.x, a.y, Geo(p),
                   a.clip, a.base, a.bias);
  });
  cases.push_back({"Z_wrap", 'Z',
                   [zoff](auto& p, Target& t, auto& a, auto pal, bool) {
                     blit_Z_wrap(p.record.data.data(), t.layer->pixels, t.layer->pitch, zoff, pal, a.x, a.y,
                                 Geo(p), a.clip, a.base, a.wrap);
                   },
                   [](auto& p, Target& t, auto& a, auto pal, bool f) {
                     WrapReference(t, a, [&](Target& v, const DrawArgs& va) {
                       RefZ(ZRule::kPlain, p, v, va, pal, f, nullptr, nullptr);
                     });
                   }});
  // The snapshot picture reads a copy of the visible rectangle, whose width is the stride.
  auto snapshot_of = [](Target& t, const DrawArgs& a) {
    // Element k is column k % width and row k / width of the clip, counted from its corner; an
    // empty clip gives an empty copy.
    std::vector<uint16_t> snap;
    for (int32_t y = a.clip.top; y < a.clip.top + a.clip.height; ++y)
      for (int32_t x = a.clip.left; x < a.clip.left + a.clip.width; ++x) snap.push_back(t.Px(x, y));
    return snap;
  };
  cases.push_back({"T", 'T',
                   [snapshot_of](auto& p, Target& t, auto& a, auto, bool) {
                     // Copied before the draw, because a picture pixel may read a place that an
                     // earlier pixel of the same draw has already changed.
                     const std::vector<uint16_t> snap = snapshot_of(t, a);
                     blit_T(p.record.data.data(), Geo(p), a.x, a.y, a.clip.left, a.clip.top,
                            a.clip.left + a.clip.width, a.clip.top + a.clip.height, t.layer->pixels,
                            t.layer->pitch, snap.data(), snap.size());
                   },
                   [snapshot_of](auto& p, Target& t, auto& a, auto, bool) {
                     const std::vector<uint16_t> snap = snapshot_of(t, a);
                     ForVisible(p, a, [&](const RefPixel& q, int, int32_t X, int32_t Y) {
                       if (q.drawn && static_cast<size_t>(q.a) < snap.size()) t.Px(X, Y) = snap[q.a];
                     });
                   }});
  return cases;
}

}  // namespace

class BlitterMatchesReference : public ::testing::TestWithParam<size_t> {};

TEST_P(BlitterMatchesReference, OverClipsDepthsAndBothFormats) {
  const Case c = AllCases()[GetParam()];
  std::mt19937 rng(20240601 + static_cast<unsigned>(GetParam()));
  // Both globals are shared with other tests, so their values are put back after the last round.
  const bool saved = GraphicsState.use565;
  const uint16_t saved_tint = GraphicsState.HiddenTintColor;
  std::vector<uint16_t> pal(512);
  {
    for (const bool f565 : {false, true}) {
      GraphicsState.use565 = f565;
      GraphicsState.HiddenTintColor = static_cast<uint16_t>(f565 ? 0xF81F : 0x7C1F);
      for (uint16_t& e : pal) e = static_cast<uint16_t>(rng() & (f565 ? 0xFFFF : 0x7FFF));
      Target got, want;
      for (int picture = 0; picture < 20; ++picture) {
        const RandomPicture p = MakeRandomPicture(rng, c.type, f565);
        // The writer's encoding decodes back to what was meant.
        const auto decoded = ReferenceDecode(c.type, p.record.width, p.record.height, p.record.data);
        ASSERT_EQ(decoded.size(), p.truth.size());
        for (size_t i = 0; i < decoded.size(); ++i) {
          ASSERT_EQ(decoded[i].drawn, p.truth[i].drawn) << c.name << " pixel " << i;
          if (decoded[i].drawn) {
            ASSERT_EQ(decoded[i].a, p.truth[i].a) << c.name << " pixel " << i;
          }
        }
        for (int round = 0; round < 30; ++round) {
          const DrawArgs a = RandomArgs(rng, round);
          // Filled afresh every round and only then copied to want, so both draws start from the
          // same pixels and depths.
          RandomContent(rng, got, f565);
          std::memcpy(want.layer->pixels, got.layer->pixels, got.Bytes());
          c.blit(p, got, a, pal.data(), f565);
          c.reference(p, want, a, pal.data(), f565);
          // Takes in both planes of the entire layer, so a write outside the clip or an unexpected
          // depth change fails too.
          ASSERT_EQ(std::memcmp(got.layer->pixels, want.layer->pixels, got.Bytes()), 0)
              << c.name << (f565 ? " 565" : " 555") << " picture " << picture << " round " << round
              << " at " << a.x << "," << a.y << " clip " << a.clip.left << "," << a.clip.top << " "
              << a.clip.width << "x" << a.clip.height << " base " << a.base;
        }
      }
    }
  }
  GraphicsState.use565 = saved;
  GraphicsState.HiddenTintColor = saved_tint;
}

// The last argument names each test after its case; GoogleTest needs such names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Blitters, BlitterMatchesReference, ::testing::Range<size_t>(0, AllCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(AllCases()[info.param].name);
                         });

TEST(Blitters, CountingReportsVisibleAndHiddenPixels) {
  std::mt19937 rng(7);
  const bool saved = GraphicsState.use565;
  std::vector<uint16_t> pal(512, 0x1234);
  for (const bool f565 : {false, true}) {
    GraphicsState.use565 = f565;
    Target got, want;
    for (int picture = 0; picture < 20; ++picture) {
      const RandomPicture p = MakeRandomPicture(rng, 'Z', f565);
      for (int round = 0; round < 20; ++round) {
        const DrawArgs a = RandomArgs(rng, round);
        RandomContent(rng, got, f565);
        std::memcpy(want.layer->pixels, got.layer->pixels, got.Bytes());
        // No count can be -1, so it shows whether a call wrote its results: when nothing of the
        // rectangle is visible, both pairs must still be -1.
        int32_t v1 = -1, h1 = -1, v2 = -1, h2 = -1;
        blit_Z_count(p.record.data.data(), got.layer->pixels, got.layer->pitch,
                     static_cast<ptrdiff_t>(kW) * 2 * kH, pal.data(), a.x, a.y, Geo(p), a.clip, a.base,
                     &v1, &h1);
        // The counting blitter is held to the tint rule, in which tinted pixels count as visible.
        RefZ(ZRule::kTint, p, want, a, pal.data(), f565, &v2, &h2);
        ASSERT_EQ(v1, v2);
        ASSERT_EQ(h1, h2);
        ASSERT_EQ(std::memcmp(got.layer->pixels, want.layer->pixels, got.Bytes()), 0);
      }
    }
  }
  GraphicsState.use565 = saved;
}

TEST(Blitters, EdgeCases) {
  Target t;
  clear_layer(t.layer, 0);
  std::vector<uint16_t> pal(256);
  // No entry is 0, so a drawn index 0 can be told from the cleared layer.
  for (int i = 0; i < 256; ++i) pal[i] = static_cast<uint16_t>(0x100 + i);
  const BlitClip clip{10, 0, 20, 20};

  // A 16-pixel-wide X picture: run of 60 transparent, then fill 0x85 of index 7, copy 0xC2 of 7 and 0.
  const std::vector<uint8_t> x = {60, 0x85, 7, 0xC2, 7, 0, 0x7F};
  const PicGeometry g16{16, 5, 0, 0};
  // The picture has 80 pixels: 60 skipped, 5 filled and 2 copied leave 13. The last run of 127
  // goes far past them, so the blitter must stop at the picture's end.
  blit_X(x.data(), t.layer->pixels, t.layer->pitch, pal.data(), 10, 0, g16, BlitClip{0, 0, kW, kH});
  // Pixel 60 is row 3, column 12.
  EXPECT_EQ(t.Px(10 + 11, 3), 0);
  for (int i = 12; i < 16; ++i) EXPECT_EQ(t.Px(10 + i, 3), 0x107);
  EXPECT_EQ(t.Px(10 + 0, 4), 0x107);     // the fill run continues on the next row
  EXPECT_EQ(t.Px(10 + 1, 4), 0x107);     // copy run: index 7
  EXPECT_EQ(t.Px(10 + 2, 4), 0x100);     // and index 0 draws palette[0]

  // A picture wholly left of the clip draws nothing; touching it with its last column draws one.
  clear_layer(t.layer, 0);
  const std::vector<uint8_t> fill = {0x84, 9};
  const PicGeometry g4{4, 1, 0, 0};
  // At x 6 the four pixels cover columns 6..9, just short of the clip's edge at 10; at x 7 they
  // cover 7..10.
  blit_X(fill.data(), t.layer->pixels, t.layer->pitch, pal.data(), 6, 2, g4, clip);
  EXPECT_EQ(t.Px(9, 2), 0);
  blit_X(fill.data(), t.layer->pixels, t.layer->pitch, pal.data(), 7, 2, g4, clip);
  EXPECT_EQ(t.Px(10, 2), 0x109);
  EXPECT_EQ(t.Px(9, 2), 0);

  // Depth: equal depth bytes draw; a wrapped sum compares its low byte only.
  clear_layer(t.layer, 0);
  const std::vector<int16_t> one = {5};
  const std::vector<uint8_t> step = {0x20};
  const auto z = EncodeZ(1, 1, one, step);
  const ptrdiff_t zoff = static_cast<ptrdiff_t>(kW) * 2 * kH;
  t.Z(0, 0) = 0x0040;
  blit_Z(z.data(), t.layer->pixels, t.layer->pitch, zoff, pal.data(), 0, 0, PicGeometry{1, 1, 0, 0},
         BlitClip{0, 0, kW, kH}, 0x0020);
  EXPECT_EQ(t.Px(0, 0), 0x105);
  EXPECT_EQ(t.Z(0, 0), 0x0040);
  t.Z(1, 0) = 0x0015;
  blit_Z(z.data(), t.layer->pixels, t.layer->pitch, zoff, pal.data(), 1, 0, PicGeometry{1, 1, 0, 0},
         BlitClip{0, 0, kW, kH}, 0xFFF0);  // 0xFFF0 + 0x20 wraps to 0x0010 < 0x15
  EXPECT_EQ(t.Px(1, 0), 0);

  // Shadow with row depth: base 0x150 over 0x140 draws and leaves 0x40; over 0xC040 nothing.
  const bool saved = GraphicsState.use565;
  GraphicsState.use565 = true;
  const std::vector<uint8_t> s = {0x81};
  t.Px(5, 5) = 0xFFFF;
  t.Z(5, 5) = 0x0140;
  blit_S_zrow_565(s.data(), t.layer->pixels, t.layer->pitch, zoff, 5, 5, PicGeometry{1, 1, 0, 0},
                  BlitClip{0, 0, kW, kH}, 0x0150);
  // With offset 0 the single row lies at the base itself. White halves to 15, 31, 15, which is
  // 0x7BEF.
  EXPECT_EQ(t.Px(5, 5), 0x7BEF);
  EXPECT_EQ(t.Z(5, 5), 0x0040);
  t.Px(6, 5) = 0xFFFF;
  t.Z(6, 5) = 0xC040;
  blit_S_zrow_565(s.data(), t.layer->pixels, t.layer->pitch, zoff, 6, 5, PicGeometry{1, 1, 0, 0},
                  BlitClip{0, 0, kW, kH}, 0x0150);
  EXPECT_EQ(t.Px(6, 5), 0xFFFF);

  // An A pixel with opacity 8 gives exactly its colour; opacity 0 and colour 0 changes nothing.
  const std::vector<uint8_t> a = {0x88, 0x34, 0x12, 0x80, 0, 0};
  t.Px(0, 9) = 0xFFFF;
  t.Px(1, 9) = 0xABCD;
  blit_A_565(a.data(), t.layer->pixels, t.layer->pitch, 0, 9, PicGeometry{2, 1, 0, 0}, BlitClip{0, 0, kW, kH});
  EXPECT_EQ(t.Px(0, 9), 0x1234);
  EXPECT_EQ(t.Px(1, 9), 0xABCD);
  // An A stream starting with 0x00 skips 128 pixels, also when partly clipped.
  std::vector<uint8_t> a128 = {0x00, 0x88, 0x11, 0x11, 43};
  t.Px(42, 12) = 0;
  blit_A_565(a128.data(), t.layer->pixels, t.layer->pitch, 0, 10, PicGeometry{43, 4, 0, 0},
             BlitClip{2, 11, 44, 5});
  EXPECT_EQ(t.Px(128 - 2 * 43, 12), 0x1111);  // pixel 128 is row 2, column 42
  GraphicsState.use565 = saved;

  // E: byte 31 draws palette[31] over seven eighths; byte 224 draws palette[224] alone.
  std::vector<uint8_t> e = {31, 224};
  t.Px(0, 20) = 0xFFFF;
  t.Px(1, 20) = 0xFFFF;
  blit_E_565(e.data(), t.layer->pixels, t.layer->pitch, pal.data(), 0, 20, PicGeometry{2, 1, 0, 0},
             BlitClip{0, 0, kW, kH});
  // White at seven eighths is 28, 56, 28 or 0xE71C; adding 0x011F gives 0xE83B.
  EXPECT_EQ(t.Px(0, 20), static_cast<uint16_t>(scale_eighths_565(0xFFFF, 7) + pal[31]));
  EXPECT_EQ(t.Px(1, 20), pal[224]);

  // Dither pattern 2 drawn twice with a one-pixel shift covers the whole picture.
  Target shifted;
  for (Target* target : {&t, &shifted}) {
    clear_layer(target->layer, 0);
    // Earlier steps left depths behind in t. With 0 everywhere the drawn depth 10 + 0 + 1 = 11
    // wins, so just the pattern decides what shows.
    clear_layer_zbuffer(target->layer, 0);
  }
  std::vector<int16_t> idx(36, 3);
  std::vector<uint8_t> steps(36, 1);
  const auto zz = EncodeZ(6, 6, idx, steps);
  blit_Z_dither2(zz.data(), t.layer->pixels, t.layer->pitch, zoff, pal.data(), 20, 20,
                 PicGeometry{6, 6, 0, 0}, BlitClip{0, 0, kW, kH}, 10, 0);
  blit_Z_dither2(zz.data(), shifted.layer->pixels, shifted.layer->pitch, zoff, pal.data(), 21, 20,
                 PicGeometry{6, 6, 0, 0}, BlitClip{0, 0, kW, kH}, 10, 0);
  int drawn_once = 0;
  for (int py = 0; py < 6; ++py)
    for (int px = 0; px < 6; ++px) {
      // Both are read in picture coordinates, so the one-column shift swaps the pattern's two
      // halves, and exactly one of the draws must have set each pixel.
      const bool first = t.Px(20 + px, 20 + py) == 0x103, second = shifted.Px(21 + px, 20 + py) == 0x103;
      EXPECT_NE(first, second) << px << "," << py;
      drawn_once += first;
    }
  EXPECT_EQ(drawn_once, 18);

  // A float layer of width 100 with origin x 90: a 20-wide Z picture at x 0 lands in 90..99 and 0..9.
  layer16* f = create_layer_zbuffer(100, 4, "float");
  f->is_float = true;
  // A step of 0 is valid for a drawn pixel, as only an index of 0 starts a transparent run: the
  // row is coded as 4 0, twenty times over.
  std::vector<int16_t> row(20, 4);
  std::vector<uint8_t> row_steps(20, 0);
  const auto wide = EncodeZ(20, 1, row, row_steps);
  blit_Z_wrap(wide.data(), f->pixels, f->pitch, f->zbuffer_offset, pal.data(), 0, 0, PicGeometry{20, 1, 0, 0},
              BlitClip{0, 0, 100, 4}, 1, WrapTarget{90, 0, 100, 4});
  for (int x = 0; x < 100; ++x) EXPECT_EQ(f->Row(0)[x], (x >= 90 || x < 10) ? 0x104 : 0) << x;
  // This layer is not held by a Target, so it is freed by hand.
  free_layer(f);
}
