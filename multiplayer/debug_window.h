// The multiplayer debug window (TMultiDebugForm): the lockstep tick stream run
// without a simulation.
//
// A game the host starts in debug mode (Ctrl with Start in the lobby) opens
// this window in every program instead of the game screen. Every frame it
// takes the released ticks through the game hooks, as the game would, counts
// the game's tick on, and sends 0 or 1 random test commands into the stream
// ("qwertyqwertyqw" and the tick, doubled 0 to 2 times), so that several
// programs can load the network for a long time and show whether their streams
// stay in step. Bt1 leaves the game; Bt2 cuts this program off from the server
// (its server address is zeroed), so the others see it fall silent; F9 sends
// the date and time as a chat line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXGenericButton;
}

namespace multiplayer {

namespace debug_command {
inline constexpr int32_t Leave = 803;
inline constexpr int32_t Silence = 930;
}  // namespace debug_command

class TMultiDebugForm : public toolkit::TDXForm {
 public:
  explicit TMultiDebugForm(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 800, 600, u"MultiDebugForm") {}
  toolkit::TDXGenericButton* LeaveButton = nullptr;
  toolkit::TDXGenericButton* SilenceButton = nullptr;
  toolkit::TDXForm* ReturnWindow = nullptr;  // the lobby
  int32_t ticks_run = 0;
  int32_t commands_sent = 0;
  std::vector<std::string> commands_seen;    // the test commands the stream brought
  void FormCreate() override;
  void Command(int32_t Id) override;
  void KeyDown(uint16_t Key, uint8_t Shift) override;
  void Tick() override;
  void Paint() override {}

 private:
  bool RunTick();
  std::string traced_;
};

// The test command of a tick, doubled 0 to 2 times (at most 255 characters).
std::string DebugTestCommand(int32_t tick, int32_t doublings);

}  // namespace multiplayer
