/*
 * Turns the text of a .seq script into a list of coded commands and runs them against the video
 * manager and the OpenAL player. LoadFile reads the bytes and hands them to LoadText, which parses
 * them, fills in the campaign conditions and sets pc to the first command. After that the owner
 * calls Step once a frame; Step decides whether the script is held, and Run carries out the
 * command at pc and moves pc on. Key presses arrive between steps through KeyPressed and change
 * the same pc, lastKey and waitingForKey. A pc of -1 means that no command is left to run.
 */
#include "game/sequences/sequence_player.h"

#include <algorithm>
#include <array>
#include <memory>

#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/process_helpers.h"
#include "game/sequences/sequences_state.h"
#include "media/media_state.h"
#include "media/media_stream.h"
#include "media/openal_player.h"
#include "media/vesno_video.h"
#include "media/video_players.h"
#include "session/campaign_data.h"
#include "session/campaign_structure.h"

namespace game {

namespace {

// The command words, by code.
constexpr std::array<std::string_view, seq_command::Count> kCommandWords = {
    "load", "play", "free",  "freeall", "tag", "end",    "sound",  "s_wait",    "label", "jmp",
    "if",   "jmp_y", "jmp_n", "key",     "nop", "result", "bgsound", "esc_entry", "loadd", "playd"};

// One row of the key table. The codes are all non-zero, which lets SeqKeyCode return 0 for a name
// that is no key.
struct TKeyName {
  std::string_view name;
  int32_t code;
};
constexpr std::array<TKeyName, 7> kKeyNames = {{{"k_down", seq_key::Down},
                                                {"k_up", seq_key::Up},
                                                {"k_left", seq_key::Left},
                                                {"k_right", seq_key::Right},
                                                {"k_enter", seq_key::Enter},
                                                {"k_esc", seq_key::Esc},
                                                {"k_end", seq_key::End}}};

// The most bytes of a .seq file read.
constexpr int64_t kMaxSequenceBytes = 1 << 20;

// Commands whose argument is a video name. "free" belongs here so that it resolves to the same
// slot as the "load" or "play" of that name.
bool IsVideoCommand(uint8_t code) {
  return code == seq_command::Load || code == seq_command::Play || code == seq_command::Free ||
         code == seq_command::LoadD || code == seq_command::PlayD;
}
// Sounds get the folder put before their name as videos do, but no slot: their number stays -1.
bool IsSoundCommand(uint8_t code) { return code == seq_command::Sound || code == seq_command::BgSound; }
bool IsJump(uint8_t code) { return code == seq_command::Jmp || code == seq_command::JmpY || code == seq_command::JmpN; }

// Compares ASCII ranges directly, so bytes above 127 do not count as letters and a line starting
// with one is passed over.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Where(std::string_view file, int32_t line) { return std::string(file) + ":" + std::to_string(line) + ": "; }

void Log(const std::string& line) { foundation::WriteLog(1, "Sequence " + line); }

// A name under "videos\" is looked for in the language's video folders first.
std::unique_ptr<media::TMediaStream> OpenLanguageFirst(const std::string& name) {
  constexpr std::string_view kVideos = "videos\\";
  if (foundation::LowerCase(name).rfind(kVideos, 0) == 0) {
    // Cut from the name as written, not from the lower-cased copy: "Videos\AM\x.wav" leaves
    // "AM\x.wav".
    const std::string rest = name.substr(kVideos.size());
    const foundation::TProcessState& p = foundation::ProcessState;
    for (const std::string& suffix : {p.mediaLangSuffix, p.mediaLangSuffix2}) {
      // A bare backslash would build "Videos\" plus the rest, which is the plain name that the
      // last line tries anyway.
      if (suffix == "\\") continue;
      if (auto stream = media::ExpandVideoPathMacros("Videos" + suffix + rest)) return stream;
    }
  }
  return media::ExpandVideoPathMacros(name);
}

// The subtitle file of a palette or text-mode video: its name with ".wri",
// looked for in the language's video folders first.
std::string SubtitleName(const std::string& video) {
  const std::string plain = foundation::ChangeFileExt(video, ".wri");
  constexpr std::string_view kVideos = "videos\\";
  if (foundation::LowerCase(plain).rfind(kVideos, 0) != 0) return plain;
  const std::string rest = plain.substr(kVideos.size());
  const foundation::TProcessState& p = foundation::ProcessState;
  // The stream is opened merely to see whether the candidate exists and is dropped at once; the
  // name is what the caller needs. When neither candidate opens, the plain name is returned
  // without a test.
  for (const std::string& candidate : {p.videosFolder + rest, "Videos" + p.mediaLangSuffix + rest})
    if (!candidate.empty() && media::ExpandVideoPathMacros(candidate)) return candidate;
  return plain;
}

// Picks out the two video kinds whose decoder takes subtitles. Other kinds, and a null video, give
// null, and the caller then skips the subtitles.
media::TVesnoVideo* FrameAnimation(media::TOGL_Video* video) {
  if (!video) return nullptr;
  if (auto* prx = dynamic_cast<media::TOGL_Video_PrcX*>(video)) return prx->Decoder();
  if (auto* frm = dynamic_cast<media::TOGL_Video_ASCII*>(video)) return frm->Decoder();
  return nullptr;
}

// Can be null when there is no sound system, so callers test it before use.
media::TOALSoundSystem* OpenAL() { return media::Media.players.openAL.get(); }

}  // namespace

int32_t SeqKeyCode(std::string_view name) {
  for (const TKeyName& k : kKeyNames)
    if (k.name == name) return k.code;
  return 0;
}

// The position in kCommandWords is the code, so the table must keep the order of the seq_command
// constants: "s_wait" is at index 7, the value of SWait. Stop has no word and cannot be written in
// a file.
int32_t SeqCommandCode(std::string_view word) {
  const std::string lower = foundation::LowerCase(word);
  for (size_t i = 0; i < kCommandWords.size(); ++i)
    if (kCommandWords[i] == lower) return static_cast<int32_t>(i);
  return -1;
}

std::string SequenceFolder(std::string_view fileName) {
  std::string name(fileName);
  // Both slash styles are brought to one first, so that "videos/am/x.seq" and "videos\am\x.seq"
  // give the same folder.
  std::replace(name.begin(), name.end(), '/', '\\');
  return foundation::LowerCase(foundation::ExtractFilePath(name));
}

TSeqScript ParseSequence(std::string_view text, std::string_view fileName) {
  TSeqScript s;
  const std::string folder = SequenceFolder(fileName);
  // The script ends where the file is refused: a command that stops it.
  const auto refuse = [&](int32_t line, const std::string& why) {
    // The commands read before the refusal stay and still run; the Stop added behind them is what
    // ends the script when pc reaches it.
    s.problems.push_back(Where(fileName, line) + why + "; the script ends here");
    TSeqCommand stop;
    stop.code = seq_command::Stop;
    stop.line = line;
    s.commands.push_back(stop);
  };
  int32_t line = 0;
  size_t at = 0;
  // The test includes at == size, where one more, empty line is read. "nop" has size 3: its line
  // ends at 3, at becomes 4 and the loop stops. Empty text passes once and adds no command.
  while (at <= text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string trimmed = foundation::Trim(text.substr(at, end - at));
    at = end + 1;
    // Counted before blank and remark lines are skipped, so the numbers in the log match the file.
    ++line;
    if (trimmed.empty() || !IsLetter(trimmed[0])) continue;
    // Tested after the skip, so remarks behind the last allowed command raise no problem. No Stop
    // is needed here: Step ends the script when pc runs past the list.
    if (static_cast<int32_t>(s.commands.size()) >= kMaxSequenceCommands) {
      s.problems.push_back(Where(fileName, line) + "more than " + std::to_string(kMaxSequenceCommands) +
                           " commands; the rest is dropped");
      break;
    }
    // Only a space separates the word from its argument. With a tab in its place the tab becomes
    // part of the word, which is then refused as unknown.
    const size_t space = trimmed.find(' ');
    const std::string word = trimmed.substr(0, space);
    const int32_t code = SeqCommandCode(word);
    if (code < 0) {
      refuse(line, "unknown command '" + word + "'");
      break;
    }
    TSeqCommand c;
    c.code = static_cast<uint8_t>(code);
    c.line = line;
    if (space != std::string::npos) {
      c.hasArgument = true;
      std::string argument = trimmed.substr(space + 1);
      std::erase(argument, '"');
      // Trimmed again because removing the quotes can bare blanks that stood inside them.
      argument = foundation::Trim(argument);
      // Labels and jumps are both lower-cased here, which makes them match in any case. An "if"
      // name keeps its case, since key names are compared exactly and a condition name is passed
      // on to the campaign data.
      c.argument = c.code == seq_command::If ? argument : foundation::LowerCase(argument);
    }
    if (IsVideoCommand(c.code) || IsSoundCommand(c.code)) {
      // Must come before the folder is added, because the full name can hold separators of its
      // own.
      if (!foundation::IsPlainComponent(c.argument)) {
        refuse(line, "'" + c.argument + "' is not a file name of the sequence's folder");
        break;
      }
      c.argument = folder + c.argument;
    }
    if (IsVideoCommand(c.code)) {
      const auto known = std::find(s.videoNames.begin(), s.videoNames.end(), c.argument);
      // For a new name the search ends at end(), so the number equals the current size, which is
      // the index push_back fills next. With two names listed, a third gets 2, while a repeat of
      // the first gets 0. It has to be computed before push_back, which may invalidate the
      // iterator.
      c.number = static_cast<int32_t>(known - s.videoNames.begin());
      if (known == s.videoNames.end()) s.videoNames.push_back(c.argument);
    }
    if (c.code == seq_command::Result) c.number = foundation::StrToIntDef(c.argument, 0);
    if (c.code == seq_command::EscEntry) c.number = 1;
    // Each condition is listed once however many "if" lines name it, so LoadText evaluates it
    // once. Key names are left out, as Run tests them against lastKey.
    if (c.code == seq_command::If && SeqKeyCode(c.argument) == 0 &&
        std::none_of(s.conditions.begin(), s.conditions.end(),
                     [&](const TSeqCondition& k) { return k.name == c.argument; }))
      s.conditions.push_back({c.argument, true});
    s.commands.push_back(std::move(c));
  }
  // A second pass, because a jump may lead forward to a label that was not yet read. When a label
  // occurs twice, the first one wins.
  for (TSeqCommand& c : s.commands) {
    if (!IsJump(c.code)) continue;
    const auto label = std::find_if(s.commands.begin(), s.commands.end(), [&](const TSeqCommand& l) {
      return l.code == seq_command::Label && l.argument == c.argument;
    });
    c.number = label == s.commands.end() ? -1 : static_cast<int32_t>(label - s.commands.begin());
    if (c.number < 0)
      s.problems.push_back(Where(fileName, c.line) + "no label '" + c.argument + "'; the jump ends the script");
  }
  return s;
}

// --- The player ---------------------------------------------------------------------------------

TSeq::TSeq(std::string playerName) : name(std::move(playerName)) {}

// The player closes what it opened. Copying is deleted, so no second object can hold the same
// videos and sound keys.
TSeq::~TSeq() { Reset(); }

// Also the way to stop the background sound, which goes on when a script finishes and in this
// class ends only here or when another "bgsound" replaces it. With pc at -1 and no sound, the next
// Step reports finished.
void TSeq::Reset() {
  StopSound(sound);
  StopSound(backgroundSound);
  pc = -1;
  currentVideo = -1;
  waitingForKey = false;
  lastKey = 0;
  condition = false;
  finished = false;
  media::TOGL_Video_Manager* manager = media::Media.players.videos.get();
  for (media::TOGL_Video* video : videos)
    if (video && manager) manager->CloseVideo(video->listIndex, true);
  videos.clear();
  script = {};
  file.clear();
  problems.clear();
  jumpsSinceWait_.clear();
  videoTexture = 0;
  scaleX = scaleY = 1;
}

bool TSeq::LoadFile(std::string_view fileName) {
  Reset();
  std::unique_ptr<media::TMediaStream> stream = media::ExpandVideoPathMacros(fileName);
  if (!stream) {
    // Set after the Reset so that later log lines can still name the file that did not open.
    file = fileName;
    Log(file + " not found");
    return false;
  }
  const std::vector<uint8_t> bytes = media::ReadRest(*stream, kMaxSequenceBytes);
  // The view points into bytes, which lives until LoadText returns; the parser copies what it
  // keeps into its own strings.
  LoadText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), fileName);
  return true;
}

