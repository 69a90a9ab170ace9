// The multiplayer debriefing (TMultiDebrief): the window that ends a
// multiplayer game in the game program. It shows whether the game was won, the
// map and the playing time, and four tabs: 1 the losses and kills of two chosen
// sides, 2 their gains and strength (on a common scale), 3 the summary (the
// frame and the labels only), and 4, when the mission keeps a score
// (mp_with_score), the sides ranked by their scores. The upper and the lower
// side are chosen with one check box per side beside the upper and the lower
// graphs; only the sides in play have boxes, closed up at the top, and the
// choice never becomes empty. A game too short to show (fewer than three
// history records of the player's side) closes at once; a spectator's too.
//
// The graphs are the debriefing's painters (debriefing_graphs.h) on the sides'
// statistics histories; the window is laid out from the template
// "MultiDebriefing" ("window", "window1".."window3", "ok", "map", "total time",
// "game", "graf1".."graf3", "zalozka1".."zalozka4", "poradi", "jmeno",
// "score", "s1".."s8"), the graphs' lanes from "Debriefing".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/debriefing_graphs.h"
#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXLabel;
}  // namespace toolkit

namespace screens {

class TGraf;

inline constexpr int32_t kMultiDebriefOk = 485;
inline constexpr int32_t kTextGameWon = 892, kTextGameLost = 893, kTextGameOutOfStep = 900;

// One filled row of the score table: the place text ("3." or "1. - 2." for a
// tie; empty on the later rows of a tie), the side and its score.
struct TScoreRow {
  std::u16string place;
  int32_t side = 0;
  int32_t score = 0;
};

// The score table of sides 1..8 (scores[s - 1], shown[s - 1]): a side not shown
// counts with score -1 but gets no row; sides of equal score share the places
// of their group. Eight rows, empty where no side stands.
std::array<TScoreRow, 8> RankScores(std::array<int32_t, 8> scores, const std::array<bool, 8>& shown);
// The largest people + vehicles + buildings strength over records 1 .. Count - 1
// of both histories; 0 when both are empty.
int32_t CommonStrengthMax(const std::vector<session::tsidehistory>& a, const std::vector<session::tsidehistory>& b);

class TMultiDebrief : public toolkit::TDXForm {
 public:
  explicit TMultiDebrief(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 800, 600, u"MultiDebriefing") {}
  bool Won = false;
  bool OutOfStep = false;  // a synchronisation failure ended the game
  bool CloseAtOnce = false;
  std::array<toolkit::TDXImageFrame*, 4> WindowFrames{};
  toolkit::TDXImageButton* OkButton = nullptr;
  TGraf* UpGraph1 = nullptr;
  TGraf* UpGraph2 = nullptr;
  TGraf* DownGraph1 = nullptr;
  TGraf* DownGraph2 = nullptr;
  TGraf* SumGraph = nullptr;
  int32_t BuiltForType = -1;
  std::array<toolkit::TDXImageCheckbox*, 9> UpBoxes{};    // sides 1..8
  std::array<toolkit::TDXImageCheckbox*, 9> DownBoxes{};  // sides 1..8
  std::array<toolkit::TDXImageCheckbox*, 5> Tabs{};       // tabs 1..4
  std::array<std::array<toolkit::TDXLabel*, 3>, 8> ScoreLabels{};  // place, names, score
  toolkit::TDXLabel* MapLabel = nullptr;
  toolkit::TDXLabel* GameLabel = nullptr;
  toolkit::TDXLabel* TimeLabel = nullptr;
  int32_t UpSide = 0, DownSide = 0;
  int32_t Mode = 5;
  TGraphGeometry Geometry;
  // The painted pictures of the last DrawGraphs (tests read them).
  TGraphPicture UpPicture1, UpPicture2, DownPicture1, DownPicture2;

  void FormCreate() override;
  void FormShow() override;
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Tick() override;
  void Command(int32_t Id) override;
  void SelectUpSide(int32_t side);
  void SelectDownSide(int32_t side);
  void SelectTab(int32_t tab);
  void DrawGraphs();

 private:
  void Layout();
  void ShowSideBoxes(bool visible);
  void ShowScoreLabels(bool visible);
  void FillScoreTable();
  bool changing_ = false;  // a change handler runs: the others are told nothing
};

// Shows the multiplayer debriefing modally, the game screen hidden meanwhile;
// without a desktop nothing is shown.
void ShowMultiDebriefing(bool won, bool out_of_step);
TMultiDebrief* MultiDebriefingScreen();
void DestroyMultiDebriefing();

}  // namespace screens
