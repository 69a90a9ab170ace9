// Test support: the graphics data files of a test, held in memory and read in place
// of the data access chain while the object lives.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/pictures/picture_sets.h"

namespace graphics::testing {

class MemoryFiles {
 public:
  MemoryFiles() {
    Current() = this;
    SetPictureFileReader(Read);
  }
  ~MemoryFiles() {
    SetPictureFileReader(nullptr);
    Current() = nullptr;
  }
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

 private:
  static MemoryFiles*& Current() {
    static MemoryFiles* current = nullptr;
    return current;
  }
  static std::optional<std::vector<uint8_t>> Read(std::string_view name) {
    MemoryFiles* self = Current();
    ++self->reads[std::string(name)];
    auto it = self->files.find(name);
    if (it == self->files.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace graphics::testing
