// Every map test runs with the object layer's world hooks set, as the map view's
// module start sets them in the programs: an object freed by a test gives back its
// picture lists.
#include <gtest/gtest.h>

#include "map/view/object_layer.h"

namespace {

class TWorldHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { map::SetObjectLayerWorldHooks(); }
  void TearDown() override { map::ClearObjectLayerWorldHooks(); }
};

[[maybe_unused]] ::testing::Environment* const kWorldHooks =
    ::testing::AddGlobalTestEnvironment(new TWorldHooksEnvironment);

}  // namespace
