/*
 * Logs every note, then keeps the distinct ones up to a cap under one mutex; readers get a copy.
 */
#include "foundation/damaged_data.h"

#include <algorithm>

#include "foundation/log_channels.h"

namespace foundation {

TDamagedDataState DamagedData;

namespace {

constexpr int kEngineLog = 4;

}  // namespace

void NoteDamagedData(std::string_view text) {
  WriteLog(kEngineLog, "Damaged data: " + std::string(text));
  const std::lock_guard<std::mutex> hold(DamagedData.lock);
  std::vector<std::string>& notes = DamagedData.notes;
  // Looking for a duplicate comes before the cap, so a text already kept never raises the left-out
  // count. A new text past the cap raises it on every call, as it is not stored to be matched.
  if (std::find(notes.begin(), notes.end(), text) != notes.end()) return;
  if (notes.size() < kMaxDamagedDataNotes) notes.emplace_back(text);
  else ++DamagedData.notesLeftOut;
}

std::vector<std::string> DamagedDataNotes(size_t* leftOut) {
  const std::lock_guard<std::mutex> hold(DamagedData.lock);
  if (leftOut != nullptr) *leftOut = DamagedData.notesLeftOut;
  return DamagedData.notes;
}

void ClearDamagedData() {
  const std::lock_guard<std::mutex> hold(DamagedData.lock);
  DamagedData.notes.clear();
  DamagedData.notesLeftOut = 0;
}

}  // namespace foundation
