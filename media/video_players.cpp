/*
 * Turns video names into paths or streams and shows the decoded pictures through OpenGL textures.
 * The manager picks a player by file extension, keeps it in a numbered slot and passes elapsed
 * time to it through Tick. The shared base owns the texture and the playing flag: OpenFile sets
 * the flag, then calls the player's Open and Update, and Stop clears it and calls Close. Intro,
 * Theora and AVI players open a resolved path, while the palette and text-mode players decode from
 * a stream that may come from the data archives, the sound archives or the disk. A separate sound
 * track, where a player has one, starts from Update and ends in Close.
 */
#include "graphics/opengl/game_window.h"
#include "graphics/layers/graphics_state.h"
#include "media/media_state.h"
#include "media/video_players.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/mod_state.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/ogl_renderer.h"
#include "media/media_module.h"
#include "media/openal_player.h"
#include "media/sound_player.h"
#include "media/ascii_video.h"
#include "media/avi_video.h"
#include "media/intro_decoder.h"
#include "media/theora_video.h"
#include "media/vesno_video.h"
#include "platform/clock.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"
#include "toolkit/pixel_rows.h"

namespace media {

namespace {

// The program folder, set by InitVideoPaths (in the media's owner record).
std::string& GameRootValue() { return Media.players.gameRoot; }

// Whether textures can be made: a renderer with its context.
bool HaveRenderer() { return graphics::DisplayState.OGL != nullptr && graphics::DisplayState.OGL->initialised(); }

// The path a player opens: a name from data must be one relative path under the
// program folder (or the mod's); anything else gives an empty path.
std::string ResolvePlayerPath(std::string_view name) {
  if (!foundation::IsSafeDataName(name)) {
    foundation::WriteLog(1, "Video not played: bad name '" + std::string(name) + "'");
    return {};
  }
  return ResolveVideoPath(foundation::NormaliseDataName(name, "video"));
}

}  // namespace

// --- Paths -------------------------------------------------------------------------------

std::string GameRoot() {
  // Before InitVideoPaths and after DoneVideoPaths the stored root is empty, so the folder is
  // worked out afresh on each call.
  if (GameRootValue().empty()) return WithTrailingBackslash(platform::ProgramFolderEngine());
  return GameRootValue();
}

std::string VideosFolder() { return WithTrailingBackslash(GameRoot() + "videos"); }

// At least four characters are needed: "C:\a" passes, but the bare root "C:\" does not. The length
// test also keeps the reads of path[0] to path[2] in range.
bool IsDrivePath(std::string_view path) {
  if (path.size() <= 3) return false;
  const char c = path[0];
  return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':' && path[2] == '\\';
}

// A drive path or one with a leading backslash is returned unchanged. Otherwise base is put in
// front with no separator added, so a caller's base must already end with one; an empty base means
// the game root.
std::string AbsolutePath(std::string_view path, std::string_view base) {
  if (IsDrivePath(path) || (!path.empty() && path[0] == '\\')) return std::string(path);
  return std::string(base.empty() ? GameRoot() : std::string(base)) + std::string(path);
}

// Strings of up to three characters come back unchanged, so "C:\" stays as it is and an empty path
// does not turn into "\". In longer ones only the last character is looked at; slashes inside the
// path are kept.
std::string WithTrailingBackslash(std::string_view path) {
  std::string p(path);
  if (p.size() <= 3) return p;
  if (p.back() == '/') {
    p.back() = '\\';
  } else if (p.back() != '\\') {
    p.push_back('\\');
  }
  return p;
}

// The active mod's copy wins, but only if it exists on disk. The path under the root is returned
// without such a test, so the caller has to cope with a missing file.
std::string ResolveVideoPath(std::string_view name) {
  const std::string root = GameRoot();
  if (foundation::DataChain.modActive && foundation::IsPlainComponent(foundation::DataChain.modName)) {
    const std::string modded = root + "mods\\" + foundation::DataChain.modName + "\\" + std::string(name);
    if (platform::HostFileExists(platform::ResolveEnginePath(modded))) return modded;
  }
  return root + std::string(name);
}

// Everything before the macro is dropped along with it, not just the macro: "x\%missions%\a.prx"
// with "\missions" gives "\missions\a.prx". The search ignores case and only the first match
// counts. Paths no longer than minLength are left alone; 0 switches that limit off.
void ReplacePathMacro(std::string& path, std::string_view macro, std::string_view replacement, size_t minLength) {
  if (minLength != 0 && path.size() <= minLength) return;
  const size_t at = foundation::LowerCase(path).find(foundation::LowerCase(std::string(macro)));
  if (at == std::string::npos) return;
  path = std::string(replacement) + path.substr(at + macro.size());
}

std::string ExpandVideoName(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '/', '\\');
  // Each pair of backslashes becomes one: "a\\b" turns into "a\b", and a run of four into two. The
  // extra step of i skips the second of the pair.
  std::string single;
  for (size_t i = 0; i < path.size(); ++i) {
    single.push_back(path[i]);
    if (path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '\\') ++i;
  }
  path = single;
  // The macro is five characters long, so the limit of 5 keeps a path made of the macro alone from
  // becoming empty.
  ReplacePathMacro(path, "%qm%\\", "", 5);
  ReplacePathMacro(path, "%profile%", "\\UserProfiles\\" + foundation::WideToAnsi(foundation::GetProfilePath()), 0);
  ReplacePathMacro(path, "%missions%", "\\missions", 0);
  // The two replacements above begin with a backslash, and it has to go to leave a relative name:
  // "%missions%\m1\a.prx" becomes "\missions\m1\a.prx" and then "missions\m1\a.prx".
  if (!path.empty() && path[0] == '\\') path.erase(0, 1);
  if (foundation::LowerCase(foundation::ExtractFileExt(path)) == ".wri") {
    std::string resolved;
    foundation::DataResolveName(path, false, resolved);
    // When the data chain gives no name for a ".wri" file, the expanded name is kept.
    if (!resolved.empty()) path = resolved;
  }
  return path;
}

