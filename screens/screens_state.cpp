#include "screens/screens_state.h"

namespace screens {

TScreensState ScreensState;

}  // namespace screens
