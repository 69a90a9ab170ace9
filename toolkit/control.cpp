/*
 * Builds, paints, draws, places and destroys the controls of the interface tree. Children and
 * ToolkitState hold plain pointers to controls, so the constructor enters a control in its
 * parent's list and the destructor takes it out of every place that names it. Invalidate sets
 * RedrawCount, RenderDirtyTree spends it on Paint calls, and DrawTree later puts the images on the
 * screen without looking at the count. Free is the way to destroy a control, because it runs the
 * virtual steps while the subclass is still whole.
 */
#include "toolkit/control.h"

#include <algorithm>
#include <exception>

#include "foundation/engine_start.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/text/dx_font.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "platform/clock.h"
#include "toolkit/desktop.h"
#include "toolkit/floating_hints.h"
#include "toolkit/interface_parameters.h"
#include "foundation/process_helpers.h"

namespace toolkit {

TToolkitState ToolkitState;

uint32_t ToolkitNow() { return platform::TickCountMilliseconds(); }

int32_t FontHeight(const foundation::TDXFont* font) { return font ? font->HeaderValue2() : 0; }
int32_t FontTextWidth(const foundation::TDXFont* font, std::u16string_view text) {
  return font ? font->TextWidth(text) : 0;
}

// --- TDXCanvas ---

TDXCanvas::TDXCanvas(TDXControl* control) : Control(control), Font(graphics::DisplayState.UIFonts[0].get()) {}

graphics::TSurf* TDXCanvas::Surface() const { return graphics::DisplayState.BackSurf; }

void TDXCanvas::FillRect(int32_t W, int32_t H, float X, float Y, int32_t Colour) {
  if (!graphics::DisplayState.OGL) return;
  // X and Y are truncated before the screen offset is added, so a fraction lands on the same pixel
  // of the control wherever the control stands.
  graphics::OGL_FillRect(static_cast<uint32_t>(Colour), static_cast<float>(Control->ScreenLeft() + foundation::Trunc(X)),
                         static_cast<float>(Control->ScreenTop() + foundation::Trunc(Y)), static_cast<float>(W),
                         static_cast<float>(H));
}

void TDXCanvas::FillRectEx(int32_t W, int32_t H, float X, float Y, int32_t, int32_t Colour) {
  FillRect(W, H, X, Y, Colour);
}

void TDXCanvas::TextOut(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Flags, std::u16string_view Text,
                        int32_t Colour, int32_t HiColour, int32_t BoxColour) {
  graphics::TSurf* s = Surface();
  if (!s || !graphics::DisplayState.OGL || !Font) return;
  // The surface is shared by the canvases, so each call sets its own font first.
  s->font = Font;
  const int32_t left = Control->ScreenLeft(), top = Control->ScreenTop();
  // With the control's left edge at 100, X = 20 and W = 50, the text starts at 120 and its area
  // ends at 150, not 170.
  s->TextOut(left + X, top + Y, BoxColour, HiColour, Colour, Text, Flags, H == 0 ? 0 : top + Y + H, left + W);
}

void TDXCanvas::DrawGauge(int32_t X, int32_t Y, int32_t Height, int32_t Width, double Value) {
  graphics::TSurf* s = Surface();
  if (!s || !graphics::DisplayState.OGL) return;
  s->DrawGauge(Control->ScreenLeft() + X, Control->ScreenTop() + Y, Value, Height, Width);
}

int32_t TDXCanvas::TextWidth(std::u16string_view Text) const { return FontTextWidth(Font, Text); }
int32_t TDXCanvas::FontHeight() const { return toolkit::FontHeight(Font); }

// --- Creation and destruction ---

TDXControl::TDXControl(TDXControl* AParent, int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight,
                       std::u16string AName)
    : Left(ALeft), Top(ATop), Width(AWidth), Height(AHeight), Name(std::move(AName)) {
  Parent = AParent;
  // While there is no desktop, a control without a parent compares equal to it (both null) and
  // starts hidden too.
  Visible = AParent != ToolkitState.Desktop;
  Enabled = true;
  if (Parent) Parent->Children.push_back(this);
  Canvas = std::make_unique<TDXCanvas>(this);
}

TDXControl::TDXControl(TDXControl* AParent, std::u16string AName) : TDXControl(AParent, 0, 0, 0, 0, AName) {
  SetLayoutName(Name);
}

void TDXControl::Created() {
  // In the editor program only the desktop may lack a parent.
  if (foundation::ProcessState.isEditorProgram && !Parent && !dynamic_cast<TDXDesktop*>(this))
    foundation::AssertFail("", "PComponents", 1422);
  Init();
  Resized();
}

// The control must have been made with new, and the caller must not touch it afterwards.
void TDXControl::Free() {
  // A hide that raises (a form of zero size) does not stop the destruction.
  try {
    Hide();
  } catch (const std::exception&) {
  }
  ReleaseSubtree(true, false);
  // Called here and not from the destructor, where the virtual call would reach only the base
  // version.
  BeforeDestroy();
  delete this;
}

TDXControl::~TDXControl() {
  // Whatever still names the control forgets it.
  if (ToolkitState.FocusedControl == this) ToolkitState.FocusedControl = nullptr;
  if (ToolkitState.HoverControl == this) ToolkitState.HoverControl = nullptr;
  if (static_cast<TDXControl*>(ToolkitState.ActiveForm) == this) ToolkitState.ActiveForm = nullptr;
  std::erase_if(ToolkitState.FormStack, [this](TDXForm* f) { return static_cast<TDXControl*>(f) == this; });
  ForgetFloatingHint(this);
  if (static_cast<TDXControl*>(ToolkitState.Desktop) == this) ToolkitState.Desktop = nullptr;
  if (Parent) std::erase(Parent->Children, this);
  if (FreesChildren) {
    // What the subclasses' destructors did not free goes with the control, the
    // top child first, each with its own subtree.
    while (!Children.empty()) {
      TDXControl* child = Children.back();
      // The child leaves the list and loses its parent before it is deleted, so its destructor
      // does not search this list again.
      Children.pop_back();
      child->Parent = nullptr;
      // Handing the flag down makes the child free its own children in turn, until the whole
      // subtree is gone.
      child->FreesChildren = true;
      child->ReleaseSubtree(true, false);
      child->BeforeDestroy();
      delete child;
    }
  }
  // Otherwise the children stay alive, out of the tree.
  for (TDXControl* child : Children) child->Parent = nullptr;
  Children.clear();
  Canvas.reset();
  Surface.reset();
}

void TDXControl::Init() { StylePrefix.clear(); }

// The count is set, not added to, so repeated calls before a pass cost no extra paints.
void TDXControl::Invalidate() { RedrawCount = graphics::DisplayState.DisplaySettings.windowed ? 1 : 2; }

void TDXControl::Draw() {
  if (!Surface || !graphics::DisplayState.OGL) return;
  Surface->DrawLowerPart(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()), Width, Height);
}

