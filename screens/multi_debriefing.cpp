/*
 * Runs the window that closes a multiplayer match with its event graphs, strength graphs and score
 * table. ShowMultiDebriefing stores the result in the form and shows it modally; FormShow then
 * lays out the controls, finds the sides in play and checks the starting boxes. The boxes'
 * handlers set Mode, UpSide and DownSide through the Select methods, and each of those ends in
 * DrawGraphs, which rebuilds what the chosen tab shows from these three values. Layout must have
 * run before anything is drawn, since it sizes the graphs and fills the lane positions in
 * Geometry.
 */
#include "screens/multi_debriefing.h"

#include <algorithm>
#include <cmath>

#include "DUZA/builtin_state.h"
#include "foundation/game_tables.h"
#include "foundation/multi_def.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/layers/graphics_state.h"
#include "screens/campaign_screens_state.h"
#include "screens/debriefing_screen.h"
#include "screens/game_screen.h"
#include "screens/screens_hooks.h"
#include "screens/screens_state.h"
#include "session/mission_folders.h"
#include "session/statistics.h"
#include "toolkit/floating_hints.h"
#include "toolkit/frame_parts.h"
#include "toolkit/images.h"
#include "toolkit/interface_templates.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"

namespace screens {

using namespace toolkit;

namespace {

constexpr char kTemplate[] = "MultiDebriefing";
constexpr uint16_t kCentred = graphics::kTextCentre;
constexpr uint16_t kRightAligned = 1024;
// The names' colours by side 0..8.
constexpr std::array<int32_t, 9> kSideTextColours = {0x909090, 0x4080FF, 0xFFFF80, 0xE04040, 0x80FFFF,
                                                     0xFFC040, 0xFF80FF, 0x40FF40, 0xEFEFEF};
// The tabs' hints: losses and kills, gains and strength, the summary, the score.
constexpr std::array<int32_t, 5> kTabHints = {0, 859, 858, 857, 860};

// Reports whether the template has the element, judged by a name or kind having been filled in.
// The element is emptied first, so nothing from an earlier lookup survives in a shared variable,
// and after a failed lookup it holds only defaults.
bool Found(const char* name, OElement& e) {
  e = OElement{};
  GetTemplateElement(kTemplate, name, e);
  return !e.Name.empty() || !e.Kind.empty();
}

// A side out of range gets a shared empty history, so callers can take its size without checking
// the side. The vector is static because a reference to it is returned.
const std::vector<session::tsidehistory>& History(int32_t side) {
  static const std::vector<session::tsidehistory> kNone;
  return side >= 0 && side < simulation::kSideCount ? session::Statistics.history[static_cast<size_t>(side)] : kNone;
}

std::u16string SidePlayerNames(int32_t side) {
  if (side < 1 || side > 8) return u"";
  return foundation::AnsiToWide(foundation::MultiDef.Colors[static_cast<size_t>(side)].names);
}

// One call gives both parts of the style: it returns the font and writes the colour into the
// label. An element without a text style leaves the label as it was.
void StyleLabel(TDXLabel* label, const OElement& e) {
  if (!e.TextStyle.empty()) label->Canvas->Font = graphics::GetUIColor(e.TextStyle, label->Colour);
}

// The right and bottom edges lie outside, so boxes that touch never both claim a point. A hidden
// control is never hit.
bool Inside(const TDXControl* c, int32_t x, int32_t y) {
  return c && c->Visible && x >= c->Left && x < c->Left + c->Width && y >= c->Top && y < c->Top + c->Height;
}

}  // namespace

// Turns the scores of sides 1 to 8 (index 0 to 7) into table rows from the highest down. Scores 5,
// 9, 9, 2 for sides 1 to 4, the others hidden, give "1. - 2." on row 1 with side 2, side 3 on row
// 2 without a place text, "3." for side 1 and "4." for side 4. Rows left over keep side 0, which
// FillScoreTable takes as empty.
std::array<TScoreRow, 8> RankScores(std::array<int32_t, 8> scores, const std::array<bool, 8>& shown) {
  // A hidden side gets -1, which sorts it below every score of 0 or more, so the hidden sides do
  // not use up places above the shown ones.
  for (size_t s = 0; s < 8; ++s)
    if (!shown[s]) scores[s] = -1;
  // Equal scores need not come out in side order: with 5, 5, 9 for sides 1 to 3, moving side 3 to
  // the front puts side 1 behind side 2.
  std::array<std::pair<int32_t, int32_t>, 8> sorted;  // (score, side)
  for (int32_t s = 0; s < 8; ++s) sorted[static_cast<size_t>(s)] = {scores[static_cast<size_t>(s)], s + 1};
  // The exchange sort keeps the order of its exchanges for ties.
  for (size_t i = 0; i < 7; ++i)
    for (size_t j = i + 1; j < 8; ++j)
      if (sorted[i].first < sorted[j].first) std::swap(sorted[i], sorted[j]);
  std::array<TScoreRow, 8> rows{};
  const auto place_text = [](int32_t n) { return foundation::AnsiToWide(std::to_string(n) + "."); };
  int32_t place = 0, previous = -1;
  for (size_t e = 0; e < 8; ++e) {
    const auto [value, side] = sorted[e];
    // Counted in the array where hidden sides are already -1, so a hidden side's real score cannot
    // make a tie.
    const int32_t same = static_cast<int32_t>(std::count(scores.begin(), scores.end(), value));
    // Writes one sorted entry into a table row, counted from 1. Hidden sides and rows outside 1 to
    // 8 are dropped.
    const auto fill = [&](size_t entry, int32_t row) {
      const auto [v, s] = sorted[entry];
      if (row < 1 || row > 8 || !shown[static_cast<size_t>(s - 1)]) return;
      rows[static_cast<size_t>(row - 1)].side = s;
      rows[static_cast<size_t>(row - 1)].score = v;
    };
    if (same == 1) {
      const int32_t row = place + 1;
      if (shown[static_cast<size_t>(side - 1)]) {
        rows[static_cast<size_t>(row - 1)].place = place_text(row);
        fill(e, row);
      }
      // place is the last row given out, so the next score starts on the row below it.
      place = row;
    } else if (value != previous) {
      // The first entry of a tie handles the whole group: the range goes on the group's first row
      // only, and the loop below places all its members. With place 2 and three equal scores the
      // text is "3. - 5.".
      const int32_t row = place + 1;
      if (shown[static_cast<size_t>(side - 1)])
        rows[static_cast<size_t>(row - 1)].place = place_text(row) + u" - " + place_text(place + same);
      for (int32_t k = 0; k < same && e + static_cast<size_t>(k) < 8; ++k) fill(e + static_cast<size_t>(k), row + k);
      // Moves past the whole group: row 3 with three equal scores leaves place at 5.
      place = row + same - 1;
    }
    // Lets the remaining entries of a tie be recognised and skipped, since their rows are already
    // filled.
    previous = value;
  }
  return rows;
}

// The highest total strength in either history, used as one common scale so the two sides'
// strength graphs can be compared by eye. Entry 0 of each history is left out, and histories
// without later entries give 0.
int32_t CommonStrengthMax(const std::vector<session::tsidehistory>& a, const std::vector<session::tsidehistory>& b) {
  int32_t most = 0;
  for (const auto* h : {&a, &b})
    for (size_t i = 1; i < h->size(); ++i) {
      const session::tsidehistory& r = (*h)[i];
      most = std::max(most, r.people_strength + r.vehicle_strength + r.building_strength);
    }
  return most;
}

// Makes the controls with empty or one-pixel bounds; their places come from the template in
// Layout, which needs all of them to exist.
void TMultiDebrief::FormCreate() {
  ScreenMode = 1;
  WindowFrames[0] = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"MultiDebriefing:|Wind");
  for (int32_t i = 1; i <= 3; ++i)
    WindowFrames[static_cast<size_t>(i)] =
        NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"MultiDebriefing:|Window" + foundation::AnsiToWide(std::to_string(i)));
  UpGraph1 = NewControl<TGraf>(this, 0, 0, 1, 1, u"GrafUp1");
  UpGraph2 = NewControl<TGraf>(this, 0, 0, 1, 1, u"GrafUp2");
  DownGraph1 = NewControl<TGraf>(this, 0, 0, 1, 1, u"GrafDown1");
  DownGraph2 = NewControl<TGraf>(this, 0, 0, 1, 1, u"GrafDown2");
  SumGraph = NewControl<TGraf>(this, 0, 0, 1, 1, u"GrafSumace");
  for (int32_t s = 1; s <= 8; ++s) {
    const std::u16string n = foundation::AnsiToWide(std::to_string(s));
    if (s <= 4) {
      TDXImageCheckbox*& tab = Tabs[static_cast<size_t>(s)];
      tab = NewImageCheckbox(this, 0, 0, 0, 0, u"MultiDebriefing:|", u"", u"$Zal" + n);
      // Makes the tabs act as a group with one choice: checking one selects it, and unchecking the
      // current one checks it again. changing_ makes the handlers return at once while one is at
      // work, because the selection itself checks and unchecks boxes. The upper and lower side
      // boxes below follow the same pattern.
      tab->OnChange = [this, s](TDXControl*) {
        if (changing_) return;
        changing_ = true;
        if (Tabs[static_cast<size_t>(s)]->Checked) SelectTab(s);
        else if (Mode == s) Tabs[static_cast<size_t>(s)]->SetChecked(true);
        changing_ = false;
      };
    }
    TDXImageCheckbox*& up = UpBoxes[static_cast<size_t>(s)];
    up = NewImageCheckbox(this, 0, 0, 0, 0, u"MultiDebriefing:|", u"", u"$UpCh" + n);
    up->OnChange = [this, s](TDXControl*) {
      if (changing_) return;
      changing_ = true;
      if (UpBoxes[static_cast<size_t>(s)]->Checked) SelectUpSide(s);
      else if (UpSide == s) UpBoxes[static_cast<size_t>(s)]->SetChecked(true);
      changing_ = false;
    };
    TDXImageCheckbox*& down = DownBoxes[static_cast<size_t>(s)];
    down = NewImageCheckbox(this, 0, 0, 0, 0, u"MultiDebriefing:|", u"", u"$DownCh" + n);
    down->OnChange = [this, s](TDXControl*) {
      if (changing_) return;
      changing_ = true;
      if (DownBoxes[static_cast<size_t>(s)]->Checked) SelectDownSide(s);
      else if (DownSide == s) DownBoxes[static_cast<size_t>(s)]->SetChecked(true);
      changing_ = false;
    };
    for (int32_t c = 1; c <= 3; ++c) {
      TDXLabel*& label = ScoreLabels[static_cast<size_t>(s - 1)][static_cast<size_t>(c - 1)];
      label = NewControl<TDXLabel>(this, 0, 0, 1, 1, u"Score " + n + u"x" + foundation::AnsiToWide(std::to_string(c)));
      label->UseStyle = false;
    }
  }
  OkButton = NewControl<TDXImageButton>(this, 0, 0, 0, 0, u"MultiDebriefing:|" + foundation::GetText(kMultiDebriefOk) + u"$1");
  OkButton->SetCommand(kMultiDebriefOk);
  OkButton->IsCancel = true;
  for (TDXLabel** label : {&GameLabel, &MapLabel, &TimeLabel}) {
    *label = NewControl<TDXLabel>(this, 0, 0, 1, 1, label == &GameLabel ? u"Game" : label == &MapLabel ? u"Map" : u"Time");
    (*label)->UseStyle = false;
  }
  // Marks the form as not laid out, so that FormShow calls Layout before the first graphs are
  // drawn.
  BuiltForType = -1;
}

