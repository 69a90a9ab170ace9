// Dialogue lines of the mission scripts: the speech file in the speaker's voice
// slot, or a timed handle as long as the caption would take to read, and the
// cleaned caption that the game screen shows.
#include <algorithm>

#include "media/game_sounds.h"
#include "media/media_state.h"
#include "media/sound_player.h"
#include "simulation/speaker_caption.h"

namespace media {

namespace {

// 1000 ms plus 70 ms per caption character: how long a line without its file lasts.
int32_t CaptionDuration(const std::u16string& caption) {
  return static_cast<int32_t>(std::min<size_t>(caption.size(), 10000000)) * 70 + 1000;
}

}  // namespace

int32_t PlayDialogue(simulation::PQMUnit person, std::string name, const std::u16string& caption, bool dialogueFlag) {
  find_dialog_sound(name);
  if (person != nullptr) {
    const int32_t playing = person->sound_slots[kSlotVoice - 1];
    if (playing != -1 && SoundIsPlaying(playing)) SoundStop(playing, false);
  }
  int32_t handle = 0;
  if (name != "?" && MainSoundExists(name)) {
    handle = SoundPlayGlobal(name + ".wav", false, Media.sounds.speechVolume, false);
  } else {
    handle = SoundAddTimedHandle(CaptionDuration(caption));
  }
  TSpeechCaption& c = Media.sounds.caption;
  if (person != nullptr) person->sound_slots[kSlotVoice - 1] = handle;
  c.dialogueHandle = handle;
  simulation::start_speaker_line(person != nullptr ? person->cislo : 0, handle, CleanCaption(caption));
  if (dialogueFlag && person != nullptr) c.dialogueSpeaker = person->cislo;
  return handle;
}

void PlayRadioClick(std::string name) {
  find_dialog_sound(name);
  if (name != "?" && MainSoundExists(name))
    SoundPlayGlobal("Effects\\People\\Radio.wav", false, Media.sounds.speechVolume, false);
}

std::u16string CleanCaption(std::u16string_view text) {
  std::u16string s(text);
  // Bracketed groups, nested of either kind, become one blank; an unclosed group
  // stays and ends this step.
  for (;;) {
    const size_t open = s.find_first_of(u"([");
    if (open == std::u16string::npos) break;
    int depth = 0;
    size_t close = std::u16string::npos;
    for (size_t i = open; i < s.size(); ++i) {
      if (s[i] == u'(' || s[i] == u'[') ++depth;
      if (s[i] == u')' || s[i] == u']') {
        if (--depth == 0) {
          close = i;
          break;
        }
      }
    }
    if (close == std::u16string::npos) break;
    s.replace(open, close - open + 1, u" ");
  }
  for (size_t at = s.find(u"***"); at != std::u16string::npos; at = s.find(u"***", at + 1)) s.replace(at, 3, u" ");
  std::u16string out;
  for (char16_t ch : s) {
    if (ch == u' ' && (out.empty() || out.back() == u' ')) continue;
    out.push_back(ch);
  }
  while (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

}  // namespace media