// --- Tree passes ---

void TDXControl::RenderDirtyTree() {
  // A hidden control keeps its count and paints once it is visible again.
  if (!Visible) return;
  if (this == static_cast<TDXControl*>(ToolkitState.Desktop)) ToolkitState.PaintedThisPass = false;
  // Forms run bottom to top, so the flag affects only later ones: of A, B and C with only B dirty,
  // A is left alone while B and C paint.
  if (ToolkitState.Desktop && Parent == static_cast<TDXControl*>(ToolkitState.Desktop) && ToolkitState.PaintedThisPass)
    Invalidate();
  if (RedrawCount == 0) {
    for (size_t i = 0; i < Children.size(); ++i) Children[i]->RenderDirtyTree();
    return;
  }
  // Counted down before Paint, so an Invalidate made during Paint holds for the next pass.
  --RedrawCount;
  ToolkitState.PaintedThisPass = true;
  try {
    Paint();
  } catch (const std::exception&) {
    // A failed Paint gets one more try; a second exception leaves the pass.
    Paint();
  }
  if (OnPaint) OnPaint(this);
  // Going by index and reading the size each time keeps the loop valid when a handler adds a
  // child, which could invalidate iterators.
  for (size_t i = 0; i < Children.size(); ++i) {
    TDXControl* child = Children[i];
    // In full screen the child is set back to 2 whenever its parent paints. A parent starting at 2
    // paints in two passes; its child is then at 1 and paints in a third.
    child->Invalidate();
    child->RenderDirtyTree();
  }
}

void TDXControl::DrawTree() {
  if (!Visible) return;
  Draw();
  for (size_t i = 0; i < Children.size(); ++i) Children[i]->DrawTree();
  AfterDrawChildren();
}

