/*
 * Defines the unit's shared record and its hooks, and manages the screens the record points to.
 * CreateSequenceScreens fills the pointers, SequenceScreen reads them by look, and
 * DestroySequenceScreens frees them, so a look has no screen before the first call.
 */
#include "game/sequences/sequences_state.h"

#include <cstdio>

#include "foundation/log_channels.h"
#include "game/sequences/sequence_screens.h"
#include "game/sequences/sequences_hooks.h"
#include "toolkit/desktop.h"

namespace game {

TSequencesState SequencesState;
TSequencesHooks SequencesHooks;

void CreateSequenceScreens(toolkit::TDXControl* desktop) {
  TSequencesState& s = SequencesState;
  // The intro window, made first, stands for the whole set: a second call leaves here without
  // making doubles.
  if (s.introWindow) return;
  const toolkit::TScreenModeSize game = toolkit::ToolkitState.ScreenModes[3];
  s.introWindow = toolkit::NewControl<TVideoForm>(desktop, 0, 0, game.width, game.height, u"VideoForm");
  s.sequenceScreens[static_cast<size_t>(TSeqLook::EMail)] =
      toolkit::NewControl<TPrcSeqForm>(desktop, u"PrcSeqForm", 0, 0, game.width, game.height, TSeqLook::EMail);
  s.sequenceScreens[static_cast<size_t>(TSeqLook::Receiver)] =
      toolkit::NewControl<TPrcSeqForm>(desktop, u"PrcSeqForm", 0, 0, game.width, game.height, TSeqLook::Receiver);
  s.sequenceScreens[static_cast<size_t>(TSeqLook::FullScreen)] =
      toolkit::NewControl<TPrcSeqForm>(desktop, u"PrcSeqForm", 0, 0, game.width, game.height, TSeqLook::FullScreen);
  // It bears the sequence screens' name too, so only the record's pointers tell them apart.
  s.videoScreen = toolkit::NewControl<TVideoForm_Base>(desktop, 0, 0, game.width, game.height, u"PrcSeqForm");
}

void DestroySequenceScreens() {
  TSequencesState& s = SequencesState;
  toolkit::FreeControl(s.introWindow);
  toolkit::FreeControl(s.videoScreen);
  for (TPrcSeqForm*& screen : s.sequenceScreens) toolkit::FreeControl(screen);
}

void ResetSequences() {
  TSequencesState& s = SequencesState;
  s.sequenceResult = 1;
  s.campaignSave.clear();
  s.centreScreens = false;
}

TPrcSeqForm* SequenceScreen(TSeqLook look) { return SequencesState.sequenceScreens[static_cast<size_t>(look)]; }

void SayShellLine(const std::string& line) {
  foundation::WriteLog(4, "QuelOGL: " + line);
  std::printf("QuelOGL: %s\n", line.c_str());
  // A piped standard output is buffered; the flush lets the reading process see the line at once.
  std::fflush(stdout);
}

}  // namespace game
