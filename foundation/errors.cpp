/*
 * Builds and throws assertion errors, and reads back the message of the exception being handled.
 */
#include "foundation/errors.h"

#include <exception>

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

std::string CurrentExceptionMessage() {
  const std::exception_ptr e = std::current_exception();
  if (!e) return std::string();
  try {
    // An exception_ptr does not reveal its type, so it is thrown again and sorted by the two
    // catches below, which let nothing escape.
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "Unknown exception";
  }
}

void AssertFail(std::string_view text, std::string_view unit, int line) {
  throw EAssertionFailed(text.empty() ? std::string("Assertion failure") : std::string(text),
                         std::string(unit), line);
}

}  // namespace foundation
