// The subtitles: the lines now spoken, white, word-wrapped into the game screen's
// fifteen subtitle labels; what does not fit the labels is cut after the last.
//
// WrapIntoLines is the wrapping both the subtitles and the dialogue labels use:
// each text is cut where it wraps and the rest goes on in the next line, at least
// one character a line, so no text is lost before the lines run out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace map {

constexpr int32_t kSubtitleLabels = 15;
constexpr int32_t kSubtitleWidth = 400;

// The texts wrapped at width into at most max_lines lines, in order.
std::vector<std::u16string> WrapIntoLines(const std::vector<std::u16string>& texts, int32_t width,
                                          int32_t max_lines);
void DrawSubtitles();

}  // namespace map
