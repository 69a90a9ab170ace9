#include "foundation/errors.h"

namespace foundation {

namespace {
std::string AssertionMessage(const std::string& text, const std::string& unit, int line) {
  return text + " (" + unit + ", line " + std::to_string(line) + ")";
}
}  // namespace

EAssertionFailed::EAssertionFailed(std::string text, std::string unit, int line)
    : EQuelError(AssertionMessage(text, unit, line)),
      text_(std::move(text)),
      unit_(std::move(unit)),
      line_(line) {}

void AssertFail(std::string_view text, std::string_view unit, int line) {
  throw EAssertionFailed(text.empty() ? std::string("Assertion failure") : std::string(text),
                         std::string(unit), line);
}

}  // namespace foundation
