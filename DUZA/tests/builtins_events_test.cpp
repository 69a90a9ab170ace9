// Events the world raises reach the scripts' handlers through the built-ins'
// hooks: by number (the selection's history step) and by name (the task
// interpreter).
#include <gtest/gtest.h>

#include "DUZA/tests/script_world.h"
#include "session/selection.h"
#include "simulation/task_interpreter.h"

namespace duza::test {
namespace {

class WorldEvents : public ScriptWorld {
 protected:
  void TearDown() override {
    session::deselect_all();
    ScriptWorld::TearDown();
  }
  static std::string Var(const std::string& name) {
    for (const auto& [n, text] : DuzaVariableTexts())
      if (n == name) return text;
    return "?";
  }
};

TEST_F(WorldEvents, SelectionAndTaskEventsRunTheirHandlers) {
  Person(5, 5);  // 1
  Person(7, 5);  // 2
  const ProgramRun run = RunProgram(
      "export main, lost; on ActiveUnitChanged(u) do main := main ^ u;\n"
      "on DestinationUnreachable(u) do lost := u;\n"
      "starting begin main := []; SelectUnits([2]); end;",
      1);
  ASSERT_TRUE(run.compiled) << run.error;
  // The selection's history step reports the new main unit.
  session::record_history();
  EXPECT_EQ(Var("main"), "[2]");
  // An event of the task interpreter, by its name; a name that is no event is dropped.
  simulation::RaiseTaskEvent("DestinationUnreachable", {1});
  simulation::RaiseTaskEvent("NoSuchEvent", {2});
  EXPECT_EQ(Var("lost"), "1");
}

}  // namespace
}  // namespace duza::test
