// Error mailboxes of the worker threads and the window procedure.
//
// A worker never shows anything: it catches its exception, leaves the text in its
// own mailbox and ends; the main loop raises the first mailbox it finds set, and
// the error report names the thread. Each mailbox is locked, since it is written
// by its thread and read by the main thread.
#pragma once

#include <mutex>
#include <string>

namespace foundation {

class TWorkerMailbox {
 public:
  explicit TWorkerMailbox(const char* threadName) : threadName_(threadName) {}
  TWorkerMailbox(const TWorkerMailbox&) = delete;
  TWorkerMailbox& operator=(const TWorkerMailbox&) = delete;

  // The thread's name as the error report prints it ("Sound thread").
  const char* threadName() const { return threadName_; }
  void Set(std::string text);  // Leaves an error text for the main thread.
  std::string Text() const;    // The text left (empty when none).
  bool HasText() const;        // Whether a text is waiting.
  // The text, leaving the mailbox empty.
  std::string Take();
  void Clear();  // Empties the mailbox.

 private:
  const char* threadName_;
  mutable std::mutex mutex_;
  std::string text_;
};

// The worker threads' mailboxes, one owner record.
struct TWorkerMailboxes {
  // In the order the error report looks at them.
  TWorkerMailbox WndProcMailbox{"WndProc"};
  TWorkerMailbox MouseThreadMailbox{"Mouse thread"};
  TWorkerMailbox SoundThreadMailbox{"Sound thread"};           // the sound thread's error
  TWorkerMailbox MusicThreadMailbox{"Music thread"};           // the music thread's error
  TWorkerMailbox MasterServerMailbox{"Master Server thread"};  // the master-server thread's error
  TWorkerMailbox MultiplayerMailbox{"Multiplayer"};  // a multiplayer socket thread's error
};
extern TWorkerMailboxes WorkerMailboxes;

inline constexpr int kWorkerMailboxCount = 6;
// The mailboxes in report order.
TWorkerMailbox& WorkerMailbox(int index);

// True when any mailbox holds a text.
bool HasWorkerError();
void ClearWorkerMailboxes();

}  // namespace foundation
