// The campaign window: the player's way through one campaign as the tree of its
// campaign saves, with the difficulty, the deletion of a branch and the start of
// the next mission with its briefing.
//
// The tree box draws each save as a box coloured by the difficulty it was won
// at (the root white, a placeholder for the next mission empty), its medals and
// a star for a clean run, joined to its children by lines; the box of the
// current save is raised and marked. The text box beside it names the mission
// of every row, with a camera where the mission has a briefing and a question
// mark where it asks where to go on. Clicking a save makes it current (and puts
// the placeholder under it when its mission goes on); clicking the placeholder
// starts that mission. The pictures come from <nation>\Tree\ of the interface
// folder; without camera.tga and question.tga the boxes stay empty.
//
// PlayMission decides what plays before a mission: a VIDEONAME of the next
// mission that is an .avi in the video screen, a sequence (.seq) in the sequence
// screen of the campaign's look (full screen for Am, the receiver for Ru, the
// e-mail or the receiver for Ar), the campaign's own opening and interlude
// sequences at fixed missions, or nothing. A briefing file is looked for in the
// language's video folders first, then in Videos\. The won campaign mission
// comes back here with its new save.
//
// The window is laid out from the template "Campaign" ("window", "open",
// "delete", "cancel", "radio", "kecy", "texttree", "tree") and the difficulty
// radio from "CampaignRadio" ("radioimg", "podklad", "check").
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/desktop.h"
#include "toolkit/images.h"

namespace graphics {
class TSurf;
}
namespace session {
struct tcampsave;
}
namespace toolkit {
class TDXImageFrame;
class TDXImageButton;
class TDXImageCheckbox;
class TDXLabel;
}  // namespace toolkit

namespace game {

// The window's commands (each also its caption's language text).
namespace camp_command {
inline constexpr int32_t Cancel = 486;
inline constexpr int32_t Open = 506;
inline constexpr int32_t Start = 505;  // the open button's caption for a mission not played yet
inline constexpr int32_t Easy = 508, Normal = 509, Hard = 510;
inline constexpr int32_t Delete = 517;
}  // namespace camp_command

// The language texts of the deletion's questions and the legend.
inline constexpr int32_t kTextDeleteOneSave = 511, kTextDeleteSaves = 512, kTextDeleteSavedGames = 513;
inline constexpr int32_t kTextLegend1 = 514, kTextLegend2 = 515, kTextLegend3 = 516;

// The tree's geometry: a column is 40 pixels, a row 35, and the first node sits
// at (20, 20) of the box.
inline constexpr int32_t kTreeColumn = 40, kTreeRow = 35, kTreeMargin = 20;

// The names of the tree pictures under <nation>\Tree\, by their slots.
enum TTreePicture : int32_t {
  kPicM1, kPicM2, kPicM3, kPicStar, kPicRed, kPicYellow, kPicGreen, kPicEmpty, kPicFirst, kPicAct, kPicShadow,
  kPicV1, kPicV2, kPicV4, kPicH1, kPicH2, kPicH4, kPicV1s, kPicV2s, kPicV4s, kPicH1s, kPicH2s, kPicH4s,
  kPicLT, kPicRT, kPicT, kPicLTs, kPicRTs, kPicTs, kPicCamera, kPicQuestion, kTreePictureCount
};
// The file name of a slot ("M1.tga", ..., "question.tga").
std::string TreePictureFile(int32_t slot);

// The node of the tree at a point of the tree box (its scroll included): the
// column is x / 40, the row (y - 3) div 35.
session::tcampsave* NodeAtTreePoint(int32_t x, int32_t y);
// The node's place in the tree box (before scrolling).
int32_t TreeNodeX(const session::tcampsave& node);
int32_t TreeNodeY(const session::tcampsave& node);

// How a mission's start goes on (TCampForm.PlayMission's decision, for tests).
struct TMissionRoad {
  enum Kind { StartMission, VideoScreen, Sequence, ShowWindow } kind = StartMission;
  std::string file;      // the briefing or sequence (resolved)
  int32_t look = 2;      // the sequence screen's look (TSeqLook)
  bool startsMission = false;  // the mission follows; else the campaign window comes back
};
// The road from the save (its name, mission number) through the campaign.
TMissionRoad MissionRoadFrom(const session::tcampsave& save);
// The first of the briefing's places that the data chain holds: the language's
// video folder, Videos + the primary and the secondary language suffix, else
// Videos\ + name.
std::string ResolveBriefing(const std::string& name);
// The saved games of the profile whose description names a save of the list
// as their campaign save.
std::vector<std::string> SavedGamesOfBranch(const std::vector<std::string>& saveNames);

class TCampForm;

// The difficulty radio: three check boxes, one ticked, its coloured box behind it.
class TRad : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  toolkit::TDXImage2* Image = nullptr;  // "CampaignRadio radioimg"
  std::array<toolkit::TDXImageCheckbox*, 3> Boxes{};
  int32_t Selected = 1;  // 0..2
  bool Horizontal = false;
  int32_t ElementWidth = 0, ElementHeight = 0;  // "podklad"
  TCampForm* Form = nullptr;
  void Init() override;
  void Paint() override {}
  // Ticks box n (0..2) alone and shows its colour behind it.
  void Select(int32_t n);
  // Lays the boxes out from the template.
  void LayOut();
};

