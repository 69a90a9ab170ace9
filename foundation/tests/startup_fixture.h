// Temporary program folders for the engine start-up: the archives, texts and
// settings a start needs, made with the project's own writers, and the engine's
// module initialisations around each test.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/archive/tests/archive_fixture.h"
#include "platform/message_box.h"

namespace startup_test {

// A texts.bin holding the given texts (number -> text) and nothing else.
archive_test::Bytes TextsBin(const std::map<int, std::u16string>& texts, std::string_view version = {});

// The text as a regular expression that matches it literally.
std::string RegexLiteral(std::string_view text);

// Message boxes for death tests: each box is written to standard error as
// "caption: text" (the parent reads it there) and answered from the queue, else
// with the request's headless answer.
class PrintedBoxes {
 public:
  explicit PrintedBoxes(std::vector<platform::MessageBoxResult> answers = {});
  ~PrintedBoxes();
  PrintedBoxes(const PrintedBoxes&) = delete;
  PrintedBoxes& operator=(const PrintedBoxes&) = delete;

 private:
  std::vector<platform::MessageBoxResult> answers_;
};

class StartupTest : public archive_test::ProgramFolderTest {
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
