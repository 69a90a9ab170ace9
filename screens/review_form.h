// The review screen (TReview): during a mission the player looks over what he
// owns on the map, people, vehicles and buildings, each on its own tab as a
// grid of faces with the team info panel of the current one.
//
// Category boxes filter each grid (people by class, vehicles by control kind,
// buildings by kind); the first opening offers only the categories that have
// objects, all ticked. Sort boxes order the people (by a skill, then by the
// skill total) and the vehicles (speed, defence, the weapon's three attack
// efficiencies), highest first; buildings stay in object order. Clicking faces
// selects the units on the map as clicks there would. Ten groups mirror the
// game's unit groups: a digit (or its button) recalls group n into the
// review's selection, Ctrl with a digit stores the selection into it; the
// groups go back to the game when the screen closes. The game goes on behind
// the screen.
//
// The window is laid out from the template "<640|800|1024>_Reviewteam".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXLabel;
}  // namespace toolkit

namespace screens {

class TFacePanel;
class TInfo;

inline constexpr int32_t kReviewOk = 485, kReviewCancel = 486;
// The group buttons' commands: store into group n is 905 + n, recall 915 + n.
inline constexpr int32_t kReviewStoreGroup = 905, kReviewRecallGroup = 915;
inline constexpr int32_t kReviewGroups = 10;
// The eleventh list: the selection kept over a refill.
inline constexpr int32_t kReviewSelectionMemory = 10;
inline constexpr int32_t kReviewCategories = 16;
inline constexpr int32_t kReviewPeopleSorts = 4, kReviewVehicleSorts = 5;
// Tabs and panels: 1 people, 2 vehicles, 3 buildings.
inline constexpr int32_t kReviewPeople = 1, kReviewVehicles = 2, kReviewBuildings = 3;

class TReview : public toolkit::TDXForm {
 public:
  TReview(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 800, 600, u"ReviewTeamForm") {}
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageButton* OkButton = nullptr;
  std::array<TFacePanel*, 3> Panels{};  // people, vehicles, buildings
  int32_t LayoutStamp = -1;  // screen width x interface type of the last layout
  toolkit::TDXLabel *Caption = nullptr, *HintLabel = nullptr;
  std::array<toolkit::TDXImageCheckbox*, kReviewCategories> CategoryBoxes{};  // boxes 1..16
  TInfo* Info = nullptr;
  std::array<toolkit::TDXImageCheckbox*, 3> TabBoxes{};
  std::array<toolkit::TDXImageCheckbox*, kReviewPeopleSorts> PeopleSortBoxes{};
  std::array<toolkit::TDXImageCheckbox*, kReviewVehicleSorts> VehicleSortBoxes{};
  int32_t CurrentTab = kReviewPeople;
  int32_t PeopleSortKey = 1, VehicleSortKey = 1;
  bool FillGuard = false;  // Fill ticks category boxes without refilling
  bool CtrlMode = false;   // Ctrl was held at the last key: digits store
  bool SortGuard = false;  // a sort box ticked again by code sorts nothing
  // Groups 0..9 and the selection memory: object numbers.
  std::array<std::vector<int32_t>, kReviewGroups + 1> Groups;
  std::array<toolkit::TDXImageButton*, kReviewGroups> RecallButtons{}, StoreButtons{}, StoreEmptyButtons{};
  // The game's pause when the review was asked for; the game keeps it behind the screen.
  bool PauseBeforeOpening = false;

  bool HandleEvent(toolkit::TDXEvent& event) override;
  void KeyDown(uint16_t Key, uint8_t Shift) override;
  void Tick() override;
  void FormCreate() override;
  void FormShow() override;
  void FormHide() override;
  void Command(int32_t Id) override;

  TFacePanel* Panel(int32_t kind) const { return Panels[static_cast<size_t>(kind - 1)]; }
  void ClearLists();
  void ClearPanel(int32_t kind);
  // Adds the player's placed objects of the asked kinds; with all three the
  // category boxes are ticked anew and offered only where objects are.
  void Fill(bool people, bool vehicles, bool buildings);
  // The map's selected people and vehicles become the panels' selections.
  void SyncSelection();
  void StoreGroup(int32_t n);
  void RecallGroup(int32_t n);
  void AddToGroup(int32_t n, int32_t object);
  void ClearGroups();
  // The game's unit groups into the lists, and back.
  void LoadGroups();
  void StoreGroups();
  void SelectAll();
  void UpdateGroupButtons();
  void CategoryChanged(int32_t kind);
  void SortBoxChanged(int32_t kind, int32_t key);
  void TabChanged(int32_t tab);
  // The category box (1..16) of an object, 0 when it is never listed.
  static int32_t CategoryOf(int32_t object);

 private:
  void Layout();
  void Sort(int32_t kind);
  // The panel's selection: for each object of the list, its first entry.
  void SelectFromList(int32_t kind, const std::vector<int32_t>& list);
  void Refill(int32_t kind, bool resetCurrent);
  bool PointerMoved(int32_t x, int32_t y);
  // A key down or up: Ctrl switches the digits to storing, Ctrl+A selects all,
  // Esc closes, a digit recalls or stores its group; true when it was used.
  bool Key(int32_t key, uint8_t shift);
};

// Opens the review over the running game (the game screen's top-bar button):
// fills it, shows it until OK or Esc and hands its groups back to the game.
// Without a desktop nothing is shown.
void ShowReview();
TReview* ReviewScreen();
void DestroyReviewScreen();

}  // namespace screens
