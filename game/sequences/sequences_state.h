// The sequence unit's owner record: the process-wide values the game shell and
// the sequence player share, and the screens that play videos and sequences.
//
// This unit (game/sequences/) is the one part of the game that the editor may
// link: the sequence player, the video screen, the intro window and the three
// sequence screens. It stands on the engine alone and reaches the program that
// runs it only through sequences_hooks.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace toolkit {
class TDXControl;
}

namespace game {

class TVideoForm_Base;
class TVideoForm;
class TPrcSeqForm;

// The looks of the sequence screens, in the order the screens are kept.
enum class TSeqLook : int32_t { EMail = 0, Receiver = 1, FullScreen = 2 };

struct TSequencesState {
  // The sequence result: the campaign window sets 1 before a mission's
  // sequence, "result" sets it, and the campaign mission start reads it.
  int32_t sequenceResult = 1;
  // The current campaign save (its name without extension), set by the campaign
  // window; the sequence player's conditions read its data. Empty: none.
  std::string campaignSave;
  // The screens, made by CreateSequenceScreens and owned by the desktop.
  TVideoForm* introWindow = nullptr;      // "VideoForm": the intro chain
  TVideoForm_Base* videoScreen = nullptr; // the video screen before a mission
  std::array<TPrcSeqForm*, 3> sequenceScreens{};  // by TSeqLook
  // The sequence screens are centred on the screen (the same-resolution
  // switch), else at its top-left corner.
  bool centreScreens = false;
};
extern TSequencesState SequencesState;

// Creates the intro window and the video and sequence screens on the parent
// (the desktop; once; at the game-mode size).
void CreateSequenceScreens(toolkit::TDXControl* parent);
// Frees the screens with their videos (while the OpenGL context still exists).
void DestroySequenceScreens();
// The shared values back at their start (the screens are left as they are).
void ResetSequences();
// The sequence screen of a look.
TPrcSeqForm* SequenceScreen(TSeqLook look);
// A line of the program's own record: the log and standard output, "QuelOGL: "
// first (the real-window tests read it).
void SayShellLine(const std::string& line);

}  // namespace game