void TSeq::LoadText(std::string_view text, std::string_view fileName) {
  Reset();
  file = fileName;
  script = ParseSequence(text, fileName);
  for (const std::string& problem : script.problems) Log(problem);
  // The conditions: living characters in the current campaign save's data.
  const std::string& save = SequencesState.campaignSave;
  // Without a condition, a save name, a matching save or a mission above 0, the lookup is skipped
  // and the values stay true as the parser set them.
  if (!script.conditions.empty() && !save.empty()) {
    const session::tcampsave* node = session::find_campaign_save(save);
    if (node && node->mission > 0) {
      try {
        session::LoadCampaignGlobalData(session::CampaignSavesFolder() + save + ".txt", 0);
        for (TSeqCondition& c : script.conditions) c.value = session::character_set_count(c.name, 0) > 0;
      } catch (const std::exception& e) {
        Log(std::string(fileName) + ": the campaign data of " + save + " did not load: " + e.what());
      }
    }
  }
  // One null slot per video name, so the numbers given by the parser index this list directly.
  videos.assign(script.videoNames.size(), nullptr);
  if (!script.commands.empty()) pc = 0;
}

media::TOGL_Video* TSeq::CurrentVideo() const {
  if (currentVideo < 0 || currentVideo >= static_cast<int32_t>(videos.size())) return nullptr;
  return videos[static_cast<size_t>(currentVideo)];
}

