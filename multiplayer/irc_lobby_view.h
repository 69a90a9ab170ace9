// The IRC lobby's list boxes: the chat session's messages and users drawn in
// the game's coloured list boxes.
//
// A message is wrapped to the box's width in its lines' font, word by word,
// each span keeping its colour: a wrapped line is drawn as runs, one per span
// part, each an outside text made inert (toolkit/text_markup.h) behind its
// colour mark, so that nothing a remote player types can mark up the line. A
// line's leading ">" is shown as a blank. The box keeps at most 3000 lines
// (then the newest 2999) and shows its end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "multiplayer/coloured_list_boxes.h"
#include "multiplayer/online/irc_channels.h"

namespace multiplayer {

// One wrapped line: its marked-up text, its first colour and its plain text.
struct TIrcShownLine {
  std::u16string markup;
  int32_t colour = 0;
  std::u16string plain;
};
// The lines of a message at the width; measure gives a plain text's width.
std::vector<TIrcShownLine> WrapIrcMessage(const TIrcText& message, int32_t width,
                                          const std::function<int32_t(std::u16string_view)>& measure);

class TIrcListBoxMessages : public TIrcMessagesView {
 public:
  static constexpr int32_t kLinesKept = 3000;
  explicit TIrcListBoxMessages(TDXImageColourListBox* box) : box_(box) {}
  void Clear() override;
  void Append(const TIrcText& message) override;

 private:
  TDXImageColourListBox* box_;
};

class TIrcListBoxUsers : public TIrcUsersView {
 public:
  explicit TIrcListBoxUsers(TDXImageColourListBox* box) : box_(box) {}
  void Clear() override;
  void Add(const std::u16string& shown, int32_t colour, const std::u16string& stored) override;
  std::u16string SelectedStored() const override;
  bool SelectStored(const std::u16string& stored) override;

 private:
  TDXImageColourListBox* box_;
};

}  // namespace multiplayer
