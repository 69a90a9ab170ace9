/*
 * Holds the lobby record and empties it.
 */
#include "foundation/multi_def.h"

namespace foundation {

TMultiDef MultiDef;

void ClearMultiDef() {
  MultiDef = TMultiDef{};
  // TMultiDef{} leaves members at 0, so the empty mark -1 needs its own pass.
  for (TMultiSide& side : MultiDef.Colors) side.members.fill(-1);
}

}  // namespace foundation
