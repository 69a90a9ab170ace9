// Writing generated demo files under an output folder by their engine names
// ("grass\x.gmz" -> <output>/grass/x.gmz).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/errors.h"

namespace demo {

// Missing folders are created and an existing file is replaced; empty bytes give an empty file.
inline void WriteDemoFile(const std::filesystem::path& output, const std::string& engine_name,
                          const std::vector<uint8_t>& bytes) {
  std::string relative = engine_name;
  // Without this, systems that do not treat the backslash as a separator would put it in the file
  // name.
  std::replace(relative.begin(), relative.end(), '\\', '/');
  const std::filesystem::path path = output / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open ends here too, since the stream stays failed.
  if (!out) throw foundation::EInOutError("cannot write " + path.string());
}

}  // namespace demo
