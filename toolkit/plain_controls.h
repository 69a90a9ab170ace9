// The plain controls: labels, buttons, check boxes, scroll bars, list boxes,
// combo boxes, edits and colour panels that take their look from the named
// interface colours and fonts or from a picture file, not from the templates.
//
// A button goes through normal, hot (pointer over it) and hot and down
// (pressed); a press captures the mouse (HoverControl) until the release, and a
// release inside the button clicks it, which sends Command(CaptionId) to its
// form. A scroll bar steps while an arrow is held (the main window repeats the
// last mouse move every 50 ms while MouseRepeatInterval is set). A combo box's
// list lives in its own full-screen drop form, shown above every other form
// while open; a press outside the list closes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/text/unicode_string_list.h"
#include "toolkit/desktop.h"

namespace toolkit {

using TIndexEvent = std::function<void(TDXControl* sender, int32_t value)>;

// Whether a key down clicks a button: its hot key without Ctrl ("#" is none),
// Escape for a cancel button, Enter for a default one.
bool IsButtonKey(const TDXEvent& event, char16_t hotKey, bool isDefault, bool isCancel);

// A caption drawn in the element's style or its own colours.
class TDXLabel : public TDXControl {
 public:
  using TDXControl::TDXControl;
  std::u16string Caption;  // the text shown
  bool UseStyle = false;  // colours and font from the element's style, not its own
  bool AutoSize = false;  // the label takes the size of its caption
  int32_t Colour = 0, HiColour = 0, BoxColour = 0;  // its own text, highlight and box colours
  uint16_t TextFlags = 0;  // the surface text's flags; 128 draws on the bottom line
  bool KeepParent = false;  // a change repaints the label alone, not its parent

  void Init() override;
  void Paint() override { Invalidate(); }
  bool HandleEvent(TDXEvent& event) override;
  void Resized() override;
  void Draw() override;
  // The caption, repainted.
  void SetCaption(std::u16string_view text);
};

// A push button with a caption or a picture, its hot key, default and cancel roles.
class TDXGenericButton : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXGenericButton() override;
  std::u16string Caption;  // the text shown
  char16_t HotKey = u'#';  // the key that clicks it ('#' none)
  bool Hot = false, Down = false;  // the pointer is over it; it is held down
  int32_t CaptionId = 0;  // the caption's text number, sent as the click's command
  uint16_t TextFlags = 0;  // the surface text's flags
  graphics::TSurf* Picture = nullptr;  // owned
  // Enter clicks it; Escape clicks it; text laid out across.
  bool IsDefault = false, IsCancel = false, Horizontal = false;
  uint32_t HoverStart = 0;  // when the pointer came over it (for the hint); 0 not over
  bool KeepHot = false;  // stays hot after a click while the pointer is over it

  void Init() override;
  void Paint() override;
  bool HandleEvent(TDXEvent& event) override;
  void Tick() override;
  void MouseLeave() override;
  void Draw() override;
  // The caption from text number id.
  void SetCaptionId(int32_t id);
  // The caption; a wrapping button grows to its lines.
  void SetCaption(std::u16string_view text);
  // Sends the caption's id as a command to the form.
  void Click();
};

// A box that is checked or not; a click toggles it.
class TDXCheckBox : public TDXControl {
 public:
  using TDXControl::TDXControl;
  bool Checked = false;  // the box is checked
  TNotifyEvent OnChange;  // called when Checked changes
  void Init() override;
  void Paint() override;
  bool HandleEvent(TDXEvent& event) override;
  // Checks or clears it, with OnChange on a change.
  void SetChecked(bool value);
};

