// People on the map view: the pictures of one person for the current frame.
//
// A person is a stack of sprites: shadow, body in its side's colours, an
// optional carried box, the head, a water ripple and, while firing, a muzzle
// flash and smoke. Which body frame shows follows from the frame tables
// (person_frames.h). Animals of classes 13, 14, 18, 19, 20 and 21 and ridden
// mounts have drawers of their own (animal_drawer.h); a class without pictures for
// the person's nation and sex is drawn as a placeholder figure with its class,
// activity and progress written under it.
//
// The record's fields by role: head number color_digit, active attack
// aktivniutok, secondary direction step_dir, animation variant anim_state (the
// animation of activity 11, else the movement set-up's random 0..3), step toggle
// anim_legs, aiming attack_flag, shot timer weapon_loading2, aim turret_dir, shot
// counter attack_a, carrier transport, carried box cargo_kind, lowered fortified
// = 1 (in a trench), pose other_flag, an animal's gait leap_state, projectile
// origin missile_*; a mount's rider is its driver, its rider set the control's.
// The movement's end points, the variant and the toggle are the tick's movement
// set-up's (simulation/movement_setup.h).
//
// Nothing here trusts the object or the definitions: every index (class, nation,
// sex, head number, attack, box kind, aim, fire set, sequence step) and every
// frame is checked before use (drawer_checks.h). A person that fails is skipped
// for the frame by its entry drawer and logged once; the frame goes on. Marker
// lists are read with the readers that give 0 past the list. Drawing writes only
// the drawing fields of the record (screen point, projectile origin), never the
// simulation's.
#pragma once

#include <cstdint>
#include <string>

#include "map/model/hex_geometry.h"
#include "simulation/objects/object_table.h"

namespace graphics {
class TPicSet;
struct TPeopleSlot;
}  // namespace graphics

namespace map {

class TRegPic;

// --- Drawers --------------------------------------------------------------------------------------

// The class drawer of a person: the animal drawers for classes 13, 14, 18..21,
// the placeholder when the class names no body set for the person's nation and
// sex, else DrawPerson.
void DrawPersonClass(simulation::TQMHuman* person, TRegPic* list);
// A person of a class with pictures for its nation and sex.
void DrawPerson(simulation::TQMHuman* person, TRegPic* list);
// The placeholder figure of a person whose class has no pictures.
void DrawPlaceholderPerson(simulation::TQMHuman* person, TRegPic* list);

// The muzzle flash of fire set 1..10 by flash type, shot counter s and aim a
// (0..35), at the depth given.
void DrawShotFlash(TRegPic* list, int32_t x, int32_t y, int32_t fire_set, int32_t shot_counter, int32_t aim,
                   int32_t flash_type, int32_t depth);
// The smoke of fire set 4 while the shot counter is 5..10.
void DrawMuzzleSmoke(TRegPic* list, int32_t x, int32_t y, int32_t aim, int32_t shot_counter, int32_t depth);
// The placeholder's digits and letters of "people\sada" centred on x.
void DrawDigits(TRegPic* list, int32_t x, int32_t y, int32_t base_y, int32_t nation, const std::string& text);

// --- Shared with the animal and mount drawer --------------------------------------------------------

// A log line about an object: once per object and text, so a person standing with
// a bad marker does not fill the log every frame.
void ReportPersonDrawing(const void* owner, const std::string& text);
// Registers a picture of a loaded set after checking the frame against it; a set
// that is missing or not loaded registers nothing.
void RegisterPersonPicture(TRegPic* list, int32_t x, int32_t y, int32_t depth, const graphics::TPicSet* set,
                           int32_t frame, const uint16_t* palette);
// The picture sets of the person's nation, class and sex.
graphics::TPeopleSlot& PeopleSlot(const simulation::TQMHuman& person);
// Where a lying body is drawn: one hex back along its secondary direction.
TPoint LyingPoint(const simulation::TQMUnit& object);
// A dying person (k > 0): the fall set's frame heading x 12 + min((k - 1) div 3 + 1, 12).
void DrawDyingPerson(simulation::TQMHuman* person, TRegPic* list);
// The elapsed ticks a frame draws with: faze, or 1 when an activity runs with a
// faze below 1 (reported; the record is left alone).
int32_t PersonElapsed(const simulation::TQMHuman& person);

// --- Entry points of the object drawing dispatch --------------------------------------------

// The person's frame: lists, the screen point, the outline of activities 42 and
// 43, the class drawer unless hidden (palette mode 2), comparison. A person the
// drawer refuses is left out of the frame (its list empty) and logged once; the
// frame goes on.
void DrawPersonEntry(simulation::PQMUnit person, uint8_t palette_mode);
// A person whose class changed: the palettes of its old class go and, when it
// had pictures, its new class's picture sets and palettes are made at once (a
// person never drawn gets them at its first frame). A refusal is logged once.
void ReloadClassPictures(simulation::PQMUnit person);

// Log lines of the drawer (missing markers, activities it does not know) written
// once per object and text; tests read the count.
int32_t PersonDrawerReportCount();
void ResetPersonDrawerReports();

}  // namespace map
