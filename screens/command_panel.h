// The command panel: one button per placed command icon, of which it shows the
// buttons of one command menu at a time, either the menu the icon rules chose
// for the selection or a sub-menu the player opened with a group icon. A click
// hands the icon's panel command to the game's key handler, as the icon's key
// would; a click on a group icon opens its sub-menu (with Shift only while
// Shift is held), the back icons return to the menu above.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "screens/command_icons.h"
#include "toolkit/desktop.h"

namespace graphics {
class TSurf;
}
namespace toolkit {
class TDXImageComboBox;
}

namespace screens {

class TCommPanel;

// One icon button of the command panel.
class TCommButton : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  bool Pressed = false;          // drawn pressed
  TCommPanel* Panel = nullptr;   // the owning panel
  int32_t CatalogueIndex = 0;    // the icon's catalogue index
  uint8_t IconId = 0;            // the icon id
  char16_t HotKey = 0;           // the key that clicks the button, 0 none
  std::u16string Caption;        // the icon's hint text
  int32_t KeyCommand = 0;        // the panel command code of the icon
  TIconState State;              // copy of the icon's state
  int32_t PictureRow = -1;       // the row of the button's looks; -1 draws nothing
  bool MouseDown = false;        // the left button went down here and is held
  bool Hover = false;            // the pointer is inside
  bool HalfWidth = false;        // the icon takes half a cell
  uint32_t HintStart = 0;        // when the hover began (ms); 0 no hint waits
  std::u16string FloatingText;   // the floating hint's text

  void Paint() override {}
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Tick() override;
  void MouseLeave() override;
  void Draw() override;
  // A click with the shift flags.
  void Click(uint8_t shift);
  void SetPressed(bool pressed);  // Redraws the panel when it changes.
  // The source rectangle of the button's look in a picture of the given size;
  // false when the button draws nothing.
  bool SourceRect(int32_t pictureWidth, int32_t pictureHeight, int32_t cellWidth, int32_t cellHeight, int32_t& x,
                  int32_t& y, int32_t& width) const;
};

// The command panel: the buttons of the menu the selection shows, and the factory's choice boxes.
class TCommPanel : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  std::array<TCommButton*, kIconCount> Buttons{};  // by catalogue index; nil for unplaced icons
  uint8_t FollowedMenu = 0;  // the menu of the selection the panel last followed
  uint8_t ShownMenu = 0;     // the menu whose buttons show
  std::unique_ptr<graphics::TSurf> PanelPicture;   // "CommPanelBk"
  std::unique_ptr<graphics::TSurf> ButtonPicture;  // "CommPanelBtnIm", the buttons' looks
  bool HoldMenu = false;     // a sub-menu opened with Shift stays while Shift is held
  // The factory's chassis, engine, control and weapon choices and a turret's
  // weapon (factory_combos.cpp); nil until the game screen builds them.
  std::array<toolkit::TDXImageComboBox*, 5> FactoryCombos{};
  bool RefreshRequested = false;  // the next frame shows ShownMenu again

  ~TCommPanel() override;
  void Init() override;
  void Paint() override {}
  bool HandleEvent(toolkit::TDXEvent&) override { return false; }
  void Draw() override;
  // Frees the buttons and makes one per placed icon from the "CommButtons" cell size.
  void BuildButtons();
  // Shows the buttons of a menu and brings the factory combo boxes up to date.
  void ShowMenu(uint8_t menu);
  // Frees and makes the five factory combo boxes from the skin's templates.
  void RebuildCombos();
  // Places the combo boxes from the UI parameters.
  void LayoutCombos();
  // Shows the combo boxes the menu offers, filled from the order lists.
  void ShowCombos(uint8_t menu);
  // A combo box's choice: the order list takes it and the factory applies it.
  void ComboChanged(toolkit::TDXImageComboBox* combo);
  // Leaves a sub-menu for the menu above it.
  void BackToParentMenu();
  // The frame's part: follows the rules' menu unless a sub-menu is open
  // (a Shift sub-menu closes with Shift up).
  void FollowMenu(uint8_t currentMenu, bool shiftHeld);
};

}  // namespace screens
