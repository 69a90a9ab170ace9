// The headless tools' start (session_run, duza_run, mp_peer open the program
// folder the same way): every hook of the engine is set after it, or listed as
// empty in the tools with its reason (engine/empty_hooks.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "engine/hook_check.h"
#include "tools/session_runner.h"

namespace {

TEST(HeadlessToolStart, EveryHookIsSetAfterTheStartOrListed) {
  tools::OpenSessionProgram(QUEL_DEMO_DIR);
  const std::vector<std::string> problems = engine::CheckHooksAfterStart(engine::kHooksTools);
  tools::CloseSessionProgram();
  engine::ResetEngineModules();
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
}

}  // namespace
