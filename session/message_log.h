// The in-game message log: the dialogue lines and messages of the mission, kept
// for the message log screen and carried in saved games (dialogs.bin).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace session {

// One message-log entry (TDialogLog).
struct TDialogLog {
  std::u16string text;
  int32_t style = 0;
  int32_t category = 0;
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TDialogLog&) const = default;
};

// The message log's owner record.
struct TMessageLogState {
  std::vector<TDialogLog> entries;
};
extern TMessageLogState MessageLog;

// Empties the message log.
void ClearMessageLog();

}  // namespace session
