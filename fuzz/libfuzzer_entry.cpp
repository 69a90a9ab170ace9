// The libFuzzer program of one target: the only target linked into it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_target.h"

namespace {
const fuzz::Target* target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (fuzz::Targets().size() != 1) {
    std::fprintf(stderr, "a fuzz program links exactly one target, this one has %zu\n", fuzz::Targets().size());
    std::abort();
  }
  target = &fuzz::Targets().front();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunOne(*target, std::span<const uint8_t>(data, size));
  return 0;
}
