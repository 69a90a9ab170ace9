// The developer colour dialog's hue, saturation and value edits, the style
// choice with its font, Cancel putting the file's colours back, and the test
// dialog's skin switch by its button and by Escape.
#include "screens/colour_dialogs.h"

#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "graphics/opengl/game_window.h"
#include "platform/host_paths.h"
#include "test_support/program_folder.h"
#include "toolkit/interface_skin_files.h"
#include "toolkit/plain_controls.h"
#include "toolkit/ui_colours.h"

namespace screens {
namespace {

// UIColors.txt with two named styles: a text style and one that is not.
std::string ColoursFile() {
  // All 256 numbered entries get the same four colours, so a dialog cell holds 0x405060 in column
  // 1 whichever number it stands for. The Cancel test relies on this.
  std::array<toolkit::TColorParam, 256> numbered{};
  for (size_t i = 0; i < numbered.size(); ++i) numbered[i].Colors = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
  std::vector<toolkit::TNamedColour> named = {{"Button text", {}}, {"Debriefing Minuty", {}}};
  // Column 1 is the one the tests read through StyleColour. 0x00FF00 has the hue 120 that the
  // press test expects after the style is picked.
  named[0].colour.Colors = {0x111111, 0x00FF00, 0x222222, 0x333333};
  // Only this style gets font names. That makes it a text style, so the font list shows for it and
  // stays hidden for the second one.
  named[0].colour.Fonts = {"f0", "tahoma_bold_10", "f2", "f3"};
  named[1].colour.Colors = {0x444444, 0x0000FF, 0x555555, 0x666666};
  // The styles the dialog's own controls read.
  for (const char* style : {"Button text hi-light", "Button text disable", "Listbox back", "Listbox text",
                            "Label text", "CheckBox text", "Edit text"})
    named.push_back({style, {}});
  return toolkit::WriteUIColors(numbered, named);
}

// Runs the real dialog over a small data folder written for each test. The helpers send events
// straight to a control's HandleEvent, so no desktop or hit test comes between a test and the
// control it names. Edit is the colour being worked on, and StyleColour reads what the rest of the
// interface would use.
class ColourDialog : public test_support::ProgramFolderTest {
 protected:
  // The order matters: the base makes the folder, the files go into it, the archive is opened on
  // it, and only then is the dialog created, because its controls read their styles from those
  // files.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    for (const auto& [name, bytes] : toolkit::MinimalInterfaceFiles()) Write("data\\" + name, bytes);
    Write("data\\Interface\\UIColors.txt", ColoursFile());
    foundation::DataChain.gamePak =
        std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .sourceFolder = Path("data\\")});
    graphics::DisplayState.UIType = 1;
    dialog_ = toolkit::NewControl<TColorDlg>(nullptr, 0, 0, kColourDialogWidth, kColourDialogHeight, u"ColorDialog");
  }
  // The dialog is freed first, while the interface parts it was made with still exist. The look is
  // set back to 1 because the skin test changes it.
  void TearDown() override {
    dialog_->Free();
    engine::ResetEngineParts({"desktop", "interface colours", "data chain"});
    graphics::DisplayState.UIType = 1;
    ProgramFolderTest::TearDown();
  }
  void Press(toolkit::TDXControl* c, uint8_t kind, int32_t x, int32_t y) {
    toolkit::TDXEvent e;
    e.Kind = kind;
    e.IsMouse = true;
    e.X = x;
    e.Y = y;
    c->HandleEvent(e);
  }
  void Key(toolkit::TDXControl* c, int32_t key) {
    toolkit::TDXEvent e;
    e.Kind = toolkit::event_kind::KeyDown;
    e.Key = key;
    c->HandleEvent(e);
  }
  // Setting the index only marks the line, so Pick follows to carry out the choice as the list
  // itself would.
  void PickStyle(const char* name) {
    dialog_->StyleCombo->List->ItemIndex = dialog_->StyleCombo->List->Items.IndexOf(foundation::AnsiToWide(name));
    dialog_->StyleCombo->Pick();
  }
  int32_t StyleColour(const char* name) {
    const auto& table = graphics::DisplayState.UIColorTable;
    return table.Get(table.IndexOf(name)).Colors[1];
  }
  TColorDlg* dialog_ = nullptr;
};

