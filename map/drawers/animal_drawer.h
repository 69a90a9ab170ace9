// Animals and ridden mounts on the map view: the pictures of an animal of class
// 13, 14, 18, 19, 20 or 21, and of a ridden mount (vehicle type 3) with its rider.
//
// An animal is its body and shadow in one frame chosen by its activity: standing
// shows frame 1 of its heading, every gait and action one of the animation
// sequences (person_frames.h), some by the animal's gait (leap_state) or step
// toggle. A mount has 89 frames a direction; its rider's upper body (aimed, or
// firing with a muzzle flash) and head ride on the control set's markers.
//
// Checks, reports and the record's drawing fields are those of the people drawer
// (person_drawer.h): a bad index gives up on the object for the frame, a missing
// marker or an unknown action is reported once.
#pragma once

#include "simulation/objects/object_table.h"

namespace map {

class TRegPic;

// An animal of class 13, 14 or 18..21; any other class is an EDrawSkip.
void DrawAnimal(simulation::TQMHuman* person, TRegPic* list);
// A ridden mount (vehicle type 3) with its rider.
void DrawMount(simulation::TQMVehicle* vehicle, TRegPic* list);

}  // namespace map
