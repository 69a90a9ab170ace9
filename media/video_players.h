// Video players and the video manager.
//
// Each running video is a player (TOGL_Video) that owns one OpenGL texture and
// uploads its current picture into it; whoever shows the video binds the texture
// and draws the part picture size / texture size of it. The players: the intro
// format (any container and codec FFmpeg reads, with a WAVE sound track through
// the sound thread), Theora (.ogv, its Vorbis track through the OpenAL player, or
// a WAVE track), AVI (.avi through FFmpeg), palette animations (.prx) and
// text-mode videos (.frm). The manager keeps them in stable slots (a freed slot
// is taken by the next video), picks the player by the extension, advances them
// every frame and stops and frees them. Without an OpenGL renderer the players
// run without a texture (nothing is uploaded).
//
// Names: a video or subtitle name from data must be one relative path (the data
// name normaliser's rule); any other name gives a player that is not valid.
// ExpandVideoPathMacros opens a name with the path macros %qm%\, %profile% and
// %missions% from the data chain, the sound archives or the program folder; the
// font manager opens its font files through it too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "media/media_stream.h"

namespace media {

class TVQZ_TheoraVideo;
class TAVI;
class TPrcX;
class TASCII;
class TIntroDecoder;

// --- Paths -------------------------------------------------------------------------------
std::string GameRoot();      // the program folder with a trailing backslash
std::string VideosFolder();  // GameRoot + "videos\"
// A letter, ':' and '\' followed by more.
bool IsDrivePath(std::string_view path);
// The path itself when it is a drive path or an engine absolute path ("\..."),
// else base + path (GameRoot + path without a base).
std::string AbsolutePath(std::string_view path, std::string_view base);
// Paths of more than 3 characters end in '\' (a final '/' becomes one).
std::string WithTrailingBackslash(std::string_view path);
// mods\<mod>\<name> under the program folder while a mod is active and has it,
// else <program folder><name>.
std::string ResolveVideoPath(std::string_view name);
// When minLength is 0 or the path is longer: everything up to and including the
// macro (found ignoring case) is replaced by the replacement.
void ReplacePathMacro(std::string& path, std::string_view macro, std::string_view replacement, size_t minLength);
// Steps 1-6 of ExpandVideoPathMacros: the name the stream is opened under.
std::string ExpandVideoName(std::string_view name);
// The named file from the data chain, the sound archives or the program folder;
// nil when none holds it or the expanded name is not a safe relative name.
std::unique_ptr<TMediaStream> ExpandVideoPathMacros(std::string_view name);
// A read-only stream on a resolved video path (nil when missing).
std::unique_ptr<TMediaStream> VideoFileStream(std::string_view path);
// The WAVE sound track of a name: "hudba\ArPruD.wav" for "Data4c.qmp", else the
// resolved file name with the extension ".WAV".
std::string SoundTrackName(std::string_view name, std::string_view resolved);
void InitVideoPaths();
void DoneVideoPaths();

enum TVideoKind : int32_t { kVideoIntro = 0, kVideoTheora = 1, kVideoAVI = 2, kVideoPrcX = 3, kVideoASCII = 4 };

// --- Players ------------------------------------------------------------------------------
class TOGL_Video {
 public:
  // smoothTexture: linear filtering (nearest for the text-mode video).
  TOGL_Video(std::string name, bool loop, bool smoothTexture);
  virtual ~TOGL_Video();
  TOGL_Video(const TOGL_Video&) = delete;
  TOGL_Video& operator=(const TOGL_Video&) = delete;

  virtual void Open() = 0;                  // Opens the file and its decoder.
  virtual void Close() = 0;                 // Closes them.
  virtual void TogglePause() {}             // Pauses, or plays on.
  virtual void Play() {}                    // Plays on.
  virtual void Update(double elapsed) = 0;  // Moves on by elapsed seconds, uploading a new picture.
  virtual TVideoKind Kind() const = 0;      // The player's kind.

  // Starts playback: playing, Open, Update (0).
  void OpenFile();
  void Stop();  // Stops playing and closes.
  // Update while valid and playing; an error inside ends nothing but this frame.
  void Tick(double elapsed);

