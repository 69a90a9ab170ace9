/*
 * Escapes text for literal regular-expression matching and, while a PrintedBoxes object lives,
 * sends message boxes to standard error with queued answers.
 */
#include "test_support/death_tests.h"

#include <cstdio>

namespace test_support {

std::string RegexLiteral(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    // A metacharacter gains a leading backslash, so "a.b" becomes "a\.b".
    if (std::string_view("\\.^$|()[]{}*+?").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

PrintedBoxes::PrintedBoxes(std::vector<platform::MessageBoxResult> answers) : answers_(std::move(answers)) {
  // The handler captures this, so the object must outlive its installation.
  platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
    std::fprintf(stderr, "%s: %s\n", r.caption.c_str(), r.text.c_str());
    std::fflush(stderr);
    if (answers_.empty()) return r.headlessAnswer;
    const platform::MessageBoxResult answer = answers_.front();
    // Answers are used once, in order; {A, B} leaves {B} after the first box.
    answers_.erase(answers_.begin());
    return answer;
  });
}

// Clears the handler before answers_ is destroyed; an earlier handler is not restored.
PrintedBoxes::~PrintedBoxes() { platform::SetMessageBoxHandler(nullptr); }

}  // namespace test_support
