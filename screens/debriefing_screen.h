// The debriefing after a won mission: the mission's name, the sub-campaign's
// title and picture, the playing time, and four graphs of the player's side's
// statistics history (debriefing_graphs.h): what it gained, lost and destroyed
// in one graph control, its strength in the other. Continue (701 in a campaign
// that goes on, 702 at its end or for a stand-alone mission) and Leave (700)
// close it; the session turns 700 into leaving and 701 or 702 into going on.
//
// The window is laid out from the template "Debriefing" ("window", "cont",
// "leave", "campaign", "subcampaign", "total time", "img", "graf1" with the
// lanes "lide", "auta", "budovy", "technologie", "graf2", and "text" and "cas"
// for the graphs' titles and time labels). The icons come from the nation's
// debriefing\icons.tga (cells of 14 x 13: a column per side, rows tamed,
// person, vehicle, building, technology), the picture from debriefing\deb<k>.tga,
// the colours from the named colours "Debriefing ...".
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "screens/debriefing_graphs.h"
#include "toolkit/desktop.h"

namespace graphics {
class TOGL_Surface;
}

namespace toolkit {
class TDXImage;
class TDXImageButton;
class TDXImageFrame;
class TDXLabel;
}  // namespace toolkit

namespace screens {

// The debriefing's commands and texts.
inline constexpr int32_t kDebriefLeave = 700, kDebriefContinue = 701, kDebriefContinueAlone = 702;
inline constexpr int32_t kTextPlayingTime = 703, kTextSubCampaign = 760;

// A graph control: its picture control holds the painted graph.
class TGraf : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  toolkit::TDXImage* Image = nullptr;
  void Init() override;
  void Paint() override {}
  // The picture control and its surface take the size.
  void SetSize(int32_t width, int32_t height);
};

// The sub-campaign's picture.
class TGrafObr : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  toolkit::TDXImage* Image = nullptr;
  void Init() override;
  void Paint() override {}
};

class TDebrief : public toolkit::TDXForm {
 public:
  explicit TDebrief(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 800, 600, u"Debriefing") {}
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageButton* ContinueButton = nullptr;
  toolkit::TDXImageButton* LeaveButton = nullptr;
  TGrafObr* Picture = nullptr;
  TGraf* EventsGraph = nullptr;
  TGraf* StrengthGraph = nullptr;
  int32_t BuiltForType = -1;
  toolkit::TDXLabel* SubCampaignLabel = nullptr;
  toolkit::TDXLabel* CampaignLabel = nullptr;
  toolkit::TDXLabel* TimeLabel = nullptr;
  TGraphGeometry Geometry;
  int32_t ContinueCommand = kDebriefContinue;

  void FormCreate() override;
  void FormShow() override;
  void Command(int32_t Id) override;
  // Paints the four graphs of the player's side's history and uploads them.
  void DrawGraphs();
  // The painted pictures of the last DrawGraphs (tests read them).
  TGraphPicture EventsPicture, StrengthPicture;
};

// The painters' frame of a graph control from the template's "text" and "cas"
// (their places, sizes, fonts and colours), with its offset Xo and title.
TGraphFrame GraphFrameOf(const char* templ, const TGraf& graph, int32_t offset, const std::u16string& title);
// The picture into the graph control's surface; its pure blue is the graph's
// transparent colour, where the window's background colour shows.
void UploadGraph(TGraf* graph, const TGraphPicture& picture, int32_t background);

// The continue command after the won mission: 702 at the campaign's end or for
// a stand-alone mission, else 701.
int32_t ContinueCommandNow();
// Shows the debriefing modally (the game screen hidden meanwhile) and gives its command;
// without a desktop nothing is shown and the answer is 0 (the mission ends as won).
int32_t ShowDebriefing();
TDebrief* DebriefingScreen();
void DestroyDebriefing();
// Reads the debriefing's colours and icon sheet of the current nation.
void LoadDebriefIcons(TGraphGeometry& g);

// A side's icon of the debriefing: the person of the side's column of the icon
// sheet, its own texture made at its first draw (the sheet's blue and its
// transparent colour let the form show through).
class TSideIcon : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TSideIcon() override;
  TGraphPicture picture;
  void Paint() override {}
  void Draw() override;

 private:
  std::unique_ptr<graphics::TOGL_Surface> surface_;
};

// The sides' icons (1..8; 0 has none), made on a form, hidden, for the form to
// place and show where it wants, and freed by it with FreeDebriefingSideIcons.
using TSideIcons = std::array<TSideIcon*, 9>;
TSideIcons CreateDebriefingSideIcons(toolkit::TDXControl* form);
void FreeDebriefingSideIcons(TSideIcons& icons);

}  // namespace screens
