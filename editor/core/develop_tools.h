// The develop window's and the wind window's computations: the per-hex
// quantities the overlay's numbers show, the number mode, the recording
// name as shown, the grass tests and the rows of the wind graph.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace editor {

// The quantities of `FillHexDebugValues`, index 0..18.
constexpr int32_t kDevelopQuantities = 19;
extern const std::array<const char*, kDevelopQuantities> kDevelopQuantityNames;
// `InfoLabelMode` of the "&Show", "&Zeros" and "&Hex" boxes: -1 without Show.
int32_t InfoLabelModeOf(bool show, bool zeros, bool hex);
// The record name: whole below 21 characters, else "..." and its last 17.
std::string RecordNameText(std::string_view name);
// "Grass Number" up or down: every node's grass amount one step up (to 15) or
// down (to 0) with the chance of one half each (local random stream 2).
void StepAllGrass(bool up);
// The row of the wind graph a value is drawn at: height - round(v) - 1.
int32_t WindGraphRow(int32_t height, double value);

}  // namespace editor