// A scroll bar between Min and Max, dragged by its thumb.
class TDXScrollBar : public TDXControl {
 public:
  using TDXControl::TDXControl;
  // Position; what is dragged; thumb place; grip offset.
  int32_t Position = 0, DragState = 0, ThumbPos = 0, DragOffset = 0;
  bool Horizontal = false, Vertical = false;  // the bar's direction
  int32_t Min = 0, Max = 0;  // the range of Position
  TNotifyEvent OnChange;  // called when Position changes
  void Paint() override;
  bool HandleEvent(TDXEvent& event) override;
  // The position within Min..Max, with OnChange on a change.
  void SetPosition(int32_t value);
};

class TDXComboBox;
// A list of lines with a selected one, scrolled by its own bar.
class TDXListBox : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXListBox() override;
  // Last, first shown and selected line; line height; lines in view.
  int32_t LastIndex = -1, TopIndex = 0, ItemIndex = -1, LineHeight = 16, VisibleLines = 0;
  int32_t TextColour = 0, BackColour = 0;  // colours of the lines and of the ground
  TDXScrollBar* ScrollBar = nullptr;  // owned
  foundation::TUnicodeStringList Items;  // the lines
  TDXComboBox* Combo = nullptr;  // the combo box it drops from, nil for a plain list
  TNotifyEvent OnChange;  // called when the selection changes
  TIndexEvent OnClick;  // called with the line clicked
  TNotifyEvent OnDblClick;  // called on a double click
  std::function<void(TDXListBox* sender, int32_t index, int32_t x, int32_t y, int32_t w, int32_t h)> OnDrawItem;

  void Init() override;
  bool HandleEvent(TDXEvent& event) override;
  void Resized() override;
  void Draw() override;
  // The selection within the items and in view, with OnChange on a change.
  void ClampSelection();
};

// The screen-covering form a combo box drops its list on.
class TDXDropForm : public TDXForm {
 public:
  using TDXForm::TDXForm;
  TDXControl* Owner = nullptr;  // the combo box the drop form serves
  bool HandleEvent(TDXEvent& event) override;
};
// The hidden drop form of a combo box, covering the screen; hiding the combo hides it.
TDXDropForm* NewDropForm(TDXControl* owner);

// A text with a list to pick it from.
class TDXComboBox : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXComboBox() override;
  std::string Text;  // the text shown
  TDXListBox* List = nullptr;       // owned with the drop form
  TDXDropForm* DropForm = nullptr;  // owned
  int32_t ItemIndex = -1;  // the line picked; -1 none
  TNotifyEvent OnChange;  // called when the pick changes
  bool Locked = false;  // the list does not open
  int32_t Colour1 = 0, Colour2 = 0, Colour3 = 0;  // colours of the text, ground and frame

  void Init() override;
  bool HandleEvent(TDXEvent& event) override;
  void Resized() override;
  // The text shown.
  void SetText(std::string_view text);
  // The list's pick: text, index, closing, focus, OnChange.
  void Pick();
};

// A line of text the player types in, with a blinking caret.
class TDXEdit : public TDXControl {
 public:
  using TDXControl::TDXControl;
  std::u16string Text;  // the text typed
  uint32_t BlinkTick = 0;  // when the caret last blinked
  bool CaretOn = false;  // the caret is shown
  TNotifyEvent OnChange, OnEnter;  // called on a reported change; on Enter
  uint32_t ChangeDelay = 0;  // ms a typed change waits before it is reported; 0 at once
  std::u16string ReportedText;  // the text last reported
  uint32_t ReportTick = 0;  // when the pending change is reported

  void Init() override;
  bool HandleEvent(TDXEvent& event) override;
  void Tick() override;
  // The text, not reported as the player's change.
  void SetText(std::u16string_view text);
};

// A rectangle of one colour (catching the mouse when asked).
class TDXColorPanel : public TDXControl {
 public:
  using TDXControl::TDXControl;
  int32_t Colour = 0;  // the colour filled
  bool CatchMouse = false;  // mouse events stop at the panel
  bool HandleEvent(TDXEvent& event) override { return event.IsMouse && CatchMouse; }
  void Draw() override;
};

}  // namespace toolkit