// Places the controls from the template for the current interface type. Elements the template
// lacks are passed over, so their controls keep the bounds they had.
void TMultiDebrief::Layout() {
  OElement e;
  if (Found("window", e)) WindowFrames[0]->ApplyElement(e, true);
  for (int32_t i = 1; i <= 3; ++i)
    if (Found(("window" + std::to_string(i)).c_str(), e)) WindowFrames[static_cast<size_t>(i)]->ApplyElement(e, true);
  if (Found("ok", e)) OkButton->ApplyElement(e, true);
  const auto place = [&](const char* name, TDXLabel* label) {
    if (!Found(name, e)) return;
    label->SetBounds(e.X, e.Y, std::max(e.Width, 1), std::max(e.Height, 1));
    StyleLabel(label, e);
    label->TextFlags = kCentred;
  };
  place("map", MapLabel);
  place("total time", TimeLabel);
  place("game", GameLabel);
  // Splits one template area into two graphs stacked on each other. A height of 201 gives two
  // halves of 100, the lower one starting at Y + 100, with the odd last row unused.
  const auto halves = [&](const char* name, TGraf* top, TGraf* bottom) {
    if (!Found(name, e)) return;
    const int32_t half = e.Height / 2;
    top->SetBounds(e.X, e.Y, std::max(e.Width, 1), std::max(half, 1));
    top->SetSize(e.Width, half);
    bottom->SetBounds(e.X, e.Y + half, std::max(e.Width, 1), std::max(half, 1));
    bottom->SetSize(e.Width, half);
  };
  halves("graf1", UpGraph1, UpGraph2);
  halves("graf2", DownGraph1, DownGraph2);
  if (Found("graf3", e)) {
    SumGraph->SetBounds(e.X, e.Y, std::max(e.Width, 1), std::max(e.Height, 1));
    SumGraph->SetSize(e.Width, e.Height);
  }
  // Known only once the first row has its fonts; the first row does not need it, as its offset is
  // 0 in any case.
  int32_t row_height = 0;
  for (int32_t s = 1; s <= 8; ++s) {
    if (s <= 4 && Found(("zalozka" + std::to_string(s)).c_str(), e)) {
      Tabs[static_cast<size_t>(s)]->ApplyElement(e, true);
      Tabs[static_cast<size_t>(s)]->SetBounds(e.X, e.Y, Tabs[static_cast<size_t>(s)]->Width, Tabs[static_cast<size_t>(s)]->Height);
    }
    std::array<TDXLabel*, 3>& row = ScoreLabels[static_cast<size_t>(s - 1)];
    const int32_t offset = (s - 1) * row_height;
    if (Found("poradi", e)) {
      StyleLabel(row[0], e);
      row[0]->AutoSize = true;
      row[0]->SetBounds(e.X, e.Y + offset, std::max(e.Width, 1), std::max(e.Height, 1));
    }
    if (Found("jmeno", e)) {
      StyleLabel(row[1], e);
      row[1]->AutoSize = true;
      row[1]->SetBounds(e.X, e.Y + offset, std::max(e.Width, 1), std::max(e.Height, 1));
    }
    if (Found("score", e)) {
      StyleLabel(row[2], e);
      row[2]->SetBounds(e.X, e.Y + offset, std::max(e.Width, 1), std::max(e.Height, 1));
      row[2]->TextFlags = kRightAligned;
    }
    if (s == 1) {
      int32_t tallest = 0;
      for (TDXLabel* l : row)
        if (l->Canvas->Font) tallest = std::max(tallest, l->Canvas->Font->HeaderValue2());
      // Rows stand 1.2 times the tallest font value of the first row apart: 20 gives 24, so the
      // third row lies 48 below the first.
      row_height = static_cast<int32_t>(std::lround(1.2 * tallest));
    }
    // Both boxes of a side get the same element here; FormShow moves the lower one beside the
    // lower graphs.
    if (Found(("s" + std::to_string(s)).c_str(), e)) {
      UpBoxes[static_cast<size_t>(s)]->ApplyElement(e, true);
      DownBoxes[static_cast<size_t>(s)]->ApplyElement(e, true);
    }
  }
  // The lanes of the event graphs, as the debriefing's template places them.
  OElement lane;
  // Turns a lane's place in the window into one counted from the top of the upper graph, so
  // "graf1" must have been placed already. Each call also sets the one lane height, so the last
  // lane looked up decides it.
  const auto lane_top = [&](const char* name, int32_t& top) {
    lane = OElement{};
    GetTemplateElement("Debriefing", name, lane);
    top = lane.Y - UpGraph1->Top;
    Geometry.laneHeight = lane.Height;
  };
  lane_top("lide", Geometry.peopleLaneTop);
  lane_top("auta", Geometry.vehicleLaneTop);
  lane_top("budovy", Geometry.buildingLaneTop);
  lane_top("technologie", Geometry.technologyLaneTop);
  BuiltForType = graphics::DisplayState.UIType;
}

