/*
 * Changes and converts attitude tables held by the caller. MissionAttitudes copies the game's
 * table out, the key and cell functions work on that copy, and nothing reaches GameTables until
 * StoreMissionAttitudes writes it back.
 */
#include "editor/core/attitudes.h"

#include "foundation/game_tables.h"

namespace editor {

uint8_t AttitudeAfterKey(uint8_t current, TAttitudeKey key) {
  switch (key) {
    case TAttitudeKey::Enter:
      // A value that is neither friend nor neutral, enemy included, goes to friend, which closes
      // the cycle.
      return current == kAttitudeFriend ? kAttitudeNeutral : current == kAttitudeNeutral ? kAttitudeEnemy : kAttitudeFriend;
    case TAttitudeKey::Friend:
      return kAttitudeFriend;
    case TAttitudeKey::Neutral:
      return kAttitudeNeutral;
    case TAttitudeKey::Enemy:
      return kAttitudeEnemy;
    default:
      return current;
  }
}

void SetAttitudeCell(TAttitudeTable& table, int32_t row, int32_t column, uint8_t attitude, bool symmetrical) {
  if (row < 0 || row >= kAttitudeSides || column < 0 || column >= kAttitudeSides) return;
  // Forced before the write, so no key can make a side hostile to itself.
  if (row == column) attitude = kAttitudeFriend;
  table[static_cast<size_t>(row)][static_cast<size_t>(column)] = attitude;
  if (symmetrical) table[static_cast<size_t>(column)][static_cast<size_t>(row)] = attitude;
}

TAttitudeTable ResetAttitudes() {
  TAttitudeTable table{};
  // The diagonal is tested first, so cell (0, 0) becomes friend although it lies in side 0's row.
  for (int32_t r = 0; r < kAttitudeSides; ++r)
    for (int32_t c = 0; c < kAttitudeSides; ++c)
      table[static_cast<size_t>(r)][static_cast<size_t>(c)] =
          r == c ? kAttitudeFriend : r == 0 || c == 0 ? kAttitudeNeutral : kAttitudeEnemy;
  return table;
}

std::string AttitudeText(uint8_t attitude) {
  // The leading space matters: AttitudeOfText looks at index 1, where these words have their first
  // letter.
  return attitude == kAttitudeFriend ? " friend" : attitude == kAttitudeEnemy ? " enemy" : " neutral";
}

uint8_t AttitudeOfText(std::string_view text) {
  // Texts too short to have a second character read as neutral.
  if (text.size() < 2) return kAttitudeNeutral;
  return text[1] == 'e' ? kAttitudeEnemy : text[1] == 'f' ? kAttitudeFriend : kAttitudeNeutral;
}

TAttitudeTable MissionAttitudes() {
  TAttitudeTable table{};
  for (size_t r = 0; r < table.size(); ++r)
    for (size_t c = 0; c < table.size(); ++c) table[r][c] = foundation::GameTables.AttitudeTable[r][c];
  return table;
}

void StoreMissionAttitudes(const TAttitudeTable& table) {
  for (size_t r = 0; r < table.size(); ++r)
    for (size_t c = 0; c < table.size(); ++c) foundation::GameTables.AttitudeTable[r][c] = table[r][c];
}

}  // namespace editor