void TDXControl::TickTree() {
  Tick();
  // Visibility is checked on the children only, so the control the call starts from ticks even
  // when hidden.
  for (size_t i = 0; i < Children.size(); ++i)
    if (Children[i]->Visible) Children[i]->TickTree();
}

void TDXControl::ReleaseSubtree(bool release, bool fireOnHide) {
  if (ToolkitState.FocusedControl == this) ToolkitState.FocusedControl = nullptr;
  if (ToolkitState.HoverControl == this) {
    // Cleared before MouseLeave, so the handler no longer finds this control as the hovered one.
    ToolkitState.HoverControl = nullptr;
    MouseLeave();
  }
  if (release || ReleaseSurfacesOnHide)
    for (graphics::TSurf* s : Surfaces) s->Deactivate();
  // Once one control asks for release, everything below it releases too. The children get false
  // for fireOnHide, so OnHide runs at most for the control the call started from.
  for (size_t i = 0; i < Children.size(); ++i) Children[i]->ReleaseSubtree(release || ReleaseSurfacesOnHide, false);
  if (fireOnHide && OnHide) OnHide(this);
}

// --- Geometry ---

int32_t TDXControl::ScreenLeft() const {
  int32_t x = 0;
  // The sum takes in the control and the root: 5 in a panel at 10 in a form at 100 gives 115 when
  // the root is at 0.
  for (const TDXControl* c = this; c; c = c->Parent) x += c->Left;
  return x;
}

int32_t TDXControl::ScreenTop() const {
  int32_t y = 0;
  for (const TDXControl* c = this; c; c = c->Parent) y += c->Top;
  return y;
}

void TDXControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  Left = ALeft;
  Top = ATop;
  Width = AWidth;
  Height = AHeight;
}

void TDXControl::BringToFront() {
  if (!Parent) return;
  auto& list = Parent->Children;
  auto it = std::find(list.begin(), list.end(), this);
  // Rotating keeps the siblings' order: A, B, C becomes B, C, A when A is raised.
  if (it != list.end()) std::rotate(it, it + 1, list.end());
}

void TDXControl::SendToBack() {
  if (!Parent) return;
  auto& list = Parent->Children;
  auto it = std::find(list.begin(), list.end(), this);
  // The other way round, A, B, C becomes C, A, B when C is lowered.
  if (it != list.end()) std::rotate(list.begin(), it, it + 1);
}

void TDXControl::SetLayoutName(std::u16string_view name) { Layout = GetUIParameter(foundation::WideToAnsi(name)); }

void TDXControl::ApplyLayout() {
  if (Layout) {
    // The current interface type is consulted only for layouts of more than two entries; others
    // use entry 1.
    const TUIRect& e = Layout->Count > 2 ? CurrentUIEntry(*Layout) : Layout->Entries[1];
    Left = e.Left;
    Top = e.Top;
    Width = e.Width;
    Height = e.Height;
  }
  // Runs without a layout as well, so a relayout also reaches controls with fixed bounds.
  Resized();
}

void TDXControl::RelayoutTree() {
  // The parent goes first, so a child's Resized can rely on its parent's new bounds.
  ApplyLayout();
  for (size_t i = 0; i < Children.size(); ++i) Children[i]->RelayoutTree();
}

TDXForm* TDXControl::ParentForm() const {
  // The search starts at the parent, so a form does not find itself.
  for (TDXControl* c = Parent; c; c = c->Parent)
    if (auto* f = dynamic_cast<TDXForm*>(c)) return f;
  return nullptr;
}

bool TDXControl::IsFocused() const { return ToolkitState.FocusedControl == this; }

void RegisterControlSurface(TDXControl* control, graphics::TSurf* surface, bool add) {
  if (!control || !surface) return;
  // Adding does not look for duplicates, while removing drops every copy. A surface must be taken
  // out before it dies, because ReleaseSubtree calls through these pointers.
  if (add) control->Surfaces.push_back(surface);
  else std::erase(control->Surfaces, surface);
}

// Only forgets the controls; it frees none of them.
void ResetToolkitState() {
  ToolkitState.Desktop = nullptr;
  ToolkitState.FocusedControl = nullptr;
  ToolkitState.HoverControl = nullptr;
  ToolkitState.ActiveForm = nullptr;
  ToolkitState.FormStack.clear();
  ToolkitState.FloatingHint = nullptr;
  ToolkitState.PaintedThisPass = false;
}

}  // namespace toolkit
