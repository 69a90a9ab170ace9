/*
 * Draws and drives the text-bearing template controls: a label, a list made of label rows with a
 * scroll bar, a combo box whose list opens on a separate form, and an edit with a blinking caret.
 * The last three split their Name in Init, and ApplyElement then measures the looks and sets up
 * the frame and child controls, so the looks and captions are usable only after it. Events change
 * an index or a text first and a later step catches up: UpdateScroll clamps the list's selection,
 * Paint copies list items and edit text into labels, and Tick places the caret and reports typed
 * changes. ToolkitState.HoverControl is shared state that marks which control holds the pointer
 * during a press.
 */
#include "toolkit/template_text_controls.h"

#include <algorithm>

#include "foundation/archive/language_setup.h"
#include "foundation/pascal.h"
#include "foundation/text/dx_font.h"
#include "foundation/uni_clipboard.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/event_routing.h"
#include "toolkit/floating_hints.h"
#include "toolkit/frame_parts.h"
#include "toolkit/images.h"
#include "toolkit/plain_controls.h"
#include "toolkit/text_markup.h"
#include "toolkit/toolkit_hooks.h"
#include "toolkit/ui_colours.h"
#include "foundation/process_helpers.h"
#include "toolkit/desktop.h"

namespace toolkit {

namespace {

// The caret is toggled once per interval, so a full on and off cycle takes at least 400 ms.
constexpr uint32_t kTextBlinkMs = 200;
// Windows virtual-key codes, to be compared with event.Key in KeyDown events only. Char events
// carry characters instead: 0x2E is Delete in the one and a full stop in the other.
constexpr int32_t kKeyPageUp = 0x21, kKeyPageDown = 0x22, kKeyEnd = 0x23, kKeyHome = 0x24;
constexpr int32_t kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28, kKeyDelete = 0x2E;

// Clears the hover only when this control still holds it, so that a late release cannot take it
// from another control.
void ReleaseTextHover(const TDXControl* c) {
  if (ToolkitState.HoverControl == c) ToolkitState.HoverControl = nullptr;
}

OElement TemplateElement(std::string_view templateName, std::string_view name) {
  OElement e;
  GetTemplateElement(templateName, name, e);
  return e;
}

// The ping colour of a server line (0x00RRGGBB).
int32_t PingColour(int32_t ms) {
  // Both limits are inclusive: 200 still gets the first colour, 201 to 400 the second, and 401
  // upwards the last.
  if (ms <= 200) return (20 << 16) | (163 << 8) | 102;
  if (ms <= 400) return (18 << 16) | (171 << 8) | 245;
  return 204;
}

}  // namespace

// --- TDXImageText ---

void TDXImageText::Init() {
  TDXControl::Init();
  // -1 stands for no background; Draw then leaves out the fill.
  BackColour = -1;
  ShowText = true;
  Wrap = false;
  VCenter = false;
}

void TDXImageText::Paint() {
  if (ShowText) Canvas->Font = Font;
}

void TDXImageText::SetText(std::u16string_view text) {
  Text = std::u16string(text);
  Invalidate();
}

void TDXImageText::SetBackColor(int32_t colour) {
  BackColour = colour;
  Invalidate();
}

std::u16string TDXImageText::GetPlainText() const { return Markup ? MarkupPlainText(Text) : Text; }

// Fills the background first, then draws either markup runs or plain text. Markup runs are placed
// at their own x on the top line, so Wrap, VCenter and the 2 pixel left inset apply to plain text
// alone.
void TDXImageText::Draw() {
  if (BackColour != -1 && !NoBack) Canvas->FillRect(Width, Height, 0, 0, BackColour);
  if (!ShowText) return;
  Canvas->Font = Font;
  if (Markup) {
    const TMarkupLayout layout =
        LayoutMarkup(Text, Colour, [this](std::u16string_view run) { return Canvas->TextWidth(run); });
    for (const TMarkupRun& run : layout.runs)
      Canvas->TextOut(run.x, 0, Width, Height, 0, run.text, run.colour, run.colour, 0);
    return;
  }
  // Centres a single line: with Height 20 and a font height of 14 the text starts at y = 3.
  const int32_t y = VCenter ? (Height - Canvas->FontHeight()) / 2 : 0;
  Canvas->TextOut(2, y, Width, Height, Wrap ? graphics::kTextWrapWide : 0, Text, Colour, Colour, 0);
}

// --- TDXImageListBox ---

TDXImageListBox::~TDXImageListBox() {
  FreeLines();
  FreeFrameParts(FramePartsKey(TemplateName(), StyleName, Suffix));
  FreeControl(ScrollBar);
}

std::string TDXImageListBox::TemplateName() const { return foundation::WideToAnsi(Template); }

// The four vectors run in parallel, entry k of each belonging to row k. They are emptied together
// because Paint indexes the icons and panels by the number of LineTexts.
void TDXImageListBox::FreeLines() {
  for (auto* c : LineTexts) FreeControl(c);
  for (auto* c : LockIcons) FreeControl(c);
  for (auto* c : DedicatedIcons) FreeControl(c);
  for (auto* c : PingPanels) FreeControl(c);
  LineTexts.clear();
  LockIcons.clear();
  DedicatedIcons.clear();
  PingPanels.clear();
}

void TDXImageListBox::Init() {
  TDXControl::Init();
  const TTemplateBinding b = ParseTemplateName(Name, false);
  Template = foundation::AnsiToWide(b.Template);
  Suffix = b.Suffix;
  // The bar's name has a template but an empty element, so the bar does not apply an element by
  // itself; ApplyElement does it once the frame height is known. The "Vsc" ending keeps its part
  // keys apart from those of the list.
  ScrollBar = NewControl<TDXImageScrollBar>(this, 0, 0, 0, 0, Template + u":|" + foundation::AnsiToWide(Suffix) + u"Vsc");
  // Scrolling moves TopIndex and leaves ItemIndex alone, so the selected row may go out of view.
  // The next UpdateScroll brings it back.
  ScrollBar->OnChange = [this](TDXControl*) {
    TopIndex = ScrollBar->Position;
    Invalidate();
  };
  LinesLook = OElement{};
  LinesLook.Height = 0;
  if (OElement e; BoundElement(b, e)) ApplyElement(e);
  Items.Clear();
  // With both at -1 the UpdateScroll below finds no change on the empty list and does not call
  // OnChange.
  ItemIndex = LastIndex = -1;
  TabStop = true;
  Resized();
  UpdateScroll();
}

// Builds the list from the outside in: the frame is measured first because its height is the
// scroll bar's length, and the bar is built before SetBounds because its width is added to the
// frame's. Without a template or style it returns early and leaves the scroll bar and row look as
// they were.
void TDXImageListBox::ApplyElement(const OElement& element) {
  NoHighlight = false;
  const std::string templateName = TemplateName();
  const bool styled = AdoptStyle(*this, templateName, StyleName, element.Style);
  FrameLook = element;
  FrameLook.Style = StyleName;
  if (!styled) return;
  MeasureFrameElement(FrameLook, true);
  ScrollLook = TemplateElement(templateName, "scroll");
  ScrollBar->ApplyElement(ScrollLook, FrameLook.Height);
  LinesLook = TemplateElement(templateName, "strings");
  BuildFrameParts(templateName, FrameLook, Suffix, false, false, this, true);
  SetBounds(FrameLook.X, FrameLook.Y, FrameLook.Width + ScrollBar->Width, std::max(FrameLook.Height, ScrollBar->Height));
  if (Items.Count() > 0) Resized();
  // The bar stands directly to the right of the frame: a frame 200 wide and a bar 16 wide give a
  // control 216 wide with the bar at x = 200.
  ScrollBar->Left = FrameLook.Width;
  ScrollBar->Top = 0;
}

// Works out the row height and count from the text style and then replaces the row controls.
// Without a text style the previous LineHeight and VisibleLines stay in use. The new rows are
// blank until Paint fills them.
void TDXImageListBox::Resized() {
  TDXControl::Resized();
  if (!LinesLook.TextStyle.empty()) {
    Canvas->Font = graphics::GetUIColor(LinesLook.TextStyle, TextColour);
    const std::string& style = LinesLook.TextStyle;
    // The highlight colour's name is the text style with its last five characters replaced by "
    // back": a style "list text" gives "list back". A style shorter than five characters gives
    // just " back".
    HiColour = GetNamedColor(style.substr(0, style.size() >= 5 ? style.size() - 5 : 0) + " back");
    // The canvas must already hold the row font here, since FontHeight measures it. A font height
    // of 14 makes rows of 16, and a 100 pixel area then holds 6 rows, with the last 4 pixels
    // unused.
    LineHeight = Canvas->FontHeight() + 2;
    VisibleLines = LineHeight > 0 ? LinesLook.Height / LineHeight : 0;
  }
  FreeLines();
  for (int32_t k = 0; k < VisibleLines; ++k) {
    const int32_t y = LinesLook.Y + k * LineHeight;
    auto* line = NewControl<TDXImageText>(this, LinesLook.X, y, LinesLook.Width, LineHeight, Name + u" TDXImageTEXT");
    line->Font = Canvas->Font;
    line->Colour = TextColour;
    line->Markup = true;
    line->NoBack = NoLineBack;
    LineTexts.push_back(line);
    // The 11 pixel markers are placed from the right edge of the row. With right = 200 the ping
    // panel covers 186 to 196, the lock 175 to 185 and the dedicated icon 162 to 172.
    const int32_t right = LinesLook.X + LinesLook.Width;
    auto* lock = NewControl<TDXImage2>(this, right - 25, y + 2, 11, 11, Name + u" TDXImage");
    lock->SetPicture("alien\\edit\\lock.tga", 255);
    lock->Hide();
    LockIcons.push_back(lock);
    auto* dedicated = NewControl<TDXImage2>(this, right - 38, y + 2, 11, 11, Name + u" TDXImage");
    dedicated->SetPicture("alien\\edit\\dedi.tga", 255);
    dedicated->Hide();
    DedicatedIcons.push_back(dedicated);
    auto* ping = NewControl<TDXColorPanel>(this, right - 14, y + 2, 11, 11, Name + u" TDXColorPanel");
    ping->CatchMouse = false;
    ping->Hide();
    PingPanels.push_back(ping);
  }
  UpdateScroll();
}

// Brings selection, scroll offset and scroll bar into agreement; code that moves ItemIndex may
// overshoot and leave the clamping to this method. An empty list ends with ItemIndex -1 and
// TopIndex 0.
void TDXImageListBox::UpdateScroll() {
  const int32_t count = Items.Count();
  // The upper limit is applied last, so that a count of 0 gives -1 instead of 0.
  ItemIndex = std::min(std::max(ItemIndex, 0), count - 1);
  TopIndex = std::min(TopIndex, ItemIndex);
  // Taken after scrolling up but before scrolling down, so OnChange may get a row beyond the
  // visible ones. With 5 visible rows, TopIndex 0 and ItemIndex 7 it gets row 7, and TopIndex then
  // becomes 3.
  const int32_t visibleRow = ItemIndex - TopIndex;
  TopIndex = std::max(TopIndex, ItemIndex - VisibleLines + 1);
  TopIndex = std::max(TopIndex, 0);
  if (ItemIndex != LastIndex) {
    LastIndex = ItemIndex;
    if (OnChange) OnChange(this, visibleRow);
  }
  if (ScrollBar) {
    ScrollBar->Min = 0;
    ScrollBar->Max = std::max(count - VisibleLines, 0);
    // Min and Max are set first because SetPosition keeps the value within them. If the position
    // changes, the bar's OnChange writes it back to TopIndex.
    ScrollBar->SetPosition(TopIndex);
  }
  if (Parent) Parent->Invalidate();
}

// Refills the fixed row controls from the items starting at TopIndex; rows past the last item
// become blank, with no highlight or markers. The markers appear only when ServerList is set, the
// hook is installed and it accepts the item's object.
void TDXImageListBox::Paint() {
  for (int32_t k = 0; k < static_cast<int32_t>(LineTexts.size()); ++k) {
    const int32_t item = TopIndex + k;
    TDXImageText* line = LineTexts[static_cast<size_t>(k)];
    const bool present = item < Items.Count();
    line->SetText(present ? Items.Get(item) : u"");
    line->SetBackColor(present && item == ItemIndex && !NoHighlight ? HiColour : -1);
    TServerListItem info;
    const bool server = present && ServerList && ToolkitHooks.server_list_item &&
                        ToolkitHooks.server_list_item(Items.GetObject(item), info);
    LockIcons[static_cast<size_t>(k)]->SetVisible(server && info.locked);
    DedicatedIcons[static_cast<size_t>(k)]->SetVisible(server && info.dedicated);
    TDXColorPanel* ping = PingPanels[static_cast<size_t>(k)];
    if (server) ping->Colour = PingColour(info.pingMs);
    ping->SetVisible(server);
  }
}

// The result is relative to TopIndex and not limited: with LinesLook.Y 4 and rows of 16, y = 40
// gives row 2, while y = -20 gives -1. A drag beyond the rows can therefore move the selection
// past the visible part, with UpdateScroll doing the clamping.
int32_t TDXImageListBox::RowAt(int32_t y) const { return LineHeight > 0 ? (y - LinesLook.Y) / LineHeight : 0; }

// A press selects the row and takes the hover; a release calls OnClick and gives the hover back.
// Keys that merely move the selection are reported as not taken.
bool TDXImageListBox::HandleEvent(TDXEvent& event) {
  const int32_t before = ItemIndex;
  switch (event.Kind) {
    case event_kind::LeftDown:
      ToolkitState.HoverControl = this;
      if (!NoFocusOnClick) SetFocus();
      ItemIndex = TopIndex + RowAt(event.Y);
      UpdateScroll();
      if ((event.Shift & shift_flag::Double) && OnDblClick) OnDblClick(this);
      return true;
    case event_kind::LeftUp:
      if (OnClick) OnClick(this, 0);
      ReleaseTextHover(this);
      return true;
    case event_kind::Move: {
      if (HoverSelect) {
        const bool overLines = event.Y >= LinesLook.Y && event.Y < LinesLook.Y + VisibleLines * LineHeight &&
                               event.X >= 0 && event.X < Width;
        // In HoverSelect mode the selection follows a free pointer, but stays put from a press
        // until its release, while this control holds the hover.
        if (!overLines || ToolkitState.HoverControl == this) return false;
      } else {
        // Without HoverSelect the pointer moves the selection only while dragging, that is while
        // the hover taken by the press is still held.
        if (ToolkitState.HoverControl != this) return false;
        if (!NoFocusOnClick) SetFocus();
      }
      ItemIndex = TopIndex + RowAt(event.Y);
      UpdateScroll();
      return true;
    }
    case event_kind::KeyDown: {
      if (!IsFocused()) return false;
      bool taken = false;
      switch (event.Key) {
        case 13:
          if (OnClick) OnClick(this, 0), taken = true;
          break;
        case 27:
          if (OnEscape) OnEscape(this, 0), taken = true;
          break;
        // A page step is one row less than the visible count, so one row stays in view: with 6
        // rows the selection moves by 5. Overshooting either end is left to UpdateScroll.
        case kKeyPageUp: ItemIndex -= VisibleLines - 1; break;
        case kKeyPageDown: ItemIndex += VisibleLines - 1; break;
        case kKeyEnd: ItemIndex = Items.Count() - 1; break;
        case kKeyHome: ItemIndex = 0; break;
        case kKeyUp: ItemIndex -= 1; break;
        case kKeyDown: ItemIndex += 1; break;
        default:
          // Jumps to the first item that starts with the letter, searching from the top each time,
          // so repeating a letter stays on the same item. The key counts as taken even when no
          // item matches.
          if (TypeSelect && ((event.Key >= 'A' && event.Key <= 'Z') || (event.Key >= 'a' && event.Key <= 'z'))) {
            const char16_t letter = static_cast<char16_t>(event.Key >= 'a' ? event.Key - 32 : event.Key);
            for (int32_t i = 0; i < Items.Count(); ++i) {
              const std::u16string& text = Items.Get(i);
              // Characters outside ASCII become 0 before the narrowing to char. Otherwise U+0141
              // would be cut to 0x41 and match the letter A.
              if (!text.empty() && foundation::UpCase(static_cast<char>(text[0] < 128 ? text[0] : 0)) == letter) {
                ItemIndex = i;
                break;
              }
            }
            taken = true;
          }
          break;
      }
      if (ItemIndex != before) UpdateScroll();
      return taken;
    }
    default: return false;
  }
}

// Empties the visible rows at once, without waiting for Paint. LastIndex is left alone, so
// UpdateScroll calls OnChange if an item had been selected.
void TDXImageListBox::Clear() {
  for (TDXImageText* line : LineTexts) line->SetText(u"");
  for (auto* c : LockIcons) c->Hide();
  for (auto* c : DedicatedIcons) c->Hide();
  for (auto* c : PingPanels) c->Hide();
  Items.Clear();
  TopIndex = 0;
  ItemIndex = -1;
  UpdateScroll();
}

std::u16string TDXImageListBox::GetSelectedText() const {
  // Items may have changed since the last UpdateScroll, so the index is checked again here.
  if (ItemIndex < 0 || ItemIndex >= Items.Count()) return {};
  return MarkupPlainText(Items.Get(ItemIndex));
}

// --- TDXImageComboBox ---

TDXImageComboBox::~TDXImageComboBox() {
  FreeLooks();
  FreeControl(CaptionText);
  FreeControl(List);
  FreeControl(DropForm);
}

void TDXImageComboBox::FreeLooks() { FreeLookParts(Template, Suffix, {&FrameLook, &ButtonLook, &ButtonClickLook}); }

void TDXImageComboBox::Init() {
  TDXControl::Init();
  ButtonPressed = false;
  // No caption label has been created yet, so this sets just the flag, which ApplyElement hands to
  // the label.
  SetTextVisible(true);
  const TTemplateBinding b = ParseTemplateName(Name, false);
  Template = b.Template;
  Suffix = b.Suffix;
  DropForm = NewDropForm(this);
  const size_t blank = Template.find(' ');
  // The list's template is in the same family as the combo's: everything up to the first blank is
  // kept and "listbox" follows. A template "blue combo" gives "blue listbox:window|" plus the
  // suffix; without a blank the name starts with "listbox".
  const std::string prefix = blank == std::string::npos ? std::string() : Template.substr(0, blank + 1);
  List = NewControl<TDXImageListBox>(DropForm, 0, 0, 0, 0,
                                     foundation::AnsiToWide(prefix + "listbox:window|" + Suffix));
  List->HoverSelect = true;
  Resized();
  List->Combo = this;
  // The list calls OnClick on a mouse release and on Enter, so both end in Pick.
  List->OnClick = [this](TDXControl*, int32_t) { Pick(); };
  TabStop = true;
  if (OElement e; BoundElement(b, e)) ApplyElement(e);
}

// Unlike the list, a combo box without a template or style throws instead of hiding itself. It may
// be applied again: the first style is kept, and old parts and caption are replaced.
void TDXImageComboBox::ApplyElement(const OElement& element) {
  if (StyleName.empty()) StyleName = element.Style;
  if (Template.empty() || StyleName.empty())
    throw foundation::EQuelError("Failed to create Combo box! - " + StyleName + " " + Template);
  // The old parts go before the new ones are built, because StyleName does not change and the
  // rebuilt looks use the same keys.
  FreeLooks();
  MakeLooks(element, StyleName, {{&FrameLook, ""}, {&ButtonLook, " db"}, {&ButtonClickLook, " db click"}});
  MeasureFrameElement(FrameLook, true);
  for (OElement* look : {&ButtonLook, &ButtonClickLook}) {
    MeasureFrameElement(*look, true);
    // The button joins the frame's right edge, so the frame has to be measured before this. The
    // look is measured once more after it has been moved. A frame of 150 and a button of 20 give a
    // button at x = 150 and a control 170 wide.
    look->X = FrameLook.Width;
    look->Y = 0;
    MeasureFrameElement(*look, true);
  }
  BuildFrameParts(Template, FrameLook, Suffix, false, false, this, true);
  for (OElement* look : {&ButtonLook, &ButtonClickLook}) BuildFrameParts(Template, *look, Suffix, false, true, this, true);
  CaptionLook = TemplateElement(Template, "caption");
  FreeControl(CaptionText);
  CaptionText = NewControl<TDXImageText>(this, CaptionLook.X, CaptionLook.Y, CaptionLook.Width, CaptionLook.Height,
                                         Name + u" Combo caption");
  CaptionText->Font = graphics::GetUIColor(CaptionLook.TextStyle, CaptionText->Colour);
  CaptionText->VCenter = true;
  CaptionText->ShowText = TextVisible;
  // The new label gets the text directly, since SetText returns early when the text equals the
  // combo's own.
  CaptionText->Text = Text;
  // The parts of both button states have been built by now; the clicked ones stay hidden until a
  // press swaps the two.
  SetFramePartsVisible(FramePartsKey(Template, ButtonClickLook.Style, Suffix), false);
  SetBounds(FrameLook.X, FrameLook.Y, FrameLook.Width + ButtonLook.Width, FrameLook.Height);
  Resized();
  Invalidate();
}

// Places the list below the combo box, or above it if it would cross the lower screen edge. The
// form starts at 0, 0 and spans the virtual screen, so screen coordinates serve as the list's
// position in it.
void TDXImageComboBox::Resized() {
  TDXControl::Resized();
  // The list does not exist until Init has created it.
  if (!List) return;
  int32_t top = ScreenTop() + Height;
  List->OpensUpward = false;
  List->SetBounds(ScreenLeft(), top, List->Width, List->Height);
  List->Resized();
  if (DropForm)
    DropForm->SetBounds(0, 0, graphics::DisplayState.VirtualScreenWidth, graphics::DisplayState.VirtualScreenHeight);
  if (top + List->Height > graphics::DisplayState.VirtualScreenHeight) {
    // For example, a combo box at y = 500 with height 20 and a list of 120 would reach 640 on a
    // screen 600 high, so the list goes to 380 instead.
    top = ScreenTop() - List->Height;
    List->Top = top;
    List->OpensUpward = true;
  }
}

void TDXImageComboBox::ToggleDrop() {
  if (!DropForm) return;
  // The combo box may have moved since the list was last open, so its place is worked out anew
  // before each opening.
  if (!DropForm->Visible) Resized();
  DropForm->SetVisible(!DropForm->Visible);
}

// A press on the frame toggles the list at once; one on the button shows the clicked look and
// toggles on release, provided the pointer is still over the button. While locked, events are
// ignored.
bool TDXImageComboBox::HandleEvent(TDXEvent& event) {
  if (Locked) return false;
  const auto onButton = [&] {
    return event.X >= ButtonLook.X && event.X < ButtonLook.X + ButtonLook.Width && event.Y >= ButtonLook.Y &&
           event.Y < ButtonLook.Y + ButtonLook.Height;
  };
  switch (event.Kind) {
    case event_kind::LeftDown:
      SetFocus();
      if (onButton()) {
        ButtonPressed = true;
        SetFramePartsVisible(FramePartsKey(Template, ButtonLook.Style, Suffix), false);
        SetFramePartsVisible(FramePartsKey(Template, ButtonClickLook.Style, Suffix), true);
        ToolkitState.HoverControl = this;
        InvalidateOwnerOf(this, false);
      } else if (event.X >= 0 && event.X < FrameLook.Width && event.Y >= 0 && event.Y < FrameLook.Height) {
        ToggleDrop();
      }
      break;
    case event_kind::LeftUp:
      if (ButtonPressed) {
        ButtonPressed = false;
        SetFramePartsVisible(FramePartsKey(Template, ButtonLook.Style, Suffix), true);
        SetFramePartsVisible(FramePartsKey(Template, ButtonClickLook.Style, Suffix), false);
        InvalidateOwnerOf(this, false);
        if (onButton()) ToggleDrop();
      }
      ReleaseTextHover(this);
      break;
    case event_kind::Move:
      if (!Enabled) break;
      // During a button press the hover is kept even when the pointer leaves the control.
      if (event.Inside || ButtonPressed) ToolkitState.HoverControl = this;
      else ReleaseTextHover(this);
      if (ToolkitState.HoverControl == this && !ToolkitState.FloatingHint && !HintText.empty()) ShowTimedHint(this, HintText);
      break;
    default: break;
  }
  return false;
}

// Takes over the list's selection and closes the form. OnChange comes last, so its handler sees
// the new Text and ItemIndex and a closed list; it is also called when the same item is picked
// again.
void TDXImageComboBox::Pick() {
  SetText(List->ItemIndex >= 0 ? List->Items.Get(List->ItemIndex) : std::u16string());
  ItemIndex = List->ItemIndex;
  DropForm->Hide();
  SetFocusTo(TabStop ? this : nullptr);
  if (OnChange) OnChange(this);
}

// Needs the caption label, so it throws before ApplyElement has run. It changes neither ItemIndex
// nor the list and does not call OnChange.
void TDXImageComboBox::SetText(std::u16string_view text) {
  if (!CaptionText) throw foundation::EQuelError("ComboBox Without Caption!!!");
  if (text == Text) return;
  Text = std::u16string(text);
  CaptionText->SetText(Text);
}

// ButtonHidden records what is on screen, so the parts are switched and the owner invalidated only
// when that differs from Locked.
void TDXImageComboBox::Paint() {
  const std::string key = FramePartsKey(Template, ButtonLook.Style, Suffix);
  if (Locked && !ButtonHidden) {
    SetFramePartsVisible(key, false);
    ButtonHidden = true;
    InvalidateOwnerOf(this, false);
  } else if (!Locked && ButtonHidden) {
    SetFramePartsVisible(key, true);
    ButtonHidden = false;
    InvalidateOwnerOf(this, false);
  }
}

void TDXImageComboBox::SetLocked(bool locked) {
  Locked = locked;
  // Records the opposite of what is wanted, which makes the next Paint act: locking sets it to
  // false, and Paint then hides the button and sets it to true.
  ButtonHidden = !locked;
}

void TDXImageComboBox::SetTextVisible(bool visible) {
  TextVisible = visible;
  if (CaptionText) CaptionText->ShowText = visible;
}

// Reaches the present label only; ApplyElement creates a new one and does not carry this colour
// over.
void TDXImageComboBox::SetCaptionBackColor(int32_t colour) {
  if (CaptionText) CaptionText->BackColour = colour;
}

// --- TDXImageEdit ---

TDXImageEdit::~TDXImageEdit() {
  FreeControl(Caret);
  FreeControl(CaptionText);
  FreeControl(Frame);
}

void TDXImageEdit::Init() {
  TDXControl::Init();
  UndoText.clear();
  Forbidden.clear();
  // A negative MaxLength limits the text by its pixel width instead of its length.
  MaxLength = MaxLines = -1;
  // -2 means that the caret has no place yet. Key handling reads a negative index as the end of
  // the text, and Tick turns it into one while the edit is enabled.
  CaretIndex = -2;
  TabStop = true;
  const TTemplateBinding b = ParseTemplateName(Name, false);
  Template = b.Template;
  Suffix = b.Suffix;
  if (OElement e; BoundElement(b, e)) ApplyElement(e);
  SetFocusTo(nullptr);
  SetText(u"");
  if (foundation::ProcessState.isJapanese) LeadBytePending = false;
}

void TDXImageEdit::ApplyElement(const OElement& element) {
  if (StyleName.empty()) StyleName = element.Style;
  FrameLook = element;
  // The template's element named by the style is read over the copy of the given element. Style is
  // set afterwards, so the name used for the lookup is also the one kept.
  GetTemplateElement(Template, StyleName, FrameLook);
  FrameLook.Style = StyleName;
  MeasureFrameElement(FrameLook, true);
  FreeControl(Frame);
  // The empty element in this name keeps the frame from applying one by itself; the look measured
  // above is handed over next, without measuring it again.
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0,
                                    foundation::AnsiToWide(Template + ":|edit" + Suffix));
  Frame->ApplyElement(FrameLook, false);
  // The edit stands at its element's place; its frame fills it from its origin.
  SetBounds(FrameLook.X, FrameLook.Y, FrameLook.Width, FrameLook.Height);
  Frame->Left = Frame->Top = 0;
  CaptionLook = TemplateElement(Template, "caption");
  int32_t colour = 0;
  foundation::TDXFont* font = graphics::GetUIColor(CaptionLook.TextStyle, colour);
  FreeControl(CaptionText);
  CaptionText = NewControl<TDXImageText>(this, CaptionLook.X + Frame->Left, CaptionLook.Y + Frame->Top,
                                         CaptionLook.Width, CaptionLook.Height, Name + u" caption");
  CaptionText->Font = font;
  CaptionText->Colour = colour;
  CaptionText->VCenter = true;
  FreeControl(Caret);
  // The caret is a label showing an underscore. PlaceCaret moves it and Tick shows and hides it.
  Caret = NewControl<TDXImageText>(this, CaptionText->Left, CaptionText->Top, 25, CaptionLook.Height, Name + u" kurzor");
  Caret->Font = font;
  Caret->Colour = colour;
  Caret->Markup = false;
  Caret->Text = u"_";
  Caret->VCenter = true;
  Caret->Hide();
}

