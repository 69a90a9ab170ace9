/*
 * Holds one work layer in a file-local pointer; creating it again first releases the old one, so
 * callers must fetch the pointer anew.
 */
#include "graphics/layers/vehicle_portraits.h"

#include "graphics/layers/layers.h"

namespace graphics {

namespace {
layer16* work_layer = nullptr;
}  // namespace

layer16* vehicle_portrait_layer() { return work_layer; }

void create_vehicle_portrait_layer() {
  free_vehicle_portrait_layer();
  work_layer = create_layer_zbuffer(200, 150, "tmp veh");
}

void free_vehicle_portrait_layer() { free_layer(work_layer); }

}  // namespace graphics
