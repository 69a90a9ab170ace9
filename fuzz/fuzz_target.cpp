#include "fuzz/fuzz_target.h"

#include <algorithm>
#include <set>

#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "test_support/fatal_stop.h"

namespace fuzz {

namespace {

std::vector<Target>& Registry() {
  static std::vector<Target> targets;
  return targets;
}

}  // namespace

bool Register(const Target& target) {
  Registry().push_back(target);
  std::sort(Registry().begin(), Registry().end(),
            [](const Target& a, const Target& b) { return std::string_view(a.name) < b.name; });
  return true;
}

const std::vector<Target>& Targets() { return Registry(); }

const Target* FindTarget(std::string_view name) {
  for (const Target& t : Registry())
    if (name == t.name) return &t;
  return nullptr;
}

std::string RunOne(const Target& target, std::span<const uint8_t> input) {
  static std::set<const Target*> started;
  static test_support::InterceptFatalStops intercept;  // for the whole process
  if (started.insert(&target).second && target.start) target.start();
  try {
    target.run(input);
  } catch (const foundation::EQuelError& e) {
    // A clear load error: the loader refused the input as it should.
    return e.what();
  } catch (const test_support::FatalStop& e) {
    // The library asked to end the process with its message.
    return std::string("fatal stop: ") + e.what();
  }
  return {};
}

}  // namespace fuzz
