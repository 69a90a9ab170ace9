// Frames and simulation ticks per second for the statistics line.
//
// TTickTimerSystem is the main window's frame timer (its THiRes_Timer part,
// updated once per frame) that also counts simulation ticks per whole second:
// Tick adds the time since its last call and, unless told to skip, one tick;
// when a second has gathered, that second's count becomes TicksPerSecond. A stall
// of more than two seconds closes one second only.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/opengl/hires_timers.h"

namespace graphics {

// The frame timer that also counts simulation ticks per second.
class TTickTimerSystem : public THiRes_Timer {
 public:
  TTickTimerSystem();
  // Counts one tick unless skip; returns the current second's count (0 right
  // after a second closed).
  int Tick(bool skip);
  // The count of the last whole second.
  int TicksPerSecond() const { return ticksPerSecond_; }

 private:
  int64_t lastCounter_ = 0;
  int32_t currentTicks_ = 0;
  int32_t ticksPerSecond_ = 0;
  double seconds_ = 0;
};

// The process-wide instance the module initialisation creates.
TTickTimerSystem& TickTimerSystem();
// A fresh instance (tests, a new start).
void ResetTickTimerSystem();

// The figures of the statistics line.
struct TStatusFigures {
  int fps = 0;
  int averageFps = 0;
  int tps = 0;
  int cpuPercent = -1;  // -1: no CPU meter, the field is left out
  int tick = 0;
  std::string multiplayerText;  // appended during a multiplayer game
};
// "FPS: 0060 AFPS: 0059 TPS: 0035 tck: 1234", every number padded with zeros to at
// least four digits (the CPU field to three, followed by "%").
std::string FormatStatusLine(const TStatusFigures& figures);

}  // namespace graphics