// Looks at the foreground sound alone. Counting the looping background would hold "s_wait" and the
// finished flag back for as long as it loops.
bool TSeq::SoundPlaying() const {
  media::TOALSoundSystem* openAL = OpenAL();
  return sound != -1 && openAL && openAL->IsPlaying(sound);
}

void TSeq::Problem(const TSeqCommand& c, const std::string& why) {
  const std::string line = Where(file, c.line) + why;
  problems.push_back(line);
  Log(line);
}

// The return value and the finished flag differ. For a script of the single line "end", the first
// call runs it and returns true, the second finds pc past the list and sets it to -1, and the
// third sets finished. While the foreground sound still plays after that, the call returns false.
bool TSeq::Step() {
  finished = pc == -1 && !SoundPlaying();
  if (finished) return true;
  if (pc < 0) return false;
  if (waitingForKey) {
    // A real wait has happened, so jumps taken before it no longer count as part of an endless
    // loop.
    jumpsSinceWait_.clear();
    return false;
  }
  if (media::TOGL_Video* video = CurrentVideo(); video && video->playing) {
    jumpsSinceWait_.clear();
    return false;
  }
  if (pc >= static_cast<int32_t>(script.commands.size())) {
    pc = -1;
    return true;
  }
  // Cleared before each command, so the double mode set by "loadd" or "playd" lasts while that
  // video holds the script and ends with the next command run.
  media::Media.players.asciiGlyphs.doubleMode = false;
  const TSeqCommand& c = script.commands[static_cast<size_t>(pc)];
  Run(c);
  return c.code == seq_command::End;
}

