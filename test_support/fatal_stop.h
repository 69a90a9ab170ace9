// Fatal stops as exceptions: while an InterceptFatalStops lives, library code
// that would end the process (FatalError, EndProcess) throws FatalStop with the
// exit code and the message instead, so tests and fuzz targets run bad data in
// one process. Header only: the fuzz programs use it without the test framework.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/log_channels.h"
#include "foundation/foundation_hooks.h"

namespace test_support {

class FatalStop : public std::runtime_error {
 public:
  FatalStop(int exitCode, std::string_view message)
      : std::runtime_error(std::string(message)), exitCode_(exitCode) {}
  int exitCode() const { return exitCode_; }

 private:
  int exitCode_;
};

class InterceptFatalStops {
 public:
  InterceptFatalStops() {
    foundation::FoundationHooks.process_end = [](int exitCode, std::string_view message) {
      throw FatalStop(exitCode, message);
    };
  }
  ~InterceptFatalStops() { foundation::FoundationHooks.process_end = nullptr; }
  InterceptFatalStops(const InterceptFatalStops&) = delete;
  InterceptFatalStops& operator=(const InterceptFatalStops&) = delete;
};

}  // namespace test_support
