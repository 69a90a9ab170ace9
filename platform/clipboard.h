// The desktop clipboard as text.
//
// Reads and writes the clipboard through SDL (the video layer is started when
// needed); without a desktop the clipboard reads empty and writes are lost. Tests
// install FakeClipboard, an in-memory clipboard, while it lives. Texts are UTF-8.
#pragma once

#include <string>

namespace platform {

std::string GetClipboardText();
void SetClipboardText(const std::string& text);

// The tests' in-memory clipboard, installed while it lives.
class FakeClipboard {
 public:
  explicit FakeClipboard(std::string initial = {});
  ~FakeClipboard();
  FakeClipboard(const FakeClipboard&) = delete;
  FakeClipboard& operator=(const FakeClipboard&) = delete;
  const std::string& Text() const { return text_; }  // What the clipboard holds now.

 private:
  friend std::string GetClipboardText();
  friend void SetClipboardText(const std::string& text);
  std::string text_;
};

}  // namespace platform
