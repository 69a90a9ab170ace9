// Cutting a chat line to the width of the list that shows it.
//
// The line ("[name] text") is cut where a blank allows, so that words stay
// together; a word wider than the whole width is cut inside. Continuation lines
// are indented under the text: they begin with "#", the width of the prefix
// (up to the first "]" within the first 39 characters, and its blank) and a
// blank, which the chat list draws as an indent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace multiplayer {

// The lines of one chat text; measure gives a text's width in the list's units.
std::vector<std::u16string> WrapChatLine(std::u16string_view line, int32_t width,
                                         const std::function<int32_t(std::u16string_view)>& measure);

}  // namespace multiplayer
