#include "session/order_input.h"

#include "graphics/layers/layers.h"

namespace session {

graphics::layer16* MouseLayer = nullptr;
uint8_t ReplayPlaying = 0;

void InitMouseLayer() {
  DoneMouseLayer();
  MouseLayer = graphics::create_layer(kMouseLayerSize, kMouseLayerSize, "mouse");
}

void DoneMouseLayer() {
  if (MouseLayer) graphics::free_layer(MouseLayer);
}

}  // namespace session