// Cases that break go on to ++pc. Cases that return have set pc themselves or, like a waiting
// "s_wait", leave it so that the same command runs again at the next step.
void TSeq::Run(const TSeqCommand& c) {
  switch (c.code) {
    case seq_command::LoadD:
      media::Media.players.asciiGlyphs.doubleMode = true;
      [[fallthrough]];
    case seq_command::Load:
      OpenVideo(c.number, c.code == seq_command::LoadD);
      break;
    case seq_command::PlayD:
      media::Media.players.asciiGlyphs.doubleMode = true;
      [[fallthrough]];
    case seq_command::Play:
      PlayVideo(c.number, c.code == seq_command::PlayD);
      break;
    case seq_command::Free:
      FreeVideo(c.number);
      break;
    case seq_command::Sound:
    case seq_command::BgSound:
      PlaySound(c, c.code == seq_command::BgSound);
      break;
    case seq_command::SWait:
      if (SoundPlaying()) {
        jumpsSinceWait_.clear();
        return;
      }
      break;
    case seq_command::Jmp:
      Jump(c);
      return;
    case seq_command::JmpY:
    case seq_command::JmpN:
      // For "jmp_y" the right side is true, for "jmp_n" false, so one comparison serves both.
      if (condition == (c.code == seq_command::JmpY)) {
        Jump(c);
        return;
      }
      break;
    case seq_command::If: {
      const int32_t key = SeqKeyCode(c.argument);
      if (key != 0) {
        condition = lastKey == key;
        // A matching test uses the key up, a failing one keeps it. After Down, "if k_up" fails and
        // leaves lastKey at 40; a following "if k_down" holds and clears it.
        if (condition) lastKey = 0;
      } else {
        const auto& conditions = script.conditions;
        const auto found = std::find_if(conditions.begin(), conditions.end(),
                                        [&](const TSeqCondition& k) { return k.name == c.argument; });
        condition = found != conditions.end() && found->value;
      }
      break;
    }
    case seq_command::Key:
      // pc still moves past this command; Step is held by the flag until KeyPressed clears it.
      waitingForKey = true;
      break;
    case seq_command::Result:
      SequencesState.sequenceResult = c.number;
      break;
    case seq_command::Stop:
      // Must return: the ++pc below would turn -1 into 0 and start the script again.
      pc = -1;
      return;
    default:  // freeall, tag, end, label, nop, esc_entry
      break;
  }
  ++pc;
}

