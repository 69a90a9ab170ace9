/*
 * Resets the mod fields of the shared DataChain record to "no mod", leaving its other fields
 * alone.
 */
#include "foundation/mod_state.h"
#include "foundation/data_chain_state.h"

namespace foundation {

void ClearModState() {
  DataChain.modActive = false;
  DataChain.modName.clear();
  DataChain.modDisplayName.clear();
  DataChain.modVersionText.clear();
  DataChain.modVersionNumber = 0;
  DataChain.officialMod = false;
}

}  // namespace foundation
