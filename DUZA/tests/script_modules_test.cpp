/*
 * Checks how a script number becomes a file name: modules are numbered from 0, the includes follow
 * on after them, and a number outside both lists throws ERangeError.
 */
#include "DUZA/script_modules.h"

#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "DUZA/script_threads.h"

TEST(ScriptModules, ScriptFileNames) {
  // The leading + or - is not part of the file name.
  duza::DuzaMachine.ScriptModuleLists.modules = {"+Main", "-Dialogs"};
  duza::DuzaMachine.ScriptModuleLists.includes = {"Lib\\Common"};
  EXPECT_EQ(duza::GetScriptFileName(0), "Main.src");
  EXPECT_EQ(duza::GetScriptFileName(1), "Dialogs.src");
  EXPECT_EQ(duza::GetScriptFileName(2), "Lib\\Common.src");
  EXPECT_THROW(duza::GetScriptFileName(3), foundation::ERangeError);
  EXPECT_THROW(duza::GetScriptFileName(-1), foundation::ERangeError);
  duza::DuzaMachine.ScriptModuleLists.folder = "Missions\\Valley\\";
  EXPECT_EQ(duza::GetScriptFileName(1), "Missions\\Valley\\Dialogs.src") << "own modules lie in the mission folder";
  EXPECT_EQ(duza::GetScriptFileName(2), "Lib\\Common.src");
  // The lists are global, so they are emptied for later tests.
  duza::DuzaMachine.ScriptModuleLists = {};
}
