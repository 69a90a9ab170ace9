// The title screen: the scrolling credits over a fixed background.
//
// TTitleForm shows a credit set (credit_lines.h) over "CreditsBk.tga", with
// the water of "CreditsBkMask.tga" moving on the background when eset.ini asks
// for animated credit water. Every frame composes the 800 x 600 work picture
// again at the scroll position, one row per 14 ms starting 600 rows below the
// top, and shows it stretched over the screen. The credits end once the
// position is past 1000 and no line but tail lines ("/") is on the screen;
// the tail lines then stay where they are. Without a mod a bar of two logos
// lies along the bottom: the left one starts the main set (Titles\tit1.bin and
// tit2.bin), the right one the second set (Titles\qms\), and five seconds
// after a set's end the other one starts. A click elsewhere, Esc or Enter
// closes the window and brings the main menu back.
//
// Mod credits end the same way as the main set's: their lines scroll to the
// top first.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/credit_lines.h"
#include "toolkit/desktop.h"

namespace graphics {
class TSurf;
class TOGL_Surface;
}  // namespace graphics

namespace game {

inline constexpr int32_t kCreditsLogoBar = 69;
inline constexpr uint32_t kCreditsRowMs = 14;
inline constexpr int32_t kCreditsEndPosition = 1000;
inline constexpr uint32_t kCreditsNextSetMs = 5000;

class TTitleForm : public toolkit::TDXForm {
 public:
  TTitleForm(toolkit::TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
             std::u16string name);
  ~TTitleForm() override;
  // The backgrounds, the water mask and the work picture: 800 x 600 pixels of
  // the current 16-bit format (empty when the picture is missing).
  std::vector<uint16_t> Background, Background2, WaterMask, Work;
  std::unique_ptr<graphics::TOGL_Surface> WorkSurface;
  // The maker's logo, it selected, the second logo, it selected.
  std::array<std::unique_ptr<graphics::TSurf>, 4> Logos;
  TCreditSet Set;
  int32_t LoadedSet = 1;  // 1 the main set, 0 the second
  bool Loaded = false;
  bool LogosMade = false;
  bool LogoBarShown = false;
  bool AnimatedWater = false;
  uint32_t StartTick = 0, EndTick = 0;
  int32_t EndPosition = 0;  // 0 while scrolling
  int32_t WaterPhase = 0;
  int32_t LastPosition = INT32_MIN;
  bool CreditsShowing = false;
  TCreditsFrame Timing;

  void FormCreate() override;
  void FormShow() override;
  void FormHide() override;
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Tick() override;
  void Draw() override;

  // Reads a set when none is loaded or another is asked for (a set that does not
  // read shows no lines), then starts it from the bottom.
  void StartCredits(const std::string& table, const std::string& pixels, int32_t set);
  // The frame's work picture at the time now (ms).
  void Update(uint32_t now);
  // The set and the logos are made again at the next showing (a mod switch).
  void Rebuild();
  // The scroll position at the time now.
  int32_t PositionAt(uint32_t now) const;
};

}  // namespace game
