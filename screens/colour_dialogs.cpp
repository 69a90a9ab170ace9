/*
 * Runs two modal developer dialogs, one that edits interface colours and one that switches the
 * interface look. In the colour dialog the controls share the form's Edit colour and SelectedCell
 * through their Dialog pointer: input handlers change them and invalidate the form, and the draw
 * methods read them back. Style edits go straight into the live style table, while the cells are a
 * working copy that Save alone writes to the numbered table. Cancel and Undo drop both by loading
 * the colours again. FormCreate has to build the children before other methods run, and both forms
 * are made once and then reused.
 */
#include "screens/colour_dialogs.h"

#include <algorithm>
#include <exception>

#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "screens/screens_state.h"
#include "toolkit/event_routing.h"
#include "toolkit/interface_templates.h"
#include "toolkit/plain_controls.h"
#include "toolkit/ui_colours.h"

namespace screens {

namespace {

using toolkit::event_kind::LeftDown;
using toolkit::event_kind::LeftUp;
using toolkit::event_kind::Move;
using toolkit::event_kind::RightDown;

namespace dev_key {
// These match the Windows virtual-key numbers and are compared with event.Key.
inline constexpr int32_t Escape = 27, PageUp = 33, PageDown = 34, Left = 37, Up = 38, Right = 39, Down = 40;
}

constexpr int32_t kTestDialogWidth = 200, kTestDialogHeight = 170;

// The signed parameter lets hue 0 minus 1 arrive as -1 and stop at 0, where a uint16_t would wrap.
// The hue does not run round the circle: 359 plus 1 stays 359.
uint16_t ClampHue(int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, 359)); }
// The field and the bar are 200 pixels high and pass y / 2, so their last drawn row gives 99; 100
// comes from a y of 200 or more, or from the keys.
uint16_t ClampPercent(int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, 100)); }

// Redraws the whole desktop instead of the dialog alone, for changes to live styles that other
// controls may be drawn with.
void InvalidateDesktop() {
  if (toolkit::ToolkitState.Desktop) toolkit::ToolkitState.Desktop->Invalidate();
}

// Read afresh at each use, because the test dialog can change UIType between two openings of the
// colour dialog.
int32_t Column() { return NationColumn(graphics::DisplayState.UIType); }

// The index of the style the combo box names in the named list, -1 for none.
int32_t StyleIndex(const toolkit::TDXComboBox* combo) {
  // An empty box is ruled out before the lookup. Callers take a negative index as no style chosen
  // and leave without a change.
  return combo && !combo->Text.empty() ? graphics::DisplayState.UIColorTable.IndexOf(combo->Text) : -1;
}

}  // namespace

// Red takes the high byte: red 0x12, green 0x34 and blue 0x56 give 0x123456.
int32_t PackEditColour(const TEditColour& c) {
  const graphics::RGB8 rgb = graphics::HSVToRGB(c.hue, c.saturation, c.value);
  return (rgb.r << 16) | (rgb.g << 8) | rgb.b;
}

