#include "toolkit/surface_registration.h"

namespace toolkit {

TSurfaceRegistration SurfaceRegistrationHook = nullptr;

}  // namespace toolkit
