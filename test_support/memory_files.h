// Test support: the graphics data files of a test or fuzz target, held in memory
// and served through the graphics data reader hook in place of the data access
// chain while the object lives (picture sets, palettes, colour profiles, texture
// masks and the map's data files all read through it).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/graphics_hooks.h"
#include "graphics/pictures/picture_sets.h"

namespace test_support {

class MemoryFiles {
 public:
  MemoryFiles() {
    graphics::GraphicsHooks.picture_file_reader = [this](std::string_view name) -> std::optional<std::vector<uint8_t>> {
      ++reads[std::string(name)];
      auto it = files.find(name);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
  }
  ~MemoryFiles() { graphics::GraphicsHooks.picture_file_reader = nullptr; }
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  void Put(const std::string& name, std::vector<uint8_t> bytes) { files[name] = std::move(bytes); }
  void PutText(const std::string& name, std::string_view text) {
    files[name] = std::vector<uint8_t>(text.begin(), text.end());
  }
  void Remove(const std::string& name) { files.erase(name); }
  // How often each name was read.
  int Reads(const std::string& name) const {
    auto it = reads.find(name);
    return it == reads.end() ? 0 : it->second;
  }

  std::map<std::string, std::vector<uint8_t>, std::less<>> files;
  std::map<std::string, int, std::less<>> reads;
};

}  // namespace test_support