TEST_F(ColourDialog, HueAndSaturationStayInTheirRanges) {
  TColorTri* field = dialog_->HueSatField;
  // Hue starts at its lower end and saturation at its upper end, so Left and Down have nowhere to
  // go and must neither wrap nor overshoot.
  dialog_->Edit = {0, 100, 50};
  Key(field, 37);  // Left
  EXPECT_EQ(dialog_->Edit.hue, 0);
  Key(field, 40);  // Down
  EXPECT_EQ(dialog_->Edit.saturation, 100);
  // Key 39 is Right and 38 is Up. Hue goes from 0 to 1 and saturation from 100 to 99, so
  // saturation grows downwards in the field.
  Key(field, 39);
  Key(field, 38);
  EXPECT_EQ(dialog_->Edit.hue, 1);
  EXPECT_EQ(dialog_->Edit.saturation, 99);
  // A press at y 500 gives the largest value, 100. Value also grows downwards, which is why Page
  // Up then takes it to 99.
  Press(dialog_->ValueBar, toolkit::event_kind::LeftDown, 5, 500);
  EXPECT_EQ(dialog_->Edit.value, 100);
  Key(dialog_->ValueBar, 33);  // Page Up
  EXPECT_EQ(dialog_->Edit.value, 99);
}

TEST_F(ColourDialog, APressInTheFieldPicksHueAndSaturationAndPreviewAppliesIt) {
  PickStyle("Button text");
  EXPECT_EQ(dialog_->Edit.hue, 120) << "the style's green of the American column";
  EXPECT_TRUE(dialog_->FontCombo->Visible);
  EXPECT_EQ(dialog_->FontCombo->Text, "tahoma_bold_10");
  // The x position is the hue itself, 200. The y position counts half, rounded down: 57 gives
  // saturation 28.
  Press(dialog_->HueSatField, toolkit::event_kind::LeftDown, 200, 57);
  EXPECT_EQ(dialog_->Edit.hue, 200);
  EXPECT_EQ(dialog_->Edit.saturation, 28);
  EXPECT_EQ(StyleColour("Button text"), 0x00FF00) << "without preview the style stays";
  dialog_->PreviewBox->SetChecked(true);
  // The same point is pressed again, so the edit colour does not differ from the first press. Only
  // the preview box decides whether the style follows.
  Press(dialog_->HueSatField, toolkit::event_kind::LeftDown, 200, 57);
  EXPECT_EQ(StyleColour("Button text"), PackEditColour(dialog_->Edit));
  PickStyle("Debriefing Minuty");
  EXPECT_FALSE(dialog_->FontCombo->Visible) << "not a text style";
}

TEST_F(ColourDialog, CancelPutsTheFilesColoursBackEverywhere) {
  PickStyle("Button text");
  dialog_->PreviewBox->SetChecked(true);
  Press(dialog_->HueSatField, toolkit::event_kind::LeftDown, 10, 10);
  // Without this check the test could pass with a preview that never touched the style, as Cancel
  // would then have nothing to put back.
  ASSERT_NE(StyleColour("Button text"), 0x00FF00);
  // A cell takes the edit colour from the swatch.
  Press(dialog_->Cells[3], toolkit::event_kind::LeftDown, 1, 1);
  // The left press before this chose cell 3 as the target. The right press on the swatch copies
  // the edit colour into it.
  Press(dialog_->Swatch, toolkit::event_kind::RightDown, 1, 1);
  EXPECT_EQ(PackEditColour(dialog_->Cells[3]->Colour), PackEditColour(dialog_->Edit));
  dialog_->Command(kColourCancel);
  EXPECT_EQ(dialog_->ModalResult, kColourCancel);
  EXPECT_EQ(StyleColour("Button text"), 0x00FF00);
  // The expected colour takes the same way through UnpackEditColour and PackEditColour as the
  // cell's, so rounding to whole hue, saturation and value steps cannot make the two differ.
  EXPECT_EQ(PackEditColour(dialog_->Cells[3]->Colour), PackEditColour(UnpackEditColour(0x405060)));
}

TEST_F(ColourDialog, TheTestDialogSwitchesTheSkinByItsButtonAndByEscape) {
  TSDlg* test = toolkit::NewControl<TSDlg>(nullptr, 0, 0, 200, 170, u"Dialog");
  EXPECT_TRUE(test->SkinBoxes[1]->Checked);
  test->SkinBoxes[2]->SetChecked(true);
  EXPECT_FALSE(test->SkinBoxes[1]->Checked) << "one box at a time";
  // The look starts at 4, which no checked box stands for, so the 1 found afterwards must come
  // from Escape applying box 2. Escape ends the dialog with the same result as OK.
  graphics::DisplayState.UIType = 4;
  Key(test, 27);
  EXPECT_EQ(graphics::DisplayState.UIType, 1) << "the American look";
  EXPECT_EQ(test->ModalResult, kTestDialogOk);
  // A look the data lack leaves the one in use.
  test->SkinBoxes[3]->SetChecked(true);
  test->Command(kTestDialogOk);
  EXPECT_EQ(graphics::DisplayState.UIType, 1);
  // This dialog belongs to the test alone. TearDown frees only dialog_.
  test->Free();
}

}  // namespace
}  // namespace screens
