// What the fuzz targets of the interface definition files share: the input as
// text, the demo skin's files as seeds, and the round trip's verdicts.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "toolkit/interface_skin_files.h"
#include "tools/demo_skin.h"

namespace fuzz {

inline std::string_view AsText(std::span<const uint8_t> input) {
  return {reinterpret_cast<const char*>(input.data()), input.size()};
}

inline Bytes TextBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A file of the demo interface skin, as its tool writes it.
inline Bytes DemoSkinFile(std::string_view dataName) {
  for (const auto& [name, contents] : toolkit::InterfaceSkinFiles(demo::DemoSkin()))
    if (name == dataName) return TextBytes(contents);
  std::fprintf(stderr, "the demo skin has no %.*s\n", static_cast<int>(dataName.size()), dataName.data());
  std::abort();
}

// A round trip that gave something else back: the target's finding.
[[noreturn]] inline void RoundTripFails(const char* target, const char* what) {
  std::fprintf(stderr, "%s: %s\n", target, what);
  std::abort();
}

// Reads what a writer wrote: every error is a finding, a clear load error too.
template <class Read>
void ReadsBack(const char* target, Read read) {
  try {
    read();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: the written file does not read back: %s\n", target, e.what());
    std::abort();
  }
}

}  // namespace fuzz
