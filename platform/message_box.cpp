/*
 * Shows a request through the installed handler or, without one, through SDL, and falls back to
 * standard error when there is no display or SDL fails. ShowMessageBox makes that choice on each
 * call, so a new handler takes effect with the next box. The handler lives in PlatformState behind
 * its lock; ScriptedMessageBoxes fills it with a function that works on the object's own queue and
 * record, behind a second lock.
 */
#include "platform/message_box.h"
#include "platform/platform_state.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// The handler, in the platform's owner record.
std::mutex& handlerMutex = PlatformState.messageBoxLock;
MessageBoxHandler& handler = PlatformState.messageBoxHandler;

bool HasDisplay() {
  // A variable that is set but empty counts as no display.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

MessageBoxResult ToStandardError(const MessageBoxRequest& r) {
  std::fprintf(stderr, "%s: %s\n", r.caption.c_str(), r.text.c_str());
  std::fflush(stderr);
  return r.headlessAnswer;
}

MessageBoxResult ShowWithSdl(const MessageBoxRequest& r) {
  if (!HasDisplay()) return ToStandardError(r);

  std::vector<SDL_MessageBoxButtonData> buttons;
  MessageBoxResult escapeAnswer = MessageBoxResult::Ok;
  // A button's id is the number of its result, so the pressed id casts straight back at the end.
  // These numbers start at 0, which leaves -1 free to mean that the box was closed without a
  // button.
  auto add = [&](MessageBoxResult id, const char* label, Uint32 flags) {
    buttons.push_back(SDL_MessageBoxButtonData{flags, static_cast<int>(id), label});
  };
  switch (r.buttons) {
    case MessageBoxButtons::Ok:
      add(MessageBoxResult::Ok, "OK",
          SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
      break;
    case MessageBoxButtons::OkCancel:
      add(MessageBoxResult::Ok, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
      add(MessageBoxResult::Cancel, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
      escapeAnswer = MessageBoxResult::Cancel;
      break;
    case MessageBoxButtons::YesNo:
      add(MessageBoxResult::Yes, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
      add(MessageBoxResult::No, "No", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
      escapeAnswer = MessageBoxResult::No;
      break;
    case MessageBoxButtons::AbortRetryIgnore:
      add(MessageBoxResult::Abort, "Abort", 0);
      add(MessageBoxResult::Retry, "Retry", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
      add(MessageBoxResult::Ignore, "Ignore", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
      escapeAnswer = MessageBoxResult::Ignore;
      break;
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if (r.icon == MessageBoxIcon::Warning) flags = SDL_MESSAGEBOX_WARNING;
  if (r.icon == MessageBoxIcon::Error) flags = SDL_MESSAGEBOX_ERROR;

  SDL_MessageBoxData data{};
  data.flags = flags;
  data.title = r.caption.c_str();
  data.message = r.text.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return ToStandardError(r);
  if (pressed < 0) return escapeAnswer;
  return static_cast<MessageBoxResult>(pressed);
}

}  // namespace

MessageBoxResult ShowMessageBox(const MessageBoxRequest& request) {
  MessageBoxHandler current;
  {
    // The handler is copied under the lock and called after its release: a box may stay open for
    // long, and a handler that calls SetMessageBoxHandler would otherwise lock the same mutex
    // twice.
    std::lock_guard<std::mutex> lock(handlerMutex);
    current = handler;
  }
  if (current) return current(request);
  return ShowWithSdl(request);
}

void Beep() {
  // With standard error sent to a file or a pipe, the bell would only be a stray byte in the
  // output.
  if (isatty(STDERR_FILENO)) {
    std::fputc('\a', stderr);
    std::fflush(stderr);
  }
}

void SetMessageBoxHandler(MessageBoxHandler h) {
  std::lock_guard<std::mutex> lock(handlerMutex);
  handler = std::move(h);
}

ScriptedMessageBoxes::ScriptedMessageBoxes() {
  SetMessageBoxHandler([this](const MessageBoxRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.push_back(r);
    // A queued answer is returned as it is, without a check that the request offers that button.
    if (answers_.empty()) return r.headlessAnswer;
    const MessageBoxResult a = answers_.front();
    answers_.pop_front();
    return a;
  });
}

// Leaves the handler empty, whatever was installed before this object was built.
ScriptedMessageBoxes::~ScriptedMessageBoxes() { SetMessageBoxHandler(nullptr); }

void ScriptedMessageBoxes::QueueAnswer(MessageBoxResult answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back(answer);
}

std::vector<MessageBoxRequest> ScriptedMessageBoxes::Shown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shown_;
}

}  // namespace platform
