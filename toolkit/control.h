// The control base of the interface toolkit and the control tree.
//
// Every window, dialog, panel and widget is a TDXControl in one tree: the root is
// the desktop, its children are the top-level forms, and every other control is
// a child of a form or of another control. Children are ordered bottom to top:
// the last child is drawn last and hit-tested first.
//
// Two passes run over the tree each frame, both started by the main window's
// frame step on the desktop:
//   RenderDirtyTree (before the frame is cleared): a control whose RedrawCount is
//     not 0 runs Paint, which brings its own images and child states up to date,
//     and makes its whole subtree paint too; once a top-level form painted, every
//     form above it paints in the same pass.
//   DrawTree (after the frame is cleared): every visible control runs Draw, then
//     its children are drawn above it.
//
// Lifetime. A control is made in two steps, because Init and Resized dispatch to
// the subclass: NewControl<T>(...) constructs it (entering it at the top of its
// parent's children) and then runs Init and Resized. FreeControl (or an
// OwnedControl going out of scope) runs the destruction steps that dispatch
// (hide, release, BeforeDestroy) before deleting it. A control does not own its
// children: destroying it leaves them alive and out of the tree (their Parent
// becomes nil). Controls that build children of their own free them themselves.
// Forms are the exception (FreesChildren): the controls a form makes live as
// long as it does, so destroying one frees, after its own destructors ran,
// every control still in its subtree (release and BeforeDestroy, no hide: the
// whole subtree goes at once). The desktop does not: the forms on it belong to
// the modules that made them, which free them. Every toolkit-wide pointer that
// names a destroyed control is cleared.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/dx_event.h"

namespace foundation {
class TDXFont;
}
namespace graphics {
class TSurf;
class TOGL_Surface;
}  // namespace graphics

namespace toolkit {

class TDXControl;
class TDXDesktop;
class TDXForm;
class TDXHint;
struct TUILayout;

using TNotifyEvent = std::function<void(TDXControl* sender)>;
using TMouseEvent = std::function<void(TDXControl* sender, TDXEvent& event)>;
using TMouseHook = std::function<bool(TDXEvent& event)>;

// The drawing object of a control. Positions are relative to the control's
// screen position; colours are 0x00RRGGBB.
class TDXCanvas {
 public:
  explicit TDXCanvas(TDXControl* control);  // draws for the control

  // The shared screen text surface (the main window's back surface), nil before it exists.
  graphics::TSurf* Surface() const;
  TDXControl* Control;
  foundation::TDXFont* Font;  // the default interface font at creation; may be nil

  // A solid W x H rectangle at (X, Y); X and Y are truncated to whole pixels.
  void FillRect(int32_t W, int32_t H, float X, float Y, int32_t Colour);
  // FillRect; the extra value is not used.
  void FillRectEx(int32_t W, int32_t H, float X, float Y, int32_t Extra, int32_t Colour);
  // Text in the canvas font at (X, Y). The area's right edge is the control's left
  // edge + W (not X + W); its bottom is the control's top + Y + H, none when H is 0.
  // Flags are the surface text's (graphics::kText*).
  void TextOut(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Flags, std::u16string_view Text, int32_t Colour,
               int32_t HiColour, int32_t BoxColour);
  // A gauge bar of the value at (X, Y) of the control.
  void DrawGauge(int32_t X, int32_t Y, int32_t Height, int32_t Width, double Value);
  int32_t TextWidth(std::u16string_view Text) const;  // Pixels of the text in the canvas font.
  // The font's line height (0 without a font).
  int32_t FontHeight() const;
};

// A control of the interface tree: its bounds, children, canvas and the passes over them.
class TDXControl {
 public:
  // Steps 1-5 of the creation: bounds, lists, parent (appended at the top of its
  // children), visibility (hidden when the parent is the desktop) and canvas.
  // NewControl runs the rest (Init, Resized).
  TDXControl(TDXControl* AParent, int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight,
             std::u16string AName);
  // Zero bounds and the layout of that name (GetUIParameter); the layout applies
  // when the control's form is shown.
  TDXControl(TDXControl* AParent, std::u16string AName);
  virtual ~TDXControl();
  TDXControl(const TDXControl&) = delete;
  TDXControl& operator=(const TDXControl&) = delete;

