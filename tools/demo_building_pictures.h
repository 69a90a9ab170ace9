// The demo pictures of the things the small drawers and the building drawer
// show: crates with their landing variants, the buildings (a body and a shadow
// per heading, one frame per snapshot), their effects, environment objects,
// flags and corpse blood; and the buildings' snapshots with their effect entries.
#pragma once

#include <filesystem>
#include <vector>

#include "simulation/definitions/buildings_anim.h"

namespace demo {

// Writes the sets under the output folder; returns the number of files written.
int WriteDemoBuildingPictures(const std::filesystem::path& output);
// The snapshots of the twelve demo building types (buildings_anim.bin).
std::vector<simulation::TBuildingPhases> DemoBuildingPhases();

}  // namespace demo