// Changes the text from code and calls OnChange at once. ReportedText is set along with it so that
// Tick does not report the same change again. CaretIndex is untouched and may lie past the new end
// until it is next clamped.
void TDXImageEdit::SetText(std::u16string_view text) {
  if (text == Text) return;
  Text = std::u16string(text);
  ReportedText = Text;
  MaskedText.assign(Text.size(), u'*');
  if (OnChange) OnChange(this);
}

void TDXImageEdit::SetMultiLine(bool on) {
  // The label's Wrap flag is the edit's only record of being multi-line, so this has an effect
  // only once ApplyElement has created the label.
  if (CaptionText) CaptionText->Wrap = on;
}

void TDXImageEdit::Paint() {
  if (CaptionText) {
    // A prompt is shown in clear even in a masked edit; other text appears as one asterisk per
    // character.
    const std::u16string& shown = Masked && Text != PromptText ? MaskedText : Text;
    if (CaptionText->Text != shown) {
      CaptionText->SetText(shown);
      if (Parent) Parent->Invalidate();
    }
  }
  Invalidate();
}

// Decides whether a character may be inserted at the caret. It is not a pure test: in Japanese
// mode it remembers a lead byte, so it should be called once per incoming character.
bool TDXImageEdit::Accepts(char16_t c) {
  if (foundation::ProcessState.isJapanese) {
    if (LeadBytePending) {
      LeadBytePending = false;
      return false;
    }
    // These are the lead byte ranges of Shift-JIS. The lead byte and the one after it are both
    // dropped: 130 followed by 65 enters nothing, although 65 alone would be accepted. The range
    // check further down refuses blanks as well.
    if ((c >= 129 && c <= 159) || (c >= 224 && c <= 252)) {
      LeadBytePending = true;
      return false;
    }
    if (c < 33 || c > 125) return false;
  }
  if (Forbidden.find(c) != std::u16string::npos) return false;
  if (MaxLength < 0) {
    foundation::TDXFont* font = CaptionText ? CaptionText->Font : nullptr;
    // The two underscores reserve room for the caret. The character is measured at the end of the
    // text, wherever it will be inserted.
    if (FontTextWidth(font, Text + c + u"__") > Width) return false;
  } else if (static_cast<int64_t>(Text.size()) + 1 > MaxLength) {
    return false;
  }
  if (c == u' ') {
    const int32_t caret = std::clamp<int32_t>(CaretIndex < 0 ? static_cast<int32_t>(Text.size()) : CaretIndex, 0,
                                              static_cast<int32_t>(Text.size()));
    // Refuses a blank at the start of the text or right after another blank.
    if (caret == 0 || Text[static_cast<size_t>(caret - 1)] == u' ') return false;
  }
  return true;
}