void TMultiDebrief::FormShow() {
  // The game is over: its diplomacy window starts afresh in the next one.
  if (ScreensHooks.forget_diplomacy_layout) ScreensHooks.forget_diplomacy_layout();
  // No tab has this number, so the redraws set off while the side boxes are being checked draw no
  // graph contents until a tab is chosen.
  Mode = 5;
  SetBounds(0, 0, 800, 600);
  CenterOnScreen();
  CloseAtOnce = false;
  const int32_t player = foundation::GameTables.PlayerSide;
  // With fewer than three history entries the window is not set up at all; Tick sends the OK
  // command as long as CloseAtOnce stands.
  if (player != 0 && History(player).size() < 3) {
    CloseAtOnce = true;
    ModalResult = 1;
    return;
  }
  if (BuiltForType != graphics::DisplayState.UIType) Layout();
  // The sides in play: those the rule shows and, as the session has stopped
  // by now, every side of the game's side table with members.
  foundation::UpdateSideVisibility();
  // Only adds sides to those the rule shows; none is taken away here.
  for (size_t s = 1; s <= 8; ++s)
    if (foundation::MultiDef.Colors[s].memberCount > 0) foundation::GameTables.SideShown[s] = true;
  // The boxes of the sides in play close up at the top.
  OElement graf1, graf2, e;
  Found("graf1", graf1);
  Found("graf2", graf2);
  std::vector<std::pair<int32_t, int32_t>> tops;
  for (int32_t s = 1; s <= 8; ++s) {
    Found(("s" + std::to_string(s)).c_str(), e);
    // The lower box gets the same distance from the lower graphs' top as the upper box has from
    // the upper graphs' top: graf1 at 100, the box at 130 and graf2 at 300 give 330.
    tops.push_back({e.Y, std::abs(graf1.Y - e.Y) + graf2.Y});
    UpBoxes[static_cast<size_t>(s)]->SetBounds(e.X, e.Y, UpBoxes[static_cast<size_t>(s)]->Width, UpBoxes[static_cast<size_t>(s)]->Height);
    DownBoxes[static_cast<size_t>(s)]->SetBounds(e.X, tops.back().second, DownBoxes[static_cast<size_t>(s)]->Width,
                                                 DownBoxes[static_cast<size_t>(s)]->Height);
  }
  // The next free place in tops. With only sides 2 and 5 in play, side 2 takes the first place and
  // side 5 the second, while each keeps its own X.
  size_t k = 0;
  for (int32_t s = 1; s <= 8; ++s) {
    const bool shown = foundation::GameTables.SideShown[static_cast<size_t>(s)];
    for (TDXImageCheckbox* box : {UpBoxes[static_cast<size_t>(s)], DownBoxes[static_cast<size_t>(s)]}) {
      box->SetVisible(shown);
      // Enabled records that the side is in play. ShowSideBoxes and FillScoreTable rely on it,
      // because visibility also changes with the tab.
      box->Enabled = shown;
    }
    if (!shown) continue;
    UpBoxes[static_cast<size_t>(s)]->Top = tops[k].first;
    DownBoxes[static_cast<size_t>(s)]->Top = tops[k].second;
    ++k;
  }
  // The map's folder ("DemoValley\\" or "DemoValley\\Teams"), shown without its separator.
  std::string map = foundation::MultiDef.mapName.empty() ? session::MissionFolders.mission_name : foundation::MultiDef.mapName;
  while (!map.empty() && map.back() == '\\') map.pop_back();
  // Done after the trailing separators are gone, so the caption does not end in a space:
  // "DemoValley\Teams\" becomes "DemoValley Teams".
  std::replace(map.begin(), map.end(), '\\', ' ');
  MapLabel->SetCaption(foundation::AnsiToWide(map));
  if (player != 0) {
    UpBoxes[static_cast<size_t>(player)]->SetChecked(true);
    // The playing time comes from the history's size less two; the check above ensures at least 3
    // entries, so Cas gets 1 or more.
    TimeLabel->SetCaption(foundation::GetText(kTextPlayingTime) + u" " +
                          foundation::AnsiToWide(Cas(static_cast<int32_t>(History(player).size()) - 2)));
    Tabs[3]->SetChecked(true);
  } else {
    // Without a side of its own the player has no history to show, so the window is told to close
    // and the rest of the setup is skipped.
    Command(kMultiDebriefOk);
    return;
  }
  // The lower graphs start with the first side in play that is not the player's: for player 1 with
  // sides 1, 3 and 5 shown, that is side 3.
  for (int32_t s = 1; s <= 8; ++s)
    if (s != player && foundation::GameTables.SideShown[static_cast<size_t>(s)]) {
      DownBoxes[static_cast<size_t>(s)]->SetChecked(true);
      break;
    }
  // Being out of step comes before the result, so such a game is called neither won nor lost.
  GameLabel->SetCaption(foundation::GetText(OutOfStep ? kTextGameOutOfStep : Won ? kTextGameWon : kTextGameLost));
  Tabs[3]->SetChecked(true);
  // In a game with scores the score tab is checked last and so is the one the window opens on;
  // otherwise it is hidden and the summary tab stays chosen.
  if (duza::DuzaBuiltinState.mp_with_score) {
    Tabs[4]->Show();
    Tabs[4]->SetChecked(true);
  } else {
    Tabs[4]->Hide();
  }
  DrawGraphs();
}

