// The skirmish mission list of the main menu.
//
// The missions of the folder Missions\_skirmish that the data chain holds (each
// a sub-folder; names beginning with "^" are left out) are listed in listing
// order; clicking an entry makes it the chosen mission. OK (command 1) and
// Cancel (command 2) close the window with their command as its modal result;
// the menu then starts "_skirmish\" + the chosen mission.
//
// The window lays itself out from the templates "Skirmish" ("window", "load",
// "cancel", "listbox") and "Skirmish listbox" whenever the interface type
// differs from the last layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageFrame;
class TDXImageButton;
class TDXImageListBox;
}  // namespace toolkit

namespace game {

namespace skirmish_command {
inline constexpr int32_t Ok = 1;
inline constexpr int32_t Cancel = 2;
}  // namespace skirmish_command

// The folder the skirmish missions lie in, under Missions.
inline constexpr const char* kSkirmishFolder = "_skirmish";

// The skirmish missions the data chain holds, in listing order, without the
// names that begin with "^".
std::vector<std::string> ListSkirmishMissions();

// The skirmish list (see above).
class TSkirmish : public toolkit::TDXForm {
 public:
  // An empty form on the desktop; FormCreate lays it out from its template.
  explicit TSkirmish(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 0, 0, u"Skirmish") {}
  // Frees the controls FormCreate made.
  ~TSkirmish() override;
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageListBox* List = nullptr;
  toolkit::TDXImageButton* OkButton = nullptr;
  toolkit::TDXImageButton* CancelButton = nullptr;
  // The mission clicked last; empty until one is.
  std::string ChosenMission;
  int32_t LastInterfaceType = -1;

  void FormCreate() override;
  void FormShow() override;
  void Command(int32_t Id) override;
  // Lists the missions again; no mission is chosen afterwards.
  void FillList();
};

}  // namespace game