// The tree box and the text box: pictures with scroll bars whose contents the
// window draws.
class TCampBox : public toolkit::TDXImage {
 public:
  using TDXImage::TDXImage;
  // A left press at the point of the box (before scrolling).
  std::function<void(int32_t x, int32_t y)> OnPress;
  void Draw() override {}
  bool HandleEvent(toolkit::TDXEvent& event) override;
};

// The campaign window (see the banner).
class TCampForm : public toolkit::TDXForm {
 public:
  explicit TCampForm(toolkit::TDXControl* desktop, int32_t width, int32_t height)
      : TDXForm(desktop, 0, 0, width, height, u"CampForm") {}
  ~TCampForm() override;
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageButton* OpenButton = nullptr;
  toolkit::TDXImageButton* DeleteButton = nullptr;
  toolkit::TDXImageButton* CancelButton = nullptr;
  toolkit::TDXLabel* Legend = nullptr;
  TRad* Radio = nullptr;
  toolkit::TDXControl* DiffPanel = nullptr;
  TCampBox* Tree = nullptr;
  TCampBox* Text = nullptr;
  int32_t Difficulty = 2;
  toolkit::TDXForm* Caller = nullptr;  // shown again on cancel
  std::string PendingCampaign;         // selected at the next show
  int32_t LastInterfaceType = -1;
  std::array<std::unique_ptr<graphics::TSurf>, kTreePictureCount> Pictures;
  bool PicturesLoaded = false;  // camera.tga and question.tga were found

  void FormCreate() override;
  void FormShow() override;
  void Command(int32_t Id) override;
  void Tick() override;
  void AfterDrawChildren() override;

  // Starts the campaign from the save (see the banner).
  void PlayMission(session::tcampsave* save);
  // Deletes the current save's branch with its saved games, after asking.
  void DeleteBranch();
  void SetDifficulty(int32_t value);
  // The tree's layout: the sizes of the boxes' pictures.
  void Layout();
  // The open and delete buttons follow the current save.
  void UpdateButtons();

 private:
  void LoadPictures();
  void ClickTree(int32_t x, int32_t y);
  void DrawTree(bool shadow);
  void DrawNode(const session::tcampsave& node, bool shadow);
  void DrawPicture(int32_t slot, int32_t x, int32_t y);
  void DrawVertical(int32_t x, int32_t y0, int32_t y1, bool shadow);
  void DrawHorizontal(int32_t x0, int32_t x1, int32_t y, bool shadow);
  void DrawTextBox();
  std::array<bool, 31> usedRows_{};
};

// The campaign window's current save and its placeholder for the next mission.
session::tcampsave* CurrentCampaignSave();
session::tcampsave* CampaignPlaceholder();

// Creates the campaign window on the desktop (once).
TCampForm* CreateCampaignWindow();
void DestroyCampaignWindow();
// Shows the campaign window of the campaign ("Am", "Ru", "Ar") from the caller,
// which comes back on cancel.
void ShowCampaignWindow(const std::string& campaign, toolkit::TDXForm* caller);
// A won campaign mission goes on from its new save.
void GoOnFromCampaignSave(const std::string& saveName);
// The return from an aborted campaign mission: AM\reject.seq when the player was
// rejected, else the background and the campaign window.
void ReturnToCampaignWindow();

}  // namespace game
