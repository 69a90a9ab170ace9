// The sequence player: campaign briefings and interludes written as .seq
// scripts, run one command a frame by the sequence screen that owns the player.
//
// A .seq file is a text of lines (8-bit characters). Each line is trimmed and
// split at its first space into a command word (any case) and an argument (the
// rest, double quotes removed, lower-cased except for "if"). The commands, by
// their codes (the order is the format's):
//
//    0 load V      open video V into its slot         10 if K|C  test a key name or a condition
//    1 play V      play V from its start (current)    11 jmp_y L jump when the test held
//    2 free V      close video V                      12 jmp_n L jump when it did not
//    3 freeall     nothing (Reset frees them)          13 key     wait for a key
//    4 tag T       nothing                             14 nop
//    5 end         the step reports the end            15 result N  the sequence result := N
//    6 sound S     play S once (the foreground)        16 bgsound S play S looping (background)
//    7 s_wait      wait while the foreground plays     17 esc_entry  where Esc goes on
//    8 label L     a jump target                       18 loadd V  load in double size
//    9 jmp L       jump                                19 playd V  play in double size
//
// Key names of "if", exact (lower case): k_down, k_up, k_left, k_right, k_enter,
// k_esc, k_end. Any other name of "if" is a campaign condition: true when the
// current campaign save's data hold living characters of that identifier (true
// without a current save).
//
// The player is bounded, whatever the file says:
//   - a line that begins with a letter but names no command ends the script
//     there, with a log line naming the file and the line; lines that begin
//     with anything else (blanks, remarks) are passed over;
//   - a jump to a label the file lacks ends the script when it is taken (a log
//     line at load names the file and line);
//   - a jump taken twice without the script ever waiting between (for a key, a
//     video or a sound) is a loop that would never end: the script ends there;
//   - video and sound names are single file names, taken in the folder of the
//     .seq file; anything with a folder, a drive or ".." is refused at load and
//     ends the script there;
//   - a video or sound that cannot be opened is passed over with one log line.
// At most 10000 commands are read; the rest of a longer file is dropped.
//
// Step runs at most one command a frame: a "play" holds the script while its
// video runs, "key" until a key comes, "s_wait" while the foreground sound
// plays. The owning screen closes once the finished flag is set: the commands
// ran out (or a jump ended them) and the foreground sound stopped.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace media {
class TOGL_Video;
}

namespace game {

// The command codes (positions in the format's table).
namespace seq_command {
inline constexpr uint8_t Load = 0, Play = 1, Free = 2, FreeAll = 3, Tag = 4, End = 5, Sound = 6, SWait = 7,
                         Label = 8, Jmp = 9, If = 10, JmpY = 11, JmpN = 12, Key = 13, Nop = 14, Result = 15,
                         BgSound = 16, EscEntry = 17, LoadD = 18, PlayD = 19;
inline constexpr uint8_t Count = 20;
// A command that ends the script where the file was refused (not in the format).
inline constexpr uint8_t Stop = 255;
}  // namespace seq_command

// The virtual keys the player knows.
namespace seq_key {
inline constexpr int32_t Enter = 13, Esc = 27, End = 35, Left = 37, Up = 38, Right = 39, Down = 40;
}

inline constexpr int32_t kMaxSequenceCommands = 10000;

// One command of a script.
struct TSeqCommand {
  uint8_t code = seq_command::Nop;
  bool hasArgument = false;
  std::string argument;  // as the line had it (see the banner); a video or sound: its full name
  int32_t number = -1;   // video slot, jump target, result value or the esc_entry mark
  int32_t line = 0;      // the line of the file (1-based)
};

// A condition named by "if".
struct TSeqCondition {
  std::string name;
  bool value = true;
};

// A parsed script: the commands, the distinct video names (the slots) and the
// conditions, with what the reader refused.
struct TSeqScript {
  std::vector<TSeqCommand> commands;
  std::vector<std::string> videoNames;
  std::vector<TSeqCondition> conditions;
  std::vector<std::string> problems;  // "file:line: why" for each refusal
};

// The key code of a key name of "if"; 0 when the name is none.
int32_t SeqKeyCode(std::string_view name);
// The command code of a word (any case); -1 when it names none.
int32_t SeqCommandCode(std::string_view word);
// The folder of a .seq name ("videos\am\" of "Videos\AM\brief.seq"), lower case.
std::string SequenceFolder(std::string_view fileName);
// Reads the script's text: commands, labels resolved, videos and conditions
// listed (all true), names checked (see the banner). fileName names the file in
// the problems and gives the folder of its videos and sounds.
TSeqScript ParseSequence(std::string_view text, std::string_view fileName);

// The player (TSeq): a parsed script and its videos, sounds and state.
class TSeq {
 public:
  explicit TSeq(std::string name = {});
  ~TSeq();
  TSeq(const TSeq&) = delete;
  TSeq& operator=(const TSeq&) = delete;

  // Stops both sounds, closes every video, forgets the script; pc -1.
  void Reset();
  // Opens the file (ExpandVideoPathMacros) and loads it; false when it does not
  // open (the player is then empty).
  bool LoadFile(std::string_view fileName);
  // Reset, then the script of the text; pc 0 when it has a command. The
  // campaign conditions take their values from the current campaign save.
  void LoadText(std::string_view text, std::string_view fileName);
  // One frame: true when the script is finished (see the banner).
  bool Step();
  // A key the screen forwards: Esc and End go to the first esc_entry (or end
  // the script); any other becomes the last key.
  void KeyPressed(int32_t key);
  // The current video, or nil.
  media::TOGL_Video* CurrentVideo() const;

  std::string name;
  std::string file;  // the script's file name (for the log lines)
  TSeqScript script;
  std::vector<media::TOGL_Video*> videos;  // one slot per video name (nil: not open)
  int32_t pc = -1;
  int32_t currentVideo = -1;
  int32_t sound = -1;            // the foreground sound's key in the OpenAL player
  int32_t backgroundSound = -1;  // the looping background sound's key
  uint32_t videoTexture = 0;
  double scaleX = 1, scaleY = 1;  // picture size / texture size of the current video
  bool waitingForKey = false;
  int32_t lastKey = 0;
  bool condition = false;
  bool finished = false;
  // What went wrong while the script ran (also logged), for the tests.
  std::vector<std::string> problems;

 private:
  void Run(const TSeqCommand& c);
  void OpenVideo(int32_t slot, bool doubleSize);
  void PlayVideo(int32_t slot, bool doubleSize);
  void FreeVideo(int32_t slot);
  void PlaySound(const TSeqCommand& c, bool background);
  void StopSound(int32_t& key);
  bool SoundPlaying() const;
  void Jump(const TSeqCommand& c);
  void Problem(const TSeqCommand& c, const std::string& why);
  std::set<int32_t> jumpsSinceWait_;
};

}  // namespace game
