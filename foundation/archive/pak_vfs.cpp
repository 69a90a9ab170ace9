/*
 * Opens pak members as numbered handles and routes each call to one of three sources: a linked
 * pak's own handle, a plain file, or a byte range of this archive. FindFile takes an entry at
 * opening and UnFindFile gives it back, so each successful FileOpen needs a matching FileClose.
 * Positions, seeks and sizes count stored bytes, not unpacked ones.
 */
#include "foundation/archive/pak_vfs.h"

#include <algorithm>

#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "platform/clock.h"

namespace foundation {

TPakVFS::~TPakVFS() {
  // Operating-system files close with their records; names still taken are
  // reported by the pak itself.
  openFiles_.clear();
}

TVfsHandle* TPakVFS::FindHandle(int32_t handle) {
  for (auto& record : openFiles_) {
    // The records are held through pointers, so the result stays valid when the list grows, until
    // this handle is closed.
    if (record->handle == handle) return record.get();
  }
  return nullptr;
}

int32_t TPakVFS::FileOpen(std::string_view name, int mode) {
  TPakEntry* entry = pak_->FindFile(name);
  if (!entry) return -1;
  auto record = std::make_unique<TVfsHandle>();
  record->entry = entry;
  try {
    if (entry->linkedPak) {
      // The mode is passed on, so the linked pak applies the raw-bytes rule to its own entry.
      const int32_t inner = entry->linkedPak->vfs->FileOpen(name, mode);
      if (inner < 0) {
        pak_->UnFindFile(entry);
        return -1;
      }
      record->innerHandle = inner;
    } else {
      WriteLog(1, "FileOpen: " + pak_->RelativeName(name));
      if ((mode & kOpenRaw) == 0 && (entry->method == kPakZlib || entry->method == kPakScrambled)) {
        throw EQuelError("VFS.FileOpen not supported on compressed/crypted files (" + std::string(name) + ")");
      }
      if (entry->marker == 0) {
        const uint32_t started = platform::TickCountMilliseconds();
        const bool opened = record->file.Open(pak_->GetFullName(entry->name), platform::HostFile::Mode::Read);
        // Failed opens are timed too. The unsigned difference stays right when the tick counter
        // wraps.
        pak_->totalOpenTime += platform::TickCountMilliseconds() - started;
        if (!opened) {
          pak_->UnFindFile(entry);
          return -1;
        }
      }
    }
  } catch (...) {
    pak_->UnFindFile(entry);
    throw;
  }
  record->position = 0;
  // A number is used up only once the open has succeeded. Numbering starts far above 0, which
  // leaves innerHandle 0 free to mean that there is no linked handle.
  record->handle = nextHandle_++;
  const int32_t handle = record->handle;
  openFiles_.push_back(std::move(record));
  return handle;
}

int64_t TPakVFS::FileRead(int32_t handle, void* buffer, int64_t count) {
  if (count <= 0) return 0;
  TVfsHandle* record = FindHandle(handle);
  if (!record) return 0;
  if (record->innerHandle != 0) {
    // The linked pak counts the bytes and time itself; adding them here would count them twice.
    return record->entry->linkedPak->vfs->FileRead(record->innerHandle, buffer, count);
  }
  if (record->file.IsOpen()) {
    // The plain file keeps its own position, so record->position is not used, and its bytes do not
    // enter the archive total.
    const int64_t n = record->file.Read(buffer, static_cast<uint64_t>(count));
    return n < 0 ? 0 : n;
  }
  const int64_t stored = record->entry->storedSize;
  if (record->position < 0 || record->position >= stored) return 0;
  // A read stops at the member's end, not in the next member: with 100 stored bytes and position
  // 90, a request for 64 gets 10.
  const int64_t wanted = std::min(count, stored - record->position);
  const uint32_t started = platform::TickCountMilliseconds();
  const int64_t n = pak_->ArchiveReadAt(record->entry->offset + static_cast<uint64_t>(record->position),
                                            buffer, static_cast<uint64_t>(wanted));
  pak_->totalReadTime += platform::TickCountMilliseconds() - started;
  if (n <= 0) return 0;
  // Advances by the bytes really delivered, so a short read can be continued by the next call.
  record->position += n;
  AddPakBytesRead(static_cast<uint64_t>(n));
  return n;
}

int64_t TPakVFS::FileSeek(int32_t handle, int64_t offset, int origin) {
  TVfsHandle* record = FindHandle(handle);
  if (!record) return -1;
  if (record->innerHandle != 0) {
    return record->entry->linkedPak->vfs->FileSeek(record->innerHandle, offset, origin);
  }
  if (record->file.IsOpen()) return record->file.Seek(offset, origin);
  // The result is not clamped; a position outside the member is accepted here and makes FileRead
  // return 0. With 100 stored bytes, origin 2 and offset -10 give 90.
  switch (origin) {
    case 0: record->position = offset; break;
    case 1: record->position += offset; break;
    case 2: record->position = static_cast<int64_t>(record->entry->storedSize) + offset; break;
    default: return -1;
  }
  return record->position;
}

int64_t TPakVFS::GetSize(int32_t handle) {
  TVfsHandle* record = FindHandle(handle);
  return record ? static_cast<int64_t>(record->entry->storedSize) : -1;
}

void TPakVFS::FileClose(int32_t handle) {
  auto it = std::find_if(openFiles_.begin(), openFiles_.end(),
                         [handle](const auto& record) { return record->handle == handle; });
  if (it == openFiles_.end()) return;
  // The record is moved out before the erase destroys its slot, because its entry and inner handle
  // are still needed below. An unknown or already closed handle returned earlier.
  std::unique_ptr<TVfsHandle> record = std::move(*it);
  openFiles_.erase(it);
  record->file.Close();
  if (record->innerHandle != 0) record->entry->linkedPak->vfs->FileClose(record->innerHandle);
  pak_->UnFindFile(record->entry);
}

int64_t TPakVFS::QuietAge(std::string_view name) {
  pak_->quiet = true;
  TPakEntry* entry = nullptr;
  try {
    entry = pak_->FindFile(name);
  } catch (...) {
    // The flag belongs to the pak, so it must be reset on this path too, or later lookups would
    // stay quiet.
    pak_->quiet = false;
    throw;
  }
  pak_->quiet = false;
  const int64_t age = entry ? static_cast<int64_t>(entry->time) : -1;
  pak_->UnFindFile(entry);
  return age;
}

bool TPakVFS::FileExists(std::string_view nameIn) {
  std::string name;
  name.reserve(nameIn.size());
  for (size_t i = 0; i < nameIn.size(); ++i) {
    name.push_back(nameIn[i]);
    // Each pair of backslashes becomes one, so three in a row become two. FileAge looks the name
    // up without this step.
    if (nameIn[i] == '\\' && i + 1 < nameIn.size() && nameIn[i + 1] == '\\') ++i;
  }
  return QuietAge(name) != -1;
}

int64_t TPakVFS::FileAge(std::string_view name) { return QuietAge(name); }

}  // namespace foundation