void TSeq::Jump(const TSeqCommand& c) {
  if (c.number < 0) {
    pc = -1;
    return;
  }
  // The set holds the positions of jumps taken since the last wait. With a label at 0 and a jump
  // to it at 1, the first pass stores 1; the second finds it there and ends the script.
  if (!jumpsSinceWait_.insert(pc).second) {
    Problem(c, "a jump loop that never waits; the script ends");
    pc = -1;
    return;
  }
  pc = c.number;
}

void TSeq::OpenVideo(int32_t slot, bool) {
  // A slot that is already open is kept, so "play" after "load" uses the loaded video. A failed
  // open leaves the slot null, and a later "play" tries again and reports it.
  if (slot < 0 || slot >= static_cast<int32_t>(videos.size()) || videos[static_cast<size_t>(slot)]) return;
  media::TOGL_Video_Manager* manager = media::Media.players.videos.get();
  if (!manager) return;
  media::TOGL_Video* video = manager->OpenVideo(0, script.videoNames[static_cast<size_t>(slot)], false);
  videos[static_cast<size_t>(slot)] = video;
}

void TSeq::PlayVideo(int32_t slot, bool doubleSize) {
  if (media::TOGL_Video* current = CurrentVideo()) current->Stop();
  currentVideo = -1;
  OpenVideo(slot, doubleSize);
  if (slot < 0 || slot >= static_cast<int32_t>(videos.size())) return;
  media::TOGL_Video* video = videos[static_cast<size_t>(slot)];
  // pc still points at the play command, since Run advances it afterwards; this gives the problem
  // its line number.
  const TSeqCommand& c = script.commands[static_cast<size_t>(pc)];
  if (!video) {
    Problem(c, "video " + script.videoNames[static_cast<size_t>(slot)] + " cannot be opened; passed over");
    return;
  }
  if (media::TVesnoVideo* animation = FrameAnimation(video); animation && video->valid)
    animation->LoadSubtitles(SubtitleName(video->name));
  video->Stop();
  // Intro and Theora videos are opened even when not yet valid; valid is tested again below for
  // all kinds.
  if (video->valid || video->Kind() == media::kVideoIntro || video->Kind() == media::kVideoTheora) video->OpenFile();
  if (!video->valid) {
    Problem(c, "video " + script.videoNames[static_cast<size_t>(slot)] + " cannot be played; passed over");
    // currentVideo is still -1 here, so the next step goes on to the following command and does
    // not wait.
    video->Stop();
    return;
  }
  currentVideo = slot;
  SayShellLine("sequence video " + script.videoNames[static_cast<size_t>(slot)] + " plays");
  videoTexture = video->texture;
  // The share of the texture that the picture fills: 640 pixels in a texture 1024 wide give 0.625.
  // A zero width gives 1 and avoids the division.
  scaleX = video->textureWidth > 0 ? static_cast<double>(video->pictureWidth) / video->textureWidth : 1;
  scaleY = video->textureHeight > 0 ? static_cast<double>(video->pictureHeight) / video->textureHeight : 1;
}

