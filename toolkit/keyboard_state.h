// The keyboard's Shift, Alt and Ctrl state as the toolkit reads it.
#pragma once

#include <cstdint>

namespace toolkit {

uint8_t HostKeyboardShift();

}  // namespace toolkit