// Enter works as the OK button. Mouse moves are dealt with here and do not reach the base form:
// over a tab or a side box they show its hint and count as handled.
bool TMultiDebrief::HandleEvent(TDXEvent& event) {
  if (event.Kind == event_kind::KeyDown && event.Key == 13) {
    Command(kMultiDebriefOk);
    return false;
  }
  if (event.Kind == event_kind::Move) {
    for (int32_t t = 1; t <= 4; ++t)
      if (Inside(Tabs[static_cast<size_t>(t)], event.X, event.Y)) {
        ShowFloatingHint(Tabs[static_cast<size_t>(t)], foundation::GetText(kTabHints[static_cast<size_t>(t)]));
        return true;
      }
    for (int32_t s = 1; s <= 8; ++s) {
      // ShowSideBoxes and FormShow show or hide both boxes of a side together, so the upper one
      // answers for the pair.
      if (!UpBoxes[static_cast<size_t>(s)]->Visible) continue;
      for (TDXImageCheckbox* box : {UpBoxes[static_cast<size_t>(s)], DownBoxes[static_cast<size_t>(s)]})
        if (Inside(box, event.X, event.Y)) {
          ShowFloatingHint(box, SidePlayerNames(s));
          return true;
        }
    }
    return false;
  }
  return TDXForm::HandleEvent(event);
}

