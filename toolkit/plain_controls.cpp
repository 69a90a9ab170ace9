/*
 * Implements the plain controls as event handlers that change state and call Invalidate, with the
 * drawing left to Draw. They share ToolkitState: HoverControl names the control that holds the
 * pointer, and MouseRepeatInterval makes a held scroll arrow repeat. Compound controls are wired
 * by callbacks: a list box follows its scroll bar through OnChange, and a combo box takes its
 * list's choice through OnClick and Pick. Init must run before use, since it creates the picture,
 * scroll bar, list and drop form that other methods work with.
 */
#include "toolkit/plain_controls.h"

#include <algorithm>

#include "foundation/pascal.h"
#include "foundation/text/dx_font.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/event_routing.h"
#include "toolkit/floating_hints.h"
#include "toolkit/screen_clip.h"
#include "toolkit/toolkit_hooks.h"
#include "toolkit/ui_colours.h"
#include "toolkit/desktop.h"

namespace toolkit {

namespace {

constexpr uint16_t kTextBottomLine = 128;
constexpr int32_t kRepeatMs = 50;
constexpr uint32_t kHintDelayMs = 500;
constexpr uint32_t kBlinkMs = 200;

bool IsHover(const TDXControl* c) { return ToolkitState.HoverControl == c; }
void ReleaseHover(const TDXControl* c) {
  if (ToolkitState.HoverControl == c) ToolkitState.HoverControl = nullptr;
}
void ClearStatusText() {
  if (ToolkitHooks.status_text) ToolkitHooks.status_text(u"");
}
int32_t WrappedLines(const foundation::TDXFont* font, std::u16string_view text, int32_t width) {
  if (!font) return 0;
  int32_t lines = 0, widest = 0;
  font->WrapText(text, width, nullptr, lines, widest);
  return lines;
}

}  // namespace

// Ctrl blocks just the hot key; Enter and Escape still work with it held. The comparison is exact,
// so a letter hot key has to be a capital, as in key-down codes.
bool IsButtonKey(const TDXEvent& event, char16_t hotKey, bool isDefault, bool isCancel) {
  const bool hot = !(event.Shift & shift_flag::Ctrl) && hotKey != u'#' && hotKey == event.Key;
  return hot || (isCancel && event.Key == 27) || (isDefault && event.Key == 13);
}

// The form covers the screen from 0, 0, so its children can be placed in screen coordinates. The
// owner's OnHide handler is replaced by one that keeps a bare pointer to the form, so the form
// must exist as long as the owner can be hidden.
TDXDropForm* NewDropForm(TDXControl* owner) {
  auto* form = NewControl<TDXDropForm>(ToolkitState.Desktop, 0, 0, graphics::DisplayState.VirtualScreenWidth,
                                       graphics::DisplayState.VirtualScreenHeight, u"DropForm of " + owner->Name);
  form->Owner = owner;
  owner->OnHide = [form](TDXControl*) { form->Hide(); };
  return form;
}

// --- Label ---

void TDXLabel::Init() {
  TDXControl::Init();
  Colour = 0xFFFFFF;
  HiColour = -1;
  BoxColour = 0;
  UseStyle = true;
}

// While UseStyle is on, as Init leaves it, this overwrites Colour, HiColour and BoxColour; a label
// that is to keep its own colours needs UseStyle off first.
void TDXLabel::Resized() {
  if (!UseStyle) return;
  Canvas->Font = graphics::GetUIColor(StylePrefix + "Label text", Colour);
  HiColour = GetNamedColor(StylePrefix + "Label text hi-light");
  BoxColour = GetNamedColor(StylePrefix + "Label text outline");
}

void TDXLabel::Draw() {
  const int32_t y = (TextFlags & kTextBottomLine) ? Height - Canvas->FontHeight() : 0;
  Canvas->TextOut(0, y, Width, Height, TextFlags & ~kTextBottomLine, Caption, Colour, HiColour, BoxColour);
}

void TDXLabel::SetCaption(std::u16string_view text) {
  // Comes before the equality test, so setting the same caption again still refits the label, for
  // instance after a font change.
  if (AutoSize) {
    Width = Canvas->TextWidth(Caption);
    Height = Canvas->FontHeight();
  }
  if (text == Caption) return;
  Invalidate();
  Caption = std::u16string(text);
  if (TextFlags & graphics::kTextWrapWide) {
    Height = Canvas->FontHeight() * WrappedLines(Canvas->Font, Caption, Width);
  } else if (AutoSize) {
    Width = Canvas->TextWidth(Caption);
    Height = Canvas->FontHeight();
  }
  if (!KeepParent && Parent) Parent->Invalidate();
}

bool TDXLabel::HandleEvent(TDXEvent& event) {
  if (IsHover(this) && !event.Inside) ToolkitState.HoverControl = nullptr;
  return false;
}

// --- Generic button ---

TDXGenericButton::~TDXGenericButton() { delete Picture; }

void TDXGenericButton::Init() {
  TDXControl::Init();
  Picture = new graphics::TSurf(foundation::WideToAnsi(Name) + "ImSurf", this);
}

void TDXGenericButton::Paint() {
  int32_t colour = 0;
  Canvas->Font = graphics::GetUIColor("Button text", colour);
}

// The hot key is taken from the new caption and upper-cased to match key-down codes; SetCaption
// alone leaves the old one in place.
void TDXGenericButton::SetCaptionId(int32_t id) {
  CaptionId = id;
  SetCaption(foundation::GetText(id));
  HotKey = static_cast<char16_t>(foundation::UpCase(static_cast<char>(graphics::CaptionHotkeyChar(Caption))));
  if (Visible) Invalidate();
}

void TDXGenericButton::SetCaption(std::u16string_view text) {
  Caption = std::u16string(text);
  if (TextFlags & graphics::kTextWrapWide) {
    Height = Canvas->FontHeight() * WrappedLines(Canvas->Font, Caption, Width) + 10;
    if (Parent) Parent->Invalidate();
  }
}

void TDXGenericButton::Click() {
  if (TDXForm* form = ParentForm()) form->Command(CaptionId);
}

bool TDXGenericButton::HandleEvent(TDXEvent& event) {
  switch (event.Kind) {
    case event_kind::LeftDown:
    case event_kind::LeftUp:
    case event_kind::Move: {
      // The first event inside takes the hover if no control has it, and starts the hint's clock.
      if (event.Inside && !ToolkitState.HoverControl) {
        ToolkitState.HoverControl = this;
        HoverStart = ToolkitNow();
      }
      if (!event.Inside && ToolkitState.HoverControl) {
        // A held button keeps the hover when the pointer leaves, so that it still gets the
        // release.
        if (!Down) ToolkitState.HoverControl = nullptr;
        if (HelpId != 0) ClearStatusText();
      }
      if (event.Kind == event_kind::LeftDown) {
        Down = true;
        Invalidate();
      } else if (event.Kind == event_kind::Move) {
        if (event.Inside != Hot) {
          Hot = event.Inside;
          Invalidate();
        }
      } else {
        if (KeepHot) {
          Hot = event.Inside;
        } else {
          ReleaseHover(this);
          Hot = false;
        }
        if (HelpId != 0) ClearStatusText();
        // Read before Down is cleared. Click comes last, when the button's state is settled,
        // because the form's command may change much else.
        const bool click = Down && event.Inside;
        Down = false;
        Invalidate();
        if (click) Click();
      }
      return true;
    }
    case event_kind::KeyDown:
      if (!IsButtonKey(event, HotKey, IsDefault, IsCancel)) return false;
      Click();
      return true;
    default: return false;
  }
}

// HoverStart drops to 0 once the hint is shown, so it appears once per hover, after at least 500
// ms.
void TDXGenericButton::Tick() {
  if (IsHover(this) && HoverStart != 0) {
    if (ToolkitNow() - HoverStart >= kHintDelayMs) {
      ShowFloatingHint(this, foundation::GetText(CaptionId));
      HoverStart = 0;
    }
  } else if (!IsHover(this)) {
    HoverStart = 0;
  }
}

void TDXGenericButton::MouseLeave() {
  Hot = false;
  Down = false;
  Invalidate();
}

void TDXGenericButton::Draw() {
  TDXControl::Draw();
  int32_t colour = 0;
  Canvas->Font = graphics::GetUIColor("Button text", colour);
  if (Picture->picture().empty()) {
    const bool enabled = Enabled;
    const int32_t text = enabled ? colour : GetNamedColor("Button text disable");
    const int32_t hi = GetNamedColor(enabled ? "Button text hi-light" : "Button text hi-light disable");
    Canvas->TextOut(0, 0, Width, Height, TextFlags | graphics::kTextCentre | graphics::kTextVCentre, Caption, text, hi,
                    0);
    return;
  }
  if (!graphics::DisplayState.OGL) return;
  if (!Picture->surface()) Picture->Activate();
  graphics::TOGL_Surface* s = Picture->surface();
  if (!s) return;
  // The picture holds three equal frames, side by side when Horizontal and otherwise stacked:
  // normal, hot, pressed. In a picture 300 wide the hot frame starts at 100. A button held with
  // the pointer outside shows the normal frame.
  const int frame = Hot && Down ? 2 : Hot ? 1 : 0;
  const int sx = Horizontal ? frame * (s->width() / 3) : 0;
  const int sy = Horizontal ? 0 : frame * (s->height() / 3);
  s->DrawRect(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()), sx, sy, Width, Height);
}

