// Vehicle portraits: the editor composes pictures of vehicles assembled from
// chassis, engine, control and weapon in a 200 x 150 work layer with a z-buffer.
// The work layer lives from graphics loading to graphics release.
#pragma once

namespace graphics {

struct layer16;

// The work layer "tmp veh"; nil outside loaded graphics.
layer16* vehicle_portrait_layer();
void create_vehicle_portrait_layer();
void free_vehicle_portrait_layer();

}  // namespace graphics
