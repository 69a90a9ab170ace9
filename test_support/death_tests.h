// Support for death tests: message boxes the parent can read, and texts turned
// into the regular expressions EXPECT_EXIT matches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"

namespace test_support {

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

}  // namespace test_support