// --- Check box ---

void TDXCheckBox::Init() {
  TDXControl::Init();
  TabStop = true;
}

void TDXCheckBox::Paint() {
  int32_t colour = 0;
  Canvas->Font = graphics::GetUIColor("CheckBox text", colour);
}

bool TDXCheckBox::HandleEvent(TDXEvent& event) {
  if (event.Kind == event_kind::LeftDown) {
    if (TabStop) SetFocus();
    SetChecked(!Checked);
  } else if (event.Kind == event_kind::KeyDown && event.Key == 32) {
    SetChecked(!Checked);
  }
  return false;
}

void TDXCheckBox::SetChecked(bool value) {
  if (value == Checked) return;
  Checked = value;
  if (OnChange) OnChange(this);
  Invalidate();
}

// --- Scroll bar ---

void TDXScrollBar::Paint() {
  // The arrows take 16 at each end and the thumb another 16, so the thumb travels L - 48. With L
  // 148, Min 0, Max 10 and Position 5 it stands at 100 / 10 * 5 + 16 = 66. ThumbPos 0 means no
  // thumb: the bar is too short or has nothing to scroll.
  const int32_t L = Horizontal ? Width : Height;
  ThumbPos = L < 48 || Max == Min
                 ? 0
                 : static_cast<int32_t>(foundation::Round(static_cast<double>(L - 48) / (Max - Min) * Position)) + 16;
}

