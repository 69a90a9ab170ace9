// The editor program's start map until maps load from the data: the demo map.
#include "editor/demo_start_map.h"
#include "foundation/archive/data_chain.h"
#include "tools/demo_map.h"

namespace editor {

bool BuildDemoStartMap() {
  if (!foundation::DataFileExists(demo::kDemoSectionsFile, false)) return false;
  demo::BuildDemoMap();
  return true;
}

}  // namespace editor