void TMultiDebrief::Tick() {
  if (CloseAtOnce) Command(kMultiDebriefOk);
}

void TMultiDebrief::Command(int32_t Id) {
  if (Id == kMultiDebriefOk) ModalResult = kMultiDebriefOk;
}

// Called from a box's handler while changing_ is set, so unchecking the other boxes does not set
// off their handlers.
void TMultiDebrief::SelectUpSide(int32_t side) {
  UpSide = side;
  for (int32_t s = 1; s <= 8; ++s)
    if (s != side) UpBoxes[static_cast<size_t>(s)]->SetChecked(false);
  DrawGraphs();
}

// The lower choice is independent of the upper one, so both halves may show the same side.
void TMultiDebrief::SelectDownSide(int32_t side) {
  DownSide = side;
  for (int32_t s = 1; s <= 8; ++s)
    if (s != side) DownBoxes[static_cast<size_t>(s)]->SetChecked(false);
  DrawGraphs();
}

// Switches the tab, the frame that belongs to it and the contents. Tabs 1 and 2 share the first
// frame because both show the four graphs; frame 0 stays as it is on every tab.
void TMultiDebrief::SelectTab(int32_t tab) {
  Mode = tab;
  if (tab >= 1 && tab <= 4) {
    for (int32_t t = 1; t <= 4; ++t)
      if (t != tab) Tabs[static_cast<size_t>(t)]->SetChecked(false);
    WindowFrames[1]->SetVisible(tab == 1 || tab == 2);
    WindowFrames[2]->SetVisible(tab == 3);
    WindowFrames[3]->SetVisible(tab == 4);
  }
  DrawGraphs();
}

