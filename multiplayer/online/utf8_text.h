// UTF-8 and UTF-16 of the IRC lines: what the network sends is decoded with
// every malformed sequence read as U+FFFD, so no byte from outside is lost or
// misread silently.
#pragma once

#include <string>
#include <string_view>

namespace multiplayer {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace multiplayer
