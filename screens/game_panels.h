// Small controls of the game screen: the resource panel at the top right, the
// two splitters between the face boxes and the full-screen background form.
//
// The resource panel lists the player's resource pools, one row per pool, from
// a bar picture of five bands of equal height (from the top: first row
// highlighted, first row, empty panel, further row highlighted, further row).
// The pools come from the caller each frame as TResourcePool rows.
//
// A splitter is dragged sideways within its limits (splitter 1 at least 35 from
// the left and 25 before splitter 2; splitter 2 at least 25 after face box 2's
// left and 50, or 100 outside interface type 1, before the panel's right edge);
// releasing it drops every scaled face picture so the boxes scale them anew.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "toolkit/desktop.h"

namespace graphics {
class TSurf;
}
namespace toolkit {
class TDXImage2;
}

namespace screens {

// One resource pool as the panel shows it.
struct TResourcePool {
  int32_t number = 0;  // pool number, from 1
  int32_t side = 0;
  int32_t crates = 0, oil = 0, siberium = 0;
  int32_t powerDrawn = 0, powerOutput = 0;
};

// One text of a row: the words and their colour (0x00RRGGBB).
struct TResourceText {
  std::u16string text;
  int32_t colour = 0;
};

constexpr int32_t kResourceBands = 5;
constexpr int32_t kMostResourceRows = 256;
constexpr int32_t kOtherRowColour = 0x548F80;
constexpr int32_t kPowerDeficitColour = 0xFF0000;

// The resource panel at the top right: one row per pool of the player's side.
class TResourcePanel : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  std::unique_ptr<graphics::TSurf> BarPicture;  // "ResourcePanelBk"
  int32_t Highlighted = -1;               // the row of the main unit's pool, -1 none
  int32_t RowCount = 0;                   // rows shown, one per pool
  std::array<int32_t, kMostResourceRows> RowPools{};  // pool numbers of the rows
  int32_t ShownTextNo = 0;  // the language text of the floating hint opened last
  // The pools of the last update, by row.
  std::vector<TResourcePool> RowData;
  // A press on a row of a pool clicks that pool's depot (empty: nothing).
  std::function<void(int32_t pool, uint8_t shift)> poolClicked;

  ~TResourcePanel() override;
  void Init() override;
  void Paint() override {}
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Draw() override;
  // The height of one band of the bar picture.
  int32_t BandHeight() const;
};

// Lists the pools of the player's side in table order, marks the row of
// mainPool (-1 none) and sizes and places the panel at the top right of a
// screen screenWidth wide. Returns the panel's new height.
int32_t UpdateResourcePanel(TResourcePanel& panel, std::span<const TResourcePool> pools, int32_t playerSide,
                            int32_t mainPool, int32_t screenWidth);
// The four texts of a row: the three amounts and the power drawn / output, the
// latter red when the output is below the power drawn.
std::array<TResourceText, 4> ResourceRowTexts(const TResourcePool& pool, bool highlighted);
// The hint text number for a pointer at x: 799, 798, 797 or 800 by the column
// lefts of the three amounts and the power.
int32_t ResourceHintText(int32_t x, const std::array<int32_t, 4>& columnLefts);

// A splitter the player drags to resize the face boxes.
class TDXSplitter : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  int32_t GrabX = 0, GrabY = 0;  // the pointer inside the splitter when the drag began
  bool Dragging = false;         // the player holds the splitter
  int32_t SplitterNumber = 1;    // 1 or 2
  // Lays the face boxes out after a move (empty: nothing).
  std::function<void()> placeFaceBoxes;
  TDXSplitter* other = nullptr;  // splitter 2, for splitter 1's limit
  graphics::TSurf* Picture = nullptr;  // the game screen's sliders picture, not owned

  void Init() override;
  void Paint() override {}
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Draw() override;
};

// The full-screen background behind the menus.
class TDesktopImg : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  toolkit::TDXImage2* BackgroundImage = nullptr;  // "Pozadi"

  void FormCreate() override;
  // Shows the picture stretched over the virtual screen.
  void SetBackground(std::string_view picture);
  void HideBackground();  // Hides the picture.
};

}  // namespace screens