// Looks in the data files, then the sound files, then the program folder, and takes the first that
// has the name. A file that is found but cannot be read gives null; the later sources are not
// tried. The name is checked after expansion, because the macros change what will be opened.
std::unique_ptr<TMediaStream> ExpandVideoPathMacros(std::string_view name) {
  const std::string path = ExpandVideoName(name);
  if (!foundation::IsSafeDataName(path)) return nullptr;
  int64_t size = 0;
  if (foundation::DataFileExists(path, false)) {
    foundation::PakBuffer data = foundation::DataReadFile(path, size);
    if (!data) return nullptr;
    return std::make_unique<TMemoryStream>(std::move(*data));
  }
  if (foundation::SoundFileExists(path, false)) {
    foundation::PakBuffer data = foundation::SoundReadFile(path, size);
    if (!data) return nullptr;
    return std::make_unique<TMemoryStream>(std::move(*data));
  }
  return OpenFileStream(platform::ProgramFolderEngine() + path);
}

std::unique_ptr<TMediaStream> VideoFileStream(std::string_view path) {
  if (path.empty()) return nullptr;
  return OpenFileStream(path);
}

// One name, matched exactly and with its case, has a fixed track. Others use the video's bare file
// name with the extension replaced, so a path ending in "video\a.ogv" gives "a.WAV".
std::string SoundTrackName(std::string_view name, std::string_view resolved) {
  if (name == "Data4c.qmp") return "hudba\\ArPruD.wav";
  return foundation::ChangeFileExt(foundation::ExtractFileName(resolved), ".WAV");
}

void InitVideoPaths() { GameRootValue() = WithTrailingBackslash(platform::ProgramFolderEngine()); }

void DoneVideoPaths() { GameRootValue().clear(); }

// --- The player base ----------------------------------------------------------------------

TOGL_Video::TOGL_Video(std::string videoName, bool loopFlag, bool smoothTexture)
    : name(std::move(videoName)), loop(loopFlag) {
  // Without a renderer no texture is made. The upload code tests for texture 0, so a player can
  // still decode and keep its state without drawing.
  if (!HaveRenderer()) return;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Neither filter uses mipmaps, which matters because only level 0 is ever filled; OpenGL's
  // default minifying filter would treat such a texture as incomplete.
  const GLint filter = smoothTexture ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 512, 512, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  graphics::OGL_SetTexClampToEdge(GL_TEXTURE_2D);
}

TOGL_Video::~TOGL_Video() {
  // Deleting needs a live context, so the call is skipped once the renderer is gone.
  if (texture != 0 && HaveRenderer()) glDeleteTextures(1, &texture);
}