// The masks drop whatever lies above the low 24 bits. The way through RGB loses the hue of a grey:
// at saturation 0 all hues pack to the same number, so the hue cannot be won back here.
TEditColour UnpackEditColour(int32_t colour) {
  const graphics::HSV hsv = graphics::RGBToHSV((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
  return {ClampHue(hsv.hue), ClampPercent(hsv.saturation), ClampPercent(hsv.value)};
}

int32_t NationColumn(int32_t uiType) {
  // Types outside 1..9 fall to column 0, so the result can index the per-nation arrays directly.
  // Inside, the columns repeat in threes: type 4 gives 3 % 3 + 1 = 1 and type 9 gives 8 % 3 + 1 =
  // 3.
  if (uiType < 1 || uiType > 9) return 0;
  return (uiType - 1) % 3 + 1;
}

// --- The check box of the developer dialogs ---

bool TDevCheckBox::HandleEvent(toolkit::TDXEvent& event) {
  if (event.Kind == LeftDown) SetChecked(!Checked);
  return false;
}

void TDevCheckBox::SetChecked(bool value) {
  // Setting the state it already has does not call OnChange. The test dialog relies on this: its
  // handler clears the other boxes, and those already clear stay silent. Checked is stored before
  // the call because the handler reads it.
  if (value == Checked) return;
  Checked = value;
  Invalidate();
  if (OnChange) OnChange(this);
}

void TDevCheckBox::Draw() {
  // The box is at most 14 pixels wide with a 2 pixel border, so at full size the inner square is
  // 10 by 10 and the caption starts at x 20.
  const int32_t side = std::min(Height, 14);
  Canvas->FillRect(side, side, 0, 0, 0xC0C0C0);
  Canvas->FillRect(side - 4, side - 4, 2, 2, Checked ? 0x203080 : 0x202020);
  int32_t colour = 0xFFFFFF;
  // The style is looked up first, so a colour table without it leaves the caption white in the
  // canvas's present font.
  if (graphics::DisplayState.UIColorTable.IndexOf("CheckBox text") >= 0)
    Canvas->Font = graphics::GetUIColor("CheckBox text", colour);
  Canvas->TextOut(side + 6, 0, Width, 0, 0, Caption, colour, colour, 0);
}

// --- The colour controls ---

bool TColorTri::HandleEvent(toolkit::TDXEvent& event) {
  // Dialog is used without a null check, so it has to be set right after the control is made, as
  // FormCreate does.
  TColorDlg& d = *Dialog;
  if (event.Kind == toolkit::event_kind::KeyDown) {
    switch (event.Key) {
      case dev_key::Left: d.Edit.hue = ClampHue(d.Edit.hue - 1); break;
      case dev_key::Right: d.Edit.hue = ClampHue(d.Edit.hue + 1); break;
      // Up lowers the saturation because the field has 0 at its top; the marker thus moves the way
      // the arrow points.
      case dev_key::Up: d.Edit.saturation = ClampPercent(d.Edit.saturation - 1); break;
      case dev_key::Down: d.Edit.saturation = ClampPercent(d.Edit.saturation + 1); break;
      default: return false;
    }
    d.ApplyWhenPreviewing();
    d.Invalidate();
  } else if (event.Kind == LeftDown) {
    if ((event.X < 0 || event.X > 360) && (event.Y < 0 || event.Y > 200)) return false;
    // The x of the press is the hue itself and half the y is the saturation: a press at 120, 90
    // gives hue 120 and saturation 45.
    d.Edit.hue = ClampHue(event.X);
    d.Edit.saturation = ClampPercent(event.Y / 2);
    d.ApplyWhenPreviewing();
    toolkit::SetFocusTo(nullptr);
    d.Invalidate();
  }
  return false;
}

// A block takes the colour of its top left corner, so the 360 by 200 field needs 600 fills, and
// the shown colour can differ from the picked one by up to 5 hues and 9 saturation steps.
void TColorTri::Draw() {
  // Columns of 6 hues, bands of 10 saturations, at the edited value.
  for (int32_t x = 0; x < Width; x += 6)
    for (int32_t y = 0; y < Height; y += 20)
      Canvas->FillRect(6, 20, static_cast<float>(x), static_cast<float>(y),
                       PackEditColour({ClampHue(x), ClampPercent(y / 2), Dialog->Edit.value}));
  // The marker is centred by undoing the y / 2 of the press: hue 120 and saturation 45 put its 3
  // by 3 square at 119, 89.
  Canvas->FillRect(3, 3, static_cast<float>(Dialog->Edit.hue - 1), static_cast<float>(Dialog->Edit.saturation * 2 - 1),
                   0xFFFFFF);
}

bool TColorBar::HandleEvent(toolkit::TDXEvent& event) {
  TColorDlg& d = *Dialog;
  // Shared by press, drag and keys. The clamp lets a drag run past either end of the bar and hold
  // 0 or 100.
  const auto setValue = [&](int32_t v) {
    d.Edit.value = ClampPercent(v);
    d.ApplyWhenPreviewing();
    d.Invalidate();
  };
  switch (event.Kind) {
    case LeftDown:
      toolkit::SetFocusTo(nullptr);
      setValue(event.Y / 2);
      // HoverControl doubles as the drag mark: the press claims it, moves are obeyed while the
      // claim stands, and the release gives it up.
      toolkit::ToolkitState.HoverControl = this;
      break;
    case Move:
      // Without this test the value would follow a pointer that merely passes over the bar.
      if (toolkit::ToolkitState.HoverControl == this) setValue(event.Y / 2);
      break;
    case LeftUp:
      // Gives up its own claim only, so a release over the bar leaves another control's claim in
      // place.
      if (toolkit::ToolkitState.HoverControl == this) toolkit::ToolkitState.HoverControl = nullptr;
      break;
    case toolkit::event_kind::KeyDown:
      if (event.Key == dev_key::PageUp) setValue(d.Edit.value - 1);
      if (event.Key == dev_key::PageDown) setValue(d.Edit.value + 1);
      break;
    default:
      break;
  }
  return false;
}

void TColorBar::Draw() {
  // A strip of 4 pixels covers two value steps, so the last one, at y 196, shows value 98.
  for (int32_t y = 0; y < Height; y += 4)
    Canvas->FillRect(Width, 4, 0, static_cast<float>(y),
                     PackEditColour({Dialog->Edit.hue, Dialog->Edit.saturation, ClampPercent(y / 2)}));
}

bool TColorC::HandleEvent(toolkit::TDXEvent& event) {
  TColorDlg& d = *Dialog;
  if (event.Kind != RightDown) return false;
  toolkit::SetFocusTo(nullptr);
  // SelectedCell may be kNoCell (29), one past the last slot, and slot 0 holds no cell, so both
  // bounds are needed. The cell changes in memory here; the numbered table waits for Save.
  if (d.SelectedCell >= 1 && d.SelectedCell <= kColourCells) d.Cells[d.SelectedCell]->Colour = d.Edit;
  d.Invalidate();
  return false;
}

void TColorC::Draw() { Canvas->FillRect(Width, Height, 0, 0, PackEditColour(Dialog->Edit)); }

bool TColorCell::HandleEvent(toolkit::TDXEvent& event) {
  TColorDlg& d = *Dialog;
  if (event.Kind == RightDown) {
    d.SelectedCell = CellNumber;
    d.Edit = Colour;
    // Picking a cell's colour with the right button applies it to the chosen style even when
    // Preview is off, hence the redraw of the whole desktop. The left button only selects the
    // cell.
    d.ApplyEditToStyle();
    toolkit::SetFocusTo(nullptr);
    InvalidateDesktop();
  } else if (event.Kind == LeftDown) {
    d.SelectedCell = CellNumber;
    toolkit::SetFocusTo(nullptr);
    d.Invalidate();
  }
  return false;
}

void TColorCell::Draw() {
  // The white square is drawn first and the cell then covers its middle, leaving a 2 pixel frame.
  // That fits the gap between cells, which are 20 wide and placed 22 apart.
  if (Dialog->SelectedCell == CellNumber) Canvas->FillRect(Width + 4, Height + 4, -2, -2, 0xFFFFFF);
  Canvas->FillRect(Width, Height, 0, 0, PackEditColour(Colour));
}

// --- The colour dialog ---

TColorDlg::~TColorDlg() {
  // The children are freed from the last made to the first, apart from the order within the
  // arrays. Slot 0 of both arrays is unused, so FreeControl gets null there.
  toolkit::FreeControl(PreviewBox);
  for (auto*& b : CornerButtons) toolkit::FreeControl(b);
  toolkit::FreeControl(UndoButton);
  toolkit::FreeControl(CancelButton);
  toolkit::FreeControl(SaveButton);
  toolkit::FreeControl(FontCombo);
  toolkit::FreeControl(StyleCombo);
  toolkit::FreeControl(Swatch);
  for (auto*& c : Cells) toolkit::FreeControl(c);
  toolkit::FreeControl(ValueBar);
  toolkit::FreeControl(HueSatField);
}

void TColorDlg::FormCreate() {
  using namespace toolkit;
  // Comes first because the cells and the style list below are filled from the loaded colours.
  LoadUIColors();
  HueSatField = NewControl<TColorTri>(this, 30, 10, 360, 200, u"ColorTri");
  HueSatField->Dialog = this;
  HueSatField->TabStop = true;
  ValueBar = NewControl<TColorBar>(this, 390, 10, 20, 200, u"ColorBar");
  ValueBar->Dialog = this;
  for (int32_t j = 1; j <= kColourCells; ++j) {
    // Cells count from 1 but the grid from 0, eight to a row: cell 10 has k = 1 and r = 1 and
    // stands at 442, 43. The 28 cells fill three rows and half of a fourth.
    const int32_t k = (j - 1) % 8, r = (j - 1) / 8;
    TColorCell* cell = NewControl<TColorCell>(this, 420 + 22 * k, 20 + 23 * r, 20, 20,
                                              u"Cell " + foundation::AnsiToWide(std::to_string(j)));
    cell->Dialog = this;
    cell->CellNumber = static_cast<uint8_t>(j);
    Cells[static_cast<size_t>(j)] = cell;
  }
  Swatch = NewControl<TColorC>(this, 510, 205, 50, 50, u"ColorCol");
  Swatch->Dialog = this;
  StyleCombo = NewControl<TDXComboBox>(this, 425, 125, 165, 25, u"ColorCmb");
  FontCombo = NewControl<TDXComboBox>(this, 425, 155, 165, 25, u"ColorCmbFont");
  // One number serves as the button's command and as its caption text, so changing one changes the
  // other.
  const auto button = [this](const char16_t* name, int32_t left, int32_t top, int32_t w, int32_t h, int32_t command) {
    TDXGenericButton* b = NewControl<TDXGenericButton>(this, left, top, w, h, name);
    b->CaptionId = command;
    b->SetCaptionId(command);
    return b;
  };
  SaveButton = button(u"OkSaveButton", 420, 240, 80, 20, kColourSave);
  CancelButton = button(u"CancelButton", 420, 215, 80, 20, kColourCancel);
  CancelButton->IsCancel = true;
  UndoButton = button(u"UndoButton", 420, 190, 80, 20, kColourUndo);
  // Clockwise from the top left, with 584 = 600 - 16 and 254 = 270 - 16. Command works out the
  // corner from this order, so the two must be changed together.
  const int32_t corners[4][2] = {{0, 0}, {584, 0}, {584, 254}, {0, 254}};
  for (int32_t i = 1; i <= 4; ++i) {
    CornerButtons[static_cast<size_t>(i)] =
        button((u"B" + foundation::AnsiToWide(std::to_string(i))).c_str(), corners[i - 1][0], corners[i - 1][1], 16,
               16, kColourCornerFirst + i - 1);
  }
  PreviewBox = NewControl<TDevCheckBox>(this, 200, 230, 216, 16, u"Ch1");
  PreviewBox->Caption = u"Preview";
  const graphics::TUIColorTable& table = graphics::DisplayState.UIColorTable;
  for (int i = 0; i < table.Count(); ++i) StyleCombo->List->Items.Add(foundation::AnsiToWide(table.Name(i)));
  for (const graphics::TUIFontEntry& font : graphics::DisplayState.UIFontList)
    FontCombo->List->Items.Add(foundation::AnsiToWide(font.name));
  // The font box stays hidden until StyleChanged meets a text style.
  FontCombo->Enabled = false;
  FontCombo->Hide();
  CellsFromTable();
  // The handlers are attached last, so that nothing done while the boxes are being filled can run
  // them on a half-built form.
  StyleCombo->OnChange = [this](TDXControl*) { StyleChanged(); };
  FontCombo->OnChange = [this](TDXControl*) { FontChanged(); };
}

void TColorDlg::CellsFromTable() {
  // Cell j shows entry j - 1 of the numbered table, in the current nation column.
  const int32_t n = Column();
  for (int32_t j = 1; j <= kColourCells; ++j)
    Cells[static_cast<size_t>(j)]->Colour =
        UnpackEditColour(toolkit::ToolkitState.UIColorNumbers[static_cast<size_t>(j - 1)].Colors[static_cast<size_t>(n)]);
}

void TColorDlg::FormShow() { CancelButton->SetFocus(); }

void TColorDlg::Draw() {
  Canvas->FillRect(Width, Height, 0, 0, 0x202830);
  int32_t colour = 0xFFFFFF;
  if (graphics::DisplayState.UIColorTable.IndexOf("Label text") >= 0)
    Canvas->Font = graphics::GetUIColor("Label text", colour);
  for (toolkit::TDXComboBox* combo : {StyleCombo, FontCombo}) {
    if (!combo->Visible) continue;
    Canvas->FillRect(combo->Width, combo->Height, static_cast<float>(combo->Left), static_cast<float>(combo->Top),
                     0x404858);
    // The placeholder stands in either box while it has no text.
    const std::u16string text = combo->Text.empty() ? u"(style)" : foundation::AnsiToWide(combo->Text);
    Canvas->TextOut(combo->Left + 4, combo->Top + 4, combo->Left + combo->Width - 4, 0, 0, text, colour, colour, 0);
  }
}

bool TColorDlg::HandleEvent(toolkit::TDXEvent& event) {
  if (event.Kind == LeftDown) {
    toolkit::SetFocusTo(nullptr);
    InvalidateDesktop();
  }
  return false;
}

void TColorDlg::ApplyEditToStyle() {
  const int32_t index = StyleIndex(StyleCombo);
  if (index < 0) return;
  graphics::TUIColorTable& table = graphics::DisplayState.UIColorTable;
  // Works on a copy and puts it back under the same name, so the other nation columns and the
  // fonts of the style are carried over unchanged.
  graphics::tuicolor style = table.Get(index);
  style.Colors[static_cast<size_t>(Column())] = PackEditColour(Edit);
  table.Put(table.Name(index), style);
}

void TColorDlg::ApplyWhenPreviewing() {
  if (PreviewBox && PreviewBox->Checked) ApplyEditToStyle();
}

void TColorDlg::StyleChanged() {
  const int32_t index = StyleIndex(StyleCombo);
  if (index < 0) return;
  const graphics::tuicolor& style = graphics::DisplayState.UIColorTable.Get(index);
  const std::string name = graphics::DisplayState.UIColorTable.Name(index);
  const size_t n = static_cast<size_t>(Column());
  // A style has a font when the last four letters of its name are "text" in any case, as in "Label
  // text". The length test comes first because size() - 4 would wrap round for a shorter name.
  if (name.size() >= 4 && foundation::UpperCase(name.substr(name.size() - 4)) == "TEXT") {
    FontCombo->SetText(style.Fonts[n]);
    FontCombo->List->ItemIndex = FontCombo->List->Items.IndexOf(foundation::AnsiToWide(style.Fonts[n]));
    FontCombo->Enabled = true;
    FontCombo->Show();
  } else {
    FontCombo->SetText("");
    FontCombo->ItemIndex = -1;
    FontCombo->Enabled = false;
    FontCombo->Hide();
  }
  // The style's colour becomes the edited one, so the first small change starts from what the
  // style has now; the selected cell is not touched.
  Edit = UnpackEditColour(style.Colors[n]);
  Invalidate();
}

void TColorDlg::FontChanged() {
  const int32_t index = StyleIndex(StyleCombo);
  if (index < 0) return;
  graphics::TUIColorTable& table = graphics::DisplayState.UIColorTable;
  graphics::tuicolor style = table.Get(index);
  style.Fonts[static_cast<size_t>(Column())] = FontCombo->Text;
  table.Put(table.Name(index), style);
  Invalidate();
  // A new font can change the size of texts, so the desktop is laid out again and not merely
  // redrawn. This happens whether or not Preview is checked.
  if (toolkit::ToolkitState.Desktop) toolkit::ToolkitState.Desktop->RelayoutTree();
}

void TColorDlg::Command(int32_t Id) {
  switch (Id) {
    case kColourSave: {
      const size_t n = static_cast<size_t>(Column());
      // Style edits are in their table already, so only the cells have to be copied back before
      // saving, and only for the current nation column.
      for (int32_t j = 1; j <= kColourCells; ++j)
        toolkit::ToolkitState.UIColorNumbers[static_cast<size_t>(j - 1)].Colors[n] =
            PackEditColour(Cells[static_cast<size_t>(j)]->Colour);
      toolkit::SaveUIColors();
      ModalResult = kColourSave;
      break;
    }
    case kColourCancel:
      toolkit::LoadUIColors();
      // The form is kept for the next opening, so the cells must drop their unsaved colours now.
      CellsFromTable();
      ModalResult = kColourCancel;
      break;
    case kColourUndo:
      toolkit::LoadUIColors();
      CellsFromTable();
      // Undo sets no ModalResult, so the dialog stays open and the reloaded colours have to be
      // shown at once.
      InvalidateDesktop();
      break;
    default:
      if (Id >= kColourCornerFirst && Id < kColourCornerFirst + 4) {
        const int32_t corner = Id - kColourCornerFirst;
        const int32_t w = toolkit::ToolkitState.Desktop ? toolkit::ToolkitState.Desktop->Width : kColourDialogWidth;
        const int32_t h = toolkit::ToolkitState.Desktop ? toolkit::ToolkitState.Desktop->Height : kColourDialogHeight;
        // Corners 1 and 2 are on the right, 2 and 3 at the bottom. On a 1024 by 768 desktop corner
        // 2 gives Left 424 and Top 498; without a desktop the dialog's own size is used and both
        // come out 0.
        Left = corner == 1 || corner == 2 ? w - kColourDialogWidth : 0;
        Top = corner >= 2 ? h - kColourDialogHeight : 0;
        StyleCombo->Resized();
        FontCombo->Resized();
        InvalidateDesktop();
      }
      break;
  }
}

// --- The test dialog ---

TSDlg::~TSDlg() {
  for (auto*& b : SkinBoxes) toolkit::FreeControl(b);
  toolkit::FreeControl(OkButton);
}

void TSDlg::FormCreate() {
  using namespace toolkit;
  OkButton = NewControl<TDXGenericButton>(this, 10, 130, Width - 20, 25, u"Neco:Zkusebni");
  OkButton->CaptionId = kTestDialogOk;
  OkButton->SetCaptionId(kTestDialogOk);
  OkButton->IsCancel = true;
  const char16_t* captions[] = {u"Alien", u"Americane", u"Rusove", u"Arabove"};
  for (int32_t i = 1; i <= 4; ++i) {
    TDevCheckBox* box = NewControl<TDevCheckBox>(this, 10, 10 + 30 * (i - 1), 150, 25,
                                                 u"Ch" + foundation::AnsiToWide(std::to_string(i)) + u":Checkbox");
    box->Caption = captions[i - 1];
    // Makes the boxes work as a group of which one is chosen. A box being cleared returns at once,
    // so LastChecked keeps the last choice even when the user clears that box by hand and none is
    // checked.
    box->OnChange = [this, i](TDXControl* sender) {
      if (!static_cast<TDevCheckBox*>(sender)->Checked) return;
      LastChecked = i;
      for (int32_t other = 1; other <= 4; ++other)
        if (other != i) SkinBoxes[static_cast<size_t>(other)]->SetChecked(false);
    };
    SkinBoxes[static_cast<size_t>(i)] = box;
  }
  // Done after the loop because the handler reaches into all four boxes.
  SkinBoxes[1]->SetChecked(true);
}

void TSDlg::Paint() { SetFocus(); }

bool TSDlg::HandleEvent(toolkit::TDXEvent& event) {
  if (event.Kind == toolkit::event_kind::KeyDown) {
    // Escape does the same as the button: it applies the chosen look and closes the dialog.
    if (event.Key == dev_key::Escape) Command(kTestDialogOk);
    InvalidateDesktop();
  }
  return false;
}

void TSDlg::Command(int32_t Id) {
  if (Id != kTestDialogOk) return;
  const int32_t previous = graphics::DisplayState.UIType;
  // Boxes 1..4 stand for types 0..3. The type is set before the load, which takes no argument, and
  // the old one is kept so that the handler below can put it back and load again.
  graphics::DisplayState.UIType = LastChecked - 1;
  try {
    toolkit::LoadNationFiles();
  } catch (const std::exception& e) {
    // A look the data lack leaves the one in use.
    foundation::WriteLog(4, std::string("The interface look stays: ") + e.what());
    graphics::DisplayState.UIType = previous;
    toolkit::LoadNationFiles();
  }
  ModalResult = kTestDialogOk;
}

// --- Opening ---

void OpenColorDialog() {
  TColourDialogsState& s = ScreensState.ColourDialogs;
  toolkit::TDXControl* desktop = toolkit::ToolkitState.Desktop;
  if (!desktop) return;
  // The centred place is worked out on the first opening only; later openings find the dialog
  // where a corner button left it.
  if (!s.ColorDialog)
    s.ColorDialog = toolkit::NewControl<TColorDlg>(desktop, (desktop->Width - kColourDialogWidth) / 2,
                                                   (desktop->Height - kColourDialogHeight) / 2, kColourDialogWidth,
                                                   kColourDialogHeight, u"ColorDialog");
  // The selection starts anew at each opening, while the edited colour and the chosen style stay
  // from the last one.
  s.ColorDialog->SelectedCell = kNoCell;
  toolkit::SetFocusTo(nullptr);
  s.ColorDialog->ShowModal();
}

void OpenTestDialog() {
  TColourDialogsState& s = ScreensState.ColourDialogs;
  toolkit::TDXControl* desktop = toolkit::ToolkitState.Desktop;
  if (!desktop) return;
  if (!s.TestDialog)
    s.TestDialog = toolkit::NewControl<TSDlg>(desktop, (desktop->Width - kTestDialogWidth) / 2,
                                              (desktop->Height - 100) / 2, kTestDialogWidth, kTestDialogHeight,
                                              u"Dialog");
  s.TestDialog->ShowModal();
}

void DestroyColourDialogs() {
  TColourDialogsState& s = ScreensState.ColourDialogs;
  // Either dialog may not have been opened yet, in which case its pointer is still null here.
  toolkit::FreeControl(s.ColorDialog);
  toolkit::FreeControl(s.TestDialog);
}

}  // namespace screens
