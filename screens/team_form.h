// The team selection screen (TTeamForm): before a campaign mission the player
// picks who goes, under the limits the mission's script sets.
//
// People stand in four groups, each a face panel: 2 in the team and fixed, 3
// chosen by the player, 4 available, 5 shown but not available. Hire and
// remove (or a double click, or a face dragged onto the other panel) move the
// current person between groups 3 and 4; class buttons change its class when
// the script allows it; sort boxes order the two movable groups. Up to six
// lines say which limit the chosen team still breaks, and OK closes only when
// none is broken. Cancel, once confirmed, ends the mission.
//
// The window is laid out from the template "<640|800|1024>_Teamform".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DUZA/builtins/builtins_hooks.h"
#include "toolkit/desktop.h"

namespace graphics {
class TOGL_Surface;
}
namespace toolkit {
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXLabel;
}  // namespace toolkit

namespace screens {

class TFacePanel;
class TInfo;

// The commands of the screen's buttons.
inline constexpr int32_t kTeamOk = 485, kTeamCancel = 486, kTeamHire = 716, kTeamRemove = 717;
inline constexpr int32_t kClassCommandBase = 997;  // a class button sends 997 + its class
// The classes the seven class buttons give, in button order.
inline constexpr std::array<int32_t, 7> kClassButtonClasses{1, 2, 3, 4, 5, 8, 9};
inline constexpr int32_t kTeamGroups = 4;  // groups 2..5
inline constexpr int32_t kLimitLines = 6;
inline constexpr int32_t kTeamClasses = 99;
inline constexpr int32_t kNoMaximum = 1000;
// The mission end code of a cancelled selection.
inline constexpr int32_t kEndCancelledSelection = -4;

// The face that follows the pointer while a person is dragged.
class TFace : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TFace() override;
  int32_t Object = 0;  // the dragged person
  std::unique_ptr<graphics::TOGL_Surface> Surface;
  void Paint() override;
  void Draw() override;
};

class TTeamForm : public toolkit::TDXForm {
 public:
  TTeamForm(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 800, 600, u"TeamForm") {}
  toolkit::TDXImageFrame* Frame = nullptr;
  std::array<toolkit::TDXImageButton*, 7> ClassButtons{};
  toolkit::TDXImageButton *OkButton = nullptr, *HireButton = nullptr, *RemoveButton = nullptr, *CancelButton = nullptr;
  std::array<std::u16string, kLimitLines> LimitTexts;
  std::array<toolkit::TDXLabel*, kLimitLines> LimitLabels{};
  bool SortGuard = false;
  int32_t LayoutStamp = -1;
  TInfo* Info = nullptr;
  std::array<TFacePanel*, kTeamGroups> Panels{};  // groups 2, 3, 4, 5
  toolkit::TDXLabel *Caption = nullptr, *HintLabel = nullptr, *MyTeam = nullptr, *ToMyTeam = nullptr;
  TFace* DropFace = nullptr;
  TFacePanel* Current = nullptr;  // the panel whose current entry is the screen's, nil none
  std::array<int32_t, kTeamClasses + 1> ClassMinimum{}, ClassMaximum{};
  std::array<bool, kTeamClasses + 1> ClassChange{};
  int32_t TeamMinimum = 0, TeamMaximum = kNoMaximum;
  std::array<toolkit::TDXImageCheckbox*, 10> SortBoxes{};  // my team 1..5, then the available 1..5
  int32_t SortKeyAvailable = 1, SortKeyTeam = 1;

  void Paint() override {}
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Resized() override { CenterOnScreen(); }
  void FormCreate() override;
  void FormShow() override;
  void Command(int32_t Id) override;

  // The panel of group 2..5.
  TFacePanel* Group(int32_t group) const { return Panels[static_cast<size_t>(group - 2)]; }
  void ClearTeam();
  void AddCandidate(int32_t group, int32_t object, bool classChange, bool movable);
  void SelectEntry(TFacePanel* panel);
  void MoveCurrent(TFacePanel* from, TFacePanel* to);
  void Validate();
  void ChangeClass(int32_t human_class);
  void SortTeam() { Sort(Group(3), SortKeyTeam); }
  void SortAvailable() { Sort(Group(4), SortKeyAvailable); }
  void SortBoxChanged(size_t box);

 private:
  void Layout();
  void Sort(TFacePanel* panel, int32_t key);
};

// The limit lines of a choice: the team's size against its limits, then per
// class 1..99 the persons of that class in groups 2 and 3 against the class's
// (classCounts[c]), at most six lines, each a language text with its values.
std::vector<std::u16string> TeamLimitLines(int32_t chosen, int32_t teamMinimum, int32_t teamMaximum,
                                           const std::array<int32_t, kTeamClasses + 1>& classCounts,
                                           const std::array<int32_t, kTeamClasses + 1>& classMinimum,
                                           const std::array<int32_t, kTeamClasses + 1>& classMaximum);
// Puts the values into the text, each at the first "%s" left.
std::u16string FillPlaces(std::u16string text, const std::vector<std::u16string>& values);

// Shows the screen modally for the script's selection and writes the player's
// groups back (group 3 first, in the panel's order). Without a desktop nothing
// is shown.
void ShowTeamSelection(duza::TTeamSelection& selection);
TTeamForm* TeamScreen();
void DestroyTeamScreen();

}  // namespace screens
