// The demo vehicles' pictures, drawn with the engine's picture writer: for each
// demo chassis a body (36 directions and the 36 tilt frames, with its nine marker
// points) and its shadow, engine and control pieces, the wheel and track sets, the
// weapons and the muzzle-flash fire sets the demo definitions name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace demo {

using DemoFileWriter = std::function<void(const std::string& engine_name, const std::vector<uint8_t>& bytes)>;

void MakeDemoVehiclePictures(const DemoFileWriter& write);

}  // namespace demo
