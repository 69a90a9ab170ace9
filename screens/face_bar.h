// The face bar: three face boxes (people, vehicles, buildings) with one tile per
// unit of the player: its portrait, a health gauge, a gauge of work progress or
// fuel, two status icons, a selection frame, a blinking highlight and a frame
// that pulses while an order waits for a target the unit can be.
//
// The tiles are made anew when the rebuild request is set (units appear, vanish,
// change side or face) and updated every frame; between rebuilds no tile comes
// or goes. People are sorted (important ones first, then by sort number, then
// the higher object number first); vehicles and buildings keep object order.
// A box lays its tiles out in the largest grid that fits (FitFaceGrid), the
// columns spread evenly, the rows packed from the top.
//
// What the bar reads of the selection comes in a TFaceBarFrame that the game
// screen fills each frame; it asks the order code directly for the waiting
// order's fit targets, and a press on a tile clicks the unit as on the map.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "simulation/objects/object_table.h"
#include "toolkit/desktop.h"

namespace graphics {
class TOGL_Surface;
}

namespace screens {

struct tfaceimage;

constexpr int32_t kFaceBoxCount = 3;
constexpr int32_t kFaceTileGapX = 6;
constexpr int32_t kFaceTileGapY = 12;
constexpr int32_t kHighlightCount = 4;
constexpr uint32_t kHighlightLastsMs = 1000;
constexpr uint32_t kHighlightPeriodMs = 400;
constexpr uint32_t kHighlightLitMs = 200;

// One unit's tile.
class TDXFace : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  int32_t TileIndex = 0;            // the tile's number in the tile table
  tfaceimage* FaceImage = nullptr;  // the unit's portrait record
  double HealthRatio = 0;  // health over maximum health, for the first gauge
  double Progress = 0;              // the second gauge's value
  int32_t SelectionState = 0;       // 0 not selected, 1 selected, 2 the main unit
  std::string CountText;            // a link operator's vehicles and limit
  bool NoProgress = false;          // no second gauge
  bool ShowCount = false;  // CountText is drawn
  uint8_t TargetMode = 0;           // 0 no order waits; 1 not a fit target; 2 a fit target
  std::array<bool, kHighlightCount + 1> Flashing{};       // 1..4
  std::array<uint32_t, kHighlightCount + 1> FlashStart{};  // 1..4, ms
  int32_t StatusIcon1 = -1, StatusIcon2 = -1;  // the two status icons shown; -1 none
  bool IsDeadUnit = false;  // the tile shows a fallen person's record
  std::unique_ptr<graphics::TOGL_Surface> FaceSurface;  // the portrait drawn into a surface

  ~TDXFace() override;
  void Init() override;
  void BeforeDestroy() override;
  void Paint() override {}
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void MouseLeave() override;
  void Draw() override;
};

// One face box: the tiles of one kind.
class TFaceBox : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  int32_t BoxNumber = 0;  // 0 people, 1 vehicles, 2 buildings
  int32_t TileCount = 0;  // tiles in the box
  std::vector<int32_t> Tiles = std::vector<int32_t>(simulation::kMaxObjects + 1);  // in display order

  void Paint() override {}
  void Resized() override;
};

// The largest tile picture of each box.
struct FaceTileLimit {
  int32_t width, height;
};
constexpr std::array<FaceTileLimit, kFaceBoxCount> kFaceTileLimits{{{40, 50}, {50, 40}, {50, 50}}};

// One entry of the tile table.
struct TFaceTile {
  int32_t number = 0;  // object number
  int32_t kind = 0;    // 1 person, 2 vehicle, 3 building
  TDXFace* control = nullptr;
};

// What the bar reads each frame of the selection and the order code.
struct TFaceBarFrame {
  uint32_t now = 0;                     // tick count in ms
  simulation::PQMUnit mainUnit = nullptr;  // the main unit of the selection
  bool logShown = false;                // the message log hides the tiles
  bool orderWaitsForLinks = false;      // order 9 waits for its target
};

// The face bar's state (a part of ScreensState).
struct TFaceBarState {
  std::vector<TFaceTile> FaceTiles = std::vector<TFaceTile>(simulation::kMaxObjects + 1);
  int32_t FaceTileCount = 0;  // tiles in use
  int32_t FaceUnderPointer = -1;  // object number under the pointer, -1 none
  bool RebuildRequested = false;  // set when units appear, vanish, change side or face
  std::array<TFaceBox*, kFaceBoxCount> Boxes{};
  std::vector<int32_t> PeopleFaceOrder;  // the people's tile numbers, sorted
};

// Frees every tile control and empties the table and the boxes.
void FreeFaceTiles();
// Negative when tile a's person comes before tile b's.
int32_t CompareFaceTiles(int32_t a, int32_t b);
// Whether the unit has a tile: a unit of the player of kind 1..3 on the map or a
// dead-unit record.
bool HasFaceTile(simulation::PQMUnit unit);
// Rebuilds the tiles when asked, then updates every tile for the frame.
void UpdateFaceBar(const TFaceBarFrame& frame);
// The highlights of a tile for the requests at now; true when one changed.
// Requests more than a second old are cleared (set to 0). A request may lie
// ahead of now (an alert shown a little later); it lasts until a second after it.
bool UpdateHighlights(TDXFace& face, std::array<uint32_t, kHighlightCount + 1>& requests, uint32_t now);
// The unit's highlight request times 1..4 as the world keeps them (wall-clock
// ms, 0 none): 1 the last damage, 2 an alert about the unit; 3 and 4 have no
// source in the world. Nil entries are requests it has no field for.
std::array<int32_t*, kHighlightCount + 1> HighlightRequests(simulation::PQMUnit unit);
// The second gauge of a unit: false for none.
bool SecondGauge(simulation::PQMUnit unit, double& value);

}  // namespace screens
