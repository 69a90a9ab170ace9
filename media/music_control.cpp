/*
 * Keeps one music track going and decides when another replaces it. update_music takes the wanted
 * mood from the scripts or from MusicMood, counts how long it differs from the playing mood, and
 * past a limit ends the track and starts one from PickMusicTrack. PlayMenuTrack and EndMusicTrack
 * change the track directly. They all share Media.music, where musicHandle and currentMood must
 * change together.
 */
#include "media/music_control.h"
#include "media/media_state.h"

#include <algorithm>
#include <array>
#include <limits>

#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/mod_state.h"
#include "foundation/random_streams.h"
#include "media/game_sounds.h"
#include "media/sound_player.h"
#include "session/synchronised/session_values.h"
#include "simulation/side_contacts.h"
#include "simulation/definitions/def_lookups.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"

namespace media {

namespace {

// Both limits are compared with the same moodCounter, so the lower one decides. Wanting 3 while 1
// plays changes at count 46 (limits 1000 and 45); wanting 1 while 3 plays changes at 16 (limits 15
// and 2000).
constexpr std::array<int32_t, 6> kWantLimit = {100, 15, 1000, 1000, 0, 100};
constexpr std::array<int32_t, 6> kPlayLimit = {50, 45, 2000, 2000, 10000, 100};

// A script value of music_nat or music_class: outside 0..5 it counts as 0.
int32_t MoodOrSet(int32_t value) { return value >= 0 && value <= 5 ? value : 0; }

// A handle stays set after its track has ended by itself, so a non-zero value alone does not mean
// that music plays.
bool TrackPlays() { return Media.music.musicHandle != 0 && SoundIsPlaying(Media.music.musicHandle); }

void PlayTrack(const std::string& file, bool loop) {
  Media.music.musicHandle = SoundPlayGlobal("hudba\\" + file, loop, Media.sounds.musicVolume, false);
}

}  // namespace

void update_music(bool forced) {
  TMusicState& m = Media.music;
  const uint32_t now = SoundTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x54 is 100
  // ms. updatedOnce lets the first call through whatever the tick count.
  if (!forced && m.updatedOnce && now - m.lastUpdate < 100) return;
  m.lastUpdate = now;
  m.updatedOnce = true;

  if (!m.menuMusicFlag) {
    // A track still playing is left to finish, whatever its mood. The menu track is not looped, so
    // this branch starts it again after it ends.
    if (TrackPlays()) return;
    if (foundation::DataChain.modActive && !foundation::DataChain.modIni.Mod_Music.empty()) {
      PlayMenuTrack(foundation::DataChain.modIni.Mod_Music + ".wav");
    } else {
      PlayMenuTrack("Menu.wav");
    }
  }
  if (session::SessionValues.loading_flag || session::SessionValues.edit_mode || m.firstTickCountdown > 0) {
    // SoundStopAll silences every sound, not just the music. The moods are cleared too, so that
    // play resumes with a fresh choice.
    if (TrackPlays() && m.currentMood != 5) {
      SoundStopAll();
      m.musicHandle = 0;
      m.currentMood = 0;
      m.chosenMood = 0;
      Media.music.PauseMusic = false;
    }
    return;
  }
  if (Media.music.PauseMusic) {
    // SoundPauseToggle flips the state, so pausedNow keeps later updates of the same pause from
    // flipping it back.
    if (!m.pausedNow && TrackPlays()) SoundPauseToggle(m.musicHandle);
    m.pausedNow = true;
    return;
  }
  if (m.pausedNow) {
    m.pausedNow = false;
    SoundPauseToggle(m.musicHandle);
  }

  const int32_t forcedMood = MoodOrSet(Media.music.music_class);
  if (forcedMood != 0) {
    m.chosenMood = static_cast<int16_t>(forcedMood);
    // The highest count exceeds every limit, so a forced mood replaces the track in this same
    // update.
    m.moodCounter = m.chosenMood == m.currentMood ? 0 : std::numeric_limits<int32_t>::max();
  } else {
    const int32_t mood = MusicMood();
    // A mood of 0 means no opinion and keeps the earlier choice. The counter restarts when both
    // moods agree and stops at INT32_MAX instead of overflowing.
    if (mood != 0) m.chosenMood = static_cast<int16_t>(mood);
    m.moodCounter = m.chosenMood == m.currentMood ? 0 : (m.moodCounter == INT32_MAX ? INT32_MAX : m.moodCounter + 1);
  }
  const size_t chosen = static_cast<size_t>(MoodOrSet(m.chosenMood));
  const size_t current = static_cast<size_t>(MoodOrSet(m.currentMood));
  if (m.moodCounter > kWantLimit[chosen] || m.moodCounter > kPlayLimit[current]) {
    if (m.musicHandle != 0) SoundEndLoop(m.musicHandle);
    m.currentMood = 0;
    m.musicHandle = 0;
  }
  // The track ended by itself. Mood 4 is then turned into 2 for the scripts' switch as well, or
  // the one-time track would be forced again on the next update.
  if (m.currentMood > 0 && !TrackPlays()) {
    m.currentMood = 0;
    m.musicHandle = 0;
    if (MoodOrSet(Media.music.music_class) == 4) {
      Media.music.music_class = 2;
      m.chosenMood = 2;
    }
  }
  if (m.currentMood == 0) {
    if (m.chosenMood == 0) m.chosenMood = 3;
    const std::string track = PickMusicTrack(m.chosenMood, MoodOrSet(Media.music.music_nat));
    // With no matching track currentMood stays 0, so the next update that gets this far tries
    // again.
    if (!track.empty()) {
      PlayTrack(track + ".wav", MoodOrSet(Media.music.music_class) == 5);
      SoundSetFadeStep(m.musicHandle, 200);
      m.currentMood = m.chosenMood;
      m.moodCounter = 0;
    }
  }
  // MusicPlaying counts a pending name as music; the early returns above leave it set.
  m.pendingTrack.clear();
}

int32_t MusicMood() {
  const int32_t side = foundation::GameTables.PlayerSide;
  if (simulation::SideInBattle(side)) return 1;
  // Without a single selected unit, a finished battle falls back to 3; otherwise 0 leaves the
  // chosen mood alone.
  const int32_t fallback = Media.music.chosenMood == 1 ? 3 : 0;
  const simulation::PQMUnit unit =
      simulation::SimulationObjectsHooks.single_selected_unit ? simulation::SimulationObjectsHooks.single_selected_unit() : nullptr;
  if (unit == nullptr) return fallback;
  const int32_t reach = simulation::Definitions.game_constants.max_distance + simulation::Definitions.game_constants.max_distance_bonus;
  int32_t nearest = reach;
  for (int32_t n = 1; n <= simulation::WorldState.ObjectTableCount; ++n) {
    const simulation::PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(n)];
    const simulation::TQMBuilding* b = simulation::building_part(o);
    if (b == nullptr || o->side != side || o->placed == 0 || b->base == 0 || !simulation::is_depot_like(o)) continue;
    nearest = std::min(nearest, simulation::hex_distance(unit->x, unit->y, o->x, o->y));
  }
  // nearest starts at reach, so the base must be strictly closer: with reach 12, distance 11 gives
  // 2 and distance 12 gives 3.
  return nearest < reach ? 2 : 3;
}

