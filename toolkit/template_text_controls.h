// Template-skinned text controls: the marked-up text line, the list box, the
// combo box and the edit (their binding and looks follow template_controls.h).
//
// The list box draws its frame from its element, takes the template's elements
// "scroll" (its scroll bar) and "strings" (the rectangle and text style of its
// lines) and makes one text line per visible row. The combo box shows its text
// in the template's "caption" element and drops a list box of the template
// "<first word of the template> listbox", element "window", in a full-screen
// drop form. The edit shows its text in the "caption" element over a frame of
// its style, with an underscore caret; typed and pasted characters pass the
// same filters (forbidden characters, the width or length limit, no blank at the
// start or after another blank), and a multi-line edit takes back what would
// need more than MaxLines lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/text/unicode_string_list.h"
#include "toolkit/template_controls.h"

namespace foundation {
class TDXFont;
}

namespace toolkit {

class TDXDropForm;
class TDXImage2;
class TDXColorPanel;
class TDXImageFrame;
using TIndexEvent = std::function<void(TDXControl* sender, int32_t value)>;

// A text in a font and colour, plain or with "^" colour codes, optionally on a background.
class TDXImageText : public TDXControl {
 public:
  using TDXControl::TDXControl;
  std::u16string Text;  // the text, with colour codes when Markup
  int32_t BackColour = -1;  // the background colour; -1 none
  foundation::TDXFont* Font = nullptr;  // the font drawn in
  int32_t Colour = 0;  // the text colour
  // Centred down; "^" codes; no background; shown; wrapped.
  bool VCenter = false, Markup = false, NoBack = false, ShowText = true, Wrap = false;

  void Init() override;
  void Paint() override;
  void Draw() override;
  void SetText(std::u16string_view text);  // The text, repainted.
  void SetBackColor(int32_t colour);       // The background colour (-1 none).
  std::u16string GetPlainText() const;     // The text without its colour codes.
};

class TDXImageComboBox;
// A list drawn from template looks: one text per visible line and its scroll bar.
class TDXImageListBox : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXImageListBox() override;
  std::u16string Template;  // the template its lines and bar are drawn from
  // Last, first shown and selected line; line height; lines in view.
  int32_t LastIndex = -1, TopIndex = 0, ItemIndex = -1, LineHeight = 0, VisibleLines = 0;
  bool HoverSelect = false, TypeSelect = false;  // the pointer selects; typing selects
  int32_t TextColour = 0, HiColour = 0;  // colours of the lines and of the selected one
  TDXImageScrollBar* ScrollBar = nullptr;  // owned
  foundation::TUnicodeStringList Items;  // the lines
  TDXImageComboBox* Combo = nullptr;  // the combo box it drops from, nil for a plain list
  TIndexEvent OnChange;  // (sender, selected row among the visible lines)
  TIndexEvent OnClick;  // called with the line clicked
  TNotifyEvent OnDblClick;  // called on a double click
  TIndexEvent OnEscape;  // called when Escape closes it
  // Drops upwards; no line backgrounds; a click leaves the focus; lines are servers.
  bool OpensUpward = false, NoLineBack = false, NoFocusOnClick = false, ServerList = false;
  OElement LinesLook;  // the look of the lines
  bool NoHighlight = false;  // the selected line is not highlighted
  std::string Suffix, StyleName;
  OElement FrameLook, ScrollLook;
  std::vector<TDXImageText*> LineTexts;         // owned, one per visible line
  std::vector<TDXImage2*> LockIcons, DedicatedIcons;  // owned
  std::vector<TDXColorPanel*> PingPanels;             // owned

  void Init() override;
  void Paint() override;
  bool HandleEvent(TDXEvent& event) override;
  void Resized() override;
  void ApplyElement(const OElement& element);  // Takes the element's looks and place.
  void UpdateScroll();                         // The selection within the items and in view, the scroll bar following.
  void Clear();                                // Removes every item.
  std::u16string GetSelectedText() const;      // The selected item's text, empty without one.

 private:
  void FreeLines();
  std::string TemplateName() const;
  int32_t RowAt(int32_t y) const;
};

// A text with a drop-down list, drawn from template looks.
class TDXImageComboBox : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXImageComboBox() override;
  std::string Suffix, Template, StyleName;
  OElement FrameLook, CaptionLook, ButtonLook, ButtonClickLook;
  bool ButtonPressed = false, ButtonHidden = false;  // the drop button is held; it is hidden
  std::u16string Text;  // the text shown
  bool Locked = false, TextVisible = true;  // the list does not open; the text is shown
  TDXImageListBox* List = nullptr;  // owned
  TDXDropForm* DropForm = nullptr;  // owned
  TDXImageText* CaptionText = nullptr;  // owned
  int32_t ItemIndex = -1;  // the line picked; -1 none
  TNotifyEvent OnChange;  // called when the pick changes
  std::u16string HintText;  // the hint shown over it

  void Init() override;
  void Paint() override;
  bool HandleEvent(TDXEvent& event) override;
  void Resized() override;
  void ApplyElement(const OElement& element);  // Takes the element's looks and place.
  void SetText(std::u16string_view text);      // The text shown.
  void SetLocked(bool locked);                 // The locked state (the drop button shows only while locked).
  void SetTextVisible(bool visible);           // Shows or hides the text.
  void SetCaptionBackColor(int32_t colour);    // The text's background colour.
  void Pick();
  void ToggleDrop();

 private:
  void FreeLooks();
};

// A text the player types in, drawn from template looks, with a caret and limits.
class TDXImageEdit : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXImageEdit() override;
  std::string Suffix, Template, StyleName;
  OElement FrameLook, CaptionLook;
  std::u16string Text;  // the text typed
  uint32_t BlinkTick = 0;  // when the caret last blinked
  std::u16string Forbidden;  // characters that cannot be typed
  std::u16string UndoText;  // the text before the last change
  int32_t MaxLength = -1;  // negative: the edit's width limits the text
  int32_t MaxLines = -1;  // the most lines; negative no limit
  TDXImageFrame* Frame = nullptr;      // owned
  TDXImageText* CaptionText = nullptr;  // owned
  TDXImageText* Caret = nullptr;        // owned
  int32_t CaretIndex = -2;              // -2: put at the end
  TNotifyEvent OnChange;  // called on a reported change
  TIndexEvent OnEnter, OnEscape;
  uint32_t ChangeDelay = 0;  // ms a typed change waits before it is reported; 0 at once
  std::u16string ReportedText;  // the text last reported
  uint32_t ReportTick = 0;  // when the pending change is reported
  bool LeadBytePending = false;  // the first byte of a double-byte character came
  std::u16string PromptText, MaskedText;
  bool ClearPrompt = false, Masked = false;  // the prompt goes at the first key; the text shows as a mask

  void Init() override;
  void Paint() override;
  bool HandleEvent(TDXEvent& event) override;
  void Tick() override;
  void ApplyElement(const OElement& element);  // Takes the element's looks and place.
  void SetText(std::u16string_view text);      // The text (and its masked copy), with OnChange on a change.
  void SetMultiLine(bool on);                  // The text wraps onto several lines (or not).
  // Whether a character typed at the caret would be taken (no change made).
  bool Accepts(char16_t c);

 private:
  bool TypeChar(char16_t c);
  void Paste();
  void PlaceCaret();
};

}  // namespace toolkit