// The playing flag is set before Open because Stop, which Open may call when a file fails, does
// nothing without it. Update(0) then gives the player one step with no time passed.
void TOGL_Video::OpenFile() {
  playing = true;
  Open();
  Update(0);
}

// The flag is cleared before Close, so a Stop reached again from inside Close returns at once
// instead of closing twice.
void TOGL_Video::Stop() {
  if (!playing) return;
  playing = false;
  Close();
}

void TOGL_Video::Tick(double elapsed) {
  if (!valid || !playing) return;
  try {
    Update(elapsed);
  } catch (const std::exception& e) {
    // A failed step is only logged; the player goes on playing and the next Tick tries again. One
    // player's exception therefore does not keep the manager from updating the rest.
    foundation::WriteLog(1, "Video " + name + ": " + e.what());
  }
}

// Replaces the storage made in the constructor. The filters belong to the texture object and stay,
// but the pixels are undefined until the first upload.
void TOGL_Video::SpecifyTexture(int32_t width, int32_t height) {
  if (texture == 0) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
}

void TOGL_Video::UploadBgr(int32_t width, int32_t height, const uint8_t* pixels) {
  // Counted before the texture test, so the count also grows when nothing can be drawn.
  ++uploads;
  if (texture == 0 || pixels == nullptr) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are packed without padding: a picture 5 pixels wide has rows of 15 bytes, where the
  // default alignment of 4 would step by 16 and skew it. The default is put back afterwards for
  // other uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Players call this from every Update; once a handle is held, or when there is no track name, it
// returns at once.
void TOGL_Video::StartSoundTrack() {
  if (soundTrackHandle_ != -1 || soundTrackName_.empty()) return;
  soundTrackHandle_ = SoundPlayGlobal(soundTrackName_.substr(0, 255), false, 0, false);
  // The sound thread takes a moment to start the track; the picture waits for it.
  if (SoundWorkerRunning()) platform::SleepMilliseconds(100);
}

void TOGL_Video::StopSoundTrack() {
  if (soundTrackHandle_ == -1) return;
  SoundStop(soundTrackHandle_, false);
  // Resetting the handle lets the track start again when the video is reopened.
  soundTrackHandle_ = -1;
}

// --- Intro ----------------------------------------------------------------------------------

TOGL_Video_Intro::TOGL_Video_Intro(std::string videoName, bool loopFlag)
    : TOGL_Video(std::move(videoName), loopFlag, true) {}
TOGL_Video_Intro::~TOGL_Video_Intro() = default;

void TOGL_Video_Intro::Open() {
  const std::string path = ResolvePlayerPath(name);
  soundTrackName_ = path.empty() ? std::string() : SoundTrackName(name, path);
  decoder_ = std::make_unique<TIntroDecoder>();
  int32_t width = 0, height = 0;
  if (!path.empty()) decoder_->VidInit(path, 0, width, height);
  // The sizes stay 0 both for a refused name and for a file the decoder could not open, so this
  // one test covers both.
  if (width == 0 || height == 0) {
    Stop();
    return;
  }
  pictureWidth = width;
  pictureHeight = height;
  // The texture may be larger than the picture, so the two sizes are kept apart; frames are
  // written to the texture's corner at 0, 0.
  textureWidth = static_cast<int32_t>(graphics::OGL_NextPow2(static_cast<uint32_t>(width)));
  textureHeight = static_cast<int32_t>(graphics::OGL_NextPow2(static_cast<uint32_t>(height)));
  valid = true;
  frame16_.assign(static_cast<size_t>(width) * height, 0);
  frame32_.assign(static_cast<size_t>(width) * height, 0);
  if (texture != 0) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  }
}

