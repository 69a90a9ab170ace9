// The demo data's faces: two face types ("male" and "female") drawn from simple
// shapes, each with a handful of head shapes, hair styles, eyes, mouths with
// their talking frames, beards (male), clothes by class, backgrounds by nation
// and colour kinds for skin, eyes, hair and clothes; and a small gallery.
//
// Everything is our own: the pictures are ellipses, bands and gradients drawn
// here, written with the face data writers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "screens/faces/face_data.h"

namespace demo {

// The face type of that name ("male" or "female") with its part pictures
// decoded and counted as loaded, ready to compose.
std::unique_ptr<screens::TXichtTyp> DemoFaceType(const std::string& name);

// The files of the demo faces by their member path in the face archive
// ("male\dro", "male\obl\head1.pic", ...).
std::map<std::string, std::vector<uint8_t>> DemoFaceFiles();

// The demo gallery ("Gallery\demo.xgl" in the game data): a few portraits of
// the male face type.
std::string DemoGalleryText(screens::TXichtTyp& male);

}  // namespace demo
