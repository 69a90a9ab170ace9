// Every map test runs with the hooks that the modules' starts set in the programs
// (world_test_hooks.h).
#include <gtest/gtest.h>

#include "map/tests/world_test_hooks.h"

namespace {

class TWorldHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { map::testing::SetWorldTestHooks(); }
  void TearDown() override { map::testing::ClearWorldTestHooks(); }
};

[[maybe_unused]] ::testing::Environment* const kWorldHooks =
    ::testing::AddGlobalTestEnvironment(new TWorldHooksEnvironment);

}  // namespace
