// How surfaces join the controls that own them.
//
// A surface made for a control is entered in that control's surface list, so
// hiding the control can drop their textures with it. The toolkit's start
// installs RegisterControlSurface in the hook the surfaces call.
#pragma once

namespace graphics {
class TSurf;
}

namespace toolkit {

class TDXControl;

// Adds the surface to (add) or removes it from the control's surface list.
using TSurfaceRegistration = void (*)(TDXControl* control, graphics::TSurf* surface, bool add);
extern TSurfaceRegistration SurfaceRegistrationHook;
void RegisterControlSurface(TDXControl* control, graphics::TSurf* surface, bool add);

}  // namespace toolkit
