// What the order code and the replay player show the engine below them.
//
// MouseLayer is the cursor layer "mouse": a 64 x 64 16-bit layer into which the
// order code draws the current cursor picture every frame; while it exists, the
// software cursor shows it. The order code makes it when it starts and frees it
// when it ends. ReplayPlaying is set while a replay plays: the main window then
// hands only Space, Page Up, Page Down and F10 of the key-downs to the interface.
#pragma once

#include <cstdint>

namespace graphics {
struct layer16;
}

namespace session {

inline constexpr int32_t kMouseLayerSize = 64;

// The order input's owner record: the cursor layer and the replay switch.
struct TOrderInput {
  graphics::layer16* MouseLayer = nullptr;
  uint8_t ReplayPlaying = 0;
};
extern TOrderInput OrderInput;

// Creates the cursor layer (again, freeing an earlier one); zeroed, that is all black.
void InitMouseLayer();
void DoneMouseLayer();

}  // namespace session
