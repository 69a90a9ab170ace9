// Temporary program folders for the engine start-up: the archives, texts and
// settings a start needs, made with the project's own writers, and the engine's
// module initialisations around each test.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "test_support/program_folder.h"
#include "test_support/death_tests.h"

namespace startup_test {

class StartupTest : public test_support::ProgramFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Data1 (with Texts\texts.bin and Data\x.txt), Data3 and Disk2\data5.
  void MakeGoodFolder();
  // The module initialisations with this command line; the program is the editor
  // when editor is set. Call GlobalInit afterwards.
  void InitModules(const std::vector<std::string>& args, bool editor = false);
  // InitModules, then GlobalInit.
  void Start(const std::vector<std::string>& args, bool editor = false);
  // The member names of an archive under the program folder, upper case, sorted.
  std::vector<std::string> Members(const std::string& archive);

  bool modulesStarted_ = false;
};

}  // namespace startup_test
