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

}  // namespace session
