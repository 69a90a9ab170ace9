// The hint panel: the timed hints as a row of animated icons above the command
// panel. Resting the pointer on an icon shows the first line of the hint's text;
// a left click opens the whole text in a query, from which the player may jump
// to the hint's place on the map; a right click throws the hint away.
//
// Hint texts come from scripts and the world; they reach the floating hint and
// the query only escaped, so they cannot carry markup of their own.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/desktop.h"

namespace screens {

struct THint;
struct THintIcon;

constexpr int32_t kHintIconSize = 20;
// The default icon's place in the shared scroll-bar picture.
constexpr int32_t kDefaultHintIconX = 34, kDefaultHintIconY = 76;

// The hint panel (see above).
class THintPanel : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  std::u16string ShownHintText;  // the floating hint's text the panel opened last

  void Paint() override;
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Draw() override;
  // The first hint not dismissed whose icon square holds (x, y); nil for none.
  THint* HintAt(int32_t x, int32_t y) const;
};

// The animation frame of an icon for a hint started at startMs, at nowMs. An
// icon with a speed but no frames (or a negative speed) shows frame 0.
int32_t HintIconFrame(const THintIcon& icon, uint32_t startMs, uint32_t nowMs);
// The text the floating hint shows for a hint: its first non-empty line,
// escaped, and for a common hint (kind 0) of a single-player game the common
// hints' prefix.
std::u16string HintPointerText(const THint& hint, bool singlePlayer);

}  // namespace screens
