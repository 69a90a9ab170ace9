// The main menu's achievements panel: the game's achievements, the unlocked
// ones marked, in a framed list.
//
// The new menu style (a mod's NewMainMenu) shows it as a panel beside the menu,
// 130 pixels right of the view area's middle; the menu's other buttons close it.
#pragma once

#include <cstdint>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageFrame;
class TDXImageListBox;
}  // namespace toolkit

namespace game {

// How far right of the view area's middle the new menu style shows its panels.
inline constexpr int32_t kMenuPanelShift = 130;

class TAchievements : public toolkit::TDXForm {
 public:
  explicit TAchievements(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 0, 0, u"Achievements") {}
  ~TAchievements() override;
  toolkit::TDXImageFrame* Frame = nullptr;  // "ach" "window"
  toolkit::TDXImageListBox* List = nullptr;  // "ach listbox", 86 pixels below "ach" "listbox"
  int32_t LastInterfaceType = -1;

  void FormCreate() override;
  void FormShow() override;
  // One line per registered achievement, "+ " before an unlocked one's id and
  // "- " before the others.
  void FillList();
};

// Whether the main menu and its panels take the new style: the active mod's ini
// sets NewMainMenu.
bool NewMenuStyle();

}  // namespace game