// The elapsed time is not used: VidReady decides when a frame is due. The loop goes on until a
// frame is got, the video ends or nothing more is ready.
void TOGL_Video_Intro::Update(double) {
  if (!decoder_) return;
  StartSoundTrack();
  int32_t got = 0;
  // Starts as 1 so that a call with no frame ready, or one cut short by an exception, is not taken
  // for the end of the video.
  int32_t more = 1;
  try {
    while (decoder_->VidReady() != 0) {
      // The row step is two bytes a pixel, matching the 16-bit buffer.
      got = decoder_->VidGetVideoFrame(0, 0, pictureWidth, pictureHeight, frame16_.data(), pictureWidth * 2,
                                       graphics::GraphicsState.use565 ? -1 : 0);
      more = decoder_->VidNextFrame();
      if (got != 0 || more == 0) break;
    }
  } catch (const std::exception&) {
    // A decoder error ends this frame's reading; what was got is shown.
  }
  if (got != 0) {
    const size_t w = static_cast<size_t>(pictureWidth);
    // Rows are swapped in place because OpenGL takes the first row as the bottom one. With a
    // height of 5, rows 0 and 4 and rows 1 and 3 change places and row 2 stays.
    for (int32_t top = 0, bottom = pictureHeight - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(frame16_.begin() + static_cast<ptrdiff_t>(top * w),
                       frame16_.begin() + static_cast<ptrdiff_t>((top + 1) * w),
                       frame16_.begin() + static_cast<ptrdiff_t>(bottom * w));
    toolkit::Conv565To32(frame16_.data(), frame32_.data(), frame16_.size());
    ++uploads;
    if (texture != 0) {
      glBindTexture(GL_TEXTURE_2D, texture);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pictureWidth, pictureHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                      frame32_.data());
    }
  }
  // Comes after the upload, so a frame got together with the end is still shown.
  if (more == 0) Stop();
}

void TOGL_Video_Intro::Close() {
  StopSoundTrack();
  if (decoder_) decoder_->VidDone();
  playing = false;
  // A failed Open also gets here, before valid is set and the buffers are filled; then there is
  // nothing to empty.
  if (valid) {
    frame16_.clear();
    frame32_.clear();
    valid = false;
  }
}

// --- Theora ---------------------------------------------------------------------------------

TOGL_Video_Theora::TOGL_Video_Theora(std::string videoName, bool loopFlag)
    : TOGL_Video(std::move(videoName), loopFlag, true) {
  // Set before any file has been opened; Open replaces it with the real result.
  valid = true;
}

TOGL_Video_Theora::~TOGL_Video_Theora() {
  if (decoder_) decoder_->Release(false);
}

void TOGL_Video_Theora::Open() {
  const std::string path = ResolvePlayerPath(name);
  soundTrackName_ = path.empty() ? std::string() : SoundTrackName(name, path);
  if (path.empty()) {
    valid = false;
    Stop();
    return;
  }
  // A decoder left from an earlier Open is given back to the registry before its pointer is
  // overwritten.
  if (decoder_) decoder_->Release(false);
  decoder_ = TheoraRegistry().Open(path);
  valid = decoder_ != nullptr && decoder_->Valid();
  if (!valid) {
    Stop();
    return;
  }
  textureWidth = decoder_->PictureWidth();
  textureHeight = decoder_->PictureHeight();
  pictureWidth = decoder_->FrameWidth();
  pictureHeight = decoder_->FrameHeight();
  // Update uploads only when the frame number differs from this one.
  lastFrame_ = decoder_->FrameNumber();
  SpecifyTexture(decoder_->FrameWidth(), decoder_->FrameHeight());
  if (decoder_->AudioKey() != -1) {
    if (Media.players.openAL) Media.players.openAL->Play(decoder_->AudioKey());
    // The file has its own sound, so the name is cleared to keep StartSoundTrack from playing a
    // second track over it.
    soundTrackName_.clear();
  }
}

void TOGL_Video_Theora::Update(double elapsed) {
  if (!decoder_) return;
  StartSoundTrack();
  if (decoder_->AddTime(elapsed)) {
    if (!loop) {
      Stop();
      // Stop has released the decoder and set the pointer to null through Close, so nothing below
      // may run.
      return;
    }
    if (decoder_->AudioKey() != -1 && Media.players.openAL) {
      // When the video loops, its sound is restarted with it.
      Media.players.openAL->Stop(decoder_->AudioKey());
      Media.players.openAL->Play(decoder_->AudioKey());
    }
  }
  // Updates can come more often than frames; an unchanged number saves the conversion and the
  // upload.
  if (decoder_->FrameNumber() == lastFrame_) return;
  lastFrame_ = decoder_->FrameNumber();
  decoder_->ConvertFrame();
  // The converted picture is the picture region, bottom row first.
  UploadBgr(decoder_->PictureWidth(), decoder_->PictureHeight(), decoder_->Picture().data());
}

