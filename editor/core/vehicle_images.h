// The unit panel's vehicle pictures: the preview of the vehicle being put
// together and the "Save Image" export of its interface pictures.
//
// Both draw the vehicle portrait of the graphics layer (200 x 150) for the
// panel's chassis, engine, control and weapon. The export writes three sets,
// one per nation's interface folder, each on that interface's own background:
// an 80 x 64 face and the three info panel sizes, as uncompressed 16-bit TGA
// files the interface reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/core/rgb_picture.h"

namespace editor {

// The preview shows for a valid combination, and for a refused one when the
// chassis, control, engine and weapon all exist and the chassis and the weapon
// are of one nation. Parts are numbers of the game data.
bool VehiclePreviewShown(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, bool valid);

// The vehicle's portrait on the background colour, as the 16-bit graphics
// drew it; all background when the vehicle cannot be made.
TRgbPicture VehiclePortrait(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, uint8_t red,
                            uint8_t green, uint8_t blue);
// The colour a background of (red, green, blue) has after the 16-bit graphics.
uint32_t PortraitColour(uint8_t red, uint8_t green, uint8_t blue);

// The picture scaled to width x height, each pixel the mean of the source
// pixels it covers.
TRgbPicture ScalePicture(const TRgbPicture& source, int32_t width, int32_t height);
// An uncompressed TGA of 16 bits a pixel (5-5-5 from each channel's top five
// bits), rows bottom-up, no alpha bits.
std::vector<uint8_t> Tga555(const TRgbPicture& picture);

// "vehimg-" + "u-", "a-" or "r-" by the chassis's nation + the four numbers as
// two digits joined by "-" + ".tga".
std::string VehicleImageFileName(int32_t chassis, int32_t engine, int32_t control, int32_t weapon);
// Writes the vehicle's pictures below the mod's interface folder: for "Amer",
// "Rus" and "Arab" the face into "Faces" and the scaled copies into
// "1024\InfoPanelFaces", "800\InfoPanelFaces" and "600\InfoPanelFaces",
// making missing folders. Returns the files written; a write error raises
// EQuelError naming the file.
std::vector<std::filesystem::path> SaveVehicleImages(const std::filesystem::path& interface_folder, int32_t chassis,
                                                     int32_t engine, int32_t control, int32_t weapon);

}  // namespace editor
