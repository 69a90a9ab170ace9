// The attitudes editor's work: the relation of every side (rows, 0..8) to every
// other side (columns): neutral, friend or enemy, edited on a copy of the
// mission's table that OK writes back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace editor {

constexpr uint8_t kAttitudeNeutral = 0;
constexpr uint8_t kAttitudeFriend = 1;
constexpr uint8_t kAttitudeEnemy = 2;
constexpr int32_t kAttitudeSides = 9;  // sides 0..8

using TAttitudeTable = std::array<std::array<uint8_t, kAttitudeSides>, kAttitudeSides>;

// The keys of a cell: Enter cycles friend, neutral, enemy; the others set one.
enum class TAttitudeKey : uint8_t { Enter, Friend, Neutral, Enemy, Other };
// The cell's attitude after the key.
uint8_t AttitudeAfterKey(uint8_t current, TAttitudeKey key);
// Sets one cell: a side's attitude to itself is always friend; with symmetrical
// the mirrored cell gets the same.
void SetAttitudeCell(TAttitudeTable& table, int32_t row, int32_t column, uint8_t attitude, bool symmetrical);
// "&Reset": the diagonal friend, side 0's row and column neutral, the rest enemy.
TAttitudeTable ResetAttitudes();
// The cell texts " neutral", " friend", " enemy" and back (by the second
// character; anything else is neutral).
std::string AttitudeText(uint8_t attitude);
uint8_t AttitudeOfText(std::string_view text);
// The mission's table and the table written back.
TAttitudeTable MissionAttitudes();
void StoreMissionAttitudes(const TAttitudeTable& table);

}  // namespace editor