void TOGL_Video_Theora::Close() {
  StopSoundTrack();
  if (!decoder_) return;
  // The audio key is read from the decoder, so the sound has to be stopped before the release.
  if (decoder_->AudioKey() != -1 && Media.players.openAL) Media.players.openAL->Stop(decoder_->AudioKey());
  decoder_->Release(false);
  decoder_ = nullptr;
}

// --- AVI ------------------------------------------------------------------------------------

TOGL_Video_AVI::TOGL_Video_AVI(std::string videoName, bool loopFlag)
    : TOGL_Video(ResolvePlayerPath(videoName), loopFlag, true), reader_(std::make_unique<TAVI>()) {
  // Here name already holds the resolved path, and it is empty when the name was refused; the
  // reader is then never opened.
  if (name.empty()) return;
  // The callback keeps a pointer to this player, so the object must not move while the reader
  // lives. The manager holds players by unique_ptr, which keeps their address fixed even when the
  // slot list grows.
  reader_->Open(name, loop, [this] { Stop(); });
  valid = reader_->state != kAVIClosed;
  textureWidth = pictureWidth = reader_->pictureWidth;
  textureHeight = pictureHeight = reader_->pictureHeight;
  if (valid) SpecifyTexture(pictureWidth, pictureHeight);
}

TOGL_Video_AVI::~TOGL_Video_AVI() = default;

// The file was opened in the constructor, so opening the player only goes back to the start.
void TOGL_Video_AVI::Open() { reader_->Rewind(); }
void TOGL_Video_AVI::Close() { reader_->Stop(); }
void TOGL_Video_AVI::TogglePause() { reader_->TogglePause(); }
void TOGL_Video_AVI::Play() { reader_->Play(); }

void TOGL_Video_AVI::Update(double) {
  if (!reader_->Update(false)) return;
  // The local vector keeps the pixels alive until the upload is done.
  const std::vector<uint8_t> picture = reader_->GetRGB();
  UploadBgr(textureWidth, textureHeight, picture.data());
}

// --- Palette animation and text-mode video ----------------------------------------------------

namespace {

// Opens a frame animation's decoder from its stream; nil when no source holds
// the file.
template <typename Decoder>
std::unique_ptr<Decoder> OpenFrameAnimation(const std::string& name) {
  // The stream is destroyed when this function returns, so a decoder must read all it needs in its
  // constructor.
  std::unique_ptr<TMediaStream> stream = ExpandVideoPathMacros(name);
  if (!stream) {
    foundation::WriteLog(1, "Video not found: " + name);
    return nullptr;
  }
  auto decoder = std::make_unique<Decoder>(*stream);
  if (!decoder->valid) foundation::WriteLog(1, "Video " + name + " not played: " + decoder->error);
  // An invalid decoder is returned too, not null, so a caller has to test both the pointer and its
  // valid flag.
  return decoder;
}

template <typename Player, typename Decoder>
void SetUpFrameAnimation(Player& player, const std::unique_ptr<Decoder>& decoder) {
  // Folds both failures, no decoder and a bad file, into the player's flag; the sizes are set only
  // for a usable decoder.
  player.valid = decoder && decoder->valid;
  if (!player.valid) return;
  player.pictureWidth = decoder->width;
  player.pictureHeight = decoder->height;
  player.textureWidth = static_cast<int32_t>(graphics::OGL_NextPow2(decoder->width));
  player.textureHeight = static_cast<int32_t>(graphics::OGL_NextPow2(decoder->height));
}

}  // namespace

// The decoder is opened from the base's name, since videoName has been moved from by then.
TOGL_Video_PrcX::TOGL_Video_PrcX(std::string videoName, bool loopFlag)
    : TOGL_Video(std::move(videoName), loopFlag, true), decoder_(OpenFrameAnimation<TPrcX>(name)) {
  SetUpFrameAnimation(*this, decoder_);
  if (valid) SpecifyTexture(textureWidth, textureHeight);
}

TOGL_Video_PrcX::~TOGL_Video_PrcX() = default;

// Stop on the decoder also clears ended; if that stayed set, the next Update would stop the player
// again.
void TOGL_Video_PrcX::Open() { decoder_->Stop(); }
void TOGL_Video_PrcX::Close() { decoder_->Rewind(); }

void TOGL_Video_PrcX::Update(double elapsed) {
  // The upload comes before the test for the end, so a last picture that has just changed is still
  // shown.
  if (decoder_->Update(elapsed)) UploadBgr(pictureWidth, pictureHeight, decoder_->CurrentPicture().data());
  if (decoder_->ended) Stop();
}

