// The credits' line table and pixels (Titles\tit1.bin and tit2.bin): the input
// is the table's length (4 bytes, little-endian), the table and then the
// pixels. What reads is written again and read back the same, and drawn at a
// few scroll positions over a plain background.
#include <cstdlib>

#include "foundation/errors.h"
#include "fuzz/fuzz_target.h"
#include "game/credit_lines.h"

namespace {

using namespace game;

void Run(std::span<const uint8_t> input) {
  if (input.size() < 4) return;
  const size_t tableSize = std::min<size_t>(input[0] | input[1] << 8 | input[2] << 16 | size_t(input[3]) << 24,
                                            input.size() - 4);
  const std::span<const uint8_t> table = input.subspan(4, tableSize), pixels = input.subspan(4 + tableSize);
  const TCreditSet set = ReadCreditSet(table, pixels);
  const TCreditFiles files = WriteCreditSet(set);
  const TCreditSet again = ReadCreditSet(files.table, files.pixels);
  if (again.lines.size() != set.lines.size() || again.pixels != set.pixels) std::abort();
  for (size_t i = 0; i < set.lines.size(); ++i)
    if (again.lines[i].look1.width != set.lines[i].look1.width ||
        again.lines[i].look2.height != set.lines[i].look2.height || again.lines[i].kind != set.lines[i].kind)
      std::abort();
  std::vector<uint16_t> background(static_cast<size_t>(kCreditsWidth) * kCreditsHeight, 0x4210), work = background;
  TCreditsFrame frame;
  frame.barHeight = 69;
  frame.mainSet = true;
  for (const int32_t position : {-600, 0, 120, 400, 1001}) DrawCreditLines(set, position, frame, background, work);
}

fuzz::Bytes Input(const TCreditSet& set) {
  const TCreditFiles files = WriteCreditSet(set);
  fuzz::Bytes out{static_cast<uint8_t>(files.table.size()), static_cast<uint8_t>(files.table.size() >> 8),
                  static_cast<uint8_t>(files.table.size() >> 16), static_cast<uint8_t>(files.table.size() >> 24)};
  out.insert(out.end(), files.table.begin(), files.table.end());
  out.insert(out.end(), files.pixels.begin(), files.pixels.end());
  return out;
}

// A look of w x h pixels of (f, a) appended to the set.
TCreditLook Look(TCreditSet& set, int32_t w, int32_t h, uint8_t f, uint8_t a) {
  TCreditLook look{w, h, set.pixels.size()};
  for (int32_t i = 0; i < w * h; ++i) set.pixels.insert(set.pixels.end(), {f, a});
  return look;
}

std::vector<fuzz::Seed> Seeds() {
  TCreditSet set;
  for (const char kind : {'*', '+', '-', 'a', ' ', '/'}) {
    TCreditLine line;
    line.kind = kind;
    if (kind != ' ') line.look1 = Look(set, 40, 12, 160, 255);
    if (kind == '/') line.singleLook = true;
    else if (kind != ' ') line.look2 = Look(set, 56, 16, 255, 200);
    set.lines.push_back(line);
  }
  TCreditSet empty;
  return {{"every_kind.bin", Input(set)}, {"empty.bin", Input(empty)}};
}

}  // namespace

QUEL_FUZZ_TARGET(credit_lines, &Run, &Seeds);