void TSeq::FreeVideo(int32_t slot) {
  if (slot < 0 || slot >= static_cast<int32_t>(videos.size())) return;
  // A reference, so that the slot itself becomes null below and a later "load" or "play" can open
  // the video again.
  media::TOGL_Video*& video = videos[static_cast<size_t>(slot)];
  if (!video) return;
  if (slot == currentVideo) currentVideo = -1;
  if (media::TOGL_Video_Manager* manager = media::Media.players.videos.get()) manager->CloseVideo(video->listIndex, true);
  video = nullptr;
}

void TSeq::StopSound(int32_t& key) {
  if (key == -1) return;
  if (media::TOALSoundSystem* openAL = OpenAL()) {
    openAL->Stop(key);
    openAL->FreeSound(key);
  }
  key = -1;
}

void TSeq::PlaySound(const TSeqCommand& c, bool background) {
  int32_t& key = background ? backgroundSound : sound;
  // The old sound of this kind stops even when the new one is not found. The two kinds have
  // separate keys and can play together.
  StopSound(key);
  std::unique_ptr<media::TMediaStream> stream = OpenLanguageFirst(c.argument);
  if (!stream) {
    Problem(c, "sound " + c.argument + " not found; passed over");
    return;
  }
  media::TOALSoundSystem* openAL = OpenAL();
  if (!openAL) return;
  key = foundation::LowerCase(foundation::ExtractFileExt(c.argument)) == ".ogg"
            ? openAL->LoadOggVorbisWhole(*stream, background)
            : openAL->LoadWave(*stream, background);
  if (key != -1) openAL->Play(key);
}

void TSeq::KeyPressed(int32_t key) {
  waitingForKey = false;
  if (key != seq_key::Esc && key != seq_key::End) {
    lastKey = key;
    return;
  }
  StopSound(sound);
  if (media::TOGL_Video* current = CurrentVideo()) current->Stop();
  currentVideo = -1;
  jumpsSinceWait_.clear();
  const auto& commands = script.commands;
  const auto entry = std::find_if(commands.begin(), commands.end(),
                                  [](const TSeqCommand& c) { return c.code == seq_command::EscEntry; });
  // Without an "esc_entry" this is the size of the list; the next step sees pc past the end and
  // finishes the script. The background sound is not touched.
  pc = static_cast<int32_t>(entry - commands.begin());
}

}  // namespace game