// Touches only the boxes of sides in play, so returning to a graph tab does not bring up boxes for
// the others.
void TMultiDebrief::ShowSideBoxes(bool visible) {
  for (int32_t s = 1; s <= 8; ++s)
    for (TDXImageCheckbox* box : {UpBoxes[static_cast<size_t>(s)], DownBoxes[static_cast<size_t>(s)]})
      if (box->Enabled) box->SetVisible(visible);
}

// Showing the labels also writes their cell numbers into them, such as 23 for row 2, column 3.
// FillScoreTable has to run afterwards to replace these with the table.
void TMultiDebrief::ShowScoreLabels(bool visible) {
  for (int32_t r = 0; r < 8; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      TDXLabel* label = ScoreLabels[static_cast<size_t>(r)][static_cast<size_t>(c)];
      label->SetVisible(visible);
      label->SetCaption(visible ? foundation::AnsiToWide(std::to_string((r + 1) * 10 + c + 1)) : u" ");
    }
}

void TMultiDebrief::FillScoreTable() {
  std::array<int32_t, 8> scores = duza::DuzaBuiltinState.multi_scores;
  std::array<bool, 8> shown{};
  // Taken from Enabled and not from Visible, as the side boxes are hidden while the score tab is
  // open.
  for (size_t s = 1; s <= 8; ++s) shown[s - 1] = UpBoxes[s]->Enabled;
  const std::array<TScoreRow, 8> rows = RankScores(scores, shown);
  for (size_t r = 0; r < 8; ++r) {
    std::array<TDXLabel*, 3>& labels = ScoreLabels[r];
    // Every row is cleared first, so rows without a side end up blank and not with the cell
    // numbers from ShowScoreLabels.
    for (TDXLabel* l : labels) l->SetCaption(u"");
    if (rows[r].side == 0) continue;
    labels[0]->SetCaption(rows[r].place);
    labels[1]->Colour = kSideTextColours[static_cast<size_t>(rows[r].side)];
    labels[1]->SetCaption(SidePlayerNames(rows[r].side));
    labels[2]->SetCaption(foundation::AnsiToWide(std::to_string(rows[r].score)));
  }
}

