// Picture controls: images (plain, shared from the surface cache, with end caps,
// from a software layer), frame animations and the loading progress bar.
//
// A picture is drawn clipped to the control, tiled over it or stretched to it.
// Column and the scroll positions select the part of the picture shown: the
// picture's source x is Width x Column plus the horizontal bar's position, its
// source y the vertical bar's position. Images made by the template frames
// (TDXImage2) share their pictures through the surface cache.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/control.h"

namespace graphics {
struct layer16;
}

namespace toolkit {

class TDXImageScrollBar;

// A picture, plain, tiled or stretched, scrolled by its own bars when it is larger.
class TDXImage : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXImage() override;
  bool WantHScroll = false, WantVScroll = false;  // scroll bars wanted across and down
  graphics::TSurf* Picture = nullptr;  // the picture shown
  int32_t Column = 0;  // the picture's column shown (a strip of frames)
  bool Tiled = false, Stretched = false;  // the picture repeats; it fills the control
  int32_t HPos = 0, VPos = 0;  // the scrolled offset
  TDXImageScrollBar* HScroll = nullptr;  // owned
  TDXImageScrollBar* VScroll = nullptr;  // owned
  bool HasPicture = false;  // a picture is set

  void Init() override;
  void Resized() override;
  void Draw() override;
  // The picture file (interface path) and its colour key (-1 none).
  virtual void SetPicture(std::string_view file, int32_t key);
  // Creates the two template scroll bars once (both hidden).
  void SetScrollBars(bool wantV, bool wantH);

 protected:
  // Draws a picture surface at (x, y) as this image draws its own.
  void DrawPicture(graphics::TSurf* picture, int32_t x, int32_t y, int32_t w, int32_t h);
  std::unique_ptr<graphics::TSurf> ownPicture_;
};

// A picture shared from the surface cache (the parts of the template frames).
class TDXImage2 : public TDXImage {
 public:
  using TDXImage::TDXImage;
  ~TDXImage2() override;
  void Init() override;
  void SetPicture(std::string_view file, int32_t key) override;

 private:
  bool cached_ = false;
};

// A picture tiled between a left and a right cap: the files with "L" and "R"
// before the extension, when the data chain holds them.
class TDXImageFace : public TDXImage {
 public:
  using TDXImage::TDXImage;
  ~TDXImageFace() override;
  graphics::TSurf* LeftPicture = nullptr;   // owned
  graphics::TSurf* RightPicture = nullptr;  // owned
  bool HasLeft = false, HasRight = false;
  void Init() override;
  void Draw() override;
  void SetPicture(std::string_view file, int32_t key) override;
};

// A copy of a software layer (reduced CopyMode times, or 1: unscaled) shown as a picture.
class TDXLayerImage : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXLayerImage() override;
  bool Pressed = false;  // the mouse is held down on it
  graphics::layer16* Layer = nullptr;  // own copy
  bool Ready = false;  // a copy is taken
  int32_t CopyMode = 5;  // how many times the copy is reduced; 1 unscaled
  std::function<void()> OnClick;

  void Init() override;
  void Paint() override { Invalidate(); }
  bool HandleEvent(TDXEvent& event) override;
  void Draw() override;
  virtual void SetLayer(const graphics::layer16* layer);  // Takes a copy of the layer (reduced by CopyMode).
};

// Frames <BaseName>0000.tga, 0001.tga, ... played at Fps, once or looping,
// forwards or back and forth.
class TDXAnimPanel : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXAnimPanel() override;
  uint32_t LastTick = 0;  // when the current frame was shown
  std::array<graphics::TSurf*, 256> Frames{};  // owned
  int32_t FrameCount = 0;  // frames loaded
  bool PingPong = false, Forward = true, Once = false;  // plays back and forth; plays forwards now; stops at the end
  int32_t Alpha = -1;  // the frames' opacity; -1 their own
  int32_t Current = 0;  // the frame shown
  std::string BaseName;  // the frames' file name without its number
  int32_t Fps = 0;  // frames per second

  void Init() override;
  void BeforeDestroy() override;
  void Paint() override;
  void Tick() override;
  void Draw() override;
  void LoadFrames();                              // Loads every frame file of BaseName.
  void ActivateFrames();                          // Makes the frames' textures.
  void FirstFrame() { Current = 0; }              // Back to the first frame.
  void LastFrame() { Current = FrameCount - 1; }  // On to the last frame.
  // One frame step as Tick makes it when a frame is due.
  void Advance();

 private:
  void FreeFrames();
};

// The loading picture shown while a game loads.
class TDXLoadProgress : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXLoadProgress() override;
  graphics::TSurf* Picture = nullptr;  // owned
  void Init() override;
  void Paint() override {}
};

}  // namespace toolkit
