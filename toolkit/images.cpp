/*
 * Shows pictures from files, from the shared surface cache and from software layers. For file
 * pictures, SetPicture or LoadFrames only names the file and its colour key in a TSurf, and Ready
 * turns that into a renderer surface when it is first needed, so without a renderer nothing is
 * drawn. Draw then tiles, stretches or cuts out the part chosen by Column and the scroll offsets.
 * Scroll bars need SetScrollBars first and are laid out by the next Resized. An animation runs
 * from Tick through Advance, with Fps 0 as its stopped state.
 */
#include "toolkit/images.h"

#include <algorithm>
#include <cstdio>

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/tga_pictures.h"
#include "toolkit/frame_parts.h"
#include "toolkit/template_controls.h"

namespace toolkit {

namespace {

// Builds the picture's texture when it has none (only with a renderer); its
// surface, or nil.
graphics::TOGL_Surface* Ready(graphics::TSurf* picture) {
  if (!picture || !graphics::DisplayState.OGL) return nullptr;
  // The surface can still be nil afterwards, so callers test the result before drawing.
  if (!picture->surface()) picture->Activate();
  return picture->surface();
}

// The file name with the letter inserted before its extension.
std::string WithSuffix(std::string_view file, char letter) {
  const size_t dot = file.rfind('.');
  const size_t slash = file.find_last_of("\\/");
  // A dot inside a folder name is no extension: with 'L', "edit\face.tga" becomes
  // "edit\faceL.tga", but "a.b\face" becomes "a.b\faceL".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::string(file) + letter;
  return std::string(file.substr(0, dot)) + letter + std::string(file.substr(dot));
}

// A name the path rules reject counts as an absent file, so a face with such a name simply has no
// caps.
bool InterfacePictureExists(std::string_view file) {
  try {
    return foundation::DataFileExists(graphics::interface_path(file), false);
  } catch (const foundation::EBadName&) {
    return false;
  }
}

}  // namespace

// --- TDXImage ---

TDXImage::~TDXImage() {
  FreeControl(HScroll);
  FreeControl(VScroll);
}

void TDXImage::Init() {
  TDXControl::Init();
  // ownPicture_ owns the surface and Picture only points to it, which lets TDXImage2 aim Picture
  // at surfaces it does not own.
  ownPicture_ = std::make_unique<graphics::TSurf>(foundation::WideToAnsi(Name) + "/ImSurf", this);
  Picture = ownPicture_.get();
}

void TDXImage::SetPicture(std::string_view file, int32_t key) {
  if (Picture) {
    Picture->SetPicture(file);
    Picture->colourKey = key;
  }
  HasPicture = true;
  Invalidate();
}

void TDXImage::DrawPicture(graphics::TSurf* picture, int32_t x, int32_t y, int32_t w, int32_t h) {
  graphics::TOGL_Surface* s = Ready(picture);
  if (!s || w <= 0 || h <= 0) return;
  if (Tiled) {
    // Copies beyond the screen are never seen: a large area is tiled only where it shows.
    w = std::min(w, std::max(0, graphics::DisplayState.VirtualScreenWidth - x));
    h = std::min(h, std::max(0, graphics::DisplayState.VirtualScreenHeight - y));
    // DrawTiled takes the height before the width. At x 700 on a screen 1024 wide, a width of 1000
    // has been cut to 324 by now.
    s->DrawTiled(static_cast<float>(x), static_cast<float>(y), h, w);
  } else if (Stretched) {
    s->DrawStretched(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
  } else {
    // With Width 32 and a picture 100 wide, Column 2 starts at 64 and shows 32 pixels, Column 3
    // starts at 96 and shows the last 4, and Column 4 is held at 100 and shows nothing.
    const int32_t sx = std::clamp(Width * Column + HPos, 0, s->width());
    const int32_t sy = std::clamp(VPos, 0, s->height());
    const int32_t cw = std::min(w, s->width() - sx), ch = std::min(h, s->height() - sy);
    if (cw > 0 && ch > 0) s->DrawRect(static_cast<float>(x), static_cast<float>(y), sx, sy, cw, ch);
  }
}

void TDXImage::Draw() {
  if (!HasPicture) return;
  DrawPicture(Picture, ScreenLeft(), ScreenTop(), Width, Height);
}

// Later calls change only which bars are wanted; the bars themselves are made once, and the next
// Resized applies the change.
void TDXImage::SetScrollBars(bool wantV, bool wantH) {
  WantVScroll = wantV;
  WantHScroll = wantH;
  if (VScroll || HScroll) return;
  VScroll = NewControl<TDXImageScrollBar>(this, 0, 0, 0, 0, Name + u" tree:|ImageVsc");
  HScroll = NewControl<TDXImageScrollBar>(this, 0, 0, 0, 0, Name + u" tree:|ImageHsc");
  // The handlers capture this image, which is sound because its destructor frees both bars.
  VScroll->OnChange = [this](TDXControl*) {
    VPos = VScroll->Position;
    Invalidate();
  };
  HScroll->OnChange = [this](TDXControl*) {
    HPos = HScroll->Position;
    Invalidate();
  };
  VScroll->Hide();
  HScroll->Hide();
}

void TDXImage::Resized() {
  TDXControl::Resized();
  if (!HScroll || !VScroll) return;
  HScroll->Hide();
  VScroll->Hide();
  const int32_t pw = Picture ? Picture->width : 0, ph = Picture ? Picture->height : 0;
  // A bar takes 16 pixels from the other direction and can so make the second bar necessary. A 300
  // x 190 picture in a 200 x 200 control needs the horizontal bar; that leaves 184 rows for 190,
  // so the vertical one is needed too.
  bool needH = pw > Width, needV = ph > Height;
  if (needH && !needV) needV = ph > Height - 16;
  if (needV && !needH) needH = pw > Width - 16;
  OElement element;
  if (needV) {
    // The vertical bar is laid out first because the horizontal bar's length depends on its width:
    // beside a bar 16 wide in a control 200 wide, 184 is left.
    GetTemplateElement("Tree", "Vscroll", element);
    VScroll->ApplyElement(element, Height);
    VScroll->Left = Width - VScroll->Width;
    VScroll->Top = 0;
    VScroll->Max = ph - Height;
  }
  if (needH) {
    GetTemplateElement("Tree", "Hscroll", element);
    HScroll->ApplyElement(element, needV ? Width - VScroll->Width : Width);
    HScroll->Left = 0;
    HScroll->Top = Height - HScroll->Height;
    HScroll->Max = pw - HScroll->Width;
  }
  if (needV && WantVScroll) VScroll->Show();
  if (needH && WantHScroll) HScroll->Show();
}

// --- TDXImage2 ---

TDXImage2::~TDXImage2() {
  // Before SetPicture, Picture is the shared blank surface, which did not come from the cache and
  // must not be released to it; cached_ tells the two apart.
  if (cached_ && graphics::DisplayState.SurfCache) graphics::DisplayState.SurfCache->Release(Picture);
}

// Skips TDXImage::Init on purpose of ownership: ownPicture_ stays empty and Picture starts on the
// shared blank surface.
void TDXImage2::Init() {
  TDXControl::Init();
  Picture = graphics::DisplayState.BlankSurf.get();
}

void TDXImage2::SetPicture(std::string_view file, int32_t key) {
  if (!graphics::DisplayState.SurfCache) return;
  // The earlier picture goes back before the next is taken, so the control holds one cache
  // reference at most and the destructor's single Release balances it.
  if (cached_) graphics::DisplayState.SurfCache->Release(Picture);
  Picture = graphics::DisplayState.SurfCache->Get(file, key);
  cached_ = true;
  HasPicture = true;
  Invalidate();
}

// --- TDXImageFace ---

TDXImageFace::~TDXImageFace() {
  delete LeftPicture;
  delete RightPicture;
}

void TDXImageFace::Init() {
  TDXImage::Init();
  LeftPicture = new graphics::TSurf(foundation::WideToAnsi(Name) + "/LeftImSurf", this);
  RightPicture = new graphics::TSurf(foundation::WideToAnsi(Name) + "/RightImSurf", this);
}

void TDXImageFace::SetPicture(std::string_view file, int32_t key) {
  const std::string left = WithSuffix(file, 'L'), right = WithSuffix(file, 'R');
  // Both flags are set anew for each file. A cap left over from an earlier file stays in its
  // TSurf, but Draw passes over it while its flag is false.
  HasLeft = InterfacePictureExists(left);
  HasRight = InterfacePictureExists(right);
  if (HasLeft) {
    LeftPicture->SetPicture(left);
    LeftPicture->colourKey = key;
    Ready(LeftPicture);
  }
  if (HasRight) {
    RightPicture->SetPicture(right);
    RightPicture->colourKey = key;
    Ready(RightPicture);
  }
  TDXImage::SetPicture(file, key);
}

void TDXImageFace::Draw() {
  if (!HasPicture) return;
  graphics::TOGL_Surface* l = HasLeft ? Ready(LeftPicture) : nullptr;
  graphics::TOGL_Surface* r = HasRight ? Ready(RightPicture) : nullptr;
  const int32_t lw = l ? l->width() : 0, rw = r ? r->width() : 0;
  graphics::TOGL_Surface* m = Ready(Picture);
  const float x = static_cast<float>(ScreenLeft()), y = static_cast<float>(ScreenTop());
  // The middle gets what the caps leave: Width 200 with caps 20 and 30 wide gives 150, starting 20
  // from the left. A missing cap counts as 0, and caps wider than the control make this negative,
  // so no middle is drawn.
  const int32_t middle =
      std::min(Width - lw - rw, std::max(0, graphics::DisplayState.VirtualScreenWidth - ScreenLeft() - lw));
  if (m && middle > 0)
    m->DrawTiled(x + static_cast<float>(lw), y, std::min(Height, graphics::DisplayState.VirtualScreenHeight), middle);
  if (l) l->DrawLowerPart(x, y, lw, Height);
  if (r) r->DrawLowerPart(x + static_cast<float>(Width - rw), y, rw, Height);
}

// --- TDXLayerImage ---

TDXLayerImage::~TDXLayerImage() { graphics::free_layer(Layer); }

void TDXLayerImage::Init() {
  TDXControl::Init();
  Layer = nullptr;
  // SetLayer reads CopyMode when it copies, so a caller wanting another scale sets it after Init
  // and before SetLayer.
  CopyMode = 5;
  OnClick = nullptr;
}

void TDXLayerImage::SetLayer(const graphics::layer16* layer) {
  // The copy has the control's size, so that must be set first. A nil layer or an empty control
  // leaves the earlier copy in place.
  if (!layer || Width <= 0 || Height <= 0) return;
  // The old copy is freed before the new one is read, so the source must not be this control's own
  // Layer.
  graphics::free_layer(Layer);
  Layer = graphics::create_layer(Width, Height, "TDXLayerImage for " + foundation::WideToAnsi(Name));
  if (CopyMode == 1) graphics::paste_layer2layer(layer, Layer);
  else graphics::ShrinkLayer(CopyMode, layer, Layer);
  if (graphics::DisplayState.OGL) Surface = std::make_unique<graphics::TOGL_Surface>(Layer->width, Layer->height, Layer->pitch, Layer->pixels);
  Ready = true;
  Invalidate();
}

void TDXLayerImage::Draw() {
  if (Ready && Surface && graphics::DisplayState.OGL)
    Surface->Draw(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()));
}

bool TDXLayerImage::HandleEvent(TDXEvent& event) {
  if (event.Kind == event_kind::LeftDown) {
    Pressed = true;
    // The click fires on the press; the release only clears Pressed.
    if (OnClick) OnClick();
    return true;
  }
  if (event.Kind == event_kind::LeftUp) {
    Pressed = false;
    return true;
  }
  return false;
}

// --- TDXAnimPanel ---

TDXAnimPanel::~TDXAnimPanel() { FreeFrames(); }

void TDXAnimPanel::Init() {
  TDXControl::Init();
  Alpha = -1;
  Once = false;
}

void TDXAnimPanel::BeforeDestroy() { FreeFrames(); }

// The pointers are set to nil, so running this from both BeforeDestroy and the destructor deletes
// each frame once.
void TDXAnimPanel::FreeFrames() {
  for (graphics::TSurf*& f : Frames) {
    delete f;
    f = nullptr;
  }
}

// BaseName, FrameCount and Alpha must be set beforehand. FrameCount is held to the 256 slots of
// Frames, and frame 7 of "walk" is read from "walk0007.tga".
void TDXAnimPanel::LoadFrames() {
  FreeFrames();
  FrameCount = std::clamp(FrameCount, 0, static_cast<int32_t>(Frames.size()));
  for (int32_t n = 0; n < FrameCount; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", n);
    auto* s = new graphics::TSurf(foundation::WideToAnsi(Name) + "Image" + std::to_string(n), this);
    s->SetPicture(BaseName + number + ".tga");
    // Alpha serves as the frames' colour key here.
    s->colourKey = Alpha;
    Frames[static_cast<size_t>(n)] = s;
  }
}

void TDXAnimPanel::ActivateFrames() {
  for (int32_t n = 0; n < FrameCount; ++n) Ready(Frames[static_cast<size_t>(n)]);
  // The panel takes its size from the first frame, so this belongs after LoadFrames; a panel
  // without frames shrinks to nothing.
  if (FrameCount > 0 && Frames[0]) {
    Width = Frames[0]->width;
    Height = Frames[0]->height;
  } else {
    Width = Height = 0;
  }
}

// Back and forth, three frames run 0 1 2 2 1 0 1 2 2: turning at the last frame costs a step,
// turning at the first does not. Once stops such a run on reaching either end by setting Fps to 0,
// so a caller must set Fps again to replay.
void TDXAnimPanel::Advance() {
  const int32_t last = FrameCount - 1;
  if (last < 0) return;
  if (PingPong) {
    if (!Forward) {
      if (Current <= 0) {
        Forward = true;
        // The limit keeps a one-frame panel on frame 0.
        Current = std::min(1, last);
      } else if (--Current == 0 && Once) {
        Fps = 0;
      }
    } else if (Current >= last) {
      Forward = false;
    } else if (++Current == last && Once) {
      Fps = 0;
    }
  } else if (Current >= last) {
    // A plain run stops one step after reaching the last frame, which therefore stays current.
    if (Once) Fps = 0;
    else Current = 0;
  } else {
    ++Current;
  }
  Invalidate();
}

void TDXAnimPanel::Tick() {
  if (Fps <= 0) return;
  const uint32_t now = ToolkitNow();
  // Unsigned subtraction stays right when the tick count wraps. Fps 30 gives a wait of 33 ms, and
  // a late Tick makes one step without catching up.
  if (now - LastTick < static_cast<uint32_t>(1000 / Fps)) return;
  LastTick = now;
  Advance();
}

void TDXAnimPanel::Paint() {
  if (Width != 0 && Fps != 0 && Parent) Parent->Invalidate();
}

void TDXAnimPanel::Draw() {
  // LastFrame on a panel without frames sets Current to -1, which ends here.
  if (Current < 0 || Current >= FrameCount) return;
  graphics::TOGL_Surface* s = Ready(Frames[static_cast<size_t>(Current)]);
  if (s) s->Draw(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()));
}

// --- TDXLoadProgress ---

TDXLoadProgress::~TDXLoadProgress() { delete Picture; }

void TDXLoadProgress::Init() {
  TDXControl::Init();
  // The destructor deletes just the surface Picture holds, so Init must run once per control.
  Picture = new graphics::TSurf("LoadProgressSurf", this);
  Picture->SetPicture("LoadingProgress.tga");
}

}  // namespace toolkit