bool TDXScrollBar::HandleEvent(TDXEvent& event) {
  if (!Horizontal && !Vertical) return false;
  const int32_t L = Horizontal ? Width : Height;
  const int32_t pointer = Horizontal ? event.X : event.Y;
  switch (event.Kind) {
    case event_kind::LeftDown:
      if (ThumbPos != 0 && pointer >= ThumbPos && pointer < ThumbPos + 16) {
        DragState = 3;
        // The grip point within the thumb is kept so that the thumb does not jump to the pointer
        // on the first move.
        DragOffset = pointer - ThumbPos;
        ToolkitState.HoverControl = this;
        return true;
      }
      if (pointer < 16) {
        DragState = 1;
        ToolkitState.HoverControl = this;
        ToolkitState.MouseRepeatInterval = kRepeatMs;
        SetPosition(Position - 1);
        return true;
      }
      if (pointer >= L - 16) {
        DragState = 2;
        ToolkitState.HoverControl = this;
        ToolkitState.MouseRepeatInterval = kRepeatMs;
        SetPosition(Position + 1);
        return true;
      }
      return false;
    case event_kind::Move:
      // A held arrow steps on each move. Dragging reverses the sum in Paint: with L 148, a range
      // of 10 and grip 0, pointer 66 gives 10 / 100 * 50 = 5.
      if (DragState == 1) SetPosition(Position - 1);
      else if (DragState == 2) SetPosition(Position + 1);
      else if (DragState == 3 && L != 48)
        SetPosition(static_cast<int32_t>(
            foundation::Round(static_cast<double>(Max - Min) / (L - 48) * (pointer - 16 - DragOffset))));
      return DragState != 0;
    case event_kind::LeftUp:
      DragState = 0;
      ToolkitState.MouseRepeatInterval = 0;
      ReleaseHover(this);
      return false;
    default: return false;
  }
}

void TDXScrollBar::SetPosition(int32_t value) {
  value = std::max(Min, std::min(Max, value));
  if (value == Position) return;
  Position = value;
  if (OnChange) OnChange(this);
  Invalidate();
}