TOGL_Video_ASCII::TOGL_Video_ASCII(std::string videoName, bool loopFlag)
    : TOGL_Video(std::move(videoName), loopFlag, false) {
  // The glyphs are loaded once and shared through Media. The decoder is created here and not in
  // the initialiser list, so that it comes after them.
  if (!Media.players.asciiGlyphs.loaded) LoadAsciiGlyphs();
  decoder_ = OpenFrameAnimation<TASCII>(name);
  SetUpFrameAnimation(*this, decoder_);
  if (valid) SpecifyTexture(textureWidth, textureHeight);
}

TOGL_Video_ASCII::~TOGL_Video_ASCII() = default;

void TOGL_Video_ASCII::Open() { decoder_->Stop(); }
void TOGL_Video_ASCII::Close() { decoder_->Rewind(); }

void TOGL_Video_ASCII::Update(double elapsed) {
  if (decoder_->Update(elapsed)) {
    // The double mode may have changed the picture's size since the last frame.
    pictureWidth = decoder_->width;
    pictureHeight = decoder_->height;
    UploadBgr(pictureWidth, pictureHeight, decoder_->CurrentPicture().data());
  }
  if (decoder_->ended) Stop();
}

// --- The manager -------------------------------------------------------------------------------

TOGL_Video_Manager::~TOGL_Video_Manager() { FreeAll(); }

// A known extension overrides the kind passed in; kind counts only for other names, and an unknown
// one gives null without taking a slot. The manager owns the player, so the returned pointer is
// good only until CloseVideo frees it or FreeAll runs. The caller still has to start it with
// OpenFile.
TOGL_Video* TOGL_Video_Manager::OpenVideo(int32_t kind, std::string videoName, bool loopFlag) {
  std::replace(videoName.begin(), videoName.end(), '/', '\\');
  const std::string ext = foundation::LowerCase(foundation::ExtractFileExt(videoName));
  if (ext == ".avi") kind = kVideoAVI;
  if (ext == ".ogv") kind = kVideoTheora;
  if (ext == ".prx") kind = kVideoPrcX;
  if (ext == ".frm") kind = kVideoASCII;
  std::unique_ptr<TOGL_Video> player;
  switch (kind) {
    case kVideoIntro: player = std::make_unique<TOGL_Video_Intro>(videoName, loopFlag); break;
    case kVideoTheora: player = std::make_unique<TOGL_Video_Theora>(videoName, loopFlag); break;
    case kVideoAVI: player = std::make_unique<TOGL_Video_AVI>(videoName, loopFlag); break;
    case kVideoPrcX: player = std::make_unique<TOGL_Video_PrcX>(videoName, loopFlag); break;
    case kVideoASCII: player = std::make_unique<TOGL_Video_ASCII>(videoName, loopFlag); break;
    default: return nullptr;
  }
  // The first empty slot is reused and the others never shift, so a player's listIndex stays
  // right. With slots A, empty, C the next player gets 1 and the one after it 3.
  auto free = std::find(slots_.begin(), slots_.end(), nullptr);
  if (free == slots_.end()) free = slots_.insert(slots_.end(), nullptr);
  player->listIndex = static_cast<int32_t>(free - slots_.begin());
  *free = std::move(player);
  return free->get();
}

// An index out of range or of an empty slot is ignored. Without freePlayer the player stays in its
// slot and can be opened again.
void TOGL_Video_Manager::CloseVideo(int32_t index, bool freePlayer) {
  if (index < 0 || index >= static_cast<int32_t>(slots_.size()) || !slots_[static_cast<size_t>(index)]) return;
  std::unique_ptr<TOGL_Video>& slot = slots_[static_cast<size_t>(index)];
  if (freePlayer) {
    // The slot is emptied before Stop runs; the player is destroyed when this block returns.
    std::unique_ptr<TOGL_Video> player = std::move(slot);
    if (player->valid) player->Stop();
    return;
  }
  if (slot->valid) slot->Stop();
}

void TOGL_Video_Manager::UpdateAll(double elapsed) {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i]) slots_[i]->Tick(elapsed);
}

// Destroys the players and drops the slots themselves, so numbering starts at 0 again.
void TOGL_Video_Manager::FreeAll() { slots_.clear(); }

}  // namespace media
