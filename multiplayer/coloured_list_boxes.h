// Coloured list boxes: template list boxes whose lines carry their own text
// colour and data.
//
// TDXImageColourListBox keeps, beside each shown line, a TDXCIBData record (the
// colour, a value and the stored text that callers read back, which may differ
// from the shown text); its paint draws each line in its record's colour.
// TDXImageColourServerListBox adds the server record of each line, from which
// the list's lock, dedicated-server and ping icons are drawn when its row icons
// are on. Both are the game's own: the lobby, the start window and the servers
// panel fill them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/packet_layouts.h"
#include "multiplayer/sock_thread.h"
#include "toolkit/template_text_controls.h"
#include "toolkit/toolkit_hooks.h"

namespace multiplayer {

// One found server as a server list shows it.
struct TListedServer {
  TSockAddr address{};
  TGameSummary summary;
  int32_t ping_ms = 0;
};

// The data of one line (TDXCIBData).
struct TDXCIBData {
  int32_t colour = 0;             // red in bits 16..23, green 8..15, blue 0..7
  std::u16string stored_text;     // the item's text for callers
  int32_t value = 0;
  std::shared_ptr<TListedServer> server;  // server lists only
};

class TDXImageColourListBox : public toolkit::TDXImageListBox {
 public:
  using TDXImageListBox::TDXImageListBox;
  ~TDXImageColourListBox() override;

  void Paint() override;
  // Adds a line in the colour with its value and stored text (the shown text
  // when empty); its index.
  int32_t AddItem(std::u16string_view shown, int32_t colour, int32_t value, std::u16string_view stored);
  // The stored text of a line (its shown text without data); empty outside.
  std::u16string GetItemText(int32_t index) const;
  // The data of a line; nil outside or without data.
  const TDXCIBData* ItemData(int32_t index) const;
  // Removes every line and its data.
  void ClearItems();

 protected:
  std::vector<std::unique_ptr<TDXCIBData>> data_;
};

class TDXImageColourServerListBox : public TDXImageColourListBox {
 public:
  using TDXImageColourListBox::TDXImageColourListBox;
  void Init() override;
  // Adds a server line in the colour.
  int32_t AddServer(std::u16string_view shown, int32_t colour, const TListedServer& server);
  // Shows the lock, dedicated and ping icons of each line.
  void SetRowIcons(bool on);
};

// The toolkit's question about a server line's icons, answered from a line's
// data (the multiplayer module sets it as the toolkit's server_list_item hook).
bool ServerListItemOf(void* data, toolkit::TServerListItem& item);

}  // namespace multiplayer