// --- List box ---

TDXListBox::~TDXListBox() { FreeControl(ScrollBar); }

void TDXListBox::Init() {
  TDXControl::Init();
  Items.Clear();
  BackColour = GetNamedColor("Listbox back");
  LineHeight = 16;
  ItemIndex = -1;
  LastIndex = -1;
  TabStop = true;
  ScrollBar = NewControl<TDXScrollBar>(this, 0, 0, 16, 16, u"ScrollBar(Listbox)");
  ScrollBar->Vertical = true;
  // Scrolling moves the view without touching ItemIndex; the next ClampSelection brings the
  // selection back into view.
  ScrollBar->OnChange = [this](TDXControl*) {
    TopIndex = ScrollBar->Position;
    Invalidate();
  };
  Resized();
  ClampSelection();
}

// A height of 100 and a font 14 high give lines of 16, 6 lines in view and a bar 96 high; a part
// line at the bottom is not counted.
void TDXListBox::Resized() {
  Canvas->Font = graphics::GetUIColor(StylePrefix + "Listbox text", TextColour);
  LineHeight = Canvas->FontHeight() + 2;
  VisibleLines = LineHeight > 0 ? Height / LineHeight : 0;
  if (ScrollBar) ScrollBar->SetBounds(Width - 16, 0, 16, VisibleLines * LineHeight);
  ClampSelection();
}

void TDXListBox::ClampSelection() {
  const int32_t count = Items.Count();
  // The order of the limits matters: with no items ItemIndex goes from 0 to -1 and TopIndex still
  // ends at 0. With 6 lines in view and ItemIndex 10, TopIndex is brought within 5 to 10.
  ItemIndex = std::max(ItemIndex, 0);
  ItemIndex = std::min(ItemIndex, count - 1);
  TopIndex = std::min(TopIndex, ItemIndex);
  TopIndex = std::max(TopIndex, ItemIndex - VisibleLines + 1);
  TopIndex = std::max(TopIndex, 0);
  if (ItemIndex != LastIndex) {
    // Updated before OnChange, so a handler that calls ClampSelection again does not set off a
    // second call for the same line.
    LastIndex = ItemIndex;
    if (OnChange) OnChange(this);
  }
  if (ScrollBar) {
    ScrollBar->Min = 0;
    ScrollBar->Max = std::max(count - VisibleLines, 0);
    ScrollBar->SetPosition(TopIndex);
  }
  Invalidate();
}

bool TDXListBox::HandleEvent(TDXEvent& event) {
  switch (event.Kind) {
    case event_kind::LeftDown:
    case event_kind::Move:
      if (event.Kind == event_kind::Move && !IsHover(this)) return false;
      ToolkitState.HoverControl = this;
      SetFocus();
      ItemIndex = (LineHeight > 0 ? event.Y / LineHeight : 0) + TopIndex;
      ClampSelection();
      if (event.Kind == event_kind::LeftDown && (event.Shift & shift_flag::Double) && OnDblClick) OnDblClick(this);
      return true;
    case event_kind::LeftUp:
      if (OnClick) OnClick(this, 0);
      ReleaseHover(this);
      return false;
    case event_kind::KeyDown:
      if (!IsFocused()) return false;
      switch (event.Key) {
        // Paging moves one line less than the view, so one line stays visible from page to page.
        case 0x21: ItemIndex += 1 - VisibleLines; break;  // Page Up
        case 0x22: ItemIndex += VisibleLines - 1; break;  // Page Down
        case 0x23: ItemIndex = Items.Count() - 1; break;  // End
        case 0x24: ItemIndex = 0; break;                  // Home
        case 0x26: ItemIndex -= 1; break;                 // Up
        case 0x28: ItemIndex += 1; break;                 // Down
        default:
          if (Combo) Combo->HandleEvent(event);
          break;
      }
      ClampSelection();
      return false;
    default: return false;
  }
}

void TDXListBox::Draw() {
  TScreenClip clip(ScreenLeft(), ScreenTop(), Width, Height);
  for (int32_t r = TopIndex; r < TopIndex + VisibleLines && r < Items.Count(); ++r) {
    const int32_t y = (r - TopIndex) * LineHeight;
    if (OnDrawItem) OnDrawItem(this, r, 0, y, Width, LineHeight);
    else Canvas->TextOut(2, y, Width - 16, 0, 0, Items.Get(r), TextColour, TextColour, 0);
  }
}

