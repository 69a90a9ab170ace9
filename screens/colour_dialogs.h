// The developer dialogs of the interface, opened by Ctrl+F8 and Ctrl+F5 in the
// game's developer mode (the DEVMODE switch).
//
// The colour dialog edits the interface colours of Interface\UIColors.txt for
// the current nation column: 28 cells of the numbered colour table and the
// colour (and, for a text style, the font) of any named style. A colour is
// edited as hue 0..359 (the x of the hue field), saturation 0..100 (its y div
// 2) and value 0..100 (the y div 2 of the value bar); with Preview checked each
// edit applies to the chosen style at once. Save writes the file, Cancel and
// Undo read it again (dropping what was not saved). The fields draw what they
// stand for: the hue field its hues and saturations at the edited value, the
// bar the values of the edited hue, the swatch and the cells their colours.
//
// The test dialog switches the interface between the alien, American, Russian
// and Arabian looks; a look the data lack leaves the current one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXComboBox;
class TDXGenericButton;
}  // namespace toolkit

namespace screens {

inline constexpr int32_t kColourDialogWidth = 600, kColourDialogHeight = 270;
inline constexpr int32_t kColourCells = 28;
inline constexpr uint8_t kNoCell = 29;
// The commands (and caption texts) of the dialogs' buttons.
inline constexpr int32_t kColourSave = 960, kColourCancel = 486, kColourUndo = 488, kTestDialogOk = 485;
inline constexpr int32_t kColourCornerFirst = 956;  // 956..959: the four corners

// A hue, saturation and value being edited.
struct TEditColour {
  uint16_t hue = 0, saturation = 0, value = 0;
};
// 0x00RRGGBB of an edit colour, and back.
int32_t PackEditColour(const TEditColour& c);
TEditColour UnpackEditColour(int32_t colour);
// The nation column of an interface type: 1, 2, 3, or 0 for the alien look.
int32_t NationColumn(int32_t uiType);

class TColorDlg;

// A check box with its caption beside it (the developer dialogs' boxes).
class TDevCheckBox : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  std::u16string Caption;
  bool Checked = false;
  toolkit::TNotifyEvent OnChange;
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Draw() override;
  void SetChecked(bool value);
};

// The hue and saturation field, the value bar, the swatch and one cell.
class TColorTri : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  TColorDlg* Dialog = nullptr;
  void Paint() override {}
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Draw() override;
};
class TColorBar : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  TColorDlg* Dialog = nullptr;
  void Paint() override {}
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Draw() override;
};
class TColorC : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  TColorDlg* Dialog = nullptr;
  void Paint() override {}
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Draw() override;
};
class TColorCell : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  TColorDlg* Dialog = nullptr;
  uint8_t CellNumber = 0;
  TEditColour Colour;
  void Paint() override {}
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Draw() override;
};

class TColorDlg : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  ~TColorDlg() override;
  TColorTri* HueSatField = nullptr;
  TColorBar* ValueBar = nullptr;
  std::array<TColorCell*, kColourCells + 1> Cells{};  // 1..28
  TColorC* Swatch = nullptr;
  toolkit::TDXComboBox* StyleCombo = nullptr;
  toolkit::TDXComboBox* FontCombo = nullptr;
  toolkit::TDXGenericButton* SaveButton = nullptr;
  toolkit::TDXGenericButton* CancelButton = nullptr;
  toolkit::TDXGenericButton* UndoButton = nullptr;
  std::array<toolkit::TDXGenericButton*, 5> CornerButtons{};  // 1..4
  TDevCheckBox* PreviewBox = nullptr;
  // The edited colour (at full value at first, so that the field shows its
  // hues) and the selected cell (1..28, kNoCell none).
  TEditColour Edit{0, 0, 100};
  uint8_t SelectedCell = kNoCell;

  void FormCreate() override;
  void FormShow() override;
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Command(int32_t Id) override;
  // The dialog's ground and the style and font names in their boxes.
  void Draw() override;

  // The edited colour becomes the chosen style's colour of the nation column.
  void ApplyEditToStyle();
  void ApplyWhenPreviewing();
  // The cells take their colours from the numbered table.
  void CellsFromTable();
  void StyleChanged();
  void FontChanged();
};

class TSDlg : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  ~TSDlg() override;
  toolkit::TDXGenericButton* OkButton = nullptr;
  std::array<TDevCheckBox*, 5> SkinBoxes{};  // 1..4: alien, American, Russian, Arabian
  int32_t LastChecked = 1;

  void FormCreate() override;
  void Paint() override;
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Command(int32_t Id) override;
};

// The dialogs' owner record (a part of ScreensState).
struct TColourDialogsState {
  TColorDlg* ColorDialog = nullptr;
  TSDlg* TestDialog = nullptr;
};

// Open the dialogs modally, making them on their first use.
void OpenColorDialog();
void OpenTestDialog();
// Frees both.
void DestroyColourDialogs();

}  // namespace screens
