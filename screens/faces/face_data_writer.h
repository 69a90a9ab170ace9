// The writers of the face data: the five definition files of a face type, part
// pictures and gallery files, in the forms the face data loader reads. The demo
// data, the tests' fixtures and the fuzz seeds are made with them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "screens/faces/face_data.h"

namespace screens {

// The texts of the definition files of a face type, by suffix ("dro", "dep",
// "cmp", "col" and "ani"; "ani" only when a component has animation frames).
std::map<std::string, std::string> WriteFaceTypeFiles(const TXichtTyp& type);

// A part picture file: depth, width, height and the pixels (one byte each at 8
// bits, two little-endian bytes at 16).
std::vector<uint8_t> WriteFacePicture(uint8_t bitsPerPixel, uint16_t width, uint16_t height,
                                      const std::vector<uint16_t>& pixels);

// A gallery file holding the portraits in order.
std::string WriteGalleryFile(const std::vector<const TXichtPortret*>& portraits);

}  // namespace screens
