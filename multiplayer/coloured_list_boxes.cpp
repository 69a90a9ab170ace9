/*
 * Ties each list line to a record that holds its colour, value, stored text and, for servers, the
 * server itself. AddItem makes the record, Paint and the readers look it up by index, and
 * ServerListItemOf turns it into icon data.
 */
#include "multiplayer/coloured_list_boxes.h"

#include "toolkit/toolkit_hooks.h"

namespace multiplayer {

TDXImageColourListBox::~TDXImageColourListBox() = default;

void TDXImageColourListBox::Paint() {
  TDXImageListBox::Paint();
  for (int32_t k = 0; k < static_cast<int32_t>(LineTexts.size()); ++k) {
    // Line k on screen shows item TopIndex + k; lines past the last item get no record and the
    // default text colour.
    const TDXCIBData* data = ItemData(TopIndex + k);
    toolkit::TDXImageText* line = LineTexts[static_cast<size_t>(k)];
    const int32_t colour = data ? data->colour : TextColour;
    if (line->Colour != colour) {
      line->Colour = colour;
      line->Invalidate();
    }
  }
}

int32_t TDXImageColourListBox::AddItem(std::u16string_view shown, int32_t colour, int32_t value,
                                       std::u16string_view stored) {
  auto data = std::make_unique<TDXCIBData>();
  data->colour = colour;
  data->value = value;
  data->stored_text = std::u16string(stored.empty() ? shown : stored);
  const int32_t index = Items.AddObject(shown, data.get());
  // The list holds a bare pointer to the record; data_ owns it, so it must live as long as the
  // item does.
  data_.push_back(std::move(data));
  UpdateScroll();
  return index;
}

std::u16string TDXImageColourListBox::GetItemText(int32_t index) const {
  if (index < 0 || index >= Items.Count()) return {};
  const TDXCIBData* data = ItemData(index);
  return data ? data->stored_text : Items.Get(index);
}

const TDXCIBData* TDXImageColourListBox::ItemData(int32_t index) const {
  if (index < 0 || index >= Items.Count()) return nullptr;
  return static_cast<const TDXCIBData*>(Items.GetObject(index));
}

void TDXImageColourListBox::ClearItems() {
  // Lines go first, so that none points at a record already freed.
  Clear();
  data_.clear();
}

void TDXImageColourServerListBox::Init() {
  TDXImageColourListBox::Init();
  ServerList = false;  // row icons off until asked
}

int32_t TDXImageColourServerListBox::AddServer(std::u16string_view shown, int32_t colour, const TListedServer& server) {
  const int32_t index = AddItem(shown, colour, 0, shown);
  // AddItem has just pushed this line's record, so it is the last one, whatever the index.
  data_.back()->server = std::make_shared<TListedServer>(server);
  return index;
}

void TDXImageColourServerListBox::SetRowIcons(bool on) {
  ServerList = on;
  Invalidate();
}

bool ServerListItemOf(void* data, toolkit::TServerListItem& item) {
  const auto* d = static_cast<const TDXCIBData*>(data);
  if (d == nullptr || !d->server) return false;
  item.locked = d->server->summary.has_password != 0;
  item.dedicated = false;
  item.pingMs = d->server->ping_ms;
  return true;
}

}  // namespace multiplayer
