// Exception classes of the graphics core. Each carries only its message, which
// begins with the name of the operation that was misused ("layer_scroll: layer=nil").
#pragma once

#include "foundation/errors.h"

namespace graphics {

// Layer operations: a nil or unsuitable layer, a rectangle outside a layer.
class ELayerException : public foundation::EQuelError {
 public:
  using EQuelError::EQuelError;
};

// Picture drawing.
class EPicException : public foundation::EQuelError {
 public:
  using EQuelError::EQuelError;
};

// The rectangle manager: pools that are full.
class ERectException : public foundation::EQuelError {
 public:
  using EQuelError::EQuelError;
};

// Raised by the data-file readers of other subsystems.
using EReadException = foundation::EReadException;

}  // namespace graphics
