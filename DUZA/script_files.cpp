/*
 * Moves whole files in and out in single operations and splits text into lines. The public writers
 * each turn their input into one block for a shared routine, which throws on failure, while the
 * reader answers false instead.
 */
#include "DUZA/script_files.h"

#include "foundation/errors.h"
#include "platform/files.h"

namespace duza {

namespace {
void Write(const std::string& path, const void* data, size_t size, bool append) {
  platform::HostFile f;
  bool ok;
  // Appending to a file that does not exist yet takes the Create branch, so the first append
  // starts it.
  if (append && platform::FileExists(path)) {
    ok = f.Open(path, platform::HostFile::Mode::ReadWrite) && f.Seek(0, SEEK_END) >= 0;
  } else {
    ok = f.Open(path, platform::HostFile::Mode::Create);
  }
  if (!ok || !f.Write(data, size)) throw foundation::EInOutError("Cannot write file " + path);
}
}  // namespace

void WriteTextLines(const std::string& enginePath, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  Write(enginePath, text.data(), text.size(), false);
}

void WriteFileBytes(const std::string& enginePath, const std::vector<uint8_t>& bytes) {
  Write(enginePath, bytes.data(), bytes.size(), false);
}

void AppendFileText(const std::string& enginePath, const std::string& text) {
  Write(enginePath, text.data(), text.size(), true);
}

bool ReadFileBytes(const std::string& enginePath, std::vector<uint8_t>& bytes) {
  platform::HostFile f;
  if (!f.Open(enginePath, platform::HostFile::Mode::Read)) return false;
  const int64_t size = f.Size();
  if (size < 0) return false;
  bytes.resize(static_cast<size_t>(size));
  // An empty file succeeds without a read. After a short read the result is false, though bytes
  // already has its full size.
  return size == 0 || f.Read(bytes.data(), bytes.size()) == size;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  // Text after the last break still counts as a line, but a closing break adds none: "a", CR LF,
  // "b" gives two lines, "a", CR LF one.
  if (!current.empty()) lines.push_back(current);
  return lines;
}

}  // namespace duza
