// "Ground Env": the environment objects that lie on the ground (their types'
// GROUND flag), drawn over the whole map into two bitmaps beside the chosen
// file name: "_e" the objects on blue, "_s" their shadows on white (8 bits),
// the marker inserted before the name's first '.'.
#pragma once

#include <string>
#include <string_view>

namespace editor {

// The file name with the marker inserted before its first '.' (at the end when
// it has none): name.bmp and "_e" give name_e.bmp.
std::string GroundEnvFileName(std::string_view file, std::string_view marker);
// Writes both files (engine path); EInOutError when one cannot be written, a
// range error for an element of a type or variant outside 1..100. The number
// of elements drawn.
int32_t ExportGroundEnv(std::string_view file);

}  // namespace editor
