// A tiny face type for the face data tests and fuzz seeds: a few components with
// pictures, snapping points, a talking frame, dependencies and colour kinds.
#pragma once

#include <memory>
#include <string>

#include "screens/faces/face_data.h"

namespace test_support {

// The face type of that name: background, face with two snapping points (eyes,
// mouth), eyes with a talking frame, two hair styles, clothes; skin, eye and hair
// colours. Slots not named stay empty (the loader gives them the placeholder).
std::unique_ptr<screens::TXichtTyp> MakeTestFaceType(const std::string& name);

}  // namespace test_support
