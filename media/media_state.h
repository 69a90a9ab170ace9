// The media's owner record: every table and switch of sound, music and video in
// one record, reset through the media's row of engine/engine_modules.cpp.
//
// The sound player sits last, so that at program exit it is destroyed first: its
// worker thread reads the listener, the archives and the channels of the other
// members until it ends.
#pragma once

#include "media/media_module.h"
#include "media/game_sounds.h"
#include "media/music_control.h"
#include "media/sound_archives.h"
#include "media/sound_player.h"

namespace media {

struct TMediaState {
  TMediaPlayers players;         // the OpenAL player, the video manager, the text-mode glyphs
  TGameSoundsState sounds;       // the game's sound events: volumes, area sounds, caption, switches
  TMusicState music;             // the track playing, its moods and the scripts' switches
  TSoundArchivesState archives;  // the sound thread's twins of the archive sets
  TSoundPlayerState player;      // the one sound player and its worker
};
extern TMediaState Media;

}  // namespace media
