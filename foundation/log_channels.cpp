#include "foundation/log_channels.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace foundation {

// Interim: channels are silent and the stops go to standard error until the log
// channel module is complete.
void WriteLog(int, std::string_view, bool) {}

void FlushLogs() {}

void FatalError(std::string_view message) {
  FlushLogs();
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::exit(1);
}

bool ShowWarning(bool show, std::string_view message) {
  if (show) std::fprintf(stderr, "WARNING: %.*s\n", static_cast<int>(message.size()), message.data());
  return show;
}

}  // namespace foundation
