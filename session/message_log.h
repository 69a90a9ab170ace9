// The in-game message log: the dialogue lines and messages of the mission, kept
// for the message log screen and carried in saved games (dialogs.bin).
//
// An entry about an object keeps x = -1 and the object's number in y; using it
// later finds the object by that number, so an entry never holds a pointer to
// an object that may be gone. A message about another side's object is logged
// only with style 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulation/objects/object_table.h"

namespace session {

// Entry styles and categories.
constexpr int32_t kLogStyleDialog = 1;      // the text can be shown again as a query
constexpr int32_t kLogAboutObject = 1;
constexpr int32_t kLogAboutHex = 2;
constexpr int32_t kLogSelectObject = 3;
constexpr int32_t kLogSeparator = 4;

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
// Adds an entry (see the banner); object may be nil.
void AddMessageLog(simulation::PQMUnit object, const std::u16string& text, int32_t style, int32_t x, int32_t y,
                   int32_t category);
// Acts on entry index of the message log screen: shows a dialog entry's text
// again, centres the view on its object or hex, selects its object.
void UseMessageLogEntry(int32_t index);

// Module start: the world logs its messages here (until the module table's end
// empties the hook).
void InitMessageLog();

}  // namespace session
