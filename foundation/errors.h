// Error types of the engine.
//
// Every failure the engine reports is an exception derived from EQuelError and
// carries the English text the user or the log sees. Internal consistency checks
// are assertions: they throw EAssertionFailed with the unit name and line instead
// of aborting, so callers (drawing loops, the main loop's crash path) can decide.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace foundation {

class EQuelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The message of the exception being handled, for the log line of a handler that
// goes on: what() of a std::exception, "Unknown exception" for anything else,
// empty outside a handler.
std::string CurrentExceptionMessage();

// A text that is no number ("'%s' is not a valid integer value").
class EConvertError : public EQuelError {
 public:
  using EQuelError::EQuelError;
};

// A value outside the range a field or table can hold ("Range check error").
class ERangeError : public EQuelError {
 public:
  ERangeError() : EQuelError("Range check error") {}
  using EQuelError::EQuelError;
};

// The value when it lies in low..high, else ERangeError: the check of a table
// index that comes from data.
inline int32_t RangeChecked(int64_t value, int64_t low, int64_t high) {
  if (value < low || value > high) throw ERangeError();
  return static_cast<int32_t>(value);
}

// A broken or truncated file or packet; the text names the source and the place.
class ELoadError : public EQuelError {
 public:
  using EQuelError::EQuelError;
};

// A broken data file read by the text readers (definition files and the like);
// the text names the file, the section and the line.
class EReadException : public EQuelError {
 public:
  using EQuelError::EQuelError;
};

// A name from data, a save, a script, the command line or a peer that may not
// reach the disk (parent references, absolute or drive forms).
class EBadName : public EQuelError {
 public:
  using EQuelError::EQuelError;
};

// A file that cannot be opened, created, read or written.
class EInOutError : public EQuelError {
 public:
  using EQuelError::EQuelError;
};

class EAssertionFailed : public EQuelError {
 public:
  EAssertionFailed(std::string text, std::string unit, int line);
  const std::string& text() const { return text_; }
  const std::string& unit() const { return unit_; }
  int line() const { return line_; }

 private:
  std::string text_;
  std::string unit_;
  int line_;
};

// Throws EAssertionFailed; an empty text becomes "Assertion failure".
[[noreturn]] void AssertFail(std::string_view text, std::string_view unit, int line);

}  // namespace foundation

// Checks an internal invariant; on failure throws EAssertionFailed naming the unit
// (the module the check belongs to, e.g. "UDatStr") and the source line.
#define QUEL_ASSERT(cond, text, unit)                          \
  do {                                                         \
    if (!(cond)) ::foundation::AssertFail((text), (unit), __LINE__); \
  } while (0)
