// The wide clipboard: the desktop clipboard as UTF-16 text.
#pragma once

#include <string>
#include <string_view>

namespace foundation {

class TUniClipboard {
 public:
  // The clipboard's text (empty when it holds none).
  void GetText(std::u16string& text) const;
  void SetText(std::u16string_view text);
};

// The process-wide clipboard object.
extern TUniClipboard UniClipboard;

}  // namespace foundation
