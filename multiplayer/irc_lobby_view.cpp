/*
 * Fills the IRC lobby's two list boxes. An incoming message is first broken into lines by
 * WrapIrcMessage, which builds each line twice: as plain text for measuring and storing, and as
 * marked-up text for drawing. Append then adds the lines as rows, drops old rows past the limit
 * and scrolls to the end. The users list marks each row with 0 or 1 to tell whether it has a
 * stored text, and both selection methods read that mark.
 */
#include "multiplayer/irc_lobby_view.h"

#include "foundation/text/dx_font.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/text_markup.h"

namespace multiplayer {

namespace {

constexpr int32_t kWhite = 0xFFFFFF;

// The colour mark of a colour (red in bits 16..23) in the markup, which takes
// the Windows form (red in the low byte).
std::u16string ColourMark(int32_t colour) {
  const auto c = static_cast<uint32_t>(colour) & 0xFFFFFF;
  // Red and blue change places: 0xFF8000 becomes 0x0080FF, so the mark is "#C33023".
  const uint32_t windows = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  const std::string digits = std::to_string(windows);
  return u"#C" + std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::vector<TIrcShownLine> WrapIrcMessage(const TIrcText& message, int32_t width,
                                          const std::function<int32_t(std::u16string_view)>& measure) {
  std::vector<TIrcShownLine> lines;
  TIrcShownLine line;
  // A span's colour is made non-negative before it gets here, so -2 matches none and the first
  // text of every line writes its own colour mark.
  int32_t colour_in_line = -2;  // the colour the line's markup stands in
  const auto start = [&](int32_t colour) {
    line = TIrcShownLine{};
    line.colour = colour;
    colour_in_line = -2;
  };
  const auto add_text = [&](int32_t colour, std::u16string_view text) {
    if (text.empty()) return;
    if (colour != colour_in_line) {
      line.markup += ColourMark(colour);
      colour_in_line = colour;
    }
    line.markup += toolkit::EscapeMarkup(text);
    line.plain += text;
  };
  const auto finish = [&] {
    if (!line.plain.empty() && line.plain[0] == u'>') {
      line.plain[0] = u' ';
      const size_t at = line.markup.find(u'>');
      if (at != std::u16string::npos) line.markup[at] = u' ';
    }
    lines.push_back(line);
  };
  bool started = false;
  for (const TIrcSpan& span : message) {
    const int32_t colour = span.colour < 0 ? kWhite : span.colour;
    if (!started) {
      start(colour);
      started = true;
    }
    // Word by word: each piece runs up to and including its blank.
    size_t at = 0;
    while (at < span.text.size()) {
      size_t end = span.text.find(u' ', at);
      end = end == std::u16string::npos ? span.text.size() : end + 1;
      std::u16string_view word = std::u16string_view(span.text).substr(at, end - at);
      at = end;
      while (!word.empty()) {
        // The whole line is measured with the word added, not the word alone. A word that does not
        // fit goes round the loop again on an empty line.
        if (measure(line.plain + std::u16string(word)) <= width) {
          add_text(colour, word);
          break;
        }
        if (!line.plain.empty()) {  // the word goes to the next line
          finish();
          start(colour);
          continue;
        }
        // A word wider than the whole line is cut.
        size_t fit = 1;
        while (fit < word.size() && measure(word.substr(0, fit + 1)) <= width) ++fit;
        // fit is at least 1, so even a width below one character uses up the word and the loop
        // ends.
        add_text(colour, word.substr(0, fit));
        word.remove_prefix(fit);
        finish();
        start(colour);
      }
    }
  }
  // A cut word or an empty message can leave a line without text, which is not shown.
  if (started && !line.plain.empty()) finish();
  return lines;
}

void TIrcListBoxMessages::Clear() { box_->ClearItems(); }

void TIrcListBoxMessages::Append(const TIrcText& message) {
  int32_t unused = 0;
  const foundation::TDXFont* font = graphics::GetUIColor(box_->LinesLook.TextStyle, unused);
  const auto measure = [font](std::u16string_view text) {
    return font ? font->TextWidth(text) : static_cast<int32_t>(text.size()) * 7;
  };
  const int32_t width = box_->LinesLook.Width > 0 ? box_->LinesLook.Width : 300;
  for (const TIrcShownLine& l : WrapIrcMessage(message, width, measure)) box_->AddItem(l.markup, l.colour, 0, l.plain);
  if (box_->Items.Count() > kLinesKept) {
    // The rows are copied out before ClearItems empties the box. With 3001 rows the copy starts at
    // row 2 and keeps 2999.
    std::vector<std::pair<std::u16string, TDXCIBData>> kept;
    for (int32_t i = box_->Items.Count() - (kLinesKept - 1); i < box_->Items.Count(); ++i)
      kept.emplace_back(box_->Items.Get(i), *box_->ItemData(i));
    box_->ClearItems();
    for (const auto& [shown, data] : kept) box_->AddItem(shown, data.colour, data.value, data.stored_text);
  }
  box_->ItemIndex = box_->Items.Count() - 1;
  box_->UpdateScroll();
}

void TIrcListBoxUsers::Clear() { box_->ClearItems(); }

void TIrcListBoxUsers::Add(const std::u16string& shown, int32_t colour, const std::u16string& stored) {
  // The game's players (colour 0) in the list's own colour, which the skin makes
  // readable on its background; the stored text of "All" is empty.
  const int32_t drawn = colour == 0 ? box_->TextColour : colour;
  // The value 0 or 1 records whether the row has a stored text; SelectedStored and SelectStored
  // rely on it.
  box_->AddItem(toolkit::EscapeMarkup(shown), drawn, stored.empty() ? 0 : 1, stored.empty() ? u"" : stored);
}

std::u16string TIrcListBoxUsers::SelectedStored() const {
  const TDXCIBData* d = box_->ItemData(box_->ItemIndex);
  // An empty result stands both for the "All" row and for no selected row.
  return d && d->value == 1 ? d->stored_text : std::u16string();
}

bool TIrcListBoxUsers::SelectStored(const std::u16string& stored) {
  for (int32_t i = 0; i < box_->Items.Count(); ++i) {
    const TDXCIBData* d = box_->ItemData(i);
    const bool match = d && (stored.empty() ? d->value == 0 : d->value == 1 && d->stored_text == stored);
    if (!match) continue;
    box_->ItemIndex = i;
    box_->UpdateScroll();
    return true;
  }
  return false;
}

}  // namespace multiplayer
