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

class TDXLabel : public TDXControl {
 public:
  using TDXControl::TDXControl;
  std::u16string Caption;
  bool UseStyle = false;
  bool AutoSize = false;
  int32_t Colour = 0, HiColour = 0, BoxColour = 0;
  uint16_t TextFlags = 0;  // the surface text's flags; 128 draws on the bottom line
  bool KeepParent = false;

  void Init() override;
  void Paint() override { Invalidate(); }
  bool HandleEvent(TDXEvent& event) override;
  void Resized() override;
  void Draw() override;
  void SetCaption(std::u16string_view text);
};

class TDXGenericButton : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXGenericButton() override;
  std::u16string Caption;
  char16_t HotKey = u'#';
  bool Hot = false, Down = false;
  int32_t CaptionId = 0;
  uint16_t TextFlags = 0;
  graphics::TSurf* Picture = nullptr;  // owned
  bool IsDefault = false, IsCancel = false, Horizontal = false;
  uint32_t HoverStart = 0;
  bool KeepHot = false;

  void Init() override;
  void Paint() override;
  bool HandleEvent(TDXEvent& event) override;
  void Tick() override;
  void MouseLeave() override;
  void Draw() override;
  void SetCaptionId(int32_t id);
  void SetCaption(std::u16string_view text);
  void Click();
};

class TDXCheckBox : public TDXControl {
 public:
  using TDXControl::TDXControl;
  bool Checked = false;
  TNotifyEvent OnChange;
  void Init() override;
  void Paint() override;
  bool HandleEvent(TDXEvent& event) override;
  void SetChecked(bool value);
};

class TDXScrollBar : public TDXControl {
 public:
  using TDXControl::TDXControl;
  int32_t Position = 0, DragState = 0, ThumbPos = 0, DragOffset = 0;
  bool Horizontal = false, Vertical = false;
  int32_t Min = 0, Max = 0;
  TNotifyEvent OnChange;
  void Paint() override;
  bool HandleEvent(TDXEvent& event) override;
  void SetPosition(int32_t value);
};

class TDXComboBox;
class TDXListBox : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXListBox() override;
  int32_t LastIndex = -1, TopIndex = 0, ItemIndex = -1, LineHeight = 16, VisibleLines = 0;
  int32_t TextColour = 0, BackColour = 0;
  TDXScrollBar* ScrollBar = nullptr;  // owned
  foundation::TUnicodeStringList Items;
  TDXComboBox* Combo = nullptr;
  TNotifyEvent OnChange;
  TIndexEvent OnClick;
  TNotifyEvent OnDblClick;
  std::function<void(TDXListBox* sender, int32_t index, int32_t x, int32_t y, int32_t w, int32_t h)> OnDrawItem;

  void Init() override;
  bool HandleEvent(TDXEvent& event) override;
  void Resized() override;
  void Draw() override;
  void ClampSelection();
};

class TDXDropForm : public TDXForm {
 public:
  using TDXForm::TDXForm;
  TDXControl* Owner = nullptr;
  bool HandleEvent(TDXEvent& event) override;
};
// The hidden drop form of a combo box, covering the screen; hiding the combo hides it.
TDXDropForm* NewDropForm(TDXControl* owner);

class TDXComboBox : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXComboBox() override;
  std::string Text;
  TDXListBox* List = nullptr;       // owned with the drop form
  TDXDropForm* DropForm = nullptr;  // owned
  int32_t ItemIndex = -1;
  TNotifyEvent OnChange;
  bool Locked = false;
  int32_t Colour1 = 0, Colour2 = 0, Colour3 = 0;

  void Init() override;
  bool HandleEvent(TDXEvent& event) override;
  void Resized() override;
  void SetText(std::string_view text);
  // The list's pick: text, index, closing, focus, OnChange.
  void Pick();
};

class TDXEdit : public TDXControl {
 public:
  using TDXControl::TDXControl;
  std::u16string Text;
  uint32_t BlinkTick = 0;
  bool CaretOn = false;
  TNotifyEvent OnChange, OnEnter;
  uint32_t ChangeDelay = 0;
  std::u16string ReportedText;
  uint32_t ReportTick = 0;

  void Init() override;
  bool HandleEvent(TDXEvent& event) override;
  void Tick() override;
  void SetText(std::u16string_view text);
};

class TDXColorPanel : public TDXControl {
 public:
  using TDXControl::TDXControl;
  int32_t Colour = 0;
  bool CatchMouse = false;
  bool HandleEvent(TDXEvent& event) override { return event.IsMouse && CatchMouse; }
  void Draw() override;
};

}  // namespace toolkit