  // --- Fields ---
  bool Visible = false;
  TUILayout* Layout = nullptr;
  std::unique_ptr<graphics::TOGL_Surface> Surface;  // the control's own image, owned
  std::vector<TDXControl*> Children;                // index 0 bottom, last top
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // relative to the parent
  bool Enabled = true;
  TDXControl* Parent = nullptr;
  TNotifyEvent OnPaint;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  std::unique_ptr<TDXCanvas> Canvas;
  bool TabStop = false;
  std::u16string Name;
  int32_t Tag = 0;
  TMouseEvent OnMouse;
  TMouseHook MouseHook;
  std::string StylePrefix;
  int32_t HelpId = 0;
  bool LeaveFake = false;
  bool ReleaseSurfacesOnHide = false;
  bool AutoFree = false;
  // Destroying the control frees the controls left in its subtree (forms, and
  // every control inside a form being destroyed) instead of leaving them out of
  // the tree.
  bool FreesChildren = false;
  std::vector<graphics::TSurf*> Surfaces;  // surfaces made with this control as owner (not owned)
  int32_t RedrawCount = 0;

  // --- Virtual operations, in slot order ---
  virtual void Init();
  virtual void BeforeDestroy() {}  // Runs before the control is destroyed.
  // RedrawCount := 1 in a window, 2 in full screen.
  virtual void Invalidate();
  virtual void Paint() {}                     // Paints the control's own image when it is dirty.
  virtual bool HandleEvent(TDXEvent& event);  // Takes an input event; true when it is used up.
  virtual void Tick() {}                      // Once a frame.
  virtual void MouseLeave() {}                // The mouse left the control.
  virtual void Resized() { Invalidate(); }    // The bounds changed.
  virtual void Draw();                        // Puts the control's image on the screen.
  virtual void AfterDrawChildren() {}         // Runs after the children were drawn.
  virtual void RenderDirtyTree();             // Paints the dirty controls of the subtree.
  virtual void DrawTree();                    // Draws the subtree, children over their parent.

  // Runs Init and Resized: the second step of the creation (NewControl calls it).
  void Created();

  // --- Showing and hiding (forms, desktop) ---
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }   // SetVisible(true).
  void Hide() { SetVisible(false); }  // SetVisible(false).

  // --- Geometry ---
  int32_t ScreenLeft() const;
  int32_t ScreenTop() const;                       // The screen position of the top, as ScreenLeft of the left edge.
  int32_t Right() const { return Left + Width; }   // The right edge in the parent.
  int32_t Bottom() const { return Top + Height; }  // The bottom edge in the parent.
  // Stores the bounds without invalidating or calling Resized.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  void BringToFront();  // Last among its siblings: drawn over them.
  void SendToBack();    // First among its siblings: drawn under them.
  // Layout = GetUIParameter(name); raises for a name ui.txt lacks.
  void SetLayoutName(std::u16string_view name);
  void ApplyLayout();   // The bounds from its layout for the current interface type.
  void RelayoutTree();  // ApplyLayout over the subtree.

  // The control's Tick, then the ticks of its visible children.
  void TickTree();
  // Focus and hover leave the subtree; surfaces drop their textures where asked;
  // OnHide runs when fireOnHide is set.
  void ReleaseSubtree(bool release, bool fireOnHide);
  void SetFocus();  // Makes the control the focused one.

  // The nearest form among the ancestors (nil when none).
  TDXForm* ParentForm() const;
  bool IsFocused() const;

  // The destruction steps that dispatch (hide, release, BeforeDestroy) and the deletion.
  void Free();
};

// Frees a control through its destruction steps; nil does nothing.
struct ControlDeleter {
  void operator()(TDXControl* control) const {
    if (control) control->Free();
  }
};
template <class T>
using OwnedControl = std::unique_ptr<T, ControlDeleter>;

// Creates a control: constructs it and runs Init and Resized. A failure in them
// frees it again and propagates.
template <class T, class... Args>
T* NewControl(Args&&... args) {
  OwnedControl<T> control(new T(std::forward<Args>(args)...));
  control->Created();
  return control.release();
}
template <class T, class... Args>
OwnedControl<T> MakeControl(Args&&... args) {
  return OwnedControl<T>(NewControl<T>(std::forward<Args>(args)...));
}
// Frees the control and sets the variable to nil.
template <class T>
void FreeControl(T*& control) {
  TDXControl* c = control;
  control = nullptr;
  if (c) c->Free();
}

// --- Toolkit-wide state ---

uint32_t ToolkitNow();

// Helpers of null fonts: 0 without one.
int32_t FontHeight(const foundation::TDXFont* font);
int32_t FontTextWidth(const foundation::TDXFont* font, std::u16string_view text);

// Every toolkit-wide pointer back at nil and the clock at the platform's (tests, a new start).
void ResetToolkitState();

// A surface made with a control as its owner joins (add) or leaves the control's
// Surfaces list; the toolkit's start installs this as the surfaces' registration hook.
void RegisterControlSurface(TDXControl* control, graphics::TSurf* surface, bool add);

}  // namespace toolkit
