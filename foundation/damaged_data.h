// Damaged data the program went on without or took in part: a saved game's
// script state holding lines of no script state, a sound whose damaged pages
// were skipped. Each note goes to the engine's log (channel 4) at once and is
// kept for the error report, which lists the run's notes, so that a report
// written later in the run still says what was damaged. The same text is kept
// once; past kMaxDamagedDataNotes notes only their number grows. Callable from
// any thread.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

constexpr size_t kMaxDamagedDataNotes = 50;

// The notes' owner record.
struct TDamagedDataState {
  std::mutex lock;
  std::vector<std::string> notes;
  size_t notesLeftOut = 0;  // notes beyond the first kMaxDamagedDataNotes
};
extern TDamagedDataState DamagedData;

// Logs the note and keeps it for the error report.
void NoteDamagedData(std::string_view text);
// The notes kept so far, in the order noted, and how many were left out.
std::vector<std::string> DamagedDataNotes(size_t* leftOut = nullptr);
// Forgets every note (the module's start and tests).
void ClearDamagedData();

}  // namespace foundation
