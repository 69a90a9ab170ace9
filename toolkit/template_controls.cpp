/*
 * Builds frames, buttons, check boxes and scroll bars from template elements named in the
 * control's own Name. Init parses the name, fetches the element and hands it to ApplyElement,
 * which derives one look per state by adding an ending to the style, builds the frame parts and
 * hides the looks that do not apply yet. Afterwards HandleEvent only changes state and
 * invalidates, while Paint compares that state with what is shown and switches or moves parts.
 * Parts are found by a key of template, style and suffix, and ToolkitState.HoverControl is the
 * shared record of which control holds the pointer.
 */
#include "toolkit/template_controls.h"

#include <algorithm>

#include "foundation/pascal.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/desktop.h"
#include "toolkit/event_routing.h"
#include "toolkit/frame_parts.h"
#include "toolkit/plain_controls.h"
#include "toolkit/toolkit_hooks.h"

namespace toolkit {

namespace {

constexpr int32_t kControlRepeatMs = 50;
constexpr const char* kClickSound = "Effects\\Interface\\bclick.wav";

OElement LookOf(const OElement& element, const std::string& style) {
  OElement look = element;
  look.Style = style;
  return look;
}

// The right and bottom edges are outside: a look at X 0 with Width 16 holds 15 but not 16, so
// neighbouring looks never both claim a point. A look without width or height holds nothing.
bool Inside(const OElement& look, int32_t x, int32_t y) {
  return x >= look.X && x < look.X + look.Width && y >= look.Y && y < look.Y + look.Height;
}

// Clears the shared pointer only while it still names this control, so a late leave event cannot
// take the hover from another control that has claimed it.
void ReleaseControlHover(const TDXControl* c) {
  if (ToolkitState.HoverControl == c) ToolkitState.HoverControl = nullptr;
}

}  // namespace

// Splits "Template:Element|Caption$Suffix", or "Template:Element|Suffix" when withCaption is
// false. For example "Menu:Ok|Start$2" gives Menu, Ok, Start and 2 with a caption, but the suffix
// "Start$2" without one. The first separator of each kind counts, so a caption cannot contain '$'.
// A name without a colon is a template alone and leaves HasElement unset, which makes Init skip
// ApplyElement.
TTemplateBinding ParseTemplateName(std::u16string_view name, bool withCaption) {
  TTemplateBinding b;
  const size_t colon = name.find(u':');
  if (colon == std::u16string_view::npos) {
    b.Template = foundation::WideToAnsi(name);
    return b;
  }
  b.HasElement = true;
  b.Template = foundation::WideToAnsi(name.substr(0, colon));
  const std::u16string_view rest = name.substr(colon + 1);
  const size_t bar = rest.find(u'|');
  b.Element = foundation::WideToAnsi(rest.substr(0, bar));
  if (bar == std::u16string_view::npos) return b;
  const std::u16string_view tail = rest.substr(bar + 1);
  if (!withCaption) {
    b.Suffix = foundation::WideToAnsi(tail);
    return b;
  }
  const size_t dollar = tail.find(u'$');
  b.Caption = std::u16string(tail.substr(0, dollar));
  if (dollar != std::u16string_view::npos) b.Suffix = foundation::WideToAnsi(tail.substr(dollar + 1));
  return b;
}

char16_t TemplateHotKey(std::u16string_view caption) {
  const char16_t c = graphics::CaptionHotkeyChar(caption);
  // UpCase works on a single char, so only ASCII is upper-cased; a wider character would lose its
  // high bits in the cast and is returned as it is.
  return c < 128 ? static_cast<char16_t>(foundation::UpCase(static_cast<char>(c))) : c;
}

// Falls back to the parent when there is no grandparent, and does nothing for a control without a
// parent.
void InvalidateOwnerOf(TDXControl* control, bool grandParent) {
  TDXControl* owner = control->Parent;
  if (grandParent && owner && owner->Parent) owner = owner->Parent;
  if (owner) owner->Invalidate();
}

// True means the binding names both a template and an element; the element is left untouched
// otherwise.
bool BoundElement(const TTemplateBinding& binding, OElement& element) {
  if (!binding.HasElement || binding.Template.empty() || binding.Element.empty()) return false;
  GetTemplateElement(binding.Template, binding.Element, element);
  return true;
}

// A style name that is already set wins over the element's, so applying another element later
// keeps the first style. If the template or the style is still empty, the control is disabled and
// hidden, and the caller must stop before building parts.
bool AdoptStyle(TDXControl& control, const std::string& templateName, std::string& styleName,
                const std::string& elementStyle) {
  if (styleName.empty()) styleName = elementStyle;
  if (!templateName.empty() && !styleName.empty()) return true;
  control.Enabled = false;
  control.Hide();
  return false;
}

void MakeLooks(const OElement& element, const std::string& style,
               std::initializer_list<std::pair<OElement*, const char*>> looks) {
  // Each look is a full copy of the element that differs only in style: "ok" with the ending "
  // click" becomes "ok click".
  for (const auto& [look, ending] : looks) *look = LookOf(element, style + ending);
}

// A look with an empty style was never made, so it has no parts to free. This lets destructors and
// a first ApplyElement call it without a check.
void FreeLookParts(const std::string& templateName, const std::string& suffix,
                   std::initializer_list<const OElement*> looks) {
  for (const OElement* look : looks)
    if (!look->Style.empty()) FreeFrameParts(FramePartsKey(templateName, look->Style, suffix));
}

void ShowOnlyLook(const std::string& templateName, const std::string& suffix, const OElement& shown,
                  std::initializer_list<const OElement*> looks) {
  // The shown look is recognised by its address, not its style. The caller has to pass one of the
  // listed members itself; a copy would hide them all.
  for (const OElement* look : looks) SetFramePartsVisible(FramePartsKey(templateName, look->Style, suffix), look == &shown);
}

// --- Frame ---

TDXImageFrame::~TDXImageFrame() { FreeFrameParts(FramePartsKey(Template, StyleName, Suffix)); }

void TDXImageFrame::Init() {
  TDXControl::Init();
  const TTemplateBinding b = ParseTemplateName(Name, false);
  Template = b.Template;
  Suffix = b.Suffix;
  if (OElement e; BoundElement(b, e)) ApplyElement(e, true);
}

void TDXImageFrame::ApplyElement(const OElement& element, bool measure) {
  const bool styled = AdoptStyle(*this, Template, StyleName, element.Style);
  // Element takes the adopted style even when the control is refused, but parts and bounds are set
  // only when both names are present.
  Element = LookOf(element, StyleName);
  if (!styled) return;
  BuildFrameParts(Template, Element, Suffix, measure, false, this, true);
  SetBounds(Element.X, Element.Y, Element.Width, Element.Height);
  Invalidate();
}

// --- Button ---

TDXImageButton::~TDXImageButton() { FreeLookParts(Template, Suffix, {&NormalLook, &ClickLook, &OverLook, &DisableLook}); }

void TDXImageButton::Init() {
  TDXControl::Init();
  const TTemplateBinding b = ParseTemplateName(Name, true);
  Template = b.Template;
  Suffix = b.Suffix;
  Caption = b.Caption;
  // This value stands only when the name binds no element; otherwise ApplyElement works the key
  // out again from the caption it really uses.
  HotKey = TemplateHotKey(Caption);
  if (OElement e; BoundElement(b, e)) ApplyElement(e, true);
}

void TDXImageButton::ApplyElement(const OElement& element, bool measure) {
  OElement e = element;
  // The caption from the control's name takes precedence over the template's, and both the looks
  // and the hot key are derived from the result.
  if (!Caption.empty()) e.Caption = Caption;
  if (!AdoptStyle(*this, Template, StyleName, e.Style)) return;
  // The keys come from the Style each look holds now, so this has to run before MakeLooks
  // overwrites the looks.
  FreeLookParts(Template, Suffix, {&NormalLook, &ClickLook, &OverLook, &DisableLook});
  MakeLooks(e, StyleName, {{&NormalLook, ""}, {&ClickLook, " click"}, {&OverLook, " over"}, {&DisableLook, " disable"}});
  for (OElement* look : {&NormalLook, &ClickLook, &OverLook, &DisableLook})
    BuildFrameParts(Template, *look, Suffix, measure, false, this, true);
  Left = NormalLook.X;
  Top = NormalLook.Y;
  // A normal look whose width and height add up to 9 or less does not size the button: 5 x 4 takes
  // the click look's size, 5 x 5 keeps its own.
  const OElement& sized = NormalLook.Width + NormalLook.Height > 9 ? NormalLook : ClickLook;
  Width = sized.Width;
  Height = sized.Height;
  for (const OElement* look : {&ClickLook, &OverLook, &DisableLook})
    SetFramePartsVisible(FramePartsKey(Template, look->Style, Suffix), false);
  HotKey = TemplateHotKey(e.Caption);
  // The three flags cleared together mean that the normal look is showing, which matches the parts
  // just left visible. Paint relies on this agreement to decide whether a switch is needed.
  ShownClick = ShownOver = ShownDisabled = false;
  Invalidate();
}

void TDXImageButton::ApplyTemplateElement(std::string_view templateName, std::string_view elementName,
                                          std::u16string_view caption) {
  // ApplyElement prefers the member Caption to the element's, so it is emptied to let the given
  // text through. An empty argument also replaces the template's caption.
  Caption.clear();
  Template = std::string(templateName);
  OElement e;
  GetTemplateElement(templateName, elementName, e);
  e.Caption = std::u16string(caption);
  ApplyElement(e, true);
}

void TDXImageButton::SetCommand(int32_t id) {
  CommandId = id;
  if (Visible) Invalidate();
}

// The pointer state is reset before the form runs the command, so the look no longer depends on an
// old hover or press while the form acts. A button outside a form does nothing more.
void TDXImageButton::Click() {
  Hover = false;
  MouseDown = false;
  if (TDXForm* form = ParentForm()) form->Command(CommandId);
}

void TDXImageButton::ShowLook(const OElement& look) {
  ShowOnlyLook(Template, Suffix, look, {&NormalLook, &ClickLook, &OverLook, &DisableLook});
  InvalidateOwnerOf(this, InvalidateGrandParent);
}

// Picks the look in a fixed order: disabled first, then hovered without a held button, then
// pressed or normal. The Shown flags spare repeated calls while a state lasts; without them every
// paint would switch parts and invalidate the owner again.
void TDXImageButton::Paint() {
  if (Enabled && (!Hover || MouseDown)) {
    if (Pressed) {
      if (!ShownClick || ShownOver) ShowLook(ClickLook);
      ShownClick = true;
      ShownOver = ShownDisabled = false;
    } else {
      if (ShownClick || ShownOver) ShowLook(NormalLook);
      ShownClick = ShownOver = ShownDisabled = false;
    }
  } else if (Enabled) {
    if (!ShownOver) ShowLook(OverLook);
    ShownOver = true;
    ShownClick = ShownDisabled = false;
  } else {
    if (!ShownDisabled) ShowLook(DisableLook);
    ShownDisabled = true;
    ShownOver = true;
    ShownClick = false;
  }
}

bool TDXImageButton::HandleEvent(TDXEvent& event) {
  switch (event.Kind) {
    case event_kind::LeftDown:
      // Claiming the pointer here is what lets the release count, because LeftUp does nothing
      // further while HoverControl is null.
      ToolkitState.HoverControl = this;
      Pressed = true;
      MouseDown = true;
      Invalidate();
      return true;
    case event_kind::LeftUp:
      if (!event.Inside) Hover = false;
      if (ToolkitState.HoverControl) {
        MouseDown = false;
        Pressed = false;
        Invalidate();
        // The press state and the hover are cleared before Click, so the command starts with the
        // button no longer holding the pointer. A release outside clears them too but does not
        // click.
        ToolkitState.HoverControl = nullptr;
        if (event.Inside) {
          if (ToolkitHooks.play_interface_sound) ToolkitHooks.play_interface_sound(kClickSound);
          Click();
        }
      }
      return false;
    case event_kind::Move:
      // While the button is held, Pressed follows the pointer: dragging out shows the normal look,
      // dragging back in the click look, and only a release inside clicks. The repaint is
      // requested only when something changed.
      if (MouseDown) {
        ToolkitState.HoverControl = this;
        if (Pressed != event.Inside || Hover) {
          Pressed = event.Inside;
          Hover = false;
          Invalidate();
        }
      } else if (event.Inside && !Hover) {
        Hover = true;
        ToolkitState.HoverControl = this;
        Invalidate();
      } else if (!event.Inside && Hover) {
        Hover = false;
        ReleaseControlHover(this);
        Invalidate();
      }
      return false;
    case event_kind::KeyDown:
      if (!IsButtonKey(event, HotKey, IsDefault, IsCancel)) return false;
      // A key goes straight to the command, without the click sound or the pressed look.
      Click();
      return true;
    default: return false;
  }
}

// --- Check box ---

TDXImageCheckbox::TDXImageCheckbox(TDXControl* AParent, int32_t ALeft, int32_t ATop, int32_t AWidth,
                                   int32_t AHeight, std::u16string_view Prefix, std::u16string_view ACaption,
                                   std::u16string_view ASuffix)
    : TDXControl(AParent, ALeft, ATop, AWidth, AHeight,
                 std::u16string(Prefix) + std::u16string(ACaption) + std::u16string(ASuffix)) {}

TDXImageCheckbox* NewImageCheckbox(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                                   std::u16string_view prefix, std::u16string_view caption,
                                   std::u16string_view suffix) {
  auto* box = NewControl<TDXImageCheckbox>(parent, left, top, width, height, prefix, caption, suffix);
  // The caption parsed back from the joined name ends at its first '$'. Setting it again restores
  // the full text, as with "Cost $5", which would otherwise read "Cost ".
  box->SetCaption(caption);
  return box;
}

TDXImageCheckbox::~TDXImageCheckbox() {
  FreeLookParts(Template, Suffix, {&OnLook, &NormalLook, &DisableOnLook, &DisableLook});
  FreeControl(Label);
}

void TDXImageCheckbox::Init() {
  TDXControl::Init();
  const TTemplateBinding b = ParseTemplateName(Name, true);
  Template = b.Template;
  Suffix = b.Suffix;
  Caption = b.Caption;
  // The label must exist before ApplyElement, which uses it without a null check.
  Label = NewControl<TDXLabel>(this, 0, 0, 0, 0, u"CheckText");
  if (OElement e; BoundElement(b, e)) ApplyElement(e, true);
}

// The text starts one and a half box widths from the left: a box 16 wide puts it at 24, and a
// label 60 wide makes the control 84 wide. With an empty caption the control is just the 16 of the
// box. The label is centred on the box height, so a taller label gets a negative Top.
void TDXImageCheckbox::PlaceLabel() {
  const int32_t box = static_cast<int32_t>(foundation::Round(1.5 * OnLook.Width));
  Label->Left = box;
  Label->Top = (OnLook.Height - Label->Height) / 2;
  Width = Caption.empty() ? OnLook.Width : box + Label->Width;
}

void TDXImageCheckbox::ApplyElement(const OElement& element, bool measure) {
  OElement e = element;
  const std::string textStyle = e.TextStyle;
  // The text style belongs to the label alone, so it is saved and removed before the looks are
  // copied from e.
  e.TextStyle.clear();
  if (!AdoptStyle(*this, Template, StyleName, e.Style)) return;
  FreeLookParts(Template, Suffix, {&OnLook, &NormalLook, &DisableOnLook, &DisableLook});
  MakeLooks(e, StyleName,
            {{&NormalLook, ""}, {&OnLook, " on"}, {&DisableLook, " disable"}, {&DisableOnLook, " disable on"}});
  for (OElement* look : {&NormalLook, &OnLook, &DisableLook, &DisableOnLook})
    BuildFrameParts(Template, *look, Suffix, measure, false, this, true);
  for (const OElement* look : {&OnLook, &DisableLook, &DisableOnLook})
    SetFramePartsVisible(FramePartsKey(Template, look->Style, Suffix), false);
  Label->UseStyle = false;
  Label->Canvas->Font = graphics::GetUIColor(textStyle, Label->Colour);
  Label->AutoSize = true;
  Label->SetCaption(Caption);
  Left = OnLook.X;
  Top = OnLook.Y;
  Height = OnLook.Height;
  PlaceLabel();
  // Only the unchecked look is visible now. If Checked is already set, the next Paint sees the
  // difference and shows the checked one.
  ShownChecked = false;
  Invalidate();
}

void TDXImageCheckbox::SetCaption(std::u16string_view text) {
  Caption = std::u16string(text);
  if (Label) {
    Label->SetCaption(text);
    PlaceLabel();
  }
  Invalidate();
}

void TDXImageCheckbox::SetChecked(bool value) {
  // Paint acts only when Checked and ShownChecked differ, so this forces the look to be chosen
  // again even for an unchanged value, for instance after Enabled has changed. OnChange runs only
  // on a real change, with Checked already updated.
  ShownChecked = !value;
  if (value != Checked) {
    Checked = value;
    if (OnChange) OnChange(this);
  }
  Invalidate();
}

void TDXImageCheckbox::ShowOnly(const OElement& look) {
  ShowOnlyLook(Template, Suffix, look, {&OnLook, &NormalLook, &DisableOnLook, &DisableLook});
}

void TDXImageCheckbox::Paint() {
  if (Checked && !ShownChecked) {
    ShowOnly(Enabled ? OnLook : DisableOnLook);
    ShownChecked = true;
    InvalidateOwnerOf(this, false);
  } else if (!Checked && ShownChecked) {
    ShowOnly(Enabled ? NormalLook : DisableLook);
    ShownChecked = false;
    InvalidateOwnerOf(this, false);
  }
}

// The box toggles on the press, not the release, and reports the event as unhandled in every case.
bool TDXImageCheckbox::HandleEvent(TDXEvent& event) {
  if (event.Kind == event_kind::LeftDown) {
    SetChecked(!Checked);
    if (TabStop) SetFocus();
  } else if (event.Kind == event_kind::Move && Enabled) {
    if (event.Inside) ToolkitState.HoverControl = this;
    else ReleaseControlHover(this);
  }
  return false;
}

// --- Scroll bar ---

TDXImageScrollBar::~TDXImageScrollBar() { FreeLooks(); }

std::string TDXImageScrollBar::Key(const OElement& look) const { return FramePartsKey(Template, look.Style, Suffix); }

void TDXImageScrollBar::FreeLooks() {
  FreeLookParts(Template, Suffix, {&UpLook, &UpClickLook, &SliderLook, &SliderBackLook, &DownLook, &DownClickLook});
}

void TDXImageScrollBar::Init() {
  TDXControl::Init();
  Step = 1;
  const TTemplateBinding b = ParseTemplateName(Name, false);
  Template = b.Template;
  Suffix = b.Suffix;
  if (OElement e; BoundElement(b, e)) ApplyElement(e, 0);
}

// Lays the bar out along one axis as up button, track and down button. The length is the size the
// bar should reach by repeating the track tile; 0 leaves the tile count as it is.
void TDXImageScrollBar::ApplyElement(const OElement& element, int32_t length) {
  OElement e = element;
  // The element's position becomes the bar's own, while the looks get positions inside the bar.
  // Its CountX is put aside because the track is first measured without it and may need it as the
  // tile count.
  const int32_t keptX = e.X, keptY = e.Y, keptCount = e.CountX;
  e.CountX = 0;
  // The looks need the style now, ahead of AdoptStyle, which further down settles whether the bar
  // can be used at all.
  if (StyleName.empty()) StyleName = e.Style;
  FreeLooks();
  MakeLooks(e, StyleName,
            {{&UpLook, " ub"}, {&UpClickLook, " ub click"}, {&SliderLook, " slider"}, {&SliderBackLook, " sliderback"},
             {&DownLook, " db"}, {&DownClickLook, " db click"}});

  MeasureFrameElement(SliderBackLook, true);
  const int64_t W = SliderBackLook.Width, H = SliderBackLook.Height;
  OElement& back = SliderBackLook;
  // A track picture with an area of at least 90 shows its direction by its longer side: 20 x 100
  // is vertical. A smaller one is taken as a tile repeated across its short side, so the test
  // turns round: 4 x 16 is horizontal, 16 x 4 vertical. The 64-bit product cannot overflow.
  if (W * H / 10 >= 9) {
    Horizontal = W > H;
    if (Horizontal) back.CountX = 1, back.Kind = "Middle top";
    else back.CountY = 1, back.Kind = "Left middle";
  } else {
    Horizontal = H >= W;
    if (Horizontal) back.CountX = keptCount, back.Kind = "Middle top";
    else back.CountY = keptCount, back.Kind = "Left middle";
  }
  if (!AdoptStyle(*this, Template, StyleName, e.Style)) return;
  MeasureFrameElement(back, false);
  MeasureFrameElement(SliderLook, true);
  // These offsets are added to the slider's position both when its parts are moved and when a
  // press is tested against it, so the two must stay in step.
  SliderOffsetX = SliderLook.MinX;
  SliderOffsetY = SliderLook.MinY;
  for (OElement* look : {&UpLook, &UpClickLook, &DownLook, &DownClickLook}) MeasureFrameElement(*look, true);

  // With buttons of 16 each, a tile of 8 and a length of 200, the count becomes 168 / 8 + 1 = 22.
  // It refers to a field of the track look, so it has to be written before the track is measured
  // again. A tile without size gives 0 instead of a division by zero.
  const auto grow = [&](int32_t u, int32_t d, int32_t tile, int32_t& count) {
    if (int64_t{u} + d + tile < length) {
      count = tile > 0 ? static_cast<int32_t>((int64_t{length} - u - d) / tile + 1) : 0;
      MeasureFrameElement(back, false);
    }
  };
  if (Horizontal) {
    // The larger of the normal and pressed looks sets the room for a button, so the track starts
    // clear of both.
    const int32_t u = std::max(UpLook.Width, UpClickLook.Width);
    const int32_t d = std::max(DownLook.Width, DownClickLook.Width);
    grow(u, d, back.TileW, back.CountX);
    UpLook.X = UpLook.Y = UpClickLook.X = UpClickLook.Y = 0;
    back.X = SliderLook.X = u;
    back.Y = SliderLook.Y = 0;
    DownLook.X = DownClickLook.X = u + back.Width;
    DownLook.Y = DownClickLook.Y = 0;
    Width = u + back.Width + d;
    Height = std::max(DownLook.Height, SliderLook.Height);
    TrackStart = u;
    // TrackStart and TrackEnd bound the slider's near edge, not the pointer. With u 16, a track
    // 120 wide and a slider of 20 they are 16 and 116, leaving 100 pixels of travel.
    TrackEnd = u + back.Width - SliderLook.Width;
    SliderW = SliderLook.Width;
    SliderH = std::max(SliderLook.Height, DownLook.Height);
  } else {
    // The same layout with the axes swapped.
    const int32_t u = std::max(UpLook.Height, UpClickLook.Height);
    const int32_t d = std::max(DownLook.Height, DownClickLook.Height);
    grow(u, d, back.TileH, back.CountY);
    UpLook.X = UpLook.Y = UpClickLook.X = UpClickLook.Y = 0;
    back.X = SliderLook.X = 0;
    back.Y = SliderLook.Y = u;
    DownLook.X = DownClickLook.X = 0;
    DownLook.Y = DownClickLook.Y = u + back.Height;
    Width = DownLook.Width;
    Height = u + back.Height + d;
    TrackStart = u;
    TrackEnd = u + back.Height - SliderLook.Height;
    SliderH = SliderLook.Height;
    SliderW = std::max(SliderLook.Width, DownLook.Width);
  }
  // Sizes and positions are final by now, so the parts are built without measuring again.
  BuildFrameParts(Template, back, Suffix, false, true, this, false);
  for (OElement* look : {&UpLook, &UpClickLook, &SliderLook, &DownLook, &DownClickLook})
    BuildFrameParts(Template, *look, Suffix, false, true, this, true);
  Left = keptX;
  Top = keptY;
  SetFramePartsVisible(Key(UpClickLook), false);
  SetFramePartsVisible(Key(DownClickLook), false);
  ButtonsPressed = false;
  SliderShown = true;
  // For an ordinary range the slider starts hidden, and Paint brings it back once Max differs from
  // Min.
  if (!(Min > Max)) {
    SetFramePartsVisible(Key(SliderLook), false);
    SliderShown = false;
  }
  Invalidate();
}

void TDXImageScrollBar::Paint() {
  if (Max != Min) {
    if (!SliderShown) {
      SetFramePartsVisible(Key(SliderLook), true);
      SliderShown = true;
      InvalidateOwnerOf(this, InvalidateGrandParent);
    }
    const int32_t track = TrackEnd - TrackStart;
    const int32_t length = Horizontal ? Width : Height;
    const int32_t sliderSize = Horizontal ? SliderW : SliderH;
    const int32_t buttons = Horizontal ? UpLook.Width + DownLook.Width : UpLook.Height + DownLook.Height;
    // This is the reference for dragging, not the drawn position. It is 0 when the bar is too
    // short for its buttons and slider, which stops a press from grabbing the slider. With slider
    // 20, travel 100, range 0..50 and Position 10 it is 20 + 20 = 40.
    SliderPos = length < buttons + sliderSize
                    ? 0
                    : sliderSize + static_cast<int32_t>(foundation::Round(static_cast<double>(track) / (Max - Min) *
                                                                          Position));
    // Min falls on TrackStart and Max on TrackEnd: with start 16, travel 100, range 0..50 and
    // Position 10 the slider stands at 16 + 20 = 36. Equal limits were excluded above, so the
    // division is defined.
    const int32_t offset =
        TrackStart + static_cast<int32_t>(foundation::Round(static_cast<double>(Position - Min) * track / (Max - Min)));
    // A reference into the look, so the new position is also the one HandleEvent tests presses
    // against.
    int32_t& at = Horizontal ? SliderLook.X : SliderLook.Y;
    if (offset != at) {
      at = offset;
      MoveFrameParts(Key(SliderLook), SliderLook.X + SliderOffsetX, SliderLook.Y + SliderOffsetY);
      InvalidateOwnerOf(this, InvalidateGrandParent);
    }
  } else if (SliderShown) {
    SetFramePartsVisible(Key(SliderLook), false);
    SliderShown = false;
    InvalidateOwnerOf(this, InvalidateGrandParent);
  }
}

// Both buttons change look together, whichever one was pressed.
void TDXImageScrollBar::ShowButtonsPressed(bool pressed) {
  SetFramePartsVisible(Key(UpLook), !pressed);
  SetFramePartsVisible(Key(DownLook), !pressed);
  SetFramePartsVisible(Key(UpClickLook), pressed);
  SetFramePartsVisible(Key(DownClickLook), pressed);
  ButtonsPressed = pressed;
  InvalidateOwnerOf(this, InvalidateGrandParent);
}

bool TDXImageScrollBar::HandleEvent(TDXEvent& event) {
  const int32_t pointer = Horizontal ? event.X : event.Y;
  const int32_t length = Horizontal ? Width : Height;
  const int32_t track = TrackEnd - TrackStart;
  int32_t value = Position;
  bool result = false;
  switch (event.Kind) {
    case event_kind::LeftDown: {
      result = true;
      const int32_t sx = SliderLook.X + SliderOffsetX, sy = SliderLook.Y + SliderOffsetY;
      const bool onSlider = SliderPos != 0 && event.X >= sx && event.X < sx + SliderW && event.Y >= sy &&
                            event.Y < sy + SliderH;
      if (Inside(UpLook, event.X, event.Y)) {
        DragState = 1;
        ToolkitState.HoverControl = this;
        ToolkitState.MouseRepeatInterval = kControlRepeatMs;
        value = Position - 1;
        if (!ButtonsPressed) ShowButtonsPressed(true);
      } else if (Inside(DownLook, event.X, event.Y)) {
        DragState = 2;
        ToolkitState.HoverControl = this;
        ToolkitState.MouseRepeatInterval = kControlRepeatMs;
        value = Position + 1;
        if (!ButtonsPressed) ShowButtonsPressed(true);
      } else if (onSlider) {
        DragState = 3;
        ToolkitState.HoverControl = this;
        // Remembers where the slider was gripped. Continuing the example in Paint, SliderPos 40
        // and a press at 45 give 5.
        DragOffset = pointer - SliderPos;
      } else if (Inside(SliderBackLook, event.X, event.Y) && length != 48 && track != 0) {
        // A press on the track jumps there in whole percents: start 16, travel 100 and pointer 66
        // give 50, which is 25 in a range of 0..50. The track extends past the slider's travel, so
        // more than 100 percent is possible; SetPosition limits the result.
        const int64_t percent = foundation::Round(static_cast<double>(pointer - TrackStart) / track * 100);
        value = static_cast<int32_t>(foundation::Round(static_cast<double>(Max - Min) * percent / 100)) + Min;
      }
      break;
    }
    case event_kind::LeftUp:
      result = true;
      DragState = 0;
      ToolkitState.MouseRepeatInterval = 0;
      if (ButtonsPressed) ShowButtonsPressed(false);
      ReleaseControlHover(this);
      break;
    case event_kind::Move:
      // The press itself moves by one, but each Move event while a button is held moves by Step:
      // from 10 with Step 5, the press gives 9 and the next event 4.
      if (DragState == 1) value = Position - Step;
      else if (DragState == 2) value = Position + Step;
      else if (DragState == 3 && length != 48 && track != 0)
        value = static_cast<int32_t>(foundation::Round(static_cast<double>(Max - Min) / track *
                                                       (pointer - (Horizontal ? SliderW : SliderH) - DragOffset)));
      result = DragState != 0;
      break;
    default: return false;
  }
  // Events that leave the value alone come through here too, which pulls Position back into range
  // if the limits have changed since.
  SetPosition(value);
  return result;
}

// Carries out one pending command and resets it to -1, so it runs once. Commands 3 and 4 page by
// the track's pixel length taken as a number of positions, and do nothing unless the range is
// larger than that.
void TDXImageScrollBar::Tick() {
  if (Command < 0) return;
  const int32_t track = TrackEnd - TrackStart;
  switch (Command) {
    case 1: SetPosition(Position + Step); break;
    case 2: SetPosition(Position - Step); break;
    case 3:
      if (track < Max - Min) SetPosition(Position + track);
      break;
    case 4:
      if (track < Max - Min) SetPosition(Position - track);
      break;
    default: break;
  }
  Command = -1;
}

void TDXImageScrollBar::SetPosition(int32_t value) {
  // Min is applied last and wins if the limits are crossed. An unchanged value returns early, so a
  // handler that sets the same position again does not call itself; it finds Position already
  // updated.
  value = std::max(Min, std::min(Max, value));
  if (value == Position) return;
  Position = value;
  if (OnChange) OnChange(this);
  Invalidate();
}

}  // namespace toolkit
