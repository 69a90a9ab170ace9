/*
 * Maintains a control's surface list; null arguments are ignored, and removal erases every entry
 * equal to the given surface.
 */
#include "toolkit/surface_registration.h"

#include <algorithm>

#include "toolkit/control.h"

namespace toolkit {

TSurfaceRegistration SurfaceRegistrationHook = nullptr;

void RegisterControlSurface(TDXControl* control, graphics::TSurf* surface, bool add) {
  if (!control || !surface) return;
  if (add) control->Surfaces.push_back(surface);
  else std::erase(control->Surfaces, surface);
}

}  // namespace toolkit
