// Message boxes: SDL's message box on a desktop, standard error without one.
//
// A process without a display (neither DISPLAY nor WAYLAND_DISPLAY set), or one
// where SDL cannot show the box, writes "caption: text" to standard error and
// takes the request's headless answer. Tests install ScriptedMessageBoxes, which
// records every box and answers from a script. Texts are UTF-8.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class MessageBoxButtons { Ok, OkCancel, YesNo, AbortRetryIgnore };
enum class MessageBoxIcon { Information, Warning, Error };
enum class MessageBoxResult { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

struct MessageBoxRequest {
  std::string caption;
  std::string text;
  MessageBoxButtons buttons = MessageBoxButtons::Ok;
  MessageBoxIcon icon = MessageBoxIcon::Information;
  // The answer when nobody can be asked (no display): the caller's safe choice.
  MessageBoxResult headlessAnswer = MessageBoxResult::Ok;
};

// Shows the box modally and returns the button pressed. Closing the box without
// a button gives Cancel or No, Ignore for Abort/Retry/Ignore (Retry is the
// default button there), or Ok for a box with only that button.
MessageBoxResult ShowMessageBox(const MessageBoxRequest& request);

// The warning sound of a finished job: the terminal bell when standard error is a
// terminal, nothing otherwise.
void Beep();

// Replaces how boxes are shown (an empty handler restores the real ones).
using MessageBoxHandler = std::function<MessageBoxResult(const MessageBoxRequest&)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// The fake for tests: installed while it lives. Each box is recorded; the answer
// is the next queued one, else the request's headless answer.
class ScriptedMessageBoxes {
 public:
  ScriptedMessageBoxes();
  ~ScriptedMessageBoxes();
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  void QueueAnswer(MessageBoxResult answer);
  std::vector<MessageBoxRequest> Shown() const;  // The boxes shown so far, in order.

 private:
  mutable std::mutex mutex_;
  std::deque<MessageBoxResult> answers_;
  std::vector<MessageBoxRequest> shown_;
};

}  // namespace platform