  std::string name;
  uint32_t texture = 0;
  int32_t textureWidth = 0, textureHeight = 0;
  int32_t pictureWidth = 0, pictureHeight = 0;
  bool loop = false;
  bool valid = false;
  bool playing = false;
  int32_t listIndex = -1;
  int32_t uploads = 0;  // pictures uploaded (a count the tests read)

 protected:
  // Re-specifies the texture's storage (RGB) at the size.
  void SpecifyTexture(int32_t width, int32_t height);
  // Uploads width x height pixels of 3 bytes (blue, green, red) at 0,0.
  void UploadBgr(int32_t width, int32_t height, const uint8_t* pixels);
  // The WAVE sound track: started on the first update, stopped on close.
  void StartSoundTrack();
  void StopSoundTrack();
  std::string soundTrackName_;
  int32_t soundTrackHandle_ = -1;
};

// The player of the intro videos.
class TOGL_Video_Intro final : public TOGL_Video {
 public:
  TOGL_Video_Intro(std::string name, bool loop);
  ~TOGL_Video_Intro() override;
  void Open() override;
  void Close() override;
  void Update(double elapsed) override;
  TVideoKind Kind() const override { return kVideoIntro; }

 private:
  std::unique_ptr<TIntroDecoder> decoder_;
  std::vector<uint16_t> frame16_;
  std::vector<uint32_t> frame32_;
};

// The player of Theora videos.
class TOGL_Video_Theora final : public TOGL_Video {
 public:
  TOGL_Video_Theora(std::string name, bool loop);
  ~TOGL_Video_Theora() override;
  void Open() override;
  void Close() override;
  void Update(double elapsed) override;
  TVideoKind Kind() const override { return kVideoTheora; }
  TVQZ_TheoraVideo* Decoder() const { return decoder_; }

 private:
  TVQZ_TheoraVideo* decoder_ = nullptr;
  int64_t lastFrame_ = -1;
};

// The player of AVI videos.
class TOGL_Video_AVI final : public TOGL_Video {
 public:
  TOGL_Video_AVI(std::string name, bool loop);
  ~TOGL_Video_AVI() override;
  void Open() override;
  void Close() override;
  void TogglePause() override;
  void Play() override;
  void Update(double elapsed) override;
  TVideoKind Kind() const override { return kVideoAVI; }
  TAVI* Reader() const { return reader_.get(); }

 private:
  std::unique_ptr<TAVI> reader_;
};

// The player of the palette-indexed videos.
class TOGL_Video_PrcX final : public TOGL_Video {
 public:
  TOGL_Video_PrcX(std::string name, bool loop);
  ~TOGL_Video_PrcX() override;
  void Open() override;
  void Close() override;
  void Update(double elapsed) override;
  TVideoKind Kind() const override { return kVideoPrcX; }
  TPrcX* Decoder() const { return decoder_.get(); }

 private:
  std::unique_ptr<TPrcX> decoder_;
};

// The player of the glyph videos.
class TOGL_Video_ASCII final : public TOGL_Video {
 public:
  TOGL_Video_ASCII(std::string name, bool loop);
  ~TOGL_Video_ASCII() override;
  void Open() override;
  void Close() override;
  void Update(double elapsed) override;
  TVideoKind Kind() const override { return kVideoASCII; }
  TASCII* Decoder() const { return decoder_.get(); }

 private:
  std::unique_ptr<TASCII> decoder_;
};

// --- The manager ---------------------------------------------------------------------------
class TOGL_Video_Manager {
 public:
  ~TOGL_Video_Manager();
  // The new player (the extension .avi, .ogv, .prx or .frm overrides the kind),
  // or nil for a kind outside 0..4.
  TOGL_Video* OpenVideo(int32_t kind, std::string name, bool loop);
  void CloseVideo(int32_t index, bool free);  // Closes the player of a slot (freeing it when asked).
  void UpdateAll(double elapsed);             // Ticks every player.
  void FreeAll();                             // Frees every player.
  const std::vector<std::unique_ptr<TOGL_Video>>& Slots() const { return slots_; }

 private:
  std::vector<std::unique_ptr<TOGL_Video>> slots_;
};

}  // namespace media
