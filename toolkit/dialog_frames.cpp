#include "toolkit/dialog_frames.h"

namespace toolkit {

std::function<void(int32_t)> LoadDialogFramesHook;

void LoadDialogFrames(int32_t interfaceType) {
  if (LoadDialogFramesHook) LoadDialogFramesHook(interfaceType);
}

}  // namespace toolkit
