#include "foundation/mod_state.h"

namespace foundation {

bool modActive = false;
std::string modName;
std::string modDisplayName;
std::string modVersionText;
double modVersionNumber = 0;
bool officialMod = false;

void ClearModState() {
  modActive = false;
  modName.clear();
  modDisplayName.clear();
  modVersionText.clear();
  modVersionNumber = 0;
  officialMod = false;
}

}  // namespace foundation
