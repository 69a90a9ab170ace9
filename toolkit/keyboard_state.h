// The keyboard's Shift, Alt and Ctrl state as the toolkit reads it.
#pragma once

#include <cstdint>

namespace toolkit {

// shift_flag::Shift, Alt and Ctrl of the keys held now; replaceable for tests.
extern uint8_t (*ReadKeyboardShift)();
uint8_t HostKeyboardShift();

}  // namespace toolkit
