// What the platform layer asks of the folders above it.
//
// The platform sits below every other folder; where it must reach a service of
// one of them it calls a hook of this record. The owner of each hook sets it at
// its module start (a row of engine/engine_modules.cpp) and empties it at its end.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

struct TPlatformHooks {
  // Set by the log channels: records the line in the logs and writes out every
  // channel's pending text. Called as the last act of a process whose display was
  // lost (see lost_display.h), just before it ends. Empty: there are no logs to
  // record the line in or to flush.
  std::function<void(std::string_view line)> display_lost;
};
extern TPlatformHooks PlatformHooks;

}  // namespace platform
