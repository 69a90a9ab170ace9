// Every map test runs with the hooks that the modules' starts set in the programs:
// the object layer's world hooks (an object freed by a test gives back its
// picture lists), the drawers reached by the compositor and the object layer, the
// fog display that follows the sight counters, and the rules the line of fire
// asks.
#include <gtest/gtest.h>

#include "map/drawers/drawers_module.h"
#include "map/view/fog_display.h"
#include "map/view/object_layer.h"
#include "simulation/rules_module.h"

namespace {

class TWorldHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    map::SetObjectLayerWorldHooks();
    map::SetMapViewDrawerHooks();
    map::SetFogDisplayHooks();
    simulation::InitWorldRules();
  }
  void TearDown() override {
    simulation::DoneWorldRules();
    map::ClearFogDisplayHooks();
    map::ClearMapViewDrawerHooks();
    map::ClearObjectLayerWorldHooks();
  }
};

[[maybe_unused]] ::testing::Environment* const kWorldHooks =
    ::testing::AddGlobalTestEnvironment(new TWorldHooksEnvironment);

}  // namespace
