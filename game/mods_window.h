// The mods window: the installed mods, "Default" first, the current one
// selected; OK switches to the chosen one (mods_manager.h), Cancel keeps it.
// Shown modally by the old menu style; the new one shows it as a panel beside
// the menu, without Cancel, whose OK switches at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/mods_manager.h"
#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageFrame;
class TDXImageButton;
class TDXImageListBox;
}  // namespace toolkit

namespace game {

namespace mods_command {
inline constexpr int32_t Ok = 1;
inline constexpr int32_t Cancel = 2;
}  // namespace mods_command

class TMods : public toolkit::TDXForm {
 public:
  explicit TMods(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 0, 0, u"Mods") {}
  ~TMods() override;
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageListBox* List = nullptr;
  toolkit::TDXImageButton* OkButton = nullptr;
  toolkit::TDXImageButton* CancelButton = nullptr;
  std::string ChosenEntry;  // the entry clicked last (the selected one at showing)
  int32_t LastInterfaceType = -1;

  void FormCreate() override;
  void FormShow() override;
  void Command(int32_t Id) override;
  // "Default", then every installed mod's name; the current one selected.
  void FillList();
};

// The main menu's Mods command: the window modally, then the switch to the
// chosen mod (a mod that does not open is told to the player).
void ModsFromMenu();

}  // namespace game
