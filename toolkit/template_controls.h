// Template-skinned controls: frame, button, check box and scroll bar.
//
// A template control names its template binding in its Name:
//   "<template>:<element>|<suffix>"            frame, scroll bar, list, combo, edit
//   "<template>:<element>|<caption>$<suffix>"  button, check box
// split at the first ":", the first "|" and the first "$". Without ":" the whole
// name is the template and no element applies; without "$" the text after "|"
// is the caption. The suffix keeps the part-cache keys of several instances of
// one element apart. With template and element, Init copies the element and
// applies it; otherwise the owner calls ApplyElement later. The first
// ApplyElement takes the element's Style as the control's style; a control whose
// template or style is empty disables and hides itself.
//
// Each state of a control is a look (an element copy whose style has a suffix:
// "<style> click", "<style> over", "<style> disable"; "<style> on", ...), built
// as frame parts; Paint shows the wanted look's parts and hides the others, and
// only when the shown look differs from the wanted one. A control that shows or
// hides its own parts invalidates its parent (its grandparent with
// InvalidateGrandParent) so that the area behind is repainted.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "toolkit/control.h"
#include "toolkit/interface_templates.h"

namespace toolkit {

class TDXLabel;

// A control's name taken apart: "template:element|caption$suffix".
struct TTemplateBinding {
  std::string Template;  // the interface template named
  std::string Element;  // the element of the template
  std::u16string Caption;  // the caption after "|"
  std::string Suffix;  // what tells the control's frame parts apart
  bool HasElement = false;  // a ":" was there
};
// Splits a control name; withCaption for buttons and check boxes.
TTemplateBinding ParseTemplateName(std::u16string_view name, bool withCaption);
// The upper-cased character after the first "|" of a caption, "#" when there is none.
char16_t TemplateHotKey(std::u16string_view caption);

// Shared by the template controls: the parent (or grandparent) invalidation.
void InvalidateOwnerOf(TDXControl* control, bool grandParent);
// The element a binding names, when it names both a template and an element.
bool BoundElement(const TTemplateBinding& binding, OElement& element);
// The first ApplyElement takes the element's style as the control's; without a
// template or a style the control is disabled and hidden (false).
bool AdoptStyle(TDXControl& control, const std::string& templateName, std::string& styleName,
                const std::string& elementStyle);
// The looks of a control's states: copies of the element styled style + ending.
void MakeLooks(const OElement& element, const std::string& style,
               std::initializer_list<std::pair<OElement*, const char*>> looks);
// Frees the parts of the looks that have a style.
void FreeLookParts(const std::string& templateName, const std::string& suffix,
                   std::initializer_list<const OElement*> looks);
// Shows the parts of one look and hides those of the others.
void ShowOnlyLook(const std::string& templateName, const std::string& suffix, const OElement& shown,
                  std::initializer_list<const OElement*> looks);

// A frame drawn from an interface template's element.
class TDXImageFrame : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXImageFrame() override;
  std::string Suffix, Template, StyleName;
  OElement Element;  // the element whose look and place it takes
  void Init() override;
  // Takes the element's look and place (measuring it first when asked).
  void ApplyElement(const OElement& element, bool measure);
};

// A button drawn from template looks (normal, clicked, hovered, disabled).
class TDXImageButton : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXImageButton() override;
  std::string Template, StyleName;
  std::u16string Caption;  // the text drawn on it
  std::string Suffix;  // what tells its frame parts apart
  OElement NormalLook, ClickLook, OverLook, DisableLook;
  char16_t HotKey = u'#';  // the key that clicks it ('#' none)
  int32_t CommandId = 0;  // the command a click sends to the form
  // Held; Enter clicks it; Escape clicks it; pointer over it; mouse down on it.
  bool Pressed = false, IsDefault = false, IsCancel = false, Hover = false, MouseDown = false;
  // Repaint reaches the grandparent; the look shown.
  bool InvalidateGrandParent = false, ShownClick = false, ShownOver = false, ShownDisabled = false;

  void Init() override;
  void Paint() override;
  bool HandleEvent(TDXEvent& event) override;
  // Takes the element's looks and place.
  void ApplyElement(const OElement& element, bool measure);
  // The same from a template's named element, with a caption.
  void ApplyTemplateElement(std::string_view templateName, std::string_view elementName, std::u16string_view caption);
  // The command a click sends.
  void SetCommand(int32_t id);
  // Sends the command to the form.
  void Click();

 private:
  void ShowLook(const OElement& look);
};

// A check box drawn from template looks, with its caption as a label.
class TDXImageCheckbox : public TDXControl {
 public:
  // The name is Prefix + Caption + Suffix (Prefix holds "<template>:<element>|",
  // Suffix is empty or "$<suffix>").
  TDXImageCheckbox(TDXControl* AParent, int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight,
                   std::u16string_view Prefix, std::u16string_view ACaption, std::u16string_view ASuffix);
  using TDXControl::TDXControl;
  ~TDXImageCheckbox() override;
  bool Checked = false;
  OElement OnLook, NormalLook, DisableOnLook, DisableLook;
  TDXLabel* Label = nullptr;  // owned
  std::string Suffix, Template, StyleName;
  std::u16string Caption;
  TNotifyEvent OnChange;
  bool ShownChecked = false;

  void Init() override;
  void Paint() override;
  bool HandleEvent(TDXEvent& event) override;
  // Takes the element's looks and place.
  void ApplyElement(const OElement& element, bool measure);
  // The caption of its label.
  void SetCaption(std::u16string_view text);
  // Checks or clears it, with OnChange on a change.
  void SetChecked(bool value);

 private:
  void PlaceLabel();
  void ShowOnly(const OElement& look);
};
// Creates a check box and gives it (and its label) the caption.
TDXImageCheckbox* NewImageCheckbox(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                                   std::u16string_view prefix, std::u16string_view caption,
                                   std::u16string_view suffix);

// A scroll bar drawn from template looks: two buttons, a track and a slider.
class TDXImageScrollBar : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXImageScrollBar() override;
  std::string Suffix, Template, StyleName;
  OElement UpLook, UpClickLook, DownLook, DownClickLook, SliderLook, SliderBackLook;
  // Slider offset; track ends; position; what is dragged.
  int32_t SliderOffsetX = 0, SliderOffsetY = 0, TrackStart = 0, TrackEnd = 0, Position = 0, DragState = 0;
  int32_t SliderPos = 0, DragOffset = 0, SliderW = 0, SliderH = 0;  // slider place, grip offset and size
  // An arrow held; slider shown; repaint reaches the grandparent; direction.
  bool ButtonsPressed = false, SliderShown = false, InvalidateGrandParent = false, Horizontal = false;
  int32_t Min = 0, Max = 0;  // the range of Position
  TNotifyEvent OnChange;  // called when Position changes
  int32_t Command = -1;  // a pending step: 1 +Step, 2 -Step, 3 +track, 4 -track
  int32_t Step = 1;  // what one arrow click moves

  void Init() override;
  void Paint() override;
  bool HandleEvent(TDXEvent& event) override;
  void Tick() override;
  // Builds the bar from its element for a length (pixels) along the bar.
  void ApplyElement(const OElement& element, int32_t length);
  // The position within Min..Max, with OnChange on a change.
  void SetPosition(int32_t value);

 private:
  // The frame-parts key of one look.
  std::string Key(const OElement& look) const;
  void ShowButtonsPressed(bool pressed);
  void FreeLooks();
};

}  // namespace toolkit
