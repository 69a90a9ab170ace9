// Golden checksums of composed pictures: a layer's pixels and depths hashed, and
// the hash compared with its file in map/tests/golden/ of the checkout
// (QUEL_TEST_SOURCE_DIR). With QUEL_UPDATE_GOLDEN=1 the file is written instead
// (a new or a changed picture is taken as the golden one); without it a missing
// or different file fails the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "graphics/layers/layers.h"

namespace map::testing {

// FNV-1a over the layer's pixels and depths, row by row.
inline uint64_t LayerChecksum(const graphics::layer16* layer) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&](const uint16_t* row) {
    for (int32_t x = 0; x < layer->width; ++x) {
      h = (h ^ (row[x] & 0xFF)) * 1099511628211ull;
      h = (h ^ (row[x] >> 8)) * 1099511628211ull;
    }
  };
  for (int32_t y = 0; y < layer->height; ++y) {
    add(layer->Row(y));
    add(layer->ZRow(y));
  }
  return h;
}

// Checks the checksum against <folder>/<name>.txt of the checkout, or writes it
// there under QUEL_UPDATE_GOLDEN=1.
inline void ExpectGoldenChecksum(const std::string& name, uint64_t checksum,
                                 const std::string& folder = "map/tests/golden") {
  const char* source = std::getenv("QUEL_TEST_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "QUEL_TEST_SOURCE_DIR names the checkout";
  std::ostringstream text;
  text << std::hex << checksum;
  const std::filesystem::path golden =
      std::filesystem::path(source) / folder / (name + ".txt");
  const char* update = std::getenv("QUEL_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    std::ofstream(golden) << text.str() << "\n";
    std::printf("wrote %s\n", golden.string().c_str());
    return;
  }
  if (!std::filesystem::exists(golden)) {
    ADD_FAILURE() << golden << " is missing (checksum " << text.str() << "); run with QUEL_UPDATE_GOLDEN=1";
    return;
  }
  std::string expected;
  std::ifstream(golden) >> expected;
  EXPECT_EQ(text.str(), expected) << name << " no longer draws its golden picture; run with QUEL_UPDATE_GOLDEN=1 "
                                  << "when the change is meant";
}

}  // namespace map::testing
