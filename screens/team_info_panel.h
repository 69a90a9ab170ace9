// The team screens' detail panel (TInfo): the person, vehicle or building whose
// face is current in a face panel, with its picture, life bar, five value lines
// and, for people, four skill bars.
//
// Its look comes from four templates named by the screen width ("640", "800",
// else "1024") followed by "_InfoHuman", "_InfoVehicle", "_InfoBuilding" and
// "_InfoHumanSkill"; the bars are pictures of the nation's "edit\special"
// folder. The layout is built again when the interface type or the screen width
// changes, the content whenever the shown object changes or Refresh is called.
//
// In skills mode (the skills-up screen) each skill row shows what the pending
// reward brings: behind the level bar the level the reward reaches with the
// chosen skill and, for another skill, the level it would reach if it were the
// chosen one; beside it the gain and the experience towards the next step. Its
// four skill buttons (and a click on a skill row) send the commands 390..393 to
// the form.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/control.h"
#include "toolkit/interface_templates.h"

namespace graphics {
class TSurf;
class TOGL_Surface;
}  // namespace graphics
namespace toolkit {
class TDXImage;
class TDXImageButton;
class TDXImageFrame;
class TDXLabel;
}  // namespace toolkit

namespace screens {

// The skill buttons' commands: skill 1..4 is 390..393.
inline constexpr int32_t kChooseSkillCommand = 390;
inline constexpr int32_t kInfoLines = 5;
inline constexpr int32_t kTeamSkills = 4;

class TInfo : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TInfo() override;

  bool SkillsMode = false;
  int32_t Object = 0;     // the shown object's number, 0 none
  int32_t LaidOut = -1;   // the object the texts and places were made for
  std::string Prefix;     // "640", "800" or "1024"
  int32_t LayoutStamp = -1;  // screen width x interface type of the last layout
  std::array<toolkit::TDXImageFrame*, 4> Frames{};  // person, vehicle, building, person in skills mode
  std::array<toolkit::TDXImage*, kTeamSkills> ClassIcons{};
  std::array<toolkit::TDXImageButton*, kTeamSkills> SkillButtons{};
  std::array<toolkit::TDXLabel*, kInfoLines> Values{}, Hints{}, HintValues{};
  std::array<toolkit::TDXLabel*, kTeamSkills> Gains{}, Experience{};
  toolkit::OElement Picture1, Picture2, Lives1, Lives2, SkillRow, ExpBar;

  void Init() override;
  void Paint() override;
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Draw() override {}
  // The pictures and bars, over the frame (a child, drawn after Draw).
  void AfterDrawChildren() override;

  // The next paint rebuilds the texts and places.
  void Refresh();
  // No object: frames, icons and buttons hidden, every text empty.
  void Clear();
  void ShowTexts();
  // Lines 2..4: the three lines of skill k's table.
  void ShowSkillText(int32_t k);
  // Lines 2..5: the four columns of attribute row n.
  void ShowAttributeRow(int32_t n);

  // The pictures the bars draw (index order of kBarPictures in the source).
  std::array<std::unique_ptr<graphics::TSurf>, 11> Bars;
  std::array<std::unique_ptr<graphics::TOGL_Surface>, 2> FaceSurfaces;

 private:
  void Layout();
  void Content();
  const toolkit::TUITemplate* ContentTemplate() const;
};

// "640", "800" or "1024" by the screen width.
std::string InfoResolutionPrefix(int32_t screenWidth);

}  // namespace screens
