/*
 * Keeps one error text per mailbox, each behind its own mutex, and reaches the mailboxes by index.
 * A later Set replaces a text not yet taken. The scans lock one mailbox at a time, so their result
 * is no snapshot of all six at one moment.
 */
#include "foundation/worker_mailboxes.h"

#include "foundation/errors.h"

namespace foundation {

TWorkerMailboxes WorkerMailboxes;

void TWorkerMailbox::Set(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  text_ = std::move(text);
}

std::string TWorkerMailbox::Text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}

bool TWorkerMailbox::HasText() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !text_.empty();
}

std::string TWorkerMailbox::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Taking and clearing share one lock, so a text set meanwhile is not wiped unread. The clear is
  // needed because a moved-from string has unspecified content.
  std::string t = std::move(text_);
  text_.clear();
  return t;
}

void TWorkerMailbox::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.clear();
}

TWorkerMailbox& WorkerMailbox(int index) {
  static TWorkerMailbox* const kAll[kWorkerMailboxCount] = {
      &WorkerMailboxes.WndProcMailbox, &WorkerMailboxes.MouseThreadMailbox, &WorkerMailboxes.SoundThreadMailbox,
      &WorkerMailboxes.MusicThreadMailbox, &WorkerMailboxes.MasterServerMailbox, &WorkerMailboxes.MultiplayerMailbox};
  if (index < 0 || index >= kWorkerMailboxCount) throw ERangeError();
  return *kAll[index];
}

bool HasWorkerError() {
  for (int i = 0; i < kWorkerMailboxCount; ++i) {
    if (WorkerMailbox(i).HasText()) return true;
  }
  return false;
}

void ClearWorkerMailboxes() {
  for (int i = 0; i < kWorkerMailboxCount; ++i) WorkerMailbox(i).Clear();
}

}  // namespace foundation
