#include "foundation/archive/pak_boxes.h"

#include <cstdio>
#include <string>

#include "foundation/log_channels.h"

namespace foundation {

// Interim: until the platform's message boxes exist the texts go to the log and
// to standard error, and a build that cannot create its file is given up.
void ShowQmpNotFound(std::string_view name) {
  const std::string text = "Error: Unable to find QMP " + std::string(name);
  WriteLog(1, text);
  std::fprintf(stderr, "QMP Error: %s\n", text.c_str());
}

UnableToCreateChoice AskUnableToCreate(std::string_view archivePath) {
  const std::string text = "Unable to create file:\"" + std::string(archivePath) +
                           "\", file may be in use or drive is write protected...";
  WriteLog(1, text);
  std::fprintf(stderr, "Problem: %s\n", text.c_str());
  return UnableToCreateChoice::Ignore;
}

}  // namespace foundation
