// Asking for a memory line ahead of its use.
//
// GCC counts its prefetch builtin as an operation without effects: a function
// whose only work is asking for lines is judged to do nothing, and a call of it
// that was not inlined is removed whole; a loop that only asks for lines is an
// empty loop, and goes too. Neither gets a warning. Every look-ahead of the
// engine asks through these two, whose empty asm the compiler must keep, so
// that a helper or a loop that only asks for lines runs where it stands.
#pragma once

namespace foundation {

// The line holding p, which is about to be read.
[[gnu::always_inline]] inline void PrefetchLine(const void* p) {
  __builtin_prefetch(p, 0);
  asm volatile("" : : "r"(p));
}
// The line holding p, which is about to be written.
[[gnu::always_inline]] inline void PrefetchLineForWrite(const void* p) {
  __builtin_prefetch(p, 1);
  asm volatile("" : : "r"(p));
}

}  // namespace foundation