// Inserts at the caret: "abc" with the caret at 1 and an x becomes "axbc" with the caret at 2.
// SetText is bypassed, so OnChange waits for Tick, and the text before the change is kept in
// UndoText for Tick to restore if it wraps to too many lines.
bool TDXImageEdit::TypeChar(char16_t c) {
  if (!Accepts(c)) return false;
  const size_t at = static_cast<size_t>(
      std::clamp<int32_t>(CaretIndex < 0 ? static_cast<int32_t>(Text.size()) : CaretIndex, 0,
                          static_cast<int32_t>(Text.size())));
  CaretIndex = static_cast<int32_t>(at) + 1;
  UndoText = Text;
  Text.insert(at, 1, c);
  MaskedText.assign(Text.size(), u'*');
  return true;
}

void TDXImageEdit::Paste() {
  std::u16string clip;
  foundation::UniClipboard.GetText(clip);
  // The pasted text replaces the text, taking each character as if it were typed.
  const std::u16string before = Text;
  Text.clear();
  CaretIndex = 0;
  // A lead byte left over from typing would swallow the first pasted character.
  LeadBytePending = false;
  for (char16_t c : clip) {
    if (MaxLength > 0 && static_cast<int32_t>(Text.size()) >= MaxLength) break;
    // Control characters are dropped, line breaks included, so pasted lines run together.
    if (c < 32) continue;
    TypeChar(c);
  }
  std::u16string pasted = std::move(Text);
  // The old text is put back first so that SetText compares against it and calls OnChange once, or
  // not at all if the result is the same.
  Text = before;
  SetText(pasted);
  CaretIndex = static_cast<int32_t>(Text.size());
  // With UndoText equal to the text, Tick does not roll the paste back to a shorter piece.
  UndoText = Text;
  Invalidate();
}

