// Picture draw entry points: each checks the picture and the layer, reads the
// layer's clip and buffers, and picks the blitter by type letter, pixel format and
// depth mode.
#include <cstdlib>
#include <string>

#include "foundation/errors.h"
#include "graphics/layers/layers.h"
#include "graphics/pictures/blitters.h"
#include "graphics/pictures/picture_sets.h"
#include "graphics/layers/graphics_state.h"

namespace graphics {

namespace {

// Unit name handed to every assertion in these draws.
constexpr const char* kPictureDrawUnit = "U_pic2";

std::string TypeText(const char* text, char type) { return std::string(text) + type; }

// The layer's clip cut to the layer, as (left, top, width, height).
BlitClip LayerClip(const layer16& l) {
  // A clip may reach past the layer, and intersecting it with the bounds keeps the blitters inside
  // the pixel buffer. An empty intersection becomes four zeros, so no blitter receives a negative
  // width or height.
  const TRect c = RectIntersection(l.clip, l.Bounds());
  if (RectIsEmpty(c)) return BlitClip{0, 0, 0, 0};
  return BlitClip{c.Left, c.Top, RectWidth(c), RectHeight(c)};
}

// Taken only by the wrap blitters, which draw_picz uses on float layers and draw_picz_float uses
// for every draw.
WrapTarget LayerWrap(const layer16& l) {
  return WrapTarget{l.origin_x, l.origin_y, l.width, l.height};
}

PicGeometry Geometry(const TPic& p) { return PicGeometry{p.width, p.height, p.x_offset, p.y_offset}; }

// Drops the sign and keeps the low 16 bits: -5 becomes 5, and 70000 becomes 4464. A caller that
// treats negative depths differently must test the sign of the original value, as draw_picz does.
uint16_t DepthValue(int32_t depth) { return static_cast<uint16_t>(std::abs(depth)); }

}  // namespace

void TPic::draw_pic(layer16* layer, int32_t x, int32_t y, const uint16_t* palette) const {
  // The test comes before the assertions, so drawing the never-loaded placeholder does nothing
  // even with a nil layer or palette.
  if (!loaded) return;
  QUEL_ASSERT(layer != nullptr, "TPic.draw_pic: dest_layer=nil!", kPictureDrawUnit);
  QUEL_ASSERT(!layer->is_float, "TPic.draw_pic: dest_layer is float!", kPictureDrawUnit);
  // E and X data hold palette indexes, while A pixels carry their own colour and S only darkens
  // the layer, so those two may come with a nil palette.
  const bool needs_palette = type == 'E' || type == 'X';
  QUEL_ASSERT(type == 'A' || type == 'S' || needs_palette, TypeText("TPic.draw_pic: unknow typ=", type),
              kPictureDrawUnit);
  QUEL_ASSERT(!needs_palette || palette != nullptr, "TPic.draw_pic: pal=nil!", kPictureDrawUnit);
  // Sits after the assertions and before the counter: a picture without pixels must still be
  // called correctly, but it is not counted as drawn. A picture wholly outside the clip is
  // counted, since clipping is left to the blitter.
  if (!HasPixels()) return;
  ++GraphicsState.PicturesDrawnCounter;
  const BlitClip clip = LayerClip(*layer);
  const PicGeometry g = Geometry(*this);
  const uint8_t* src = data.data();
  // The type check above leaves only X for the default case. X has one blitter for both pixel
  // formats because its runs write palette colours unblended; the other three work on the colour
  // channels and need a 5-6-5 and a 5-5-5 form.
  switch (type) {
    case 'A':
      (GraphicsState.use565 ? blit_A_565 : blit_A_555)(src, layer->pixels, layer->pitch, x, y, g, clip);
      break;
    case 'E':
      (GraphicsState.use565 ? blit_E_565 : blit_E_555)(src, layer->pixels, layer->pitch, palette, x, y, g, clip);
      break;
    case 'S':
      (GraphicsState.use565 ? blit_S_565 : blit_S_555)(src, layer->pixels, layer->pitch, x, y, g, clip);
      break;
    default:
      blit_X(src, layer->pixels, layer->pitch, palette, x, y, g, clip);
      break;
  }
}

void TPic::draw_picz(layer16* layer, int32_t x, int32_t y, int32_t depth,
                     const uint16_t* palette) const {
  if (!loaded) return;
  QUEL_ASSERT(layer != nullptr, "TPic.draw_picz: dest_layer=nil!", kPictureDrawUnit);
  QUEL_ASSERT(layer->HasZBuffer(), "TPic.draw_picz: dest_layer no zbuffer", kPictureDrawUnit);
  // Read before DepthValue discards the sign. It matters only for A and Z pictures on a layer that
  // is not float; the other paths use the absolute depth alone or no depth at all.
  const bool negative = depth < 0;
  const uint16_t base = DepthValue(depth);
  const BlitClip clip = LayerClip(*layer);
  const PicGeometry g = Geometry(*this);
  const uint8_t* src = data.data();
  uint16_t* px = layer->pixels;
  const ptrdiff_t zoff = layer->zbuffer_offset;
  // Float layers accept only S and Z pictures, and their wrap blitters also need the layer's
  // origin and size. This branch returns by itself, so it repeats the pixel test and the counter
  // step.
  if (layer->is_float) {
    QUEL_ASSERT(type == 'S' || type == 'Z', TypeText("TPic.draw_picz:  float mode, unknow typ=", type),
                kPictureDrawUnit);
    QUEL_ASSERT(type != 'Z' || palette != nullptr, "TPic.draw_picz: pal=nil!", kPictureDrawUnit);
    if (!HasPixels()) return;
    ++GraphicsState.PicturesDrawnCounter;
    if (type == 'S')
      blit_S_zrow_wrap(src, px, layer->pitch, zoff, x, y, g, clip, base, LayerWrap(*layer));
    else
      blit_Z_wrap(src, px, layer->pitch, zoff, palette, x, y, g, clip, base, LayerWrap(*layer));
    return;
  }
  // E and T pictures are refused here. The palette check that follows therefore concerns only X
  // and Z.
  QUEL_ASSERT(type == 'A' || type == 'S' || type == 'X' || type == 'Z',
              TypeText("TPic.draw_picz: no float, unknow typ=", type), kPictureDrawUnit);
  QUEL_ASSERT(type == 'A' || type == 'S' || palette != nullptr, "TPic.draw_picz: pal=nil!", kPictureDrawUnit);
  if (!HasPixels()) return;
  ++GraphicsState.PicturesDrawnCounter;
  switch (type) {
    case 'A':
      // The sign picks the blitter family here, and use565 then picks the pixel format within it.
      if (negative)
        (GraphicsState.use565 ? blit_A_zflat_565 : blit_A_zflat_555)(src, px, layer->pitch, zoff, x, y, g, clip, base);
      else
        (GraphicsState.use565 ? blit_A_zrow_565 : blit_A_zrow_555)(src, px, layer->pitch, zoff, x, y, g, clip, base);
      break;
    case 'S':
      (GraphicsState.use565 ? blit_S_zrow_565 : blit_S_zrow_555)(src, px, layer->pitch, zoff, x, y, g, clip, base);
      break;
    // X data has no depth, so neither the depth nor the z-buffer offset is passed on, although the
    // layer must still have a z-buffer to get this far.
    case 'X':
      blit_X(src, px, layer->pitch, palette, x, y, g, clip);
      break;
    default:
      // The sign is tested before pic_show_hidden, so a negative depth is never drawn tinted,
      // whatever the switch says.
      if (negative)
        blit_Z_test(src, px, layer->pitch, zoff, palette, x, y, g, clip, base);
      else if (GraphicsState.pic_show_hidden)
        blit_Z_tint(src, px, layer->pitch, zoff, palette, x, y, g, clip, base);
      else
        blit_Z(src, px, layer->pitch, zoff, palette, x, y, g, clip, base);
      break;
  }
}

void TPic::draw_picz_float(layer16* layer, int32_t x, int32_t y, int32_t depth,
                           const uint16_t* palette) const {
  // Switched off before the input is examined, so even a call that draws nothing ends the tinting
  // of later draw_picz calls until pic_set_show_hidden turns it on again. Unlike the other draws,
  // this one answers bad input by returning, not by an assertion.
  GraphicsState.pic_show_hidden = false;
  // Only Z data can be read as Z, and the wrap blitter needs a depth buffer.
  if (!loaded || layer == nullptr || palette == nullptr || type != 'Z' || !HasPixels() ||
      !layer->HasZBuffer())
    return;
  ++GraphicsState.PicturesDrawnCounter;
  blit_Z_wrap(data.data(), layer->pixels, layer->pitch, layer->zbuffer_offset, palette, x, y,
              Geometry(*this), LayerClip(*layer), DepthValue(depth), LayerWrap(*layer));
}

void TPic::draw_piczup(layer16* layer, int32_t x, int32_t y, int32_t mode, int32_t depth,
                       int32_t bias, const uint16_t* palette) const {
  if (!loaded) return;
  QUEL_ASSERT(layer != nullptr, "TPic.draw_piczup: dest_layer=nil!", kPictureDrawUnit);
  QUEL_ASSERT(layer->HasZBuffer(), "TPic.draw_piczup: dest_layer no zbuffer", kPictureDrawUnit);
  QUEL_ASSERT(!layer->is_float, "TPic.draw_piczup: dest_layer is float!", kPictureDrawUnit);
  QUEL_ASSERT(type == 'Z', TypeText("TPic.draw_picup: unknow typ=", type), kPictureDrawUnit);
  QUEL_ASSERT(mode >= 1 && mode <= 4, "TPic.draw_picup: unknow mode=" + std::to_string(mode), kPictureDrawUnit);
  // Mode 4 is valid but draws nothing. It leaves before the palette check and the counter, so it
  // may come with a nil palette.
  if (mode == 4) return;
  QUEL_ASSERT(palette != nullptr, "TPic.draw_piczup: pal=nil!", kPictureDrawUnit);
  if (!HasPixels()) return;
  ++GraphicsState.PicturesDrawnCounter;
  // Only modes 1 to 3 reach this line, so the last choice stands for 3.
  auto* blit = mode == 1 ? blit_Z_dither1 : mode == 2 ? blit_Z_dither2 : blit_Z_dither3;
  blit(data.data(), layer->pixels, layer->pitch, layer->zbuffer_offset, palette, x, y,
       Geometry(*this), LayerClip(*layer), DepthValue(depth), bias);
}

void TPic::draw_picz_v(layer16* layer, int32_t x, int32_t y, int32_t& visible, int32_t& hidden,
                       int32_t depth, const uint16_t* palette) const {
  if (!loaded) return;
  QUEL_ASSERT(layer != nullptr, "TPic.draw_picz_v: dest_layer=nil!", kPictureDrawUnit);
  QUEL_ASSERT(layer->HasZBuffer(), "TPic.draw_picz_v: dest_layer no zbuffer", kPictureDrawUnit);
  QUEL_ASSERT(!layer->is_float, "TPic.draw_picz_v: dest_layer is float!", kPictureDrawUnit);
  QUEL_ASSERT(palette != nullptr, "TPic.draw_picz_v: pal=nil!", kPictureDrawUnit);
  // Cleared before the type and pixel tests, so a picture without pixels reports 0 and 0. An
  // unloaded picture has returned earlier and leaves the caller's variables as they were.
  visible = 0;
  hidden = 0;
  QUEL_ASSERT(type == 'Z', TypeText("TPic.draw_picz_v: unknow typ=", type), kPictureDrawUnit);
  if (!HasPixels()) return;
  ++GraphicsState.PicturesDrawnCounter;
  blit_Z_count(data.data(), layer->pixels, layer->pitch, layer->zbuffer_offset, palette, x, y,
               Geometry(*this), LayerClip(*layer), DepthValue(depth), &visible, &hidden);
}

void TPic::draw_pichalf(layer16* layer, int32_t x, int32_t y, const uint16_t* palette) const {
  if (!loaded) return;
  QUEL_ASSERT(layer != nullptr, "TPic.draw_pichalf: dest_layer=nil!", kPictureDrawUnit);
  QUEL_ASSERT(!layer->is_float, "TPic.draw_pichalf: dest_layer is float!", kPictureDrawUnit);
  QUEL_ASSERT(palette != nullptr, "TPic.draw_pichalf: pal=nil!", kPictureDrawUnit);
  QUEL_ASSERT(type == 'X', TypeText("TPic.draw_pichalf: unknow typ=", type), kPictureDrawUnit);
  if (!HasPixels()) return;
  ++GraphicsState.PicturesDrawnCounter;
  (GraphicsState.use565 ? blit_X_half_565 : blit_X_half_555)(data.data(), layer->pixels, layer->pitch, palette, x,
                                                y, Geometry(*this), LayerClip(*layer));
}

void TPic::draw_tr(layer16* layer, int32_t x, int32_t y) const {
  if (!loaded) return;
  QUEL_ASSERT(layer != nullptr, "TPic.draw_pic: dest_layer=nil!", kPictureDrawUnit);
  QUEL_ASSERT(!layer->is_float, "TPic.draw_pic: dest_layer is float!", kPictureDrawUnit);
  QUEL_ASSERT(type == 'T', TypeText("TPic.draw_tr: unknow typ=", type), kPictureDrawUnit);
  if (!HasPixels()) return;
  ++GraphicsState.PicturesDrawnCounter;
  const TRect clip = RectIntersection(layer->clip, layer->Bounds());
  const TRect own = GetRect(x, y);
  // Past this line the cut holds at least one pixel, which the room check below relies on.
  if (RectIsEmpty(clip) || !RectsIntersect(own, clip)) return;
  const TRect cut = RectIntersection(own, clip);
  // The set's buffer holds its largest picture; a cut of this picture always fits.
  const int64_t room = set != nullptr ? static_cast<int64_t>(set->snapshot.size()) : 0;
  QUEL_ASSERT(RectArea(cut) <= room, "draw_tr: small buffer!", kPictureDrawUnit);
  std::span<uint16_t> snapshot(set->snapshot.data(), static_cast<size_t>(RectArea(cut)));
  // The copy must be made before blit_T runs, because the blitter writes to the same layer area it
  // takes its colours from; without it, pixels already redrawn would be read again as background.
  // The buffer belongs to the set and is overwritten by each draw, and only the cut's area is
  // used: a 10 x 4 cut takes 40 words.
  paste_layer2linear_clip(layer, cut, snapshot);
  blit_T(data.data(), Geometry(*this), x, y, cut.Left, cut.Top, cut.Right, cut.Bottom,
         layer->pixels, layer->pitch, snapshot.data(), snapshot.size());
}

}  // namespace graphics
