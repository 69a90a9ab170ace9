// How surfaces join the controls that own them.
//
// A surface made for a control is entered in that control's surface list, so
// the toolkit can rebuild and free its pictures with it. The toolkit installs
// the procedure; until it does, surfaces of a control are only kept by their
// creator.
#pragma once

namespace graphics {
class TSurf;
}

namespace toolkit {

class TDXControl;

// Adds the surface to (add) or removes it from the control's surface list.
using TSurfaceRegistration = void (*)(TDXControl* control, graphics::TSurf* surface, bool add);
extern TSurfaceRegistration SurfaceRegistrationHook;

}  // namespace toolkit