bool TDXImageEdit::HandleEvent(TDXEvent& event) {
  switch (event.Kind) {
    case event_kind::LeftDown:
      // A press outside the edit gives up the focus.
      if (!event.Inside) {
        SetFocusTo(nullptr);
        ToolkitState.HoverControl = nullptr;
      } else if (Enabled) {
        SetFocus();
        // The prompt disappears on the first press only; afterwards both the flag and the prompt
        // are cleared.
        if (ClearPrompt && !PromptText.empty() && Text == PromptText) {
          ClearPrompt = false;
          PromptText.clear();
          SetText(u"");
        }
      }
      return false;
    case event_kind::Move:
      if (Enabled) {
        if (event.Inside) ToolkitState.HoverControl = this;
        else ReleaseTextHover(this);
      }
      return false;
    case event_kind::KeyDown: {
      if (!IsFocused()) return false;
      const int32_t length = static_cast<int32_t>(Text.size());
      const int32_t caret = CaretIndex < 0 ? length : std::min(CaretIndex, length);
      switch (event.Key) {
        case 13:
          if (OnEnter) OnEnter(this, 0);
          return true;
        case kKeyEnd: CaretIndex = length; break;
        case kKeyHome: CaretIndex = 0; break;
        case kKeyLeft: CaretIndex = std::max(0, caret - 1); break;
        case kKeyRight: CaretIndex = std::min(length, caret + 1); break;
        case kKeyDelete:
          if (caret < length) {
            std::u16string t = Text;
            t.erase(static_cast<size_t>(caret), 1);
            // Delete goes through SetText and so reports at once, whereas Backspace edits Text
            // directly and leaves the report to Tick.
            SetText(t);
            CaretIndex = caret;
          }
          break;
        default: break;
      }
      Invalidate();
      return false;
    }
    case event_kind::Char: {
      const char16_t c = static_cast<char16_t>(event.Key);
      const bool ctrl = (event.Shift & shift_flag::Ctrl) != 0;
      // 22 and 3 are the control characters that Ctrl+V and Ctrl+C produce. Masked text is not
      // copied.
      if (ctrl && c == 22) {
        Paste();
        return false;
      }
      if (ctrl && c == 3) {
        if (!Masked) foundation::UniClipboard.SetText(Text);
        return false;
      }
      switch (c) {
        case 8: {
          const int32_t length = static_cast<int32_t>(Text.size());
          const int32_t caret = CaretIndex < 0 ? length : std::min(CaretIndex, length);
          if (caret > 0) {
            Text.erase(static_cast<size_t>(caret - 1), 1);
            MaskedText.assign(Text.size(), u'*');
            CaretIndex = caret - 1;
            Invalidate();
          }
          return false;
        }
        // Tab, Enter and the backquote are never typed into the text; Enter has its effect in
        // KeyDown.
        case 9:
        case 13:
        case 96: return false;
        case 27:
          if (OnEscape) OnEscape(this, 0);
          return true;
        default:
          if (TypeChar(c)) {
            // Running Tick right away takes back a character that wraps to too many lines and
            // moves the caret before the next paint.
            Tick();
            Invalidate();
          }
          return false;
      }
    }
    default: return false;
  }
}