// --- Combo box ---

TDXComboBox::~TDXComboBox() {
  // The list goes first, while the drop form it sits on still exists.
  FreeControl(List);
  FreeControl(DropForm);
}

void TDXComboBox::Init() {
  TDXControl::Init();
  Colour1 = 0x808080;
  Colour2 = 0xFFFFFF;
  Colour3 = 0x808080;
  DropForm = NewDropForm(this);
  List = NewControl<TDXListBox>(DropForm, 0, 0, Width, 0, u"DropList of " + Name);
  Resized();
  List->Combo = this;
  List->OnClick = [this](TDXControl*, int32_t) { Pick(); };
  TabStop = true;
}

void TDXComboBox::Resized() {
  if (!List) return;
  const int32_t top = ScreenTop() + Height;
  // The list hangs just below the combo, at most 150 high and cut at the screen's bottom: with top
  // 520 on a screen 600 high it gets 80.
  List->SetBounds(ScreenLeft(), top, Width, std::min(150, graphics::DisplayState.VirtualScreenHeight - top));
  List->Resized();
}

bool TDXComboBox::HandleEvent(TDXEvent& event) {
  if (event.Kind == event_kind::LeftDown && !Locked) {
    SetFocus();
    if (DropForm) DropForm->SetVisible(!DropForm->Visible);
  }
  return false;
}

// OnChange runs on every pick, even of the line already chosen, and comes last, when the list is
// closed and Text and ItemIndex agree. With no line selected the text becomes empty.
void TDXComboBox::Pick() {
  Text = List->ItemIndex >= 0 ? foundation::WideToAnsi(List->Items.Get(List->ItemIndex)) : std::string();
  ItemIndex = List->ItemIndex;
  DropForm->Hide();
  SetFocusTo(TabStop ? this : nullptr);
  if (OnChange) OnChange(this);
}

void TDXComboBox::SetText(std::string_view text) {
  if (text == Text) return;
  Text = std::string(text);
  Invalidate();
}

// A press that reaches the form itself closes the list and is taken here; the focus returns to the
// combo if it is a tab stop, otherwise to no control.
bool TDXDropForm::HandleEvent(TDXEvent& event) {
  if (event.Kind == event_kind::LeftDown) {
    Hide();
    SetFocusTo(Owner && Owner->TabStop ? Owner : nullptr);
    return true;
  }
  return TDXForm::HandleEvent(event);
}

// --- Edit ---

void TDXEdit::Init() {
  TDXControl::Init();
  TabStop = true;
}

void TDXEdit::SetText(std::u16string_view text) {
  if (text == Text) return;
  Text = std::u16string(text);
  // Copying the text here keeps Tick from reporting it through OnChange.
  ReportedText = Text;
  Invalidate();
}

bool TDXEdit::HandleEvent(TDXEvent& event) {
  switch (event.Kind) {
    case event_kind::LeftDown: SetFocus(); return false;
    case event_kind::KeyDown:
      if (event.Key == 13) {
        if (OnEnter) OnEnter(this);
        return true;
      }
      return false;
    case event_kind::Char:
      // There is no caret position: Backspace takes the last character and typing adds at the end.
      // Tab (9) and the backquote (96) are not entered.
      if (event.Key == 8) {
        if (!Text.empty()) Text.pop_back();
      } else if (event.Key == 9 || event.Key == 96) {
        return false;
      } else {
        Text.push_back(static_cast<char16_t>(event.Key));
      }
      Invalidate();
      return false;
    default: return false;
  }
}

void TDXEdit::Tick() {
  const uint32_t now = ToolkitNow();
  if (IsFocused() && now - BlinkTick >= kBlinkMs) {
    BlinkTick = now;
    CaretOn = !CaretOn;
    Invalidate();
  }
  // ReportTick is the time of the last report, so ChangeDelay is the least gap between reports:
  // with 300 and a report at 1000, text typed at 1100 is reported on the first tick after 1300.
  if (Text != ReportedText && now - ReportTick > ChangeDelay) {
    ReportedText = Text;
    ReportTick = now;
    if (OnChange) OnChange(this);
  }
}

// --- Colour panel ---

void TDXColorPanel::Draw() { Canvas->FillRect(Width, Height, 0, 0, Colour); }

}  // namespace toolkit
