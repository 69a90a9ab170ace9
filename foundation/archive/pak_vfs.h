// File handles over a pak: open a member by name, read, seek, size, close.
//
// Loaders that stream a member instead of reading it whole use these handles.
// A member of a linked archive is served through the linked pak's handles; a
// plain file (an entry with marker 0) through an operating-system file. Handle
// numbers start at 1000000 per pak and are never reused; -1 is the failure
// value. Members stored compressed or scrambled are refused unless the opener
// asks for their raw bytes (only TPak.ReadMember does).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace foundation {

class TPak;
struct TPakEntry;

// One open member: its handle, the plain file or the linked pak's handle, and the position.
struct TVfsHandle {
  int32_t handle = 0;
  platform::HostFile file;  // a plain file; closed for archive members
  int32_t innerHandle = 0;  // the handle in the linked pak's TPakVFS, or 0
  int64_t position = 0;     // bytes from the member's start
  TPakEntry* entry = nullptr;
};

// A pak's members opened and read like files, through numbered handles.
class TPakVFS {
 public:
  static constexpr int32_t kFirstHandle = 1000000;
  // Bit 0 of the open mode: members stored with methods 2 and 3 open raw.
  static constexpr int kOpenRaw = 1;

  // Serves the members of pak, which outlives it.
  explicit TPakVFS(TPak* pak) : pak_(pak) {}
  ~TPakVFS();
  TPakVFS(const TPakVFS&) = delete;
  TPakVFS& operator=(const TPakVFS&) = delete;

  // A handle of the member (kOpenRaw in mode), -1 when missing.
  int32_t FileOpen(std::string_view name, int mode);
  // Bytes read into buffer (0 for an unknown handle).
  int64_t FileRead(int32_t handle, void* buffer, int64_t count);
  // origin 0 from the start, 1 from the position, 2 from the end of the stored
  // bytes; the new position, or -1.
  int64_t FileSeek(int32_t handle, int64_t offset, int origin);
  // The member's stored size, or -1 for an unknown handle.
  int64_t GetSize(int32_t handle);
  // Closes the handle.
  void FileClose(int32_t handle);
  // The record of a handle, nil when unknown.
  TVfsHandle* FindHandle(int32_t handle);
  // Whether the pak has the member.
  bool FileExists(std::string_view name);
  // The member's DOS date-time, or -1 when missing.
  int64_t FileAge(std::string_view name);

  size_t OpenCount() const { return openFiles_.size(); }

 private:
  // Looks the name up without a warning in the log and releases it at once: the
  // entry's time, or -1 when the pak has no such name.
  int64_t QuietAge(std::string_view name);

  std::vector<std::unique_ptr<TVfsHandle>> openFiles_;
  TPak* pak_;
  int32_t nextHandle_ = kFirstHandle;
};

}  // namespace foundation
