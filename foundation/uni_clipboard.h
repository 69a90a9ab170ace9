// The wide clipboard: the desktop clipboard as UTF-16 text.
#pragma once

#include <string>
#include <string_view>

namespace foundation {

// The object keeps no state of its own: the text lives on the desktop's
// clipboard, so both operations are const and the one object is a constant.
class TUniClipboard {
 public:
  // The clipboard's text (empty when it holds none).
  void GetText(std::u16string& text) const;
  void SetText(std::u16string_view text) const;  // Puts the text on the clipboard.
};

// The process-wide clipboard object.
extern const TUniClipboard UniClipboard;

}  // namespace foundation
