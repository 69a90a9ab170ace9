/*
 * Breaks the current subtitle texts into lines that fit the width and hands them to a fixed row of
 * labels through the animation layer's hooks.
 */
#include "map/drawers/subtitles.h"

#include <algorithm>

#include "map/drawers/map_drawers_hooks.h"
#include "map/view/layer_text.h"

namespace map {

std::vector<std::u16string> WrapIntoLines(const std::vector<std::u16string>& texts, int32_t width,
                                          int32_t max_lines) {
  std::vector<std::u16string> lines;
  for (const std::u16string& source : texts) {
    std::u16string text = source;
    // The line limit is shared by all texts, so once it is reached the remainder is dropped.
    while (!text.empty() && static_cast<int32_t>(lines.size()) < max_lines) {
      std::u16string rest;
      // Kept because WrapText cuts text down in place.
      const std::u16string whole = text;
      WrapText(text, rest, width);
      if (text.empty()) {
        // Nothing fitted: one character a line keeps the text going.
        text = whole.substr(0, 1);
        rest = whole.substr(1);
      }
      lines.push_back(text);
      text = rest;
    }
  }
  return lines;
}

void DrawSubtitles() {
  if (!MapDrawersHooks.anim_layer.subtitle_label) return;
  std::vector<std::u16string> texts =
      MapDrawersHooks.anim_layer.subtitles ? MapDrawersHooks.anim_layer.subtitles() : std::vector<std::u16string>{};
  // Each text takes at least one line, its colour prefix keeping even an empty one from vanishing,
  // so more texts than labels could never show.
  if (static_cast<int32_t>(texts.size()) > kSubtitleLabels) texts.resize(kSubtitleLabels);
  for (std::u16string& t : texts) t = u"^FFFFFF" + t;
  const std::vector<std::u16string> lines = WrapIntoLines(texts, kSubtitleWidth, kSubtitleLabels);
  // Walks every label, so those beyond the last line are emptied and marked unused.
  for (int32_t i = 0; i < kSubtitleLabels; ++i) {
    const bool used = i < static_cast<int32_t>(lines.size());
    MapDrawersHooks.anim_layer.subtitle_label(i, used ? lines[static_cast<size_t>(i)] : std::u16string(), used);
  }
}

}  // namespace map
