// Music control: the menu track outside missions, and in a mission a track of the
// game data's music table chosen by the mood of the battle.
//
// update_music runs every frame (at most every 100 ms unless forced). Moods: 1
// battle, 2 near an own base, 3 elsewhere, 4 a one-time track (then mood 2), 5 a
// named track (the menu's). The wanted mood must hold for more updates than its
// limit, or the playing one have played past its own, before the track changes:
//   mood          0    1     2     3     4      5
//   want limit  100   15  1000  1000     0    100   (by the wanted mood)
//   play limit   50   45  2000  2000 10000    100   (by the playing mood)
// so battle music starts 1.6 s into a battle and gives way 4.6 s after it. A
// changing track fades out (fade step 200). Scripts force a mood (music_class),
// pick the music set (music_nat, 0 = any) and pause the music (PauseMusic);
// values outside 0..5 count as 0. Loading, the editor's edit mode and the
// session's first-tick countdown hold the music (a named track plays on).
// Tracks are "hudba\<name>.wav" of the sound archives; stream 18 picks them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace media {

// The music's owner record: the track playing, the moods and the switches the
// scripts set.
struct TMusicState {
  int32_t musicHandle = 0;  // the playing track, 0 none
  int16_t currentMood = 0;
  int16_t chosenMood = 0;
  int32_t moodCounter = 0;
  std::string pendingTrack;
  bool pausedNow = false;
  uint32_t lastUpdate = 0;
  bool updatedOnce = false;
  // Inputs kept here for the parts above that set them: the game shell's menu
  // flag (a mission, the loading screen or a sequence owns the music) and the
  // session's first-tick countdown.
  bool menuMusicFlag = false;
  int16_t firstTickCountdown = 0;
  // The scripts' music switches (game variables 71, 72 and 77).
  int16_t music_nat = 0;    // the nation whose music plays
  int16_t music_class = 0;  // the kind of music
  bool PauseMusic = false;  // the scripts hold the music
};

void update_music(bool forced);  // Starts, changes or ends the music by the mood (at most every 100 ms unless forced).
int32_t MusicMood();             // The mood the game is in: battle, or the chosen one.
// A random file name of the music table for the mood and set (stream 18).
std::string PickMusicTrack(int32_t mood, int32_t set);
void PlayMenuTrack(std::string_view fileName);  // The menus' track, after the current one ends.
void EndMusicTrack();                           // Ends the current track.
bool MusicPlaying();                            // Whether a track plays or waits.
void ApplyMusicVolume();                        // The music volume to the playing track.
void StopAllSounds();                           // Stops every sound (SoundStopAll).

void ResetMusicControl();

}  // namespace media
