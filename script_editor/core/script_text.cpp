/*
 * Converts script bytes to tab-free lines and back, and guards saves with file stamps.
 * LoadScriptFile gives the caller a stamp, which SaveScriptFile later compares with the file on
 * disk and renews after writing. The caller therefore has to keep one stamp per open file between
 * these calls.
 */
#include "script_editor/core/script_text.h"

#include <sys/stat.h>

#include "platform/host_files.h"

namespace script_editor {

namespace {
constexpr size_t kTabStop = 8;
}

std::vector<std::string> SplitScriptLines(std::string_view bytes) {
  // Starting with one line means empty input gives one empty line, not an empty list.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      lines.back() += c;
      continue;
    }
    // A pair of different break characters is one break.
    if (i + 1 < bytes.size() && (bytes[i + 1] == '\r' || bytes[i + 1] == '\n') && bytes[i + 1] != c) ++i;
    lines.emplace_back();
  }
  return lines;
}

std::string ExpandTabs(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (const char c : line) {
    if (c != '\t') {
      out += c;
      continue;
    }
    // Stops count from the start of out, so the input must be a single line. "ab" plus a tab gets
    // 6 blanks; at a stop already, a tab adds 8.
    out.append(kTabStop - out.size() % kTabStop, ' ');
  }
  return out;
}

std::string JoinScriptLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

std::string ToCrLf(std::string_view text) { return JoinScriptLines(SplitScriptLines(text)); }

TFileStamp FileStampOf(const std::string& hostPath) {
  TFileStamp stamp;
  struct stat st {};
  // A missing file, a failed stat and a folder all give the same stamp, with exists false.
  if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
  stamp.exists = true;
  stamp.size = static_cast<uint64_t>(st.st_size);
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return stamp;
}

bool LoadScriptFile(const std::string& hostPath, std::vector<std::string>& lines, TFileStamp& stamp) {
  std::string bytes;
  if (!platform::HostFileExists(hostPath) || !platform::ReadHostFile(hostPath, bytes)) return false;
  lines = SplitScriptLines(bytes);
  for (std::string& line : lines) line = ExpandTabs(line);
  stamp = FileStampOf(hostPath);
  return true;
}

TSaveResult SaveScriptFile(const std::string& hostPath, std::string_view text, TFileStamp& known, bool overwrite) {
  const TFileStamp now = FileStampOf(hostPath);
  // A file deleted since loading is written again without asking, but one that appeared where
  // known says none existed is reported as changed.
  if (!overwrite && now.exists && !(now == known)) return TSaveResult::kChangedOnDisk;
  if (!platform::WriteHostFileAtomic(hostPath, text)) return TSaveResult::kFailed;
  // Without the new stamp, the next save would take this write for someone else's change.
  known = FileStampOf(hostPath);
  return TSaveResult::kSaved;
}

}  // namespace script_editor