std::string PickMusicTrack(int32_t mood, int32_t set) {
  mood = MoodOrSet(mood);
  set = MoodOrSet(set);
  int32_t n = 0;
  if (set == 0) {
    for (const auto& row : simulation::Definitions.def_music_counts) n += row[static_cast<size_t>(mood)];
  } else {
    n = simulation::Definitions.def_music_counts[static_cast<size_t>(set)][static_cast<size_t>(mood)];
  }
  if (n <= 0) return std::string();
  // k picks the k-th matching row: at 3, two matches are passed over and the third is returned.
  // The counts must agree with the table, or the loop can run out and return an empty name.
  // Nothing is drawn from the stream when there are no tracks.
  int32_t k = foundation::RandStream18(n) + 1;
  const int32_t count = std::min<int32_t>(simulation::Definitions.def_music.count, simulation::kMaxMusic);
  for (int32_t i = 1; i <= count; ++i) {
    const simulation::tdefmusic& e = simulation::Definitions.def_music.entries[static_cast<size_t>(i)];
    if (e.mood != mood || (set != 0 && e.nation != set)) continue;
    if (--k == 0) return e.track;
  }
  return std::string();
}

void PlayMenuTrack(std::string_view fileName) {
  TMusicState& m = Media.music;
  m.pendingTrack = std::string(fileName);
  if (m.musicHandle != 0) SoundEndLoop(m.musicHandle);
  m.musicHandle = 0;
  // Both pause marks are cleared before the new track starts, so the next update does not toggle
  // it for a pause that belonged to the old one.
  m.pausedNow = false;
  Media.music.PauseMusic = false;
  PlayTrack(m.pendingTrack, false);
  m.currentMood = 5;
}

void EndMusicTrack() {
  TMusicState& m = Media.music;
  if (m.musicHandle != 0) SoundEndLoop(m.musicHandle);
  m.musicHandle = 0;
  // Mood 0 makes the next mission update choose a new track without waiting for a limit.
  m.currentMood = 0;
  m.pausedNow = false;
  Media.music.PauseMusic = false;
}

bool MusicPlaying() { return TrackPlays() || !Media.music.pendingTrack.empty(); }

void ApplyMusicVolume() {
  // A track receives its volume when it starts, so a changed setting must be passed on to the one
  // already playing.
  if (Media.music.musicHandle != 0) SoundSetVolume(Media.music.musicHandle, Media.sounds.musicVolume);
}

void StopAllSounds() { SoundStopAll(); }

void ResetMusicControl() {
  // This clears the record without ending a sound; DoneMediaModule calls it once the OpenAL player
  // is gone.
  Media.music = TMusicState{};
}

}  // namespace media
