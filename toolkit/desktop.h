// The desktop: the root of the interface's control tree, and the forms' modal state.
//
// The main window creates the desktop, shows it, asks it every frame to render
// its dirty controls and to draw its tree, and routes key, character and mouse
// messages to it. The controls themselves (and with them the event records,
// focus, capture and hit tests) are not here yet: until they are, a control is a
// named rectangle with its visibility and dirty mark, and the desktop's
// rendering, drawing and message delivery go through DesktopHooks, which stay
// empty (nothing to render, nothing to draw, messages dropped).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace toolkit {

class TDXControl {
 public:
  TDXControl(std::string name, int32_t left, int32_t top, int32_t width, int32_t height);
  virtual ~TDXControl() = default;
  TDXControl(const TDXControl&) = delete;
  TDXControl& operator=(const TDXControl&) = delete;

  virtual void Show() { visible_ = true; }
  virtual void Hide() { visible_ = false; }
  bool Visible() const { return visible_; }
  // Marks the tree for rendering into its surfaces.
  virtual void Invalidate() { dirty_ = true; }
  bool Dirty() const { return dirty_; }
  // Renders every control marked dirty into its surface.
  virtual void RenderDirty() { dirty_ = false; }
  // Draws the visible tree with the OpenGL renderer, each control's surface at its place.
  virtual void DrawTree() {}
  // New bounds, without invalidating.
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);

  const std::string& Name() const { return name_; }
  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // Freeing the control frees its whole subtree.
  bool releaseSubtree = false;

 private:
  std::string name_;
  int32_t left_, top_, width_, height_;
  bool visible_ = false;
  bool dirty_ = true;
};

class TDXDesktop : public TDXControl {
 public:
  using TDXControl::TDXControl;
  void RenderDirty() override;
  void DrawTree() override;
};

// Where the desktop's work goes until the control tree exists; empty hooks are skipped.
struct TDesktopHooks {
  std::function<void(TDXDesktop&)> renderDirty;
  std::function<void(TDXDesktop&)> drawTree;
  std::function<void(TDXDesktop&, uint32_t message, uintptr_t wParam, intptr_t lParam)> routeMessage;
};
extern TDesktopHooks DesktopHooks;

// Hands a key, character or mouse message to the control that should get it.
void RouteWindowMessage(TDXDesktop* desktop, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The part of a form the main window and the message loop look at.
class TDXForm : public TDXControl {
 public:
  using TDXControl::TDXControl;
  // Set while the form runs its modal loop: the main window then ignores closing.
  uint8_t inModalLoop = 0;
  // A modal loop run for the form ends when this is not 0.
  int32_t ModalResult = 0;
};

// The topmost shown form, nil when none is.
extern TDXForm* ActiveForm;
// True while the active form runs its modal loop.
bool ActiveFormInModalLoop();

// Milliseconds between repeated mouse moves while a scroll-bar arrow is held; 0 otherwise.
extern int32_t MouseRepeatInterval;

// Empties the hooks and clears the form and repeat state (tests, a new start).
void ResetDesktopState();

}  // namespace toolkit