// Starts from new pictures on every call, so a tab that draws nothing into a graph uploads an
// empty picture over what an earlier tab left there.
void TMultiDebrief::DrawGraphs() {
  UpPicture1 = NewGraphPicture(UpGraph1->Image->Width, UpGraph1->Image->Height);
  UpPicture2 = NewGraphPicture(UpGraph2->Image->Width, UpGraph2->Image->Height);
  DownPicture1 = NewGraphPicture(DownGraph1->Image->Width, DownGraph1->Image->Height);
  DownPicture2 = NewGraphPicture(DownGraph2->Image->Width, DownGraph2->Image->Height);
  TGraphPicture sum = NewGraphPicture(SumGraph->Image->Width, SumGraph->Image->Height);
  const int32_t player = foundation::GameTables.PlayerSide;
  // The template's title place is in the window's terms, as the campaign
  // debriefing's: the frame takes the graph's own left off it once.
  const auto frame = [&](const TGraf& g, int32_t text) {
    return GraphFrameOf(kTemplate, g, 0, foundation::GetText(text));
  };
  // The graph tabs need a side for each half; until both are chosen, no graph is drawn.
  if ((Mode == 1 || Mode == 2) && UpSide > 0 && DownSide > 0) {
    ShowScoreLabels(false);
    ShowSideBoxes(true);
    // One time scale, taken from the upper side's history, serves all four graphs, so the same
    // moment lies at the same place in each.
    ChooseTimeScale(Geometry, static_cast<int32_t>(History(UpSide).size()) - 1);
    LoadDebriefIcons(Geometry);
    const auto& up = History(UpSide);
    const auto& down = History(DownSide);
    if (Mode == 1) {
      DrawEventGraph(UpPicture1, Geometry, frame(*UpGraph1, kTextLosses), TEventGraph::Losses, 0, 0, UpSide, up);
      DrawEventGraph(UpPicture2, Geometry, frame(*UpGraph2, kTextKills), TEventGraph::Kills, 0, 0, UpSide, up);
      DrawEventGraph(DownPicture1, Geometry, frame(*DownGraph1, kTextLosses), TEventGraph::Losses, 0, 0, DownSide, down);
      DrawEventGraph(DownPicture2, Geometry, frame(*DownGraph2, kTextKills), TEventGraph::Kills, 0, 0, DownSide, down);
    } else {
      const int32_t most = CommonStrengthMax(up, down);
      DrawEventGraph(UpPicture1, Geometry, frame(*UpGraph1, kTextGains), TEventGraph::Gains, 0, 0, UpSide, up);
      DrawStrengthGraph(UpPicture2, Geometry, frame(*UpGraph2, kTextStrength), 0, 0, most, up);
      DrawEventGraph(DownPicture1, Geometry, frame(*DownGraph1, kTextGains), TEventGraph::Gains, 0, 0, DownSide, down);
      DrawStrengthGraph(DownPicture2, Geometry, frame(*DownGraph2, kTextStrength), 0, 0, most, down);
    }
  } else if (Mode == 3 && player != 0) {
    ShowScoreLabels(false);
    ShowSideBoxes(false);
    ChooseTimeScale(Geometry, static_cast<int32_t>(History(player).size()) - 2);
    LoadDebriefIcons(Geometry);
  } else if (Mode == 4) {
    ShowSideBoxes(false);
    LoadDebriefIcons(Geometry);
    // Must come before FillScoreTable, as it overwrites the captions of all the labels.
    ShowScoreLabels(true);
    FillScoreTable();
  }
  // The pictures go up opaque (their blue becomes the background colour), and
  // the summary's graph covers the upper and the lower ones: it shows only on
  // the tabs without them.
  SumGraph->SetVisible(Mode != 1 && Mode != 2);
  UploadGraph(UpGraph1, UpPicture1, Geometry.backgroundColour);
  UploadGraph(UpGraph2, UpPicture2, Geometry.backgroundColour);
  UploadGraph(DownGraph1, DownPicture1, Geometry.backgroundColour);
  UploadGraph(DownGraph2, DownPicture2, Geometry.backgroundColour);
  UploadGraph(SumGraph, sum, Geometry.backgroundColour);
}

// Makes the form on first use and keeps it in the shared state through the reference. Without a
// desktop there is nothing to own it and the result is null, which callers must check.
TMultiDebrief* MultiDebriefingScreen() {
  TMultiDebrief*& form = CampaignScreensState.multi_debriefing;
  if (!form && ToolkitState.Desktop) form = NewControl<TMultiDebrief>(ToolkitState.Desktop);
  return form;
}

void DestroyMultiDebriefing() { FreeControl(CampaignScreensState.multi_debriefing); }

void ShowMultiDebriefing(bool won, bool out_of_step) {
  // The result goes out as the debriefing opens, before anything can close it.
  if (ScreensHooks.report_match_end) ScreensHooks.report_match_end(won, out_of_step);
  TMultiDebrief* form = MultiDebriefingScreen();
  if (!form) return;
  TGameScreen* screen = ScreensState.GameScreen.Screen;
  if (screen && screen->Visible) screen->Hide();
  // Both flags are set before ShowModal, because FormShow picks the title from them.
  form->Won = won;
  form->OutOfStep = out_of_step;
  form->ShowModal();
}

}  // namespace screens
