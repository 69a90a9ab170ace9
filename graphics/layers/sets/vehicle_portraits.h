// Vehicle portraits: the editor composes pictures of vehicles assembled from
// chassis, engine, control and weapon in a 200 x 150 work layer with a z-buffer.
// The work layer lives from graphics loading to graphics release.
//
// A portrait shows picture 20 of each part set. The chassis picture's markers
// place the parts: after the offset pair one point not used, the weapon point,
// the six wheel points and the control point, each (x, height, y). The parts are
// drawn z-buffered around the point (100, 100) with depth 34; the wheels are the
// chassis's extra parts, one per wheel point.
#pragma once

#include <cstdint>
#include <string>

namespace simulation {
struct TQMVehicle;
}

namespace graphics {

struct layer16;
struct win;

// The work layer "tmp veh"; nil outside loaded graphics.
layer16* vehicle_portrait_layer();
void create_vehicle_portrait_layer();
void free_vehicle_portrait_layer();

// Draws the vehicle into the work layer on a background of the colour. A chassis
// without picture 20 leaves the layer cleared.
void draw_vehicle_portrait(simulation::TQMVehicle* vehicle, uint8_t red, uint8_t green, uint8_t blue);
// draw_vehicle_portrait on a magenta background.
void draw_vehicle_portrait_magenta(simulation::TQMVehicle* vehicle);
// A new 200 x 150 window (the caller frees it with free_win) with the portrait of
// a vehicle of that build; all 0 when the vehicle cannot be made. The vehicle is a
// record of its own that the world never sees: drawing a portrait changes nothing
// the world decides with.
win* render_vehicle_portrait(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, int32_t nation,
                             uint8_t red, uint8_t green, uint8_t blue);
// "img\vehimg-" + nation letter + chassis, engine, control and weapon numbers
// (two digits at least) + ".bmp", an engine path below the program folder.
std::string vehicle_portrait_file_name(int32_t chassis, int32_t engine, int32_t control, int32_t weapon);
// Writes the portrait of every combination that may be shown (same nation of
// chassis and weapon, valid or refused for a reason other than the nations) into
// the img folder beside the program; a write error propagates.
void export_vehicle_portraits();

}  // namespace graphics
