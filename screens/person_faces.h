// The faces of the people: a new person's portrait is made from its face fields
// (a random face from its seed, or a gallery face) and gives the person its
// sprite colours, its colour code and its voice; the portrait and the cached
// face picture are freed with the object's record.
#pragma once

#include "simulation/objects/object_table.h"

namespace screens {

// Makes the person's portrait by its face kind (0 random, 1 gallery, 2 given),
// prepares it and takes color1, color2, color_code, color_digit and the voice
// from it. Face data that cannot be read leaves the person without a portrait.
void initialize_human_face(simulation::TQMHuman& person);
// The portrait of a person and the cached face picture of any object freed.
void FreeObjectFaces(simulation::PQMUnit object);

}  // namespace screens
