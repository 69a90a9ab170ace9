// The caption of the unit that speaks a line of a mission dialogue, and the
// colour escapes that name a side.
//
// While a line plays, the game screen shows the speaker's name in its side's
// colour ("^RRGGBB" ahead of it, the side colour's low 24 bits, most significant
// digit first), the spoken text when subtitles are on, and animates three parts
// of the speaker's face. update_speaker_caption keeps those strings and the
// three face states current once per frame; the screen reads them. A line
// starts with start_speaker_line; it ends when its sound stops playing.
//
// The face states draw on stream 19, which the world never reads: the caption
// is display state and decides nothing in the world.
#pragma once

#include <cstdint>
#include <string>

namespace simulation {

// The speaking unit, its caption and its face states.
struct TSpeakerCaption {
  int32_t speaker = 0;      // number of the speaking object; 0 none
  int32_t sound = -1;       // sound handle of its line; -1 none
  std::u16string line;      // the line's text
  std::u16string caption;   // colour escape and name, ":" after it with subtitles on
  std::u16string subtitle;  // the line's text with subtitles on, else empty
  int32_t face_a = 0;       // 0..2
  int32_t face_b = 0;       // 0..2
  int32_t face_m = 1;       // 1..4
  int32_t last_change = 0;  // frame of the last face change
  int32_t shown_speaker = 0;  // whose face is shown; 0 none
  bool radio = false;         // the line comes over the radio (its face shows static)
};
extern TSpeakerCaption SpeakerCaption;

// "^" and six upper-case hex digits of the value's low 24 bits.
std::string color_code_text(int32_t value);
// The escape of a side's colour (SIDES definitions); "^FFFFFF" for a side
// outside 0..8, which has no colour.
std::string side_color_text(int32_t side);
// The same, by the name the message lines use.
std::string side_color_code(int32_t side);

// A line of the object starts playing under the sound handle.
void start_speaker_line(int32_t speaker, int32_t sound, std::u16string line);
// Called every game frame by the game screen.
void update_speaker_caption();
// No one speaks; the faces are at rest.
void reset_speaker_caption();

}  // namespace simulation
