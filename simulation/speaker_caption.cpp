/*
 * Holds the one global record of the line being spoken and derives from it what the screen shows.
 * start_speaker_line only stores speaker, sound and text; the visible fields change at the next
 * update_speaker_caption, which first asks whether the line still plays and clears them if not.
 * The sound, subtitle and frame hooks may be unset: the line then counts as finished, subtitles as
 * off and the frame as 0.
 */
#include "simulation/speaker_caption.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/pascal.h"
#include "foundation/random_streams.h"
#include "simulation/definitions/definitions.h"
#include "simulation/display_names.h"
#include "simulation/objects/object_table.h"
#include "simulation/simulation_hooks.h"

namespace simulation {

TSpeakerCaption SpeakerCaption;

namespace {

// Frames between two changes of the face.
constexpr int32_t kFaceFrames = 3;

int32_t draw() { return foundation::RandStream19(100); }

// A face part at rest (0) turns to 1 or 2 when a draw is below `start`; from 1
// or 2 it comes back to rest when a draw is below back1 or back2.
void step_face_part(int32_t& state, int32_t start, int32_t back1, int32_t back2) {
  // Leaving rest takes a second draw to pick 1 or 2 evenly. With start 2, back1 8 and back2 3, a
  // part at rest moves on draws 0 and 1, state 1 ends on draws below 8 and state 2 on draws below
  // 3.
  switch (state) {
    case 0:
      if (draw() < start) state = draw() < 50 ? 1 : 2;
      break;
    case 1:
      if (draw() < back1) state = 0;
      break;
    case 2:
      if (draw() < back2) state = 0;
      break;
    default: break;
  }
}

// Also guards the caller: the speaker may have left the object table during its line, and
// update_speaker_caption uses the looked-up object without a null test.
bool line_playing(const TSpeakerCaption& s) {
  if (s.speaker == 0 || object_by_number(s.speaker) == nullptr) return false;
  return s.sound != -1 && SimulationHooks.sound_is_playing && SimulationHooks.sound_is_playing(s.sound);
}

}  // namespace

std::string color_code_text(int32_t value) {
  // Eight bytes fit exactly "^", six digits and the closing zero. The mask keeps a negative value
  // from printing eight digits.
  char text[8];
  std::snprintf(text, sizeof text, "^%06X", static_cast<unsigned>(static_cast<uint32_t>(value) & 0xFFFFFFu));
  return text;
}

std::string side_color_text(int32_t side) {
  if (side < 0 || side >= kSideCount) return "^FFFFFF";
  return color_code_text(Definitions.def_sides.sides[static_cast<size_t>(side)].color);
}

std::string side_color_code(int32_t side) { return side_color_text(side); }

void start_speaker_line(int32_t speaker, int32_t sound, std::u16string line) {
  SpeakerCaption.speaker = speaker;
  SpeakerCaption.sound = sound;
  SpeakerCaption.line = std::move(line);
  SpeakerCaption.radio = false;  // the radio sayings mark their line afterwards
}

void update_speaker_caption() {
  TSpeakerCaption& s = SpeakerCaption;
  if (!line_playing(s)) {
    // Forgetting the handle keeps the line ended even if that sound number plays again.
    s.sound = -1;
    s.caption.clear();
    s.subtitle.clear();
    s.shown_speaker = 0;
    return;
  }
  const bool subtitles = SimulationHooks.subtitles_on && SimulationHooks.subtitles_on();
  const PQMUnit o = object_by_number(s.speaker);
  if (o->kind == kKindPerson) {
    const std::string& name = static_cast<const TQMHuman*>(o)->name;
    if (!name.empty() && name != " ") {
      s.caption = foundation::AnsiToWide(side_color_code(o->side)) + character_display_name(name);
      if (subtitles) s.caption += u":";
    }
  }
  s.subtitle = subtitles ? s.line : std::u16string();
  const int32_t frame = SimulationHooks.frame_counter ? SimulationHooks.frame_counter() : 0;
  // The difference is taken in 64 bits so it cannot overflow, and its absolute value lets changes
  // go on after the frame counter jumps back. After a change at frame 100 the next comes at 104.
  if (std::abs(int64_t{frame} - s.last_change) > kFaceFrames) {
    s.last_change = frame;
    step_face_part(s.face_a, 2, 8, 3);
    s.face_m = 1 + foundation::RandStream19(4);
    step_face_part(s.face_b, 3, 50, 4);
  }
  s.shown_speaker = s.speaker;
}

void reset_speaker_caption() { SpeakerCaption = TSpeakerCaption{}; }

}  // namespace simulation