// Puts the caret label after the width of the text before CaretIndex. Wrapped text is laid out
// again to find the caret's line, and the width is then counted from the start of that line.
void TDXImageEdit::PlaceCaret() {
  if (!Caret || !CaptionText) return;
  foundation::TDXFont* font = CaptionText->Font;
  const int32_t caret = std::clamp<int32_t>(CaretIndex, 0, static_cast<int32_t>(Text.size()));
  if (!CaptionText->Wrap || !font) {
    Caret->Left = CaptionText->Left + FontTextWidth(font, std::u16string_view(Text).substr(0, static_cast<size_t>(caret)));
    Caret->Top = CaptionText->Top;
    return;
  }
  std::vector<foundation::TWrapLine> lines;
  int32_t count = 0, widest = 0;
  // Tick wraps the same string to the same width; the two calls have to match for the line limit
  // and the caret's line to agree.
  font->WrapText(Text + u" m", CaptionText->Width, &lines, count, widest);
  // The caret's line: the last line that starts at or before it (the blanks a
  // line starts after belong to the line before).
  size_t line = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].start - 1 <= caret) line = i;
  // Line starts count from 1. If lines start at 1 and 7, caret 8 is on the second line, and the
  // width of the two characters from index 6 is measured. Limiting the start to the caret keeps
  // the length from going negative.
  const int32_t lineStart = lines.empty() ? 0 : std::min(lines[line].start - 1, caret);
  Caret->Left = CaptionText->Left +
                FontTextWidth(font, std::u16string_view(Text).substr(static_cast<size_t>(lineStart),
                                                                     static_cast<size_t>(caret - lineStart)));
  Caret->Top = CaptionText->Top + static_cast<int32_t>(line) * (FontHeight(font) + 1);
}

