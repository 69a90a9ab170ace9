// The checks every object drawer makes before it trusts a number.
//
// A drawer reads indexes from the object and from the definitions (class, type,
// snapshot, effect entry, frame ...). Any of them may be out of range in a broken
// save or definition set; the drawer then gives up on that object for the frame
// by throwing EDrawSkip, its entry drawer catches it, empties the object's list
// for the frame and logs the reason once per object, and the frame goes on with
// the next object. Divisors from data pass through DrawDiv, which treats 0 and
// below as 1.
#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

#include "foundation/errors.h"

namespace graphics {
class TPicSet;
}

namespace map {

// An object the drawer cannot draw this frame; the text says why.
class EDrawSkip : public foundation::EQuelError {
 public:
  using foundation::EQuelError::EQuelError;
};

// Throws the EDrawSkip of a value outside low..high, naming what.
[[noreturn]] void ThrowDrawIndex(int64_t value, int64_t low, int64_t high, std::string_view what);
// The value when it lies in low..high, else EDrawSkip naming what. Inline: every
// registered picture passes here, and the text is made only when it throws.
inline int32_t DrawIndex(int64_t value, int64_t low, int64_t high, std::string_view what) {
  if (value < low || value > high) ThrowDrawIndex(value, low, high, what);
  return static_cast<int32_t>(value);
}
// The frame when the set is loaded and holds it (1..Count), else EDrawSkip.
int32_t DrawFrame(const graphics::TPicSet* set, int64_t frame, std::string_view what);
// Whether the set is loaded and holds the frame.
bool HasFrame(const graphics::TPicSet* set, int64_t frame);
// a div b (truncating) with a divisor of 0 or below taken as 1.
inline int64_t DrawDiv(int64_t a, int64_t b) { return a / (b > 0 ? b : 1); }
// a mod b with a divisor of 0 or below taken as 1 (the result of a negative a is
// made non-negative).
inline int64_t DrawMod(int64_t a, int64_t b) {
  const int64_t d = b > 0 ? b : 1;
  const int64_t m = a % d;
  return m < 0 ? m + d : m;
}

// Logs why the owner's object was skipped, once per owner until it is forgotten.
void LogSkippedObject(const void* owner, const std::exception& e);
// The owner left the map: a later object at the same address logs again.
void ForgetSkippedObject(const void* owner);
void ResetSkippedObjectLog();
// Skips logged so far (tests).
int32_t SkippedObjectLogCount();

}  // namespace map
