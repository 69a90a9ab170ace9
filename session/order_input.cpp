/*
 * Holds the single OrderInput record and the life of its cursor layer.
 */
#include "session/order_input.h"

#include "graphics/layers/layers.h"

namespace session {

TOrderInput OrderInput;

void InitMouseLayer() {
  DoneMouseLayer();
  OrderInput.MouseLayer = graphics::create_layer(kMouseLayerSize, kMouseLayerSize, "mouse");
}

void DoneMouseLayer() {
  if (OrderInput.MouseLayer) graphics::free_layer(OrderInput.MouseLayer);
}

void ResetOrderInput() {
  graphics::layer16* const layer = OrderInput.MouseLayer;
  // Assigning a fresh record below clears every field, so the layer pointer and the replay flag
  // are carried across it; otherwise the layer could no longer be freed.
  const uint8_t replay = OrderInput.ReplayPlaying;
  OrderInput = TOrderInput{};
  OrderInput.MouseLayer = layer;
  OrderInput.ReplayPlaying = replay;
}

uint8_t get_order_mode() { return OrderInput.order_mode; }
void set_order_mode(uint8_t mode) { OrderInput.order_mode = mode; }

}  // namespace session
