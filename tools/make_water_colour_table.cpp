// Writes the waves editor's colour table (water.colortable) for the demo
// program folder: the table that turns the waves editor's picture into the
// water bitmap's values. Usage: make_water_colour_table FILE
#include <cstdio>
#include <fstream>

#include "editor/core/waves.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_water_colour_table FILE\n");
    return 2;
  }
  const std::vector<uint8_t> table = editor::DefaultWaterColourTable();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
  if (!out) {
    std::fprintf(stderr, "make_water_colour_table: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
