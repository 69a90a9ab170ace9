// "Memory State": how much memory the loaded graphics and the map take, as the
// rows of the memory window (label and bytes; -1 where a figure is missing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace editor {

struct TMemoryRow {
  int32_t row = 0;  // the grid row 0..34
  std::string label;
  int64_t bytes = 0;
  std::string text;  // a figure shown as text instead ("50000(max)"); empty: bytes
};
// The rows "Calculate" fills, with the counts of the first two rows.
std::vector<TMemoryRow> MemoryStateRows();
// A byte figure as the window's third column shows it: bytes div 1024 + "K".
std::string KilobyteText(int64_t bytes);

}  // namespace editor
