// The info panel in the lower left corner of the game screen: the portrait,
// health, texts, values, skills, driver, queues and progress of the object the
// selection info shows (a person, a vehicle or a building).
//
// Every element stands where the "IP " parameter of its name in ui.txt puts it.
// One walk over the elements serves both sides of the panel: Refresh walks it
// to rebuild the mouse regions (and to load the pictures), Draw walks it again
// to draw, so what is drawn and what reacts to the mouse cannot drift apart.
// The panel has room for 21 regions; a content that would need more drops the
// regions beyond them (the elements still draw).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screens/game_screen_links.h"
#include "toolkit/images.h"

namespace graphics {
class TSurf;
class TOGL_Surface;
}  // namespace graphics

namespace screens {

constexpr int32_t kInfoRegions = 21;
constexpr int32_t kInfoQueuePlaces = 5;

// What a mouse region of the panel stands for.
namespace info_region {
inline constexpr uint8_t Portrait = 0;
inline constexpr uint8_t Skill = 1;      // parameter 1..4
inline constexpr uint8_t Parameter = 2;  // parameter 1..5 (buildings 3..5)
inline constexpr uint8_t Driver = 3;
inline constexpr uint8_t LongText = 4;   // a text wider than its place; the help text is the text
}  // namespace info_region

// One mouse region, in panel coordinates.
struct TInfoRegion {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // its place and size
  uint8_t Kind = 0;  // what it stands for (info_region)
  int32_t Parameter = -1;
  std::u16string HelpText;
};

// The info panel (see above).
class TInfoPanel : public toolkit::TDXImage, public TInfoPanelMarks {
 public:
  using TDXImage::TDXImage;
  ~TInfoPanel() override;

  int32_t Driver = -1;  // unit number of the shown vehicle's driver; -1 none
  int32_t RegionCount = 0;
  int32_t HoveredRegion = -1;
  uint8_t HoveredKind = 0;
  int32_t HoveredParameter = -1;
  std::u16string HoveredText;
  std::array<TInfoRegion, kInfoRegions> Regions{};
  int32_t DroppedRegions = 0;  // regions the last Refresh had no room for
  // Height of the top band (the first sub-panel), where the background picture
  // decides whether a mouse event falls on the panel.
  int32_t BandHeight = 0;
  // The portrait of a person or a vehicle's driver, of a vehicle, of a building.
  std::array<std::unique_ptr<graphics::TOGL_Surface>, 3> FaceSurfaces;
  // The cached pictures by name; a name whose picture the data lack keeps nil.
  std::vector<std::string> PictureNames;
  std::vector<std::unique_ptr<graphics::TSurf>> PictureSurfaces;

  void Init() override;
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Draw() override;
  void Paint() override {}

  // Rebuilds the regions and loads the pictures of the shown object.
  void Refresh();
  // Frees every cached picture (a new screen type's art).
  void ClearPictureCache();
  // The cached picture of a name, loaded on first use (see the source for the
  // folder rule); nil when the data lack it.
  graphics::TSurf* GetPicture(std::string_view name);
  // The person of the player with the top level in skill 1..4 after the shown
  // one, as repeated clicks on a skill icon walk them; nil for none.
  simulation::PQMUnit BestPersonForSkill(int32_t skill) const;

 private:
  void Walk(bool drawing);
  bool drawing_ = false;
  friend struct TInfoPanelWalk;
};

// The text font style of a screen type's panel.
std::string_view InfoPanelFontStyle(int32_t screenType);
// The health bar's colour (0xRRGGBB) for a fraction of the maximum.
uint32_t HealthBarColour(double fraction);
// The info panel's portrait height for a width: persons 80 / 64, vehicles
// 64 / 80 of the width, buildings square.
int32_t PortraitHeight(int32_t kind, int32_t width);

}  // namespace screens