void TDXImageEdit::Tick() {
  if (Enabled) {
    if (CaretIndex == -2) CaretIndex = static_cast<int32_t>(Text.size());
    CaretIndex = std::clamp<int32_t>(CaretIndex, 0, static_cast<int32_t>(Text.size()));
    if (CaptionText && CaptionText->Wrap && CaptionText->Font) {
      std::vector<foundation::TWrapLine> lines;
      int32_t count = 0, widest = 0;
      CaptionText->Font->WrapText(Text + u" m", CaptionText->Width, &lines, count, widest);
      // Takes back the last typed character when it adds a line too many. MaxLines has to be set
      // for wrapped text, because any count exceeds the initial -1.
      if (count > MaxLines && Text != UndoText) {
        const int32_t caret = CaretIndex;
        SetText(UndoText);
        CaretIndex = std::max(0, caret - 1);
        // Text now equals UndoText, so the nested call does not roll back again unless an OnChange
        // handler has altered the text.
        Tick();
        return;
      }
    }
    PlaceCaret();
  } else {
    CaretIndex = -2;
  }
  const uint32_t now = ToolkitNow();
  if (IsFocused()) {
    if (now - BlinkTick >= kTextBlinkMs) {
      BlinkTick = now;
      if (Caret) Caret->SetVisible(!Caret->Visible);
      Invalidate();
    }
  } else {
    // Forgetting the position makes the caret start at the end of the text when the focus returns.
    CaretIndex = -2;
    if (Caret && Caret->Visible) Caret->Hide();
  }
  // The delay counts from the last report made here, not from the last key. With a ChangeDelay of
  // 500 and a report at 1000, a change at 1200 is reported after 1500, while one at 3000 is
  // reported at once.
  if (Text != ReportedText && now - ReportTick > ChangeDelay) {
    ReportedText = Text;
    ReportTick = now;
    Invalidate();
    if (OnChange) OnChange(this);
  }
}

}  // namespace toolkit
