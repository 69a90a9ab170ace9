/*
 * Carries text between UTF-16 strings and the platform's clipboard, which deals in UTF-8,
 * converting on each call.
 */
#include "foundation/uni_clipboard.h"

#include "foundation/pascal.h"
#include "platform/clipboard.h"

namespace foundation {

const TUniClipboard UniClipboard{};

void TUniClipboard::GetText(std::u16string& text) const { text = Utf8ToWide(platform::GetClipboardText()); }

void TUniClipboard::SetText(std::u16string_view text) const { platform::SetClipboardText(WideToUtf8(text)); }

}  // namespace foundation
